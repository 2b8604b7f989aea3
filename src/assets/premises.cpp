/*
 * Helpers for the premises register. They hold the fixed column and situation lists, convert
 * between stored codes and list positions for the situation and province choosers, zero-fill typed
 * premises codes, and describe the premises listing. The lists and the listing kind are
 * function-level statics built on first use.
 */
#include "assets/premises.h"

#include "core/utilfuncs.h"

namespace lodrix {

namespace {

constexpr int kCodeLength = 4;
constexpr int kProvinceCodeLength = 2;

}  // namespace

const QStringList& premisesColumns()
{
    static const QStringList columns = {
        QStringLiteral("Codigo"),      QStringLiteral("Descripcion"), QStringLiteral("SituInmueble"),
        QStringLiteral("RefCatastral"), QStringLiteral("TipoVia"),    QStringLiteral("NombreVia"),
        QStringLiteral("TipoNum"),     QStringLiteral("NumeroDirec"), QStringLiteral("ModNumero"),
        QStringLiteral("Bloque"),      QStringLiteral("Portal"),      QStringLiteral("Escalera"),
        QStringLiteral("Planta"),      QStringLiteral("Puerta"),      QStringLiteral("Complemento"),
        QStringLiteral("CMunicipio"),  QStringLiteral("Municipio"),   QStringLiteral("CPostal"),
        QStringLiteral("Localidad"),   QStringLiteral("Provincia")};
    return columns;
}

const QStringList& premisesSituations()
{
    static const QStringList texts = {
        QStringLiteral("Con referencia catastral en España, excepto Pais Vasco y Navarra"),
        QStringLiteral("Inmueble situado en Pais Vasco o Navarra"),
        QStringLiteral("Inmueble sin referencia catastral"),
        QStringLiteral("Inmueble situado en el extranjero"),
    };
    return texts;
}

int situationIndex(const QString& stored)
{
    // Stored "1" to "4" map to positions 0 to 3. Blank or non-numeric text gives toInt 0, so index
    // -1, which falls back to 0 like any out-of-range value. For example, "3 " gives 2 and "7"
    // gives 0.
    const int index = stored.trimmed().toInt() - 1;
    return index >= 0 && index < premisesSituations().size() ? index : 0;
}

QString situationCode(int index)
{
    // This is the inverse of situationIndex for positions 0 to 3: position 2 stores "3".
    return QString::number(index + 1);
}

int provinceIndex(const QStringList& items, const QString& code)
{
    const QString wanted = code.trimmed();
    // A code that is not exactly two characters after trimming matches nothing, so both "" and "8"
    // give -1.
    if (wanted.size() != kProvinceCodeLength)
        return -1;
    for (qsizetype i = 0; i < items.size(); ++i)
        if (items[i].left(kProvinceCodeLength) == wanted)
            return int(i);
    return -1;
}

QString provinceCode(const QString& item)
{
    return item.left(kProvinceCodeLength);
}

QString premisesCode(const QString& typed)
{
    const QString code = typed.trimmed();
    // For example, "7" becomes "0007". Blank input stays empty, so no code is invented.
    return code.isEmpty() ? code : CEROS(Value(code), kCodeLength);
}

const MasterListingKind& inmueblesListing()
{
    // The kind is built once, on the first call; the listing's columns have widths 6, 40 and 25.
    const QString codigo = QStringLiteral("Código");
    static const MasterListingKind kind{
        QStringLiteral("Inmuebles"),
        QStringLiteral("Listado de inmuebles"),
        QStringLiteral("inmuebles"),
        QStringLiteral("Desde código"),
        QStringLiteral("Hasta código"),
        RangeField::Premises,
        QStringLiteral("@K 9999"),
        kCodeLength,
        QStringLiteral("9999"),
        false,
        QStringLiteral("Descripcion"),
        {codigo, QStringLiteral("Título")},
        QStringLiteral("Listado de inmuebles"),
        {{codigo, 6, QStringLiteral("C")},
         {QStringLiteral("Descripción"), 40, QStringLiteral("L")},
         {QStringLiteral("Ref.catastral"), 25, QStringLiteral("L")}},
        QStringLiteral("RefCatastral"),
        100};
    return kind;
}

}  // namespace lodrix
