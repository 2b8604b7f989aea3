/*
 * Reduces a typed id to upper-case ASCII letters and digits and turns it into the number a tax
 * file carries. It does this by prefixing the party country's VAT code valid on the given date, or
 * by saying why the party is left out. It also recognizes NIFs that start with the listed Spanish
 * letters. memberStateCodes builds the country-to-code map from memberStateItems and caches it per
 * day and per thread.
 */
#include "tax/euvatnumber.h"

#include "journal/vatkeys.h"

#include <QDate>
#include <QHash>

#include <algorithm>

namespace lodrix {

QString idCharacters(const QString& id)
{
    QString out;
    // Accented letters, blanks and punctuation are dropped, so "es-b 12.345" gives "ESB12345".
    for (QChar c : id.toUpper())
        if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
            out += c;
    return out;
}

namespace {

// The VAT code of each member state on that date, by country: Greece's
// VAT numbers begin with "EL". Kept by day: a file asks for every record
// of a party abroad, and a year has few days.
QHash<QString, QString> memberStateCodes(const QDate& date)
{
    thread_local QHash<qint64, QHash<QString, QString>> byDay;
    // An invalid date is looked up as today.
    const qint64 day = date.isValid() ? date.toJulianDay() : QDate::currentDate().toJulianDay();
    if (const auto found = byDay.constFind(day); found != byDay.constEnd())
        return *found;
    QHash<QString, QString> codes;
    for (const QString& item : memberStateItems(QDate::fromJulianDay(day))) {
        const QString country = item.left(2);
        if (!country.isEmpty())
            codes.insert(country, country == QLatin1String("GR") ? QStringLiteral("EL") : country);
    }
    byDay.insert(day, codes);
    return codes;
}

}  // namespace

MemberStateVat memberStateVat(const QString& id, const QString& pais, const QDate& date, bool customer)
{
    MemberStateVat vat;
    const QString country = pais.trimmed().toUpper();
    const QHash<QString, QString> states = memberStateCodes(date);
    const QString code = states.value(country);
    QString number = idCharacters(id);
    if (code.isEmpty() || number.isEmpty())
        return vat;
    const QString stored = number.left(2);
    // A prefix that is the state's code or the country's letters is stripped, so it is not
    // doubled. For example, country "GR" with "EL123" or "GR123" gives "EL123".
    if (stored == code || stored == country) {
        number = number.mid(2);
    } else if (stored.size() == 2 && stored.front().isLetter() && stored.back().isLetter()
               && (states.contains(stored) || std::find(states.begin(), states.end(), stored) != states.end())) {
        // Any other letter pair that is a member country or VAT code is refused. Digits or unknown
        // pairs stay as part of the number.
        vat.falta = QStringLiteral("El NIF-IVA ") + (customer ? QStringLiteral("del cliente") : QStringLiteral("del proveedor"))
                    + QStringLiteral(" (") + id.trimmed() + QStringLiteral(") es de otro Estado miembro que su país (")
                    + country + QStringLiteral(").");
        return vat;
    }
    vat.number = code + number;
    return vat;
}

bool isNifAssignedInSpain(const QString& id)
{
    const QString nif = idCharacters(id);
    if (nif.size() != 9 || !QStringLiteral("KLMNWXYZ").contains(nif.front()))
        return false;
    // Checks only that characters two to eight are digits. The ninth is not checked, so
    // "X1234567L" passes.
    return std::all_of(nif.begin() + 1, nif.begin() + 8, [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace lodrix
