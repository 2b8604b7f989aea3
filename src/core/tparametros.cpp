/*
 * Loads and saves the workstation settings as one named registry value per property, and keeps a
 * single process-wide instance in OPARAMETROS. Load leaves every property untouched when the key
 * cannot be opened; otherwise it reads each value with its default. Save writes every value,
 * deletes empty optional texts, records whether each write succeeded, and then runs the single
 * after-save action. That action lives in a function-local static shared by setAfterSave and
 * runAfterSave.
 */
#include "core/tparametros.h"

#include "platform/registry.h"

namespace lodrix {

const QString TParametros::kKeyPath = QStringLiteral("Software\\Varmelotica\\Lodrix\\Config");

namespace {

std::function<void()>& afterSave()
{
    static std::function<void()> action;
    return action;
}

}  // namespace

TParametros& TParametros::Load()
{
    const auto key = RegistryKey::open(kKeyPath);
    if (!key)
        return *this;
    // Each read falls back to the default given here when the value is missing; SaveGrids falls
    // back to false, unlike its member initialiser.
    Scale = key->readNumber(QStringLiteral("Scale"), 100);
    DpiAware = key->readLogical(QStringLiteral("DpiAware"), true);
    Fuente = key->readText(QStringLiteral("Fuente"), QStringLiteral("Microsoft Sans Serif"));
    MenuStyle = key->readNumber(QStringLiteral("MenuStyle"), 4);
    Fondo = key->readText(QStringLiteral("Fondo"));
    OcultarPanel = key->readLogical(QStringLiteral("OcultarPanel"), false);
    Impresora = key->readText(QStringLiteral("Impresora"));
    SaveGrids = key->readLogical(QStringLiteral("SaveGrids"), false);
    // A 32-bit registry number is unsigned: anything above 3 reads as 3.
    const quint32 avisar = quint32(key->readNumber(QStringLiteral("AvisarCopias"), 0));
    // A stored negative number, such as -1, becomes 4294967295 as unsigned and so also reads as 3.
    AvisarCopias = int(qMin<quint32>(avisar, 3));
    AutoCopia = key->readLogical(QStringLiteral("AutoCopia"), false);
    DestinoCopia = key->readText(QStringLiteral("DestinoCopia"));
    FecharCopia = key->readLogical(QStringLiteral("FecharCopia"), false);
    ExportadorQuembra = key->readText(QStringLiteral("ExportadorQuembra"));
    return *this;
}

TParametros& TParametros::Save()
{
    RegistryKey key = RegistryKey::create(kKeyPath);
    bool ok = true;
    ok &= key.writeNumber(QStringLiteral("Scale"), Scale);
    ok &= key.writeLogical(QStringLiteral("DpiAware"), DpiAware);
    ok &= key.writeText(QStringLiteral("Fuente"), Fuente);
    ok &= key.writeNumber(QStringLiteral("MenuStyle"), MenuStyle);
    // An empty Fondo removes the value instead of writing an empty text; Impresora and
    // ExportadorQuembra are handled the same way.
    ok &= Fondo.isEmpty() ? key.deleteValue(QStringLiteral("Fondo")) : key.writeText(QStringLiteral("Fondo"), Fondo);
    ok &= key.writeLogical(QStringLiteral("OcultarPanel"), OcultarPanel);
    ok &= Impresora.isEmpty() ? key.deleteValue(QStringLiteral("Impresora"))
                              : key.writeText(QStringLiteral("Impresora"), Impresora);
    ok &= key.writeLogical(QStringLiteral("SaveGrids"), SaveGrids);
    ok &= key.writeNumber(QStringLiteral("AvisarCopias"), AvisarCopias);
    ok &= key.writeLogical(QStringLiteral("AutoCopia"), AutoCopia);
    ok &= key.writeText(QStringLiteral("DestinoCopia"), DestinoCopia);
    ok &= key.writeLogical(QStringLiteral("FecharCopia"), FecharCopia);
    ok &= ExportadorQuembra.isEmpty() ? key.deleteValue(QStringLiteral("ExportadorQuembra"))
                                      : key.writeText(QStringLiteral("ExportadorQuembra"), ExportadorQuembra);
    // ok stays true only if every write and delete above succeeded; the after-save action runs
    // even when one failed.
    saved_ = ok;
    runAfterSave();
    return *this;
}

void TParametros::setAfterSave(std::function<void()> action)
{
    afterSave() = std::move(action);
}

void TParametros::runAfterSave()
{
    // An empty function is skipped, so Save works before any window installs an action.
    if (afterSave())
        afterSave()();
}

TParametros& OPARAMETROS()
{
    static TParametros parametros;
    return parametros;
}

}  // namespace lodrix
