#pragma once
// A dot-matrix printer emulated on any printer: text in character cells of
// 10, 12, 15, 17.14 or 5 characters per inch, six lines per inch, steered
// by the printer control codes that PRINT_CH gives. Only control items are
// interpreted: data values have their control bytes removed, so printed
// data can never switch fonts, eject pages or print files.

#include "platform/value.h"

#include <QByteArray>
#include <QFont>
#include <QList>
#include <QMap>
#include <variant>

namespace lodrix {

class TPrinter;

// Control codes for the character layer, kept apart from data.
struct PrinterControl {
    QByteArray bytes;
};

using PrintItem = std::variant<Value, PrinterControl>;

// The control text of a two-letter code (unknown codes give themselves).
PrinterControl PRINT_CH(const QString& code, bool epson);

class CharacterLayer {
public:
    explicit CharacterLayer(TPrinter& printer) : printer_(printer) {}

    bool lEpson = false;
    int nMargenIzq = 0;  // left margin in characters
    int nMargenSup() const { return margenSup_; }
    int nMargenInf() const { return margenInf_; }
    int nPrintLines() const { return printLines_; }
    void SetMargenSup(int lines);
    void SetMargenInf(int lines);

    PrinterControl PRINT_CH(const QString& code) const { return lodrix::PRINT_CH(code, lEpson); }

    void Print(const QList<PrintItem>& items);
    void PrintLine(const QList<PrintItem>& items);
    // Text in the OEM code page (bytes as read from a DOS file).
    void PrintOem(const QByteArray& text);
    void PrintLineOem(const QByteArray& text);

    void PrintBox(int width, int height);
    void PrintFillBox(int width, int height);
    void PrintTitle(int width, int height, const QString& text, bool fill);

    struct HeaderCell {
        QString text;
        int width;      // characters
        int alignment;  // 0 left, 2 right, 6 centred
    };
    void PrintHeader(const QList<HeaderCell>& cells) { printHeader(cells, false); }
    void PrintFillHeader(const QList<HeaderCell>& cells) { printHeader(cells, true); }
    void PrintCloseHeader(bool all);

    // Builds the fonts for the page's resolution (at a page start, once per
    // document); Reset drops them at the document's end.
    void SetFonts();
    void Reset();

    double pitch() const { return pitch_; }
    bool bold() const { return bold_; }
    bool underline() const { return underline_; }
    int lineHeight() const { return lineHeight_; }
    int cellWidth() const;

private:
    enum class Table { Ansi, Oem };
    bool ensurePage();
    void newLine();
    void carriageReturn();
    void printBytes(const QByteArray& bytes, Table table, bool controls);
    qsizetype escape(const QByteArray& bytes, qsizetype at);
    void drawChar(char16_t ch);
    void drawBox(int width, int height, bool fill);
    void printHeader(const QList<HeaderCell>& cells, bool fill);
    void printItems(const QList<PrintItem>& items);

    TPrinter& printer_;
    int margenSup_ = 0;
    int margenInf_ = 1;
    int printLines_ = 66;
    bool fonts_ = false;
    QMap<int, QFont> fontsByKey_;  // pitch x 100, + 1 for bold
    int lineHeight_ = 0;
    int dpiX_ = 0;
    double pitch_ = 10;
    bool bold_ = false;
    bool underline_ = false;
    bool keepBold_ = false;  // ESC S 1: ending bold keeps the bold font
    QList<int> headerEdges_;
    int headerBottom_ = 0;
};

}  // namespace lodrix
