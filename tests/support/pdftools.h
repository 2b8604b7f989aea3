#pragma once
// Reading PDF output back with poppler's tools.

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>

namespace lodrix::test {

// The text of each page (pdftotext ends every page with a form feed).
inline QStringList pdfPageTexts(const QString& fileName)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), fileName, QStringLiteral("-")});
    process.waitForFinished(60000);
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// "WxH" in points of every page, as pdfinfo reports them.
inline QStringList pdfPageSizes(const QString& fileName)
{
    QProcess process;
    process.start(QStringLiteral("pdfinfo"),
                  {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("999"), fileName});
    process.waitForFinished(60000);
    QStringList sizes;
    static const QRegularExpression pageSize(QStringLiteral(R"(^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+))"));
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
        const QRegularExpressionMatch match = pageSize.match(line);
        if (match.hasMatch())
            sizes << QStringLiteral("%1x%2").arg(qRound(match.captured(1).toDouble())).arg(qRound(match.captured(2).toDouble()));
    }
    return sizes;
}

// The box of the first word `word` of the document, in points.
inline QRectF pdfWordBox(const QString& fileName, const QString& word)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), fileName, QStringLiteral("-")});
    process.waitForFinished(60000);
    static const QRegularExpression box(
        QStringLiteral(R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<)re"));
    auto it = box.globalMatch(QString::fromUtf8(process.readAllStandardOutput()));
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(5) == word)
            return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
    }
    return {};
}

}  // namespace lodrix::test
