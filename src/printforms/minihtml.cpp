/*
 * Turns the mini-markup into HTML in one left-to-right pass, escaping ordinary characters and
 * handing each bracketed tag to tagHtml. tagHtml shares an openColours flag with the loop so
 * colour spans never nest: a new colour tag closes the open span, and the loop closes the last one
 * at the end. escapeMiniHtml doubles "&" and "<" so that miniHtmlToHtml gives them back as typed.
 */
#include "printforms/minihtml.h"

#include <QRegularExpression>
#include <QStringList>

namespace lodrix {

namespace {

QString htmlChar(QChar c)
{
    return QString(c).toHtmlEscaped();
}

// The HTML of one tag's name (without brackets), or nothing when unknown.
QString tagHtml(const QString& tag, int& openColours)
{
    // Only "#" followed by exactly six hex digits is a colour; "#F00" falls through and is dropped
    // as an unknown tag.
    static const QRegularExpression colour(QStringLiteral("^#([0-9A-Fa-f]{6})$"));
    if (const QRegularExpressionMatch m = colour.match(tag); m.hasMatch()) {
        // At most one colour span is open, so the flag only ever holds 0 or 1.
        QString html = openColours > 0 ? QStringLiteral("</span>") : QString();
        openColours = 1;
        return html + QStringLiteral("<span style=\"color:#%1\">").arg(m.captured(1));
    }
    // Only the first word is kept and lowered, so "<A href=x>" is handled as "a" and its
    // attributes are dropped.
    const QString name = tag.section(u' ', 0, 0).toLower();
    static const QStringList plain{QStringLiteral("b"),  QStringLiteral("/b"),  QStringLiteral("i"),  QStringLiteral("/i"),
                                   QStringLiteral("u"),  QStringLiteral("/u"),  QStringLiteral("p"),  QStringLiteral("/p"),
                                   QStringLiteral("br"), QStringLiteral("ul"),  QStringLiteral("/ul"), QStringLiteral("ol"),
                                   QStringLiteral("/ol"), QStringLiteral("li"), QStringLiteral("/li")};
    static const QRegularExpression heading(QStringLiteral("^/?h[1-6]$"));
    if (plain.contains(name) || heading.match(name).hasMatch())
        return u'<' + name + u'>';
    // A link prints as blue underlined text; no anchor or target is written.
    if (name == u"a")
        return QStringLiteral("<span style=\"color:#0000ff; text-decoration:underline\">");
    if (name == u"/a")
        return QStringLiteral("</span>");
    if (name == u"hr")
        return QStringLiteral("<hr>");
    if (name == u"center")
        return QStringLiteral("<div align=\"center\">");
    if (name == u"/center")
        return QStringLiteral("</div>");
    // An unknown tag vanishes, but the text around it still prints.
    return {};
}

}  // namespace

QString miniHtmlToHtml(const QString& markup)
{
    QString html;
    int openColours = 0;
    for (qsizetype i = 0; i < markup.size(); ++i) {
        const QChar c = markup[i];
        const QChar next = i + 1 < markup.size() ? markup[i + 1] : QChar();
        // "<<" gives a literal "<", and the second "<" is skipped.
        if (c == u'<' && next == u'<') {
            html += QStringLiteral("&lt;");
            ++i;
        } else if (c == u'<') {
            const qsizetype close = markup.indexOf(u'>', i + 1);
            // A "<" with no later ">" prints as itself, and the loop goes on with the next
            // character.
            if (close < 0) {
                html += QStringLiteral("&lt;");
                continue;
            }
            // The tag name is trimmed, so "< b >" works, and i jumps to the ">" so the tag's text
            // is never printed.
            html += tagHtml(markup.mid(i + 1, close - i - 1).trimmed(), openColours);
            i = close;
        } else if (c == u'&' && next == u'&') {
            html += QStringLiteral("&amp;");
            ++i;
        } else if (c == u'&') {
            // Before a "<", a line break or the end, the "&" is dropped and the next character is
            // handled normally.
            if (!next.isNull() && next != u'<' && next != u'\n' && next != u'\r') {
                html += QStringLiteral("<u>") + htmlChar(next) + QStringLiteral("</u>");
                ++i;
            }
        } else if (c == u'\n') {
            html += QStringLiteral("<br>");
        } else if (c != u'\r') {
            html += htmlChar(c);
        }
    }
    if (openColours > 0)
        html += QStringLiteral("</span>");
    return html;
}

// Neither replacement adds the other's character, so the order does not matter; "a<b & c" becomes
// "a<<b && c", which prints back as "a<b & c".
QString escapeMiniHtml(const QString& value)
{
    QString escaped = value;
    escaped.replace(u'&', QStringLiteral("&&"));
    escaped.replace(u'<', QStringLiteral("<<"));
    return escaped;
}

}  // namespace lodrix
