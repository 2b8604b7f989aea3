/*
 * Builds the fixed key lists of the VAT register's invoice form, each held in a function-local
 * static that is built on first use, and links each list, its items and the keys stored for them.
 * vatKeyItems picks a list by kind and book. It trims invoice types by book and fiscal year, and
 * member states by date. memberStateItems filters kStates through countsOn. vatStoredKey cuts an
 * item down to its key by the length keyLength gives, and vatKeyIndex finds an item again from a
 * stored key, either by that cut or by prefix.
 */
#include "journal/vatkeys.h"

#include <QDate>

namespace lodrix {

namespace {

// The eight cash-basis operation keys, stored as the digits "1" to "8", are appended after the
// lettered keys of both books, so each book offers them.
const QStringList& cashBasisOperationKeys()
{
    // Built once, on the first call. Every later call returns a reference to the same list, so
    // callers that change items work on a copy.
    static const QStringList items = QStringList{
        QStringLiteral("1 - IVA criterio de caja. Asiento resumen de facturas"),
        QStringLiteral("2 - IVA criterio de caja. Factura con varios tipos impositivos"),
        QStringLiteral("3 - IVA criterio de caja. Factura rectificativa"),
        QStringLiteral("4 - IVA criterio de caja. Adquisiciones realizadas por agencias de viajes en interés del viajero"),
        QStringLiteral("5 - IVA criterio de caja. Factura simplificada"),
        QStringLiteral("6 - IVA criterio de caja. Rectificación de errores registrales"),
        QStringLiteral("7 - IVA criterio de caja. Facturación de prestaciones de servicios de agencias de viajes..."),
        QStringLiteral("8 - IVA criterio de caja. Operación de arrendamiento de local de negocio"),
    };
    return items;
}

const QStringList& operationKeysReceived()
{
    // The first item begins with a blank, so the one-character cut of vatStoredKey gives it a key
    // of one space, distinct from every letter and digit in the list.
    static const QStringList items = QStringList{
        QStringLiteral(" Operación habitual"),
        QStringLiteral("A - Asiento resumen de facturas"),
        QStringLiteral("B - Asiento resumen de tiques / facturas simplificadas"),
        QStringLiteral("C - Factura con varios tipos impositivos"),
        QStringLiteral("D - Factura rectificativa"),
        QStringLiteral("F - Adquisiciones realizadas por agencias de viajes en interés del viajero"),
        QStringLiteral("G - Régimen especial de grupo de entidades en IVA o IGIC"),
        QStringLiteral("H - Régimen especial de oro de inversión"),
        QStringLiteral("I - Inversión del sujeto pasivo (ISP)"),
        QStringLiteral("J - Tiques / facturas simplificadas"),
        QStringLiteral("K - Rectificación anotaciones registrales"),
        QStringLiteral("L - Adquisiciones a comerciantes minoristas del IGIC"),
        QStringLiteral("P - Adquisiciones intracomunitarias de bienes"),
        QStringLiteral("Q - Operaciones a las que se aplique el régimen especial de bienes usados..."),
        QStringLiteral("R - Operaciones de arrendamiento de local de negocio"),
        QStringLiteral("S - Subvenciones, auxilios o ayudas satisfechas o recibidas..."),
        QStringLiteral("W - Operaciones sujetas al Impuesto sobre Producción, Servicios e Importación en Ceuta y Melilla"),
        QStringLiteral("X - Operaciones de compensaciones agrícolas, ganaderas y/o pesqueras..."),
        QStringLiteral("Z - Régimen especial del criterio de caja"),
    } + cashBasisOperationKeys();
    return items;
}

const QStringList& operationKeysIssued()
{
    // The issued book's list has E, M, N, O, T, U and V and lacks F, L and P, which the received
    // list has. Both end with "Z" followed by the cash-basis keys.
    static const QStringList items = QStringList{
        QStringLiteral(" Operación habitual"),
        QStringLiteral("A - Asiento resumen de facturas"),
        QStringLiteral("B - Asiento resumen de tiques / facturas simplificadas"),
        QStringLiteral("C - Factura con varios tipos impositivos"),
        QStringLiteral("D - Factura rectificativa"),
        QStringLiteral("E - IVA devengado pendiente de emitir factura"),
        QStringLiteral("G - Régimen especial de grupo de entidades en IVA o IGIC"),
        QStringLiteral("H - Régimen especial de oro de inversión"),
        QStringLiteral("I - Inversión del sujeto pasivo (ISP)"),
        QStringLiteral("J - Tiques / facturas simplificadas"),
        QStringLiteral("K - Rectificación anotaciones registrales"),
        QStringLiteral("M - IVA facturado pendiente de devengar (emitida factura)"),
        QStringLiteral("N - Facturación de las prestaciones de servicios de agencias de viajes..."),
        QStringLiteral("O - Factura emitida en sustitución de tiques / facturas simplificadas facturadas y declarados"),
        QStringLiteral("Q - Operaciones a las que se aplique el régimen especial de bienes usados..."),
        QStringLiteral("R - Operaciones de arrendamiento de local de negocio"),
        QStringLiteral("S - Subvenciones, auxilios o ayudas satisfechas o recibidas..."),
        QStringLiteral("T - Cobros por cuenta de terceros de honorarios profesionales, derechos,..."),
        QStringLiteral("U - Operación de seguros"),
        QStringLiteral("V - Compras de agencias de viajes..."),
        QStringLiteral("W - Operaciones sujetas al Impuesto sobre Producción, Servicios e Importación en Ceuta y Melilla"),
        QStringLiteral("X - Operaciones de compensaciones agrícolas, ganaderas y/o pesqueras..."),
        QStringLiteral("Z - Régimen especial del criterio de caja"),
    } + cashBasisOperationKeys();
    return items;
}

const QStringList& invoiceTypes()
{
    // The first item is empty and stores an empty key. vatKeyItems drops it for fiscal years after
    // 2017, and drops F5, F6 and LC from the issued book's copy.
    static const QStringList items = {
        QStringLiteral(""),
        QStringLiteral("F1 - Factura"),
        QStringLiteral("F2 - Factura Simplificada (tique)"),
        QStringLiteral("F3 - Factura emitida en sustitución de facturas simplificadas facturadas y declaradas"),
        QStringLiteral("F4 - Asiento resumen de facturas"),
        QStringLiteral("F5 - Importaciones (DUA)"),
        QStringLiteral("F6 - Justificantes contables"),
        QStringLiteral("LC - Aduanas - Liquidación complementaria"),
        QStringLiteral("R1 - Factura Rectificativa (Error fundado en derecho y Art.80.1, 80.2 y 80.6 LIVA)"),
        QStringLiteral("R2 - Factura Rectificativa (Art. 80.3 LIVA)"),
        QStringLiteral("R3 - Factura Rectificativa (Art. 80.4 LIVA)"),
        QStringLiteral("R4 - Factura Rectificativa (Resto)"),
        QStringLiteral("R5 - Factura Rectificativa en facturas simplificadas"),
    };
    return items;
}

const QStringList& regimeKeysOfBothBooks()
{
    // Regime keys 03 to 08, shared by both books, are spliced between 01-02 and each book's own
    // higher keys, so the numbers stay in ascending order.
    static const QStringList items = {
        QStringLiteral("03 - Operaciones a las que se aplique el régimen especial de bienes usados..."),
        QStringLiteral("04 - Régimen especial de oro de inversión"),
        QStringLiteral("05 - Régimen especial de agencias de viajes"),
        QStringLiteral("06 - Régimen especial de grupo de entidades en IVA (Nivel Avanzado)"),
        QStringLiteral("07 - Régimen especial del criterio de caja"),
        QStringLiteral("08 - Operaciones sujetas al IPSI / IGIC"),
    };
    return items;
}

const QStringList& regimeKeysReceived()
{
    // Received book: 01, 02, the shared 03 to 08, then 09, 12, 13 and 14. The two-character cut
    // stores, for example, "09".
    static const QStringList items = QStringList{
        QStringLiteral("01 - Operación de régimen general"),
        QStringLiteral("02 - Operaciones de compensaciones agrícolas, ganaderas y/o pesqueras..."),
    } + regimeKeysOfBothBooks() + QStringList{
        QStringLiteral("09 - Adquisiciones intracomunitarias de bienes y prestaciones de servicios"),
        QStringLiteral("12 - Operaciones de arrendamiento de local de negocio"),
        QStringLiteral("13 - Factura correspondiente a una importación (informada sin asociar a un DUA)"),
        QStringLiteral("14 - Primer semestre 2017"),
    };
    return items;
}

const QStringList& regimeKeysIssued()
{
    // Issued book: 01 and 02 with meanings of their own, the shared 03 to 08, then 09 to 17. The
    // numbers 09 to 14 name different regimes than in the received list, so the book must be known
    // to read a stored key.
    static const QStringList items = QStringList{
        QStringLiteral("01 - Operación de régimen general"),
        QStringLiteral("02 - Exportación"),
    } + regimeKeysOfBothBooks() + QStringList{
        QStringLiteral("09 - Facturación de las prestaciones de servicios de agencias de viajes..."),
        QStringLiteral("10 - Cobros por cuenta de terceros de honorarios profesionales, derechos,..."),
        QStringLiteral("11 - Operaciones de arrendamiento de local de negocio sujetas a retención"),
        QStringLiteral("12 - Operaciones de arrendamiento de local de negocio no sujetas a retención"),
        QStringLiteral("13 - Operaciones de arrendamiento de local de negocio sujetas y no sujetas a retención"),
        QStringLiteral("14 - Factura con IVA pendiente de devengo en certif.obra para una Adminstración Pública"),
        QStringLiteral("15 - Factura con IVA pendiente de devengo en operaciones de tracto sucesivo"),
        QStringLiteral("16 - Primer semestre 2017"),
        QStringLiteral("17 - Operación acogida a alguno de los regímenes previstos en el Capítulo XI del Título IX "
                       "(OSS e IOSS)"),
    };
    return items;
}

const QStringList& intraOperationTypes()
{
    // Only two items. vatKeyIndex matches these by prefix, so a stored "A" finds the first item.
    static const QStringList items = {
        QStringLiteral("A - Envio o recepción de bienes para realiz. informes periciales..."),
        QStringLiteral("B - Transferencias de bienes y adquisiciones intracomunitarias..."),
    };
    return items;
}

const QStringList& premisesSituations()
{
    // Stored keys are "1" to "4" under the one-character cut.
    static const QStringList items = {
        QStringLiteral("1 - Con referencia catastral, excepto Pais Vasco y Navarra"),
        QStringLiteral("2 - Inmueble situado en Pais Vasco o Navarra"),
        QStringLiteral("3 - Inmueble sin referencia catastral"),
        QStringLiteral("4 - Inmueble situado en el extranjero"),
    };
    return items;
}

// Code, a no-break space, "- " and the name. "HR" joined the union after
// the list was first drawn. Great Britain left it at the end of 2020;
// Northern Ireland ("XI") counts as a member state for goods from 2021.
const char* const kStates[][2] = {
        {"DE", "ALEMANIA"},
        {"AT", "AUSTRIA"},
        {"BE", "BÉLGICA"},
        {"BG", "BULGARIA"},
        {"CZ", "REP. CHECA"},
        {"CY", "CHIPRE"},
        {"HR", "CROACIA"},
        {"DK", "DINAMARCA"},
        {"SK", "ESLOVAQUIA"},
        {"SI", "ESLOVENIA"},
        {"EE", "ESTONIA"},
        {"FI", "FINLANDIA"},
        {"FR", "FRANCIA"},
        {"GR", "GRECIA"},
        {"HU", "HUNGRÍA"},
        {"IE", "IRLANDA"},
        {"IT", "ITALIA"},
        {"LV", "LETONIA"},
        {"LT", "LITUANIA"},
        {"LU", "LUXEMBURGO"},
        {"MT", "MALTA"},
        {"NL", "PAÍSES BAJOS"},
        {"PL", "POLONIA"},
        {"PT", "PORTUGAL"},
        {"GB", "REINO UNIDO"},
        {"RO", "RUMANÍA"},
        {"SE", "SUECIA"},
        {"XI", "IRLANDA DEL NORTE"},
};

// The first day on which "GB" is left out and "XI" is offered. countsOn compares dates against it.
const QDate kBrexit(2021, 1, 1);

QString memberStateItem(const char* const state[2])
{
    // For example, {"DE", "ALEMANIA"} gives "DE", U+00A0 and "- ALEMANIA". The code is read as
    // Latin-1 and the name as UTF-8, because names such as "BÉLGICA" carry accented letters. The
    // two-character cut of vatStoredKey returns "DE".
    return QString::fromLatin1(state[0]) + QChar(0xA0) + QStringLiteral("- ") + QString::fromUtf8(state[1]);
}

// Whether the state counts on that date; the key is one of kStates.
bool countsOn(const QString& key, const QDate& date)
{
    // An invoice of 31/12/2020 lists "GB" and not "XI"; one of 01/01/2021 lists "XI" and not "GB".
    if (key == u"GB")
        return date < kBrexit;
    if (key == u"XI")
        return date >= kBrexit;
    // Every other state counts on any date.
    return true;
}

const QStringList& paymentMeans()
{
    // Keys "C", "T" and "O", one character each.
    static const QStringList items = {QStringLiteral("C - Cuenta bancaria"), QStringLiteral("T - Cheque"),
                                      QStringLiteral("O - Otro")};
    return items;
}

// How many leading characters of an item make its stored key: two for invoice types, regime keys
// and member states, one for the other lists.
int keyLength(VatKeyList list)
{
    switch (list) {
    case VatKeyList::ClaveFactura:
    case VatKeyList::ClaveRegimen:
    case VatKeyList::Estado:
        return 2;
    // Operation keys, intra-EU types, premises situations and payment means, and any value outside
    // the enum.
    default:
        return 1;
    }
}

}  // namespace

QStringList vatKeyItems(VatKeyList list, bool received, int fiscalYear)
{
    switch (list) {
    case VatKeyList::ClaveOper:
        // Operation and regime keys differ by book; the other lists are the same for both.
        return received ? operationKeysReceived() : operationKeysIssued();
    case VatKeyList::ClaveFactura: {
        // This is a copy, so removeIf and removeFirst detach it under Qt's implicit sharing and
        // leave the static list whole.
        QStringList items = invoiceTypes();
        if (!received)
            items.removeIf([](const QString& i) {
                return i.startsWith(u"F5") || i.startsWith(u"F6") || i.startsWith(u"LC");
            });
        // An issued invoice in 2018 gets F1 to F4 and R1 to R5, with no empty item. In 2017, or
        // with fiscalYear 0, the empty item stays first, because removeIf never moves it.
        if (fiscalYear > 2017)
            items.removeFirst();
        return items;
    }
    case VatKeyList::ClaveRegimen:
        return received ? regimeKeysReceived() : regimeKeysIssued();
    case VatKeyList::TipoOper:
        return intraOperationTypes();
    case VatKeyList::Estado:
        // Fiscal year 2020 gives 01/01/2020 and so lists "GB"; 0 means no year and uses today. No
        // stored key is passed, so only the states that count on that date appear.
        return memberStateItems(fiscalYear > 0 ? QDate(fiscalYear, 1, 1) : QDate::currentDate());
    case VatKeyList::SituInmueble:
        return premisesSituations();
    case VatKeyList::MedioPago:
        return paymentMeans();
    }
    // Reached only for a value outside the enum, and returns an empty list.
    return {};
}

QStringList memberStateItems(const QDate& invoiceDate, const QString& storedKey)
{
    // An invalid date, such as a default-constructed QDate, falls back to today.
    const QDate date = invoiceDate.isValid() ? invoiceDate : QDate::currentDate();
    // The list starts with one empty item whose stored key is empty, so a form can show no state.
    // The rest keep kStates' order.
    QStringList items{QString()};
    for (const auto& s : kStates) {
        const QString key = QString::fromLatin1(s[0]);
        // The stored key is trimmed before it is compared, so " GB" still keeps GB on a 2021
        // invoice. The default empty stored key equals no code and adds nothing.
        if (countsOn(key, date) || key == storedKey.trimmed())
            items << memberStateItem(s);
    }
    return items;
}

QString vatStoredKey(VatKeyList list, const QString& item)
{
    // QString::left returns the whole string when it is shorter. So the empty item gives "", "
    // Operación habitual" gives " ", and "R1 - Factura..." gives "R1".
    return item.left(keyLength(list));
}

int vatKeyIndex(VatKeyList list, const QStringList& items, const QString& key)
{
    // Member states and intra-EU types are matched by prefix, the others by the cut key. For
    // example, "DE" matches "DE", U+00A0, "- ALEMANIA", and "" matches index 0.
    const bool byPrefix = list == VatKeyList::Estado || list == VatKeyList::TipoOper;
    for (int i = 0; i < items.size(); ++i) {
        // The first match wins. Under exact comparison, "" finds only an item whose cut is empty,
        // such as the empty invoice type, and " " finds " Operación habitual".
        if (byPrefix ? items.at(i).startsWith(key) : vatStoredKey(list, items.at(i)) == key)
            return i;
    }
    // Returned, for example, for an issued-book key looked up in the received list.
    return -1;
}

}  // namespace lodrix
