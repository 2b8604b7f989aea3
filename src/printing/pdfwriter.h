#pragma once
// A small PDF writer for documents made only of text, lines and filled
// rectangles (the listings). Each cell's text is one text instruction and
// every page is written to the file as it ends, so that long documents are
// fast and keep no pages in memory. Fonts are embedded as TrueType subsets
// with their Unicode mapping, so the text can be searched and copied.
// Coordinates are device pixels of the whole sheet at the page format's
// resolution, y downwards, as on a QPainter.

#include "printing/pageformat.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QRectF>
#include <QString>
#include <map>
#include <memory>
#include <vector>

class QIODevice;
struct z_stream_s;

namespace lodrix {

class PdfWriter {
public:
    PdfWriter(QIODevice& out, const QString& title, const QString& creator);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    void beginPage(const PageFormat& format);
    bool pageOpen() const { return pageOpen_; }
    void endPage();
    // Ends the document; false (with error()) when the file could not be
    // written.
    bool finish();
    const QString& error() const { return error_; }
    int pageCount() const { return int(pageIds_.size()); }

    // The font of the texts that follow.
    void setFont(const QFont& font);
    // The width of a one-line text in the current font, as text() places it.
    qreal textWidth(const QString& text);
    // One line of text from its baseline's left end.
    void text(const QPointF& baseline, const QString& text);
    void fillRect(const QRectF& rect, const QColor& color);
    // A black line of the width given.
    void line(const QPointF& from, const QPointF& to, qreal width);
    // Drawing is cut at the rectangle until popClip().
    void pushClip(const QRectF& rect);
    void popClip();

private:
    struct Face;
    struct Glyph {
        Face* face;
        quint32 index;
        char32_t character;
    };
    struct Shaped {
        std::vector<Glyph> glyphs;
        std::vector<qreal> x;  // each glyph's offset from the start
        qreal width = 0;
    };
    struct FontState;

    const Shaped& shape(const QString& text);
    Face* faceOf(const QRawFont& raw);
    Face* fallbackFace(char32_t c, quint32* index);
    void endText();
    void put(qreal value);
    void putPoint(qreal x, qreal y);
    qreal px(qreal x) const { return x * scale_; }
    qreal py(qreal y) const { return pageHeight_ - y * scale_; }
    int newObject();
    void beginObject(int id);
    const QByteArray& deflated(const QByteArray& data);
    void writeStream(int id, const QByteArray& dictionary, const QByteArray& data);
    void writeFace(Face& face);
    void flush();

    QIODevice& out_;
    QByteArray buffer_;  // bytes not yet handed to the device
    qint64 written_ = 0;
    std::vector<qint64> offsets_;  // of each object, by its number
    std::vector<int> pageIds_;
    int pagesId_ = 0, resourcesId_ = 0, infoId_ = 0;
    QString title_, creator_;
    QString error_;

    bool pageOpen_ = false;
    QByteArray content_;
    qreal scale_ = 1, pageHeight_ = 0;
    QRectF mediaBox_;

    std::unique_ptr<z_stream_s> zip_;
    bool zipReady_ = false;
    QByteArray packed_;
    qsizetype packedSize_ = 0;

    std::vector<std::unique_ptr<Face>> faces_;
    QHash<QString, Face*> faceByKey_;
    QHash<char32_t, std::pair<Face*, quint32>> fallbacks_;
    FontState* font_ = nullptr;
    std::map<QString, std::unique_ptr<FontState>> fonts_;  // by QFont::key()

    // The text and colour state of the page's content.
    bool inText_ = false;
    Face* textFace_ = nullptr;
    qreal textSize_ = -1;
    qreal lineX_ = 0, lineY_ = 0;
    bool grey_ = false;
    bool greyBeforeClip_ = false;
};

}  // namespace lodrix
