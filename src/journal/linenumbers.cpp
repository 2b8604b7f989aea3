#include "journal/linenumbers.h"

#include "platform/sqlitedatasource.h"

#include <QDate>

namespace lodrix {

QString sixDigits(qint64 number)
{
    return QString::number(number).rightJustified(6, QLatin1Char('0'));
}

QString firstLineNumber()
{
    return sixDigits(2);
}

QString nextLineNumber(const QString& number, int step)
{
    return sixDigits(number.toLongLong() + step);
}

bool isValidLineNumber(const QString& number)
{
    if (number.size() != 6)
        return false;
    for (QChar c : number)
        if (!c.isDigit())
            return false;
    return true;
}

void moveLinePointers(SqliteDataSource& db, const QDate& fecha, const QString& asiento, const QString& from,
                      const QString& to)
{
    if (from == to)
        return;
    const ValueList params = {Value(to), Value(fecha), Value(asiento), Value(from)};
    db.Execute(QStringLiteral("UPDATE LibroIva SET Apunte=? WHERE FAsiento=? AND Asiento=? AND Apunte=?"), params);
    db.Execute(QStringLiteral("UPDATE Cartera SET Apunte=? WHERE FAsiento=? AND Asiento=? AND Apunte=?"), params);
    db.Execute(QStringLiteral("UPDATE Amortizaciones SET Apunte=? WHERE Fecha=? AND Asiento=? AND Apunte=?"), params);
}

int consecutiveRunEnd(const QList<JournalLine>& lines, int first)
{
    int last = first;
    while (last + 1 < lines.size()
           && lines.at(last + 1).Apunte.toLongLong() == lines.at(last).Apunte.toLongLong() + 1)
        ++last;
    return last;
}

QString nextEntryNumber(SqliteDataSource& db, const QDate& fecha)
{
    const Value highest = db.QueryValue(QStringLiteral("SELECT Max(Asiento) FROM Diario WHERE Fecha=?"), {}, {Value(fecha)});
    return sixDigits(highest.isNil() ? 1 : highest.toText().toLongLong() + 1);
}

}  // namespace lodrix
