/*
 * Holds a page's size and margins, its background and its bands, kept sorted by Tipo and then
 * Nombre through bandBefore. AddItem inserts each band after every band that does not sort after
 * it, so equal bands keep the order they arrived in. Adopting a band or background sets its page
 * and form pointers and reparents its items. The loader asks newObject and newMember for
 * components by element name and hands them back through setObjectProperty and addMember. The
 * background goes only through the Fondo property, never into the band list.
 */
#include "printforms/pagina.h"

#include <algorithm>

namespace lodrix {

namespace {

using P = QVImpresoPagina;

const QString kPosicion = QStringLiteral("Posicion");

// File element and property names match without regard to case.
bool isName(QStringView a, const char16_t* b) { return a.compare(QStringView(b), Qt::CaseInsensitive) == 0; }

}  // namespace

// A page has a background from the start, so Fondo() can dereference it before any file is loaded.
QVImpresoPagina::QVImpresoPagina(QVImpreso* form)
    : oImpreso(form), fondo_(std::make_unique<QVImpresoFondo>(this))
{
}

const PropertyTable& QVImpresoPagina::properties() const
{
    // Built once on first call and shared by every page.
    static const PropertyTable table = [] {
        auto size = [](const QString& n, double P::*m, double def) {
            return memberProperty(n, m, def).inCategory(kPosicion).withEditor(EditorKind::Float);
        };
        return PropertyTable({cargoProperty(),
                              memberProperty("Orientacion", &P::Orientacion, 0)
                                  .inCategory(kPosicion)
                                  .withValues({{"Vertical", 0}, {"Horizontal", 1}})
                                  .withEditor(EditorKind::Orientation),
                              size("Ancho", &P::Ancho, 210), size("Alto", &P::Alto, 297),
                              size("MargenIzq", &P::MargenIzq, 10), size("MargenDer", &P::MargenDer, 10),
                              size("MargenSup", &P::MargenSup, 12), size("MargenInf", &P::MargenInf, 12),
                              memberProperty("Tipo", &P::Tipo, 1)
                                  .inCategory(QStringLiteral("General"))
                                  .withValues({{"Inicial", 0}, {"Central", 1}, {"Final", 2}}),
                              objectPropertyDef("Fondo"), listPropertyDef("Items")});
    }();
    return table;
}

// The items are reparented after the page and form are set, because setParent copies those
// pointers from the band at the time of the call; the old background is destroyed by the move.
void QVImpresoPagina::SetFondo(std::unique_ptr<QVImpresoFondo> fondo)
{
    fondo->oPagina = this;
    fondo->oImpreso = oImpreso;
    for (const auto& item : fondo->Items())
        item->setParent(fondo.get());
    fondo_ = std::move(fondo);
}

namespace {

// A strict ordering by Tipo, then by Nombre, for the sort, the sortedness check and the insertion
// point.
bool bandBefore(const std::unique_ptr<QVImpresoBanda>& a, const std::unique_ptr<QVImpresoBanda>& b)
{
    if (a->Tipo() != b->Tipo())
        return a->Tipo() < b->Tipo();
    return a->Nombre() < b->Nombre();
}

}  // namespace

// The list is always sorted, so appending and sorting again is inserting
// after the last band that does not sort after the new one.
QVImpresoBanda* QVImpresoPagina::AddItem(std::unique_ptr<QVImpresoBanda> band)
{
    QVImpresoBanda* b = band.get();
    b->oPagina = this;
    b->oImpreso = oImpreso;
    b->listed_ = true;
    for (const auto& item : b->Items())
        item->setParent(b);
    // upper_bound puts the new band after all equal ones; for example, a new band with Tipo 1 and
    // name "B" goes after existing bands with Tipo 1 and name "B".
    bands_.insert(std::upper_bound(bands_.begin(), bands_.end(), band, bandBefore), std::move(band));
    return b;
}

void QVImpresoPagina::SortItems()
{
    // Needed after a band's Tipo or Nombre changes in place; the stable sort keeps equal bands in
    // the order they had.
    if (!std::is_sorted(bands_.begin(), bands_.end(), bandBefore))
        std::stable_sort(bands_.begin(), bands_.end(), bandBefore);
}

bool QVImpresoPagina::removeBand(const QVImpresoBanda* band)
{
    return eraseOwned(bands_, band);
}

double QVImpresoPagina::GetAltura(double kind) const
{
    // Tipo is compared exactly as a double, and a kind with no bands gives 0.
    double h = 0;
    for (const auto& b : bands_)
        if (b->Tipo() == kind)
            h += b->flowHeight();
    return h;
}

TComponent* QVImpresoPagina::objectProperty(QStringView name) const
{
    // Fondo is this page's only object property; any other name gives null.
    return isName(name, u"Fondo") ? fondo_.get() : nullptr;
}

std::unique_ptr<TComponent> QVImpresoPagina::newObject(QStringView property, QStringView element)
{
    // Both the property and the element must be "Fondo"; any other pair gives null.
    if (isName(property, u"Fondo") && isName(element, u"Fondo"))
        return std::make_unique<QVImpresoFondo>(this);
    return nullptr;
}

void QVImpresoPagina::setObjectProperty(QStringView property, std::unique_ptr<TComponent> object)
{
    if (!isName(property, u"Fondo"))
        return;
    // Only a background is adopted, and it goes through SetFondo so that its items are reparented.
    if (auto fondo = componentAs<QVImpresoFondo>(std::move(object)))
        SetFondo(std::move(fondo));
}

std::vector<TComponent*> QVImpresoPagina::members() const
{
    // Only the bands are members; the background is saved through the Fondo object property.
    return componentsOf(bands_);
}

std::unique_ptr<TComponent> QVImpresoPagina::newMember(QStringView element)
{
    if (isName(element, u"Banda"))
        return std::make_unique<QVImpresoBanda>(this);
    if (isName(element, u"Grupo"))
        return std::make_unique<QVImpresoGrupo>(this);
    return nullptr;
}

void QVImpresoPagina::addMember(std::unique_ptr<TComponent> member)
{
    auto band = componentAs<QVImpresoBanda>(std::move(member));
    // The background is also a band, so it is kept out of the band list even when it arrives as a
    // member.
    if (band && !dynamic_cast<QVImpresoFondo*>(band.get()))
        AddItem(std::move(band));
}

// Turning an A4 page swaps 210 x 297 to 297 x 210, and MargenIzq 10 with MargenSup 12.
const QList<std::pair<QString, QString>>& orientationSwaps()
{
    static const QList<std::pair<QString, QString>> swaps = {{QStringLiteral("Alto"), QStringLiteral("Ancho")},
                                                             {QStringLiteral("MargenIzq"), QStringLiteral("MargenSup")},
                                                             {QStringLiteral("MargenDer"), QStringLiteral("MargenInf")}};
    return swaps;
}

}  // namespace lodrix
