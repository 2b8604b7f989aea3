#include "assets/ui/tfichainmuebles.h"

#include "accounts/ui/exitcheck.h"
#include "accounts/provinces.h"
#include "assets/premises.h"
#include "core/autonumber.h"
#include "core/empresa.h"
#include "core/ui/displayscale.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tcontrols.h"
#include "platform/prompter.h"
#include "platform/sqldataset.h"
#include "platform/sqlitedatasource.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <algorithm>

namespace lodrix {

namespace {

const QString kDuplicate = QStringLiteral("Ese código ya existe! Por favor, utilice otro código");
// The code placeholder: typedKey returns it for an empty code or one asksForNumber accepts, and
// CodigoExit runs no duplicate query for it.
const QString kNumbered = QStringLiteral("????");

// An address field: its label, column, width in characters and place.
struct AddressLayout {
    // The label sits at (x, y) and its edit 18 units below; length bounds the edit's characters
    // and is also the count of blanks Nuevo writes into it.
    const char16_t* label;
    const char16_t* field;
    int length;
    int x, y, width;
};

// Each row gives one label and one edit inside the group; the row with an empty label is the
// municipality name beside its code. The rows at y 180 end before x 220, where the constructor
// puts the province combo.
const AddressLayout kAddress[] = {
    {u"Tipo vía", u"TipoVia", 5, 12, 20, 50},
    {u"Nombre de la vía", u"NombreVia", 50, 12, 60, 330},
    {u"Tipo num.", u"TipoNum", 3, 330, 20, 40},
    {u"Número", u"NumeroDirec", 5, 396, 20, 50},
    {u"Calif.", u"ModNumero", 3, 456, 20, 36},
    {u"Bloque", u"Bloque", 3, 12, 100, 40},
    {u"Portal", u"Portal", 3, 60, 100, 40},
    {u"Escalera", u"Escalera", 3, 108, 100, 50},
    {u"Planta", u"Planta", 3, 166, 100, 40},
    {u"Puerta", u"Puerta", 3, 214, 100, 40},
    {u"Complemento", u"Complemento", 40, 262, 100, 230},
    {u"Municipio", u"CMunicipio", 5, 12, 140, 50},
    {u"", u"Municipio", 30, 68, 140, 200},
    {u"C.Postal", u"CPostal", 5, 274, 140, 50},
    {u"Población", u"Localidad", 30, 12, 180, 200},
};

}  // namespace

TFichaInmuebles::TFichaInmuebles(const RecordContext& context, QWidget* parent) : TStdForm(context, parent)
{
    setWindowTitle(QStringLiteral("Inmuebles"));
    SetHelpTopic(QStringLiteral("inmuebles"));
    cKeyField = QStringLiteral("Codigo");
    SetClientSize(520, 370);
    // Every position below is in design units and goes through placeScaled with this scale.
    const int scale = nScale();
    // One body filling the client area: the button bar goes below it.
    auto* body = new QWidget(client());
    body->setGeometry(client()->rect());
    // Labels default to 90 wide; labels and edits are all 21 high.
    const auto label = [&](QWidget* parentWidget, const QString& text, int x, int y, int width = 90) {
        placeScaled(new QLabel(text, parentWidget), x, y, width, 21, scale);
    };
    const auto edit = [&](QWidget* parentWidget, const QString& picture, int length, int x, int y, int width) {
        auto* e = new TMaskEdit(parentWidget, picture, Value::Type::Text, length);
        placeScaled(e, x, y, width, 21, scale);
        return e;
    };
    label(body, QStringLiteral("Código"), 12, 12);
    // The code takes four characters; what is typed is read back through typedKey rather than
    // stored as typed.
    oCodigo = edit(body, QStringLiteral("@K XXXX"), 4, 110, 12, 44);
    label(body, QStringLiteral("Descripción"), 12, 40);
    oDescripcion = edit(body, QStringLiteral("@K"), 40, 110, 40, 300);
    label(body, QStringLiteral("Situación"), 12, 68);
    oSituacion = new QComboBox(body);
    oSituacion->addItems(premisesSituations());
    placeScaled(oSituacion, 110, 68, 400, 21, scale);
    label(body, QStringLiteral("Ref.catastral"), 12, 96);
    oRefCatastral = edit(body, QStringLiteral("@K!"), 25, 110, 96, 200);
    // Description and cadastral reference join the address fields in texts_, so Nuevo pads them
    // and their getters trim them like the rest; the code is kept out and bound on its own.
    texts_ << AddressField{QStringLiteral("Descripcion"), oDescripcion, 40}
           << AddressField{QStringLiteral("RefCatastral"), oRefCatastral, 25};

    oDatos = new QGroupBox(QStringLiteral("Datos del inmueble"), body);
    placeScaled(oDatos, 8, 124, 504, 236, scale);
    // Label width example: "Tipo vía" at x 12, width 50 gives min(max(50, 60), 484) = 60; "Calif."
    // at x 456, width 36 gives min(60, 40) = 40, so it stops at the group's edge.
    for (const AddressLayout& a : kAddress) {
        // Labels run past short fields, but never past the group's border.
        label(oDatos, QString::fromUtf16(a.label), a.x, a.y, std::min(std::max(a.width, 60), 496 - a.x));
        texts_ << AddressField{QString::fromUtf16(a.field),
                               edit(oDatos, QStringLiteral("@K!"), a.length, a.x, a.y + 18, a.width), a.length};
    }
    label(oDatos, QStringLiteral("Provincia"), 220, 180);
    oProvincia = new QComboBox(oDatos);
    oProvincia->addItems(GETPROVINCIAS());
    placeScaled(oProvincia, 220, 198, 270, 21, scale);

    // Each edit of the description re-decides whether OK is enabled.
    QObject::connect(oDescripcion, &QLineEdit::textChanged, this, [this] { DescripcionChange(); });
    // The second callback gets the widget taking focus and is true for OK or Cancel; AcceptChecks
    // calls CodigoExit itself, so accepting still goes through the duplicate check.
    installExitCheck(oCodigo, [this] { return CodigoExit(); },
                     [this](const QWidget* next) { return next == oOk() || next == oCancel(); });
    // Stored without the blanks a new record's fields start with.
    for (const AddressField& f : texts_)
        bindField({f.field, [edit = f.edit](const Value& v) { edit->SetValue(v); },
                   [edit = f.edit] { return Value(edit->GetValue().toText().trimmed()); }});
    bindField({QStringLiteral("Codigo"), [this](const Value& v) { oCodigo->SetValue(v); },
               [this] { return Value(typedKey()); }});
    // The combo holds situations by position: situationIndex maps a stored code to a row,
    // situationCode maps the row back.
    bindField({QStringLiteral("SituInmueble"),
               [this](const Value& v) { oSituacion->setCurrentIndex(situationIndex(v.toText())); },
               [this] { return Value(situationCode(oSituacion->currentIndex())); }});
    // Provinces are loaded by finding the stored code's position in GETPROVINCIAS and stored as
    // the code of the selected text.
    bindField({QStringLiteral("Provincia"),
               [this](const Value& v) { oProvincia->setCurrentIndex(provinceIndex(GETPROVINCIAS(), v.toText())); },
               [this] { return Value(provinceCode(oProvincia->currentText())); }});
}

void TFichaInmuebles::applyRight()
{
    // With no company, or without the "Inmuebles" right, the form turns read-only.
    if (!oEmpresa() || !oEmpresa()->ACCEDER(QStringLiteral("Inmuebles")))
        Readonly();
    // Runs after Readonly because the OK state it sets depends on lReadonly.
    DescripcionChange();
}

void TFichaInmuebles::Nuevo(const ValueList& initialValues)
{
    oCodigo->SetValue(Value(kNumbered));
    // Each field gets exactly its length in blanks, e.g. five for TipoVia and forty for the
    // description; the bound getters trim them, so an untouched field is stored empty.
    for (const AddressField& f : texts_)
        f.edit->SetValue(Value(QString(f.length, u' ')));
    oSituacion->setCurrentIndex(0);
    oProvincia->setCurrentIndex(0);
    TStdForm::Nuevo(initialValues);
    applyRight();
}

void TFichaInmuebles::Load()
{
    // A loaded record's key stays as stored; CodigoExit also passes every record that is not new.
    oCodigo->setEnabled(false);
    TStdForm::Load();
    applyRight();
}

QString TFichaInmuebles::typedKey() const
{
    const QString typed = oCodigo->GetValue().toText().trimmed();
    return typed.isEmpty() || asksForNumber(typed) ? kNumbered : premisesCode(typed);
}

bool TFichaInmuebles::Save()
{
    if (!TStdForm::Save())
        return false;
    // The logged code is read from the table after the base save, not from the edit.
    oEmpresa()->SAVELOG(QStringLiteral("Save inmueble ") + oTable()->FieldGet(QStringLiteral("Codigo")).toText());
    return true;
}

bool TFichaInmuebles::CodigoExit()
{
    // Only a new record is checked; with no company or database the code is accepted unchecked.
    if (!lNewRecord() || !oEmpresa() || !oEmpresa()->database())
        return true;
    const QString code = typedKey();
    if (code != kNumbered
        && !oEmpresa()->database()->QueryRow(QStringLiteral("SELECT Codigo FROM Inmuebles WHERE Codigo=?"), {Value(code)})
                .isEmpty()) {
        MsgStop(kDuplicate);
        return false;
    }
    // The edit shows the code as it will be stored.
    oCodigo->SetValue(Value(code));
    return true;
}

bool TFichaInmuebles::AcceptChecks()
{
    // On refusal the focus goes back to the code field and the accept is stopped.
    if (CodigoExit())
        return true;
    oCodigo->setFocus();
    return false;
}

void TFichaInmuebles::DescripcionChange()
{
    // OK may not exist yet; when it does, it is enabled only if the description has text other
    // than blanks and the form is not read-only, so Nuevo's padding counts as empty.
    if (oOk())
        oOk()->setEnabled(!oDescripcion->GetValue().toText().trimmed().isEmpty() && !lReadonly());
}

}  // namespace lodrix
