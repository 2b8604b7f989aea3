/*
 * Builds the property tables of the eleven print-form item kinds and creates items by kind or by
 * file element name. kindProperties joins placed() (Cargo, then X, Y, Ancho and Alto under
 * Posicion) with helpers that tie a property name to a QVImpresoItem member, its default and an
 * optional value list or editor. properties() builds every table once, on first use, and picks one
 * by the item's kind. The ItemKind order, kKinds and itemElementNames must therefore stay in step.
 * The constructor runs applyDefaults before it attaches the item to its parent band.
 */
#include "printforms/items.h"

#include "printforms/bands.h"

namespace lodrix {

namespace {

using I = QVImpresoItem;

// Each value list pairs the name shown in the editor with the number stored in the member, for
// example "ExtraGrueso" stores 8. The stored numbers are not consecutive, so a value comes from
// its pair, never from its place in the list.
const QList<NamedValue> kGrosorBorde = {
    {"MuyFino", 0}, {"Fino", 1}, {"Grueso", 2}, {"MuyGrueso", 4}, {"ExtraGrueso", 8}};
const QList<NamedValue> kJustificacion = {{"Izquierda", 0}, {"Centrado", 1}, {"Derecha", 2}};
const QList<NamedValue> kJustifVertical = {{"Superior", 0}, {"Centrado", 1}, {"Inferior", 2}};
const QList<NamedValue> kTextOrientation = {
    {"Horizontal", 0}, {"Vertical", 90}, {"Horizontal_Invertido", 180}, {"Vertical_Invertido", 270}};
const QList<NamedValue> kLineOrientation = {{"Horizontal", 0}, {"Vertical", 90}};
const QList<NamedValue> kTipoLinea = {{"Normal", 0}, {"Puntos", 1}, {"Rayas", 2}, {"PuntoRaya", 3}};
const QList<NamedValue> kGrosorLinea = {
    {"MuyFina", 0}, {"Fina", 1}, {"Gruesa", 2}, {"MuyGruesa", 4}, {"ExtraGruesa", 8}};
// The stored modes 0, 4 and 133 are not positions in this list; 133 is also the default that
// kindProperties gives Imagen.
const QList<NamedValue> kModo = {{"Recortar", 0}, {"Centrar", 4}, {"Encajar", 133}};
const QList<NamedValue> kShapes = {{"Diagonal1", 0}, {"Diagonal2", 1}, {"DiagonalDoble", 2},
                                   {"Elipse", 10}, {"Rombo", 11}, {"Bocadillo1", 30},
                                   {"Bocadillo2", 31}, {"Bocadillo3", 32}, {"Bocadillo4", 33}};
const QList<NamedValue> kBarcodes = {
    {"Auto", 0}, {"EAN13", 1}, {"INTER25", 2}, {"CODE39", 3}, {"CODE128", 4}};
const QList<NamedValue> kExtremoLinea = {{"Recto", 0}, {"Curvo", 1}};

const QString kPosicion = QStringLiteral("Posicion");
const QString kAtributos = QStringLiteral("Atributos");

// Files a property under the Atributos category, apart from the Posicion group that placed()
// builds.
PropertyDef attribute(PropertyDef d) { return d.inCategory(kAtributos); }
PropertyDef colour(const QString& name, double I::*m, double def)
{
    return attribute(memberProperty(name, m, def)).withEditor(EditorKind::Color);
}
// An empty `values` list leaves the property as a plain number.
PropertyDef number(const QString& name, double I::*m, double def, const QList<NamedValue>& values = {})
{
    return attribute(memberProperty(name, m, def)).withValues(values);
}
PropertyDef text(const QString& name, QString I::*m, EditorKind editor = EditorKind::None)
{
    return attribute(memberProperty(name, m, QString())).withEditor(editor);
}

// What every kind starts with: Cargo, then position and size.
QList<PropertyDef> placed(double ancho, double alto)
{
    // Position and size are free-form floats in the Posicion category, shared by every kind.
    auto pos = [](const QString& n, double I::*m, double def) {
        return memberProperty(n, m, def).inCategory(kPosicion).withEditor(EditorKind::Float);
    };
    // Only the default size changes per kind, for example 120 x 120 for CodigoQR and 25 x 4 for
    // most others.
    return {cargoProperty(), pos("X", &I::X, 0), pos("Y", &I::Y, 0), pos("Ancho", &I::Ancho, ancho),
            pos("Alto", &I::Alto, alto)};
}

PropertyDef texto() { return text("Texto", &I::Texto, EditorKind::Text); }
PropertyDef fuente() { return attribute(memberProperty("Fuente", &I::Fuente, QStringLiteral("Arial,9"))).withEditor(EditorKind::Font); }
PropertyDef colorLinea() { return colour("ColorLinea", &I::ColorLinea, 0); }
PropertyDef tipoLinea() { return number("TipoLinea", &I::TipoLinea, 0, kTipoLinea); }
PropertyDef grosorLinea() { return number("GrosorLinea", &I::GrosorLinea, 0, kGrosorLinea); }

// Each case returns the full list for that kind; the final empty list is reached only by a value
// outside ItemKind.
QList<PropertyDef> kindProperties(ItemKind kind)
{
    switch (kind) {
    case ItemKind::Membrete: return placed(25, 4);
    case ItemKind::Texto:
        // Texto is the only kind with Picture, Justificacion, border colour and width, and
        // Expandir.
        return placed(25, 4) + QList<PropertyDef>{
            texto(), text("Picture", &I::Picture), number("Justificacion", &I::Justificacion, 0, kJustificacion),
            number("JustifVertical", &I::JustifVertical, 0, kJustifVertical), fuente(),
            number("Orientacion", &I::Orientacion, 0, kTextOrientation), colour("Color", &I::Color, -1),
            colour("ColorTexto", &I::ColorTexto, 0), colour("ColorBorde", &I::ColorBorde, -1),
            number("GrosorBorde", &I::GrosorBorde, 1, kGrosorBorde),
            attribute(memberProperty("Expandir", &I::Expandir, false))};
    case ItemKind::TextoHtml:
        // Espaciado defaults to 100, the same as the member's initial value.
        return placed(60, 25) + QList<PropertyDef>{
            texto(), number("JustifVertical", &I::JustifVertical, 0, kJustifVertical), fuente(),
            colour("Color", &I::Color, -1), colour("ColorTexto", &I::ColorTexto, 0),
            number("Espaciado", &I::Espaciado, 100)};
    case ItemKind::RichText: return placed(60, 25) + QList<PropertyDef>{texto()};
    case ItemKind::Imagen:
        return placed(25, 25) + QList<PropertyDef>{
            text("Imagen", &I::Imagen, EditorKind::Image),
            attribute(memberProperty("Transparente", &I::Transparente, false)), number("Modo", &I::Modo, 133, kModo)};
    case ItemKind::Linea:
        // Linea uses the two-value orientation list (0 or 90), while Texto allows four turns.
        return placed(25, 4) + QList<PropertyDef>{
            number("Orientacion", &I::Orientacion, 0, kLineOrientation), colorLinea(), tipoLinea(), grosorLinea()};
    case ItemKind::Rectangulo:
        return placed(25, 4) + QList<PropertyDef>{
            colour("Color", &I::Color, -1), colorLinea(), tipoLinea(), grosorLinea(),
            number("Bisel", &I::Bisel, 0).withEditor(EditorKind::Float)};
    case ItemKind::Forma:
        return placed(25, 4) + QList<PropertyDef>{
            number("Tipo", &I::Tipo, 0, kShapes), colour("Color", &I::Color, -1), colorLinea(), tipoLinea(),
            number("Grosor", &I::Grosor, 1).withEditor(EditorKind::Float), grosorLinea(),
            number("ExtremoLinea", &I::ExtremoLinea, 0, kExtremoLinea)};
    case ItemKind::Gradiente:
        return placed(25, 4) + QList<PropertyDef>{
            colour("Color", &I::Color, 12632256), colour("ColorFinal", &I::ColorFinal, 16777215)};
    case ItemKind::CodigoBarras:
        return placed(120, 50) + QList<PropertyDef>{
            colour("Color", &I::Color, 0), texto(), number("Orientacion", &I::Orientacion, 0, kLineOrientation),
            colour("ColorFondo", &I::ColorFondo, 16777215), number("Tipo", &I::Tipo, 0, kBarcodes)};
    case ItemKind::CodigoQR:
        return placed(120, 120) + QList<PropertyDef>{
            colour("Color", &I::Color, 0), texto(), colour("ColorFondo", &I::ColorFondo, 16777215)};
    }
    return {};
}

// Must equal the number of ItemKind values: properties() builds this many tables and indexes them
// by kind, so a new kind without a larger count would read past the end.
constexpr int kKinds = 11;

}  // namespace

const QList<QString>& itemElementNames()
{
    // The order must match ItemKind, because elementName indexes this list by kind and
    // makeItem(QStringView) turns a found index back into a kind.
    static const QList<QString> names = {"Membrete", "Texto", "TextoHtml", "RichText", "Imagen", "Linea",
                                         "Rectangulo", "Forma", "Gradiente", "CodigoBarras", "CodigoQR"};
    return names;
}

QVImpresoItem::QVImpresoItem(ItemKind kind, QVImpresoBanda* parent) : kind_(kind)
{
    // Defaults are set before the parent is attached, so setParent only wires pointers and never
    // touches property values.
    applyDefaults();
    setParent(parent);
}

const PropertyTable& QVImpresoItem::properties() const
{
    // A function-local static, so the eleven tables are built once, on first call, and then shared
    // by every item of each kind.
    static const std::vector<PropertyTable> tables = [] {
        std::vector<PropertyTable> t;
        for (int k = 0; k < kKinds; ++k)
            t.emplace_back(kindProperties(ItemKind(k)));
        return t;
    }();
    return tables[size_t(kind_)];
}

QString QVImpresoItem::elementName() const { return itemElementNames()[int(kind_)]; }

void QVImpresoItem::setParent(QVImpresoBanda* parent)
{
    // A null parent also clears the page and form. The pointers are copied now, so an item must be
    // reparented whenever its band gets a page or form, as QVImpresoPagina::AddItem does.
    oParent = parent;
    oPagina = parent ? parent->oPagina : nullptr;
    oImpreso = parent ? parent->oImpreso : nullptr;
}

std::unique_ptr<QVImpresoItem> makeItem(ItemKind kind, QVImpresoBanda* parent)
{
    // Each case makes the matching QVImpresoItemOf alias; null is only for a value outside
    // ItemKind.
    switch (kind) {
    case ItemKind::Membrete: return std::make_unique<QVImpresoMembrete>(parent);
    case ItemKind::Texto: return std::make_unique<QVImpresoTexto>(parent);
    case ItemKind::TextoHtml: return std::make_unique<QVImpresoTextoHtml>(parent);
    case ItemKind::RichText: return std::make_unique<QVImpresoRichText>(parent);
    case ItemKind::Imagen: return std::make_unique<QVImpresoImagen>(parent);
    case ItemKind::Linea: return std::make_unique<QVImpresoLinea>(parent);
    case ItemKind::Rectangulo: return std::make_unique<QVImpresoRectangulo>(parent);
    case ItemKind::Forma: return std::make_unique<QVImpresoForma>(parent);
    case ItemKind::Gradiente: return std::make_unique<QVImpresoGradiente>(parent);
    case ItemKind::CodigoBarras: return std::make_unique<QVImpresoCodigoBarras>(parent);
    case ItemKind::CodigoQR: return std::make_unique<QVImpresoCodigoQR>(parent);
    }
    return nullptr;
}

std::unique_ptr<QVImpresoItem> makeItem(QStringView element, QVImpresoBanda* parent)
{
    const QList<QString>& names = itemElementNames();
    // A linear, case-insensitive search, so "texto" and "TEXTO" both make a Texto item; a name not
    // in the list gives null.
    for (int k = 0; k < names.size(); ++k)
        if (element.compare(names[k], Qt::CaseInsensitive) == 0)
            return makeItem(ItemKind(k), parent);
    return nullptr;
}

}  // namespace lodrix
