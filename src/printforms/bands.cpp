/*
 * Builds the property tables for plain bands, group bands and the page background, and keeps the
 * page's band list sorted when a listed band's name or kind changes. Each band owns its items in
 * painting order and exposes them through members, newMember and addMember to code that handles
 * components generically. The group and background constructors build the band without defaults
 * and then call applyDefaults themselves. By then the object's dynamic type is their own, so the
 * defaults come from their own table, not the plain band's.
 */
#include "printforms/bands.h"

#include "printforms/pagina.h"

#include <utility>

namespace lodrix {

namespace {

using B = QVImpresoBanda;

// Name and value pairs offered for Tipo; the values match BandKind, but the order is not by value,
// since Pie_de_documento (7) comes before Resumen (6).
const QList<NamedValue> kBandKinds = {
    {"Encabezado_de_pagina", 0}, {"Cabecera", 1}, {"Grupo", 2}, {"Detalle", 3}, {"Pie_de_grupo", 4},
    {"Suma_y_sigue", 5}, {"Pie_de_documento", 7}, {"Resumen", 6}, {"Pie_de_pagina", 8}};

const QString kAtributos = QStringLiteral("Atributos");
const QString kPosicion = QStringLiteral("Posicion");

}  // namespace

// The table shared by every band kind; only the default name differs. Nombre and Tipo go through
// their setters, so a value set through the table re-sorts a listed band's page. AlturaTotal's
// default of -1 makes flowHeight fall back to Altura.
QList<PropertyDef> QVImpresoBanda::bandProperties(const QString& defaultName)
{
    return {cargoProperty(),
            accessorProperty("Nombre", &B::Nombre, &B::SetNombre, defaultName).inCategory(kAtributos),
            accessorProperty("Tipo", &B::Tipo, &B::SetTipo, double(kCabecera)).inCategory(kAtributos)
                .withValues(kBandKinds),
            memberProperty("Altura", &B::Altura, 25).inCategory(kPosicion).withEditor(EditorKind::Float),
            memberProperty("AlturaTotal", &B::AlturaTotal, -1).inCategory(kPosicion),
            memberProperty("Tabla", &B::Tabla, QString()),
            memberProperty("Condicion", &B::Condicion, QString()),
            memberProperty("Expresion", &B::Expresion, QString()),
            listPropertyDef("Items")};
}

// A null page leaves both the form and the page null. No table defaults are applied here; a
// virtual call made inside this constructor would reach only the plain band's table.
QVImpresoBanda::QVImpresoBanda(QVImpresoPagina* page, NoDefaults)
    : oImpreso(page ? page->oImpreso : nullptr), oPagina(page)
{
}

// The fields are set directly, not through SetNombre or SetTipo; the band is not listed yet, so
// there is nothing to re-sort.
QVImpresoBanda::QVImpresoBanda(QVImpresoPagina* page, const QString& nombre, double tipo, double altura)
    : QVImpresoBanda(page, NoDefaults{})
{
    nombre_ = nombre;
    tipo_ = tipo;
    Altura = altura;
}

const PropertyTable& QVImpresoBanda::properties() const
{
    // Built once, on the first call, and shared by every plain band; its default name is empty.
    static const PropertyTable table(bandProperties(QString()));
    return table;
}

void QVImpresoBanda::SetNombre(const QString& nombre)
{
    nombre_ = nombre;
    // Re-sorts only bands in the page's list; the background and bands not yet added are skipped.
    if (oPagina && listed_)
        oPagina->SortItems();
}

void QVImpresoBanda::SetTipo(double tipo)
{
    tipo_ = tipo;
    if (oPagina && listed_)
        oPagina->SortItems();
}

QVImpresoItem* QVImpresoBanda::AddItem(std::unique_ptr<QVImpresoItem> item)
{
    // The parent is set before the item is stored. The returned pointer stays valid while the band
    // owns the item, because growing the vector moves only the unique_ptr.
    item->setParent(this);
    items_.push_back(std::move(item));
    return items_.back().get();
}

bool QVImpresoBanda::removeItem(const QVImpresoItem* item)
{
    return eraseOwned(items_, item);
}

void QVImpresoBanda::swapItems(size_t a, size_t b)
{
    // Indices out of range are ignored.
    if (a < items_.size() && b < items_.size())
        std::swap(items_[a], items_[b]);
}

std::vector<TComponent*> QVImpresoBanda::members() const
{
    return componentsOf(items_);
}

std::unique_ptr<TComponent> QVImpresoBanda::newMember(QStringView element)
{
    return makeItem(element, this);
}

void QVImpresoBanda::addMember(std::unique_ptr<TComponent> member)
{
    // Only a member that componentAs turns into an item is added.
    if (auto item = componentAs<QVImpresoItem>(std::move(member)))
        AddItem(std::move(item));
}

QVImpresoGrupo::QVImpresoGrupo(QVImpresoPagina* page) : QVImpresoBanda(page, NoDefaults{})
{
    // Defaults come from the group table, so a new group is named "Grupo".
    applyDefaults();
}

const PropertyTable& QVImpresoGrupo::properties() const
{
    static const PropertyTable table(bandProperties(QStringLiteral("Grupo")));
    return table;
}

QVImpresoFondo::QVImpresoFondo(QVImpresoPagina* page) : QVImpresoBanda(page, NoDefaults{})
{
    applyDefaults();
    // Set after the defaults because the table's Nombre is unpublished and unsaved; the band is
    // never listed, so nothing is re-sorted.
    SetNombre(QStringLiteral("Fondo"));
}

const PropertyTable& QVImpresoFondo::properties() const
{
    // Copies the band table but hides Nombre from the sheet and from saving. It also makes Altura
    // unsaved and read-only, reading it through altura().
    static const PropertyTable table([] {
        QList<PropertyDef> defs;
        for (const PropertyDef& d : bandProperties(QString())) {
            if (d.name == u"Nombre")
                defs += d.unpublished().unsaved();
            else if (d.name == u"Altura") {
                PropertyDef a = d.unsaved();
                a.get = [](const TComponent& o) { return Value(static_cast<const QVImpresoFondo&>(o).altura()); };
                a.set = nullptr;
                defs += a;
            } else
                defs += d;
        }
        return defs;
    }());
    return table;
}

// Follows the page's height whenever there is a page.
double QVImpresoFondo::altura() const { return oPagina ? oPagina->Alto : Altura; }

}  // namespace lodrix
