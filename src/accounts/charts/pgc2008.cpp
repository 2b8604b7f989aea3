/*
 * Loads the 2008 chart tables and the 1990-to-2008 correspondence from tab-separated Qt resources.
 * Each table is parsed once into a function-local static on first use and returned by reference
 * after that. readTable feeds both loaders. The correspondence list backs an index keyed by the
 * 1990 code, which findCorrespondence searches by shorter and shorter prefixes. CONVERTIRCTA then
 * puts the 2008 prefix in front of the rest of the 1990 code. A resource that cannot be opened
 * throws Error from the first call that needs it.
 */
#include "accounts/charts/pgc2008.h"

#include "platform/error.h"

#include <QFile>
#include <QHash>

namespace lodrix {

namespace {

// Tab-separated UTF-8 with one header line.
QList<QStringList> readTable(const QString& resource, int columns)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("PGC"), QStringLiteral("No se puede leer ") + resource);
    QList<QStringList> rows;
    const QList<QByteArray> lines = file.readAll().split('\n');
    // The loop starts at 1 to skip the header line. A trailing newline leaves an empty last
    // element, which the isEmpty check drops.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).remove(QLatin1Char('\r'));
        if (line.isEmpty())
            continue;
        QStringList fields = line.split(QLatin1Char('\t'));
        // Short rows are padded so the loaders can index fields 0 to columns-1 without a bounds
        // check; extra fields are kept.
        while (fields.size() < columns)
            fields << QString();
        rows << fields;
    }
    return rows;
}

QList<ChartRow> loadChart(const QString& resource)
{
    QList<ChartRow> chart;
    for (const QStringList& f : readTable(resource, 3))
        chart << ChartRow{f[0], f[1], f[2]};
    return chart;
}

// Where two rows share a 1990 code the first one wins.
const QHash<QString, const CorrespondenceRow*>& correspondenceIndex()
{
    // The pointers point into the static list of PGC2008CONVERTIR, which is never modified after
    // it is built, so they stay valid.
    static const QHash<QString, const CorrespondenceRow*> index = [] {
        QHash<QString, const CorrespondenceRow*> h;
        for (const CorrespondenceRow& r : PGC2008CONVERTIR())
            if (!h.contains(r.code1990))
                h.insert(r.code1990, &r);
        return h;
    }();
    return index;
}

}  // namespace

const QList<ChartRow>& PGC2008(bool smallCompany)
{
    static const QList<ChartRow> pymes = loadChart(QStringLiteral(":/charts/pgc2008-pymes.tsv"));
    static const QList<ChartRow> general = loadChart(QStringLiteral(":/charts/pgc2008-general.tsv"));
    return smallCompany ? pymes : general;
}

const QList<CorrespondenceRow>& PGC2008CONVERTIR()
{
    static const QList<CorrespondenceRow> rows = [] {
        QList<CorrespondenceRow> list;
        for (const QStringList& f : readTable(QStringLiteral(":/charts/pgc1990-2008.tsv"), 2))
            list << CorrespondenceRow{f[0], f[1]};
        return list;
    }();
    return rows;
}

const CorrespondenceRow* findCorrespondence(const QString& code1990)
{
    const auto& index = correspondenceIndex();
    // The longest prefix is tried first: for "5720001" it tries "5720", then "572", then "57". A
    // code shorter than 2 characters never matches.
    for (int length = 4; length >= 2; --length) {
        if (code1990.size() < length)
            continue;
        const auto it = index.constFind(code1990.left(length));
        if (it != index.constEnd())
            return *it;
    }
    return nullptr;
}

QString CONVERTIRCTA(const QString& code1990)
{
    const CorrespondenceRow* row = findCorrespondence(code1990);
    if (!row || row->code2008.isEmpty())
        return {};
    // As many leading characters are replaced as the 2008 code has. Input "4300005" with 2008 code
    // "430" gives "430" + "0005". With 2008 code "4301" it gives "4301" + "005".
    return row->code2008 + code1990.mid(row->code2008.size());
}

}  // namespace lodrix
