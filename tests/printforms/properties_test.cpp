/*
 * Checks the property tables of item kinds and containers: which properties are saved, their
 * order, default sizes and colours, and the order in which band kinds are offered. `savedOrder`
 * joins the names of the properties flagged as saved, in the order the table lists them, and the
 * tests compare that string with the expected element order.
 */
#include "printforms/impreso.h"

#include <gtest/gtest.h>

namespace lodrix {
namespace {

// Lists saved property names separated by spaces, skipping those not flagged `saved`.
QString savedOrder(const TComponent& o)
{
    QStringList names;
    for (const PropertyDef& d : o.properties().all())
        if (d.saved)
            names += d.name;
    return names.join(u' ');
}

// The order of the saved properties is the order of the file's elements.
TEST(PropertiesTest, EachItemKindSavesItsPropertiesInOrderWithItsSize)
{
    const struct {
        ItemKind kind;
        double ancho, alto;
        const char* own;
    } kinds[] = {
        {ItemKind::Membrete, 25, 4, ""},
        {ItemKind::Texto, 25, 4,
         " Texto Picture Justificacion JustifVertical Fuente Orientacion Color ColorTexto ColorBorde GrosorBorde Expandir"},
        {ItemKind::TextoHtml, 60, 25, " Texto JustifVertical Fuente Color ColorTexto Espaciado"},
        {ItemKind::RichText, 60, 25, " Texto"},
        {ItemKind::Imagen, 25, 25, " Imagen Transparente Modo"},
        {ItemKind::Linea, 25, 4, " Orientacion ColorLinea TipoLinea GrosorLinea"},
        {ItemKind::Rectangulo, 25, 4, " Color ColorLinea TipoLinea GrosorLinea Bisel"},
        {ItemKind::Forma, 25, 4, " Tipo Color ColorLinea TipoLinea Grosor GrosorLinea ExtremoLinea"},
        {ItemKind::Gradiente, 25, 4, " Color ColorFinal"},
        {ItemKind::CodigoBarras, 120, 50, " Color Texto Orientacion ColorFondo Tipo"},
        {ItemKind::CodigoQR, 120, 120, " Color Texto ColorFondo"},
    };
    for (const auto& k : kinds) {
        auto item = makeItem(k.kind, nullptr);
        // Every kind begins with the shared "Cargo X Y Ancho Alto" and then adds its own
        // properties, each listed with a leading space.
        EXPECT_EQ(savedOrder(*item), QStringLiteral("Cargo X Y Ancho Alto") + QString::fromLatin1(k.own))
            << item->elementName().toStdString();
        EXPECT_EQ(item->Ancho, k.ancho);
        EXPECT_EQ(item->Alto, k.alto);
    }
    // Gradients get a non-zero default colour, while QR codes default to 0.
    EXPECT_EQ(makeItem(ItemKind::Gradiente, nullptr)->Color, 12632256);
    EXPECT_EQ(makeItem(ItemKind::CodigoQR, nullptr)->Color, 0);
    EXPECT_EQ(makeItem(ItemKind::Texto, nullptr)->Fuente, QStringLiteral("Arial,9"));
}

TEST(PropertiesTest, ContainersSaveTheirPropertiesInOrder)
{
    QVImpreso form;
    QVImpresoPagina* page = form.appendPage();
    QVImpresoGrupo grupo(page);
    const QString band = QStringLiteral("Cargo Nombre Tipo Altura AlturaTotal Tabla Condicion Expresion Items");
    EXPECT_EQ(savedOrder(form), QStringLiteral("Cargo Descripcion"));
    EXPECT_EQ(savedOrder(*page),
              QStringLiteral("Cargo Orientacion Ancho Alto MargenIzq MargenDer MargenSup MargenInf Tipo Fondo Items"));
    // A plain band and a group save the same properties in the same order; a group differs only in
    // its default name.
    EXPECT_EQ(savedOrder(QVImpresoBanda(page)), band);
    EXPECT_EQ(savedOrder(grupo), band);
    EXPECT_EQ(grupo.Nombre(), QStringLiteral("Grupo"));
    // The background band saves neither Nombre nor Altura, and its Nombre property exists but is
    // not published.
    EXPECT_EQ(savedOrder(page->Fondo()), QStringLiteral("Cargo Tipo AlturaTotal Tabla Condicion Expresion Items"));
    EXPECT_EQ(page->Fondo().Nombre(), QStringLiteral("Fondo"));
    EXPECT_FALSE(page->Fondo().properties().find(u"Nombre")->published);
}

TEST(PropertiesTest, BandKindsAreOfferedInTheSheetsOrder)
{
    QVImpresoBanda band(nullptr);
    QStringList labels;
    for (const NamedValue& v : band.properties().find(u"Tipo")->namedValues)
        labels += v.name + u'=' + QString::number(v.value);
    // The list order and the stored values differ: Pie_de_documento (7) is offered before Resumen
    // (6).
    EXPECT_EQ(labels.join(u' '), QStringLiteral("Encabezado_de_pagina=0 Cabecera=1 Grupo=2 Detalle=3 Pie_de_grupo=4 "
                                                "Suma_y_sigue=5 Pie_de_documento=7 Resumen=6 Pie_de_pagina=8"));
}

}  // namespace
}  // namespace lodrix
