#pragma once
// The mini-markup of HTML text items, turned into real HTML for
// QTextDocument: b, i, u, a, p, br, hr, h1-h6, ul, ol, li, center and
// "#RRGGBB" colour tags; "<<" is a literal "<", "&&" a literal "&" and a
// single "&" underlines the next character. Unknown tags are dropped.

#include <QString>

namespace lodrix {

QString miniHtmlToHtml(const QString& markup);

// A substituted value that prints as typed inside the mini-markup.
QString escapeMiniHtml(const QString& value);

}  // namespace lodrix
