/*
 * Turns a QTextDocument into plain values that a test can compare with gtest and print when it
 * fails. runsOf walks every block's fragments into TextRun values and merges neighbours that
 * differ only in text. paragraphsOf gives one Paragraph per block, with its alignment, line
 * spacing and list codes taken from rtfcodes.h. imagesOf returns each picture with its resource
 * image and its shown size. Unset fonts and sizes are filled from the document's defaults, so two
 * documents built in different ways compare equal when they look the same.
 */
#pragma once
// What a test compares of a rich-text document: its runs of text with the
// formats that show, its paragraphs and their numbering, its pictures.

#include "platform/rtfcodes.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>
#include <ostream>
#include <vector>

// Declared in the global namespace next to QString, so gtest prints a QString as quoted text in
// failure messages instead of as raw bytes.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace lodrix::test {

struct TextRun {
    QString text;
    QString family;
    double points = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    int vertical = 0;
    QString color;  // "" for the automatic colour
    bool operator==(const TextRun&) const = default;
};

struct Paragraph {
    QString text;
    int alignment = 0;  // the editor's codes
    int spacing = 0;
    int numbering = 0;
    QString number;  // the list item's text, "1)", "b)"
    bool operator==(const Paragraph&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TextRun& r)
{
    return os << '"' << r.text.toStdString() << "\" " << r.family.toStdString() << ' ' << r.points
              << (r.bold ? " b" : "") << (r.italic ? " i" : "") << (r.underline ? " u" : "")
              << (r.strike ? " s" : "") << " v" << r.vertical << ' ' << r.color.toStdString();
}

inline std::ostream& operator<<(std::ostream& os, const Paragraph& p)
{
    return os << '"' << p.text.toStdString() << "\" align " << p.alignment << " spacing " << p.spacing
              << " numbering " << p.numbering << " \"" << p.number.toStdString() << '"';
}

// Resolves what the run shows. With no family, or with a size of zero, it falls back to the
// document's default font. Bold means any weight above Medium, so DemiBold counts as bold. The
// colour stays empty unless the format sets a foreground brush, which tells the automatic colour
// apart from an explicit black.
inline TextRun runOf(const QTextDocument& doc, const QTextCharFormat& f, const QString& text)
{
    TextRun r;
    r.text = text;
    const QStringList families = f.fontFamilies().toStringList();
    r.family = families.isEmpty() ? doc.defaultFont().family() : families.first();
    r.points = f.fontPointSize() > 0 ? f.fontPointSize() : doc.defaultFont().pointSizeF();
    r.bold = f.fontWeight() > QFont::Medium;
    r.italic = f.fontItalic();
    r.underline = f.fontUnderline();
    r.strike = f.fontStrikeOut();
    r.vertical = f.verticalAlignment();
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        r.color = f.foreground().color().name();
    return r;
}

// Adjacent fragments that look the same are one run; pictures are left out.
inline std::vector<TextRun> runsOf(const QTextDocument& doc)
{
    std::vector<TextRun> runs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.charFormat().isImageFormat())
                continue;
            TextRun r = runOf(doc, f.charFormat(), f.text());
            if (!runs.empty()) {
                // Copies the last run and gives it the new text, so only the formatting decides
                // the comparison. For example, bold fragments "ab" and "c" become one run "abc".
                TextRun last = runs.back();
                last.text = r.text;
                if (last == r) {
                    runs.back().text += r.text;
                    continue;
                }
            }
            runs.push_back(r);
        }
    }
    return runs;
}

inline std::vector<Paragraph> paragraphsOf(const QTextDocument& doc)
{
    std::vector<Paragraph> paras;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        Paragraph p;
        p.text = b.text();
        p.alignment = alignmentCode(b.blockFormat().alignment());
        p.spacing = lineSpacingCode(b.blockFormat());
        if (QTextList* list = b.textList()) {
            p.numbering = numberingCode(list->format());
            p.number = list->itemText(b);
        }
        paras.push_back(p);
    }
    return paras;
}

inline QStringList textsOf(const std::vector<Paragraph>& paras)
{
    QStringList texts;
    for (const Paragraph& p : paras)
        texts << p.text;
    return texts;
}

struct ShownImage {
    QImage image;
    QSizeF size;
};

// A fragment with an image format can hold several object characters that share that format, so
// the image is pushed once per character. The conversion to ARGB32 lets tests compare pixels with
// images built in that format. The size is the format's width and height, which are zero when
// unset.
inline std::vector<ShownImage> imagesOf(const QTextDocument& doc)
{
    std::vector<ShownImage> images;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextImageFormat f = it.fragment().charFormat().toImageFormat();
            if (!f.isValid())
                continue;
            const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
            for (int i = 0; i < it.fragment().length(); ++i)
                images.push_back({image.convertToFormat(QImage::Format_ARGB32), QSizeF(f.width(), f.height())});
        }
    }
    return images;
}

}  // namespace lodrix::test
