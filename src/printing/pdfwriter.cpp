/*
 * Produces a PDF straight onto an output device without a QPainter. Drawing calls append operators
 * to the page's content; endPage compresses that content into a stream and writes the page object;
 * each object's byte offset is kept for the cross-reference table that finish writes. Object
 * numbers are taken as needed, so the catalog, page tree, shared resources and info get theirs
 * first and are filled in last. Text is shaped with QRawFont, with other faces used for characters
 * the font lacks. Each face drawn with is subset to its used glyphs and embedded by finish, or
 * drawn as outlines when its tables cannot be embedded. The order is beginPage, drawing, then
 * finish.
 */
#include "printing/pdfwriter.h"

#include <QIODevice>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <zlib.h>

namespace lodrix {

namespace {

quint16 u16(const QByteArray& data, qsizetype at)
{
    // Reads past either end give 0, so a short or missing font table yields zeros instead of stray
    // bytes.
    if (at < 0 || at + 2 > data.size())
        return 0;
    // Big-endian, as in font tables: the bytes 0x01 0x02 read as 258.
    return quint16((quint8(data[at]) << 8) | quint8(data[at + 1]));
}

qint16 s16(const QByteArray& data, qsizetype at) { return qint16(u16(data, at)); }

// Built from two halves, so a read running past the end gives 0 for the missing half.
quint32 u32(const QByteArray& data, qsizetype at) { return (quint32(u16(data, at)) << 16) | u16(data, at + 2); }

void put16(QByteArray& out, quint16 v)
{
    out.append(char(v >> 8));
    out.append(char(v & 0xff));
}

void put32(QByteArray& out, quint32 v)
{
    put16(out, quint16(v >> 16));
    put16(out, quint16(v & 0xffff));
}

void set16(QByteArray& out, qsizetype at, quint16 v)
{
    out[at] = char(v >> 8);
    out[at + 1] = char(v & 0xff);
}

void set32(QByteArray& out, qsizetype at, quint32 v)
{
    set16(out, at, quint16(v >> 16));
    set16(out, at + 2, quint16(v & 0xffff));
}

quint32 tableChecksum(const QByteArray& table)
{
    quint32 sum = 0;
    // Sums big-endian 32-bit words, wrapping modulo 2^32. A last partial word is padded with zero
    // bytes, so a 5-byte table adds its fifth byte shifted left by 24.
    for (qsizetype i = 0; i < table.size(); i += 4) {
        quint32 word = 0;
        for (int k = 0; k < 4; ++k)
            word = (word << 8) | (i + k < table.size() ? quint8(table[i + k]) : 0);
        sum += word;
    }
    return sum;
}

void appendHex4(QByteArray& out, quint32 v)
{
    static const char digits[] = "0123456789ABCDEF";
    // Always four digits, most significant first: 0x3A5 is written 03A5.
    char buf[4] = {digits[(v >> 12) & 15], digits[(v >> 8) & 15], digits[(v >> 4) & 15], digits[v & 15]};
    out.append(buf, 4);
}

QByteArray utf16Hex(const QString& text)
{
    // A hex string that starts with the byte-order mark, so a reader takes it as UTF-16: "Añ"
    // becomes <FEFF004100F1>.
    QByteArray out("<FEFF");
    for (QChar c : text)
        appendHex4(out, c.unicode());
    out.append('>');
    return out;
}

// A name made of letters and digits only, as a PDF name needs no escapes.
QByteArray plainName(const QString& text)
{
    QByteArray out;
    for (QChar c : text) {
        if (c.unicode() < 128 && c.isLetterOrNumber())
            out.append(char(c.unicode()));
    }
    // "My Font" with style "Bold" gives MyFontBold; a name with no ASCII letters or digits becomes
    // Font.
    return out.isEmpty() ? QByteArray("Font") : out;
}

}  // namespace

// A font file's face, embedded once for every size it is used at.
struct PdfWriter::Face {
    QRawFont raw;
    bool embeddable = false;
    int number = 0;   // its resource name /F<number>
    int fontId = 0;   // the Type0 font's object, taken on first use
    int unitsPerEm = 1000;
    int numGlyphs = 0;
    // Raw font tables, read once; writeFace subsets glyf and loca, writes its own copy of head,
    // and copies hhea, hmtx and maxp as they are.
    QByteArray head, hhea, maxp, hmtx, loca, glyf;
    std::vector<char32_t> unicode;  // of each glyph drawn (0: not drawn)

    // The advance of a glyph as a part of the font size.
    qreal advance(quint32 glyph) const
    {
        if (!embeddable) {
            const QList<QPointF> a = raw.advancesForGlyphIndexes(QList<quint32>{glyph}, QRawFont::UseDesignMetrics);
            // A glyph 12 pixels wide in a 24-pixel font gives 0.5; a missing advance or a
            // non-positive size gives 0.
            return a.isEmpty() || raw.pixelSize() <= 0 ? 0 : a[0].x() / raw.pixelSize();
        }
        const int metrics = u16(hhea, 34);
        if (metrics == 0)
            return 0;
        // Glyphs past the last metrics entry reuse that entry's advance: with 100 entries, glyph
        // 250 reads entry 99, four bytes per entry.
        const quint32 entry = std::min<quint32>(glyph, quint32(metrics - 1));
        // Divided by units per em: 1229 units in a 2048-unit font give 0.6.
        return qreal(u16(hmtx, qsizetype(entry) * 4)) / unitsPerEm;
    }

    qsizetype glyphStart(quint32 glyph) const
    {
        // A zero at head offset 50 means loca holds halved 16-bit offsets, so glyph 3 starts at
        // twice the value at byte 6. Otherwise loca holds 32-bit offsets, and glyph 3's is at byte
        // 12. Glyph g ends where glyph g+1 starts.
        return u16(head, 50) == 0 ? qsizetype(u16(loca, glyph * 2)) * 2 : qsizetype(u32(loca, glyph * 4));
    }
};

// Each distinct QFont key gets one, sharing its Face with other sizes. It keeps the last text
// shaped, so measuring a string and then drawing it shapes the string only once.
struct PdfWriter::FontState {
    QRawFont raw;
    Face* face = nullptr;
    qreal pixelSize = 0;
    QString lastText;
    Shaped last;
    bool shaped = false;
};

PdfWriter::PdfWriter(QIODevice& out, const QString& title, const QString& creator)
    : out_(out), title_(title), creator_(creator), zip_(std::make_unique<z_stream>())
{
    // Entry 0 stands for object 0, the free head of the cross-reference table, so the first
    // newObject returns 1: the catalog, which the trailer names as /Root 1 0 R.
    offsets_.push_back(0);
    buffer_ = "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n";
    // The three other objects are only numbered now; finish writes them once the pages and fonts
    // are known.
    const int catalog = newObject();
    pagesId_ = newObject();
    resourcesId_ = newObject();
    infoId_ = newObject();
    beginObject(catalog);
    buffer_ += "<< /Type /Catalog /Pages " + QByteArray::number(pagesId_) + " 0 R >>\nendobj\n";
}

PdfWriter::~PdfWriter()
{
    if (zipReady_)
        deflateEnd(zip_.get());
}

// One compressor and one output buffer for every stream: setting them up
// for each page would cost more than compressing it. The fastest level is
// small enough, as page contents repeat a lot.
const QByteArray& PdfWriter::deflated(const QByteArray& data)
{
    z_stream& zip = *zip_;
    // zlib is set up at the first stream and reset for each later one; a failed set-up leaves
    // zipReady_ false, so every later stream is empty and an error is recorded.
    if (!zipReady_) {
        zip = {};
        zipReady_ = deflateInit(&zip, Z_BEST_SPEED) == Z_OK;
    } else {
        deflateReset(&zip);
    }
    // deflateBound is large enough for one Z_FINISH call. packed_ only grows, so it may be longer
    // than the data it now holds; packedSize_ gives the valid length.
    const qsizetype bound = qsizetype(deflateBound(&zip, uLong(data.size())));
    if (packed_.size() < bound)
        packed_.resize(bound);
    zip.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    zip.avail_in = uInt(data.size());
    zip.next_out = reinterpret_cast<Bytef*>(packed_.data());
    zip.avail_out = uInt(packed_.size());
    if (!zipReady_ || deflate(&zip, Z_FINISH) != Z_STREAM_END) {
        // On failure the stream is written with no data, and the first error recorded is the one
        // kept.
        packedSize_ = 0;
        if (error_.isEmpty())
            error_ = QStringLiteral("No se ha podido comprimir el documento.");
    } else {
        packedSize_ = qsizetype(zip.total_out);
    }
    return packed_;
}

int PdfWriter::newObject()
{
    offsets_.push_back(0);
    return int(offsets_.size() - 1);
}

void PdfWriter::beginObject(int id)
{
    // The offset counts the bytes already flushed plus those still buffered.
    offsets_[size_t(id)] = written_ + buffer_.size();
    buffer_ += QByteArray::number(id) + " 0 obj\n";
}

void PdfWriter::writeStream(int id, const QByteArray& dictionary, const QByteArray& data)
{
    const QByteArray& packed = deflated(data);
    beginObject(id);
    // The length given is that of the compressed bytes, not of data.
    buffer_ += "<< " + dictionary + " /Filter /FlateDecode /Length " + QByteArray::number(packedSize_)
               + " >>\nstream\n";
    buffer_.append(packed.constData(), packedSize_);
    buffer_ += "\nendstream\nendobj\n";
}

void PdfWriter::flush()
{
    if (buffer_.isEmpty())
        return;
    // After the first failure nothing more is written out, though written_ still counts the bytes.
    if (error_.isEmpty() && out_.write(buffer_) != buffer_.size())
        error_ = QStringLiteral("No se ha podido escribir el documento: %1").arg(out_.errorString());
    written_ += buffer_.size();
    buffer_.truncate(0);
}

// --- numbers ----------------------------------------------------------------

void PdfWriter::put(qreal value)
{
    // At most two decimals, with no trailing zeros: 12.345 becomes "12.35 ", 0.5 becomes "0.5 ", 3
    // becomes "3 ", and -0.004 rounds to 0 and prints "0 " with no sign.
    long long n = std::llround(value * 100);
    char buf[32];
    char* end = buf + sizeof buf;
    char* p = end;
    const bool negative = n < 0;
    if (negative)
        n = -n;
    const int cents = int(n % 100);
    n /= 100;
    if (cents != 0) {
        // A cents value of 50 drops its last zero and writes .5.
        if (cents % 10 != 0)
            *--p = char('0' + cents % 10);
        *--p = char('0' + cents / 10);
        *--p = '.';
    }
    do {
        *--p = char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    if (negative && (cents != 0 || p[0] != '0'))
        *--p = '-';
    content_.append(p, end - p);
    content_.append(' ');
}

void PdfWriter::putPoint(qreal x, qreal y)
{
    put(px(x));
    put(py(y));
}

// --- pages ------------------------------------------------------------------

void PdfWriter::beginPage(const PageFormat& format)
{
    if (pageOpen_)
        endPage();
    // The sheet in points, 72 to the inch: A4 is 595 by 842.
    const QRect points = format.layout.fullRectPoints();
    mediaBox_ = QRectF(0, 0, points.width(), points.height());
    pageHeight_ = points.height();
    // Drawing coordinates are device pixels; at 600 dpi one pixel is 0.12 points.
    scale_ = 72.0 / format.dpi;
    content_.truncate(0);
    // A new content stream starts with no text object, font or fill colour set, so the first text
    // sets them again.
    inText_ = false;
    textFace_ = nullptr;
    textSize_ = -1;
    grey_ = false;
    pageOpen_ = true;
}

void PdfWriter::endPage()
{
    if (!pageOpen_)
        return;
    endText();
    // The content and page objects are numbered and written together, so each page is flushed out
    // whole and only its number stays in memory.
    const int contentId = newObject();
    writeStream(contentId, {}, content_);
    const int pageId = newObject();
    beginObject(pageId);
    buffer_ += "<< /Type /Page /Parent " + QByteArray::number(pagesId_) + " 0 R /MediaBox [0 0 "
               + QByteArray::number(mediaBox_.width()) + ' ' + QByteArray::number(mediaBox_.height())
               + "] /Resources " + QByteArray::number(resourcesId_) + " 0 R /Contents "
               + QByteArray::number(contentId) + " 0 R >>\nendobj\n";
    pageIds_.push_back(pageId);
    content_.truncate(0);
    pageOpen_ = false;
    flush();
}

bool PdfWriter::finish()
{
    endPage();
    QByteArray fonts;
    for (const auto& face : faces_) {
        // A face that was only measured and never drawn with has no font object and is left out of
        // the file.
        if (face->fontId == 0)
            continue;
        fonts += " /F" + QByteArray::number(face->number) + ' ' + QByteArray::number(face->fontId) + " 0 R";
        writeFace(*face);
        flush();
    }
    // One resources object serves every page; it is written last because the font list is only
    // complete now.
    beginObject(resourcesId_);
    buffer_ += "<< /Font <<" + fonts + " >> /ProcSet [/PDF /Text] >>\nendobj\n";
    beginObject(pagesId_);
    buffer_ += "<< /Type /Pages /Count " + QByteArray::number(qsizetype(pageIds_.size())) + " /Kids [";
    for (int id : pageIds_) {
        buffer_ += QByteArray::number(id) + " 0 R ";
        // The buffer is flushed each time it passes 1 MiB, so a long document never holds the
        // whole list in memory.
        if (buffer_.size() > (1 << 20))
            flush();
    }
    buffer_ += "] >>\nendobj\n";
    beginObject(infoId_);
    buffer_ += "<< /Title " + utf16Hex(title_) + " /Creator " + utf16Hex(creator_) + " >>\nendobj\n";
    const qint64 xref = written_ + buffer_.size();
    // The table counts object 0 too: with 12 objects the line reads "0 13".
    buffer_ += "xref\n0 " + QByteArray::number(qsizetype(offsets_.size())) + "\n0000000000 65535 f \n";
    char entry[32];
    for (size_t i = 1; i < offsets_.size(); ++i) {
        // Each entry is exactly 20 bytes: a ten-digit zero-padded offset followed by 00000 n, as
        // the table's fixed layout needs.
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(offsets_[i]));
        buffer_.append(entry, 20);
        if (buffer_.size() > (1 << 20))
            flush();
    }
    buffer_ += "trailer\n<< /Size " + QByteArray::number(qsizetype(offsets_.size())) + " /Root 1 0 R /Info "
               + QByteArray::number(infoId_) + " 0 R >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    flush();
    return error_.isEmpty();
}

// --- drawing ----------------------------------------------------------------

void PdfWriter::endText()
{
    if (inText_)
        content_ += "ET\n";
    inText_ = false;
}

void PdfWriter::fillRect(const QRectF& rect, const QColor& color)
{
    endText();
    // Any non-black fill leaves grey_ set, and text resets the colour to black before drawing.
    const bool black = color.red() == 0 && color.green() == 0 && color.blue() == 0;
    put(color.redF());
    put(color.greenF());
    put(color.blueF());
    content_ += "rg\n";
    grey_ = !black;
    // The rectangle's corner is given at its bottom edge, with the width and height scaled from
    // pixels to points.
    putPoint(rect.left(), rect.bottom());
    put(rect.width() * scale_);
    put(rect.height() * scale_);
    content_ += "re f\n";
}

void PdfWriter::line(const QPointF& from, const QPointF& to, qreal width)
{
    endText();
    put(width * scale_);
    // Width in points with projecting square caps, so a line extends half its width past each end.
    content_ += "w 2 J ";
    putPoint(from.x(), from.y());
    content_ += "m ";
    putPoint(to.x(), to.y());
    content_ += "l S\n";
}

void PdfWriter::pushClip(const QRectF& rect)
{
    endText();
    content_ += "q ";
    // One saved colour flag: the Q of popClip brings back the fill colour that was in force at
    // this q.
    greyBeforeClip_ = grey_;
    putPoint(rect.left(), rect.bottom());
    put(rect.width() * scale_);
    put(rect.height() * scale_);
    content_ += "re W n\n";
}

void PdfWriter::popClip()
{
    endText();
    content_ += "Q\n";
    // The restored state's font and colour are the ones before the clip,
    // which the next text sets again.
    textFace_ = nullptr;
    textSize_ = -1;
    grey_ = greyBeforeClip_;
}

// --- fonts and text ---------------------------------------------------------

void PdfWriter::setFont(const QFont& font)
{
    // Fonts are cached by QFont key, so switching between fonts already seen costs one lookup.
    const QString key = font.key();
    auto it = fonts_.find(key);
    if (it == fonts_.end()) {
        auto state = std::make_unique<FontState>();
        state->raw = QRawFont::fromFont(font);
        state->pixelSize = state->raw.pixelSize();
        state->face = faceOf(state->raw);
        it = fonts_.emplace(key, std::move(state)).first;
    }
    font_ = it->second.get();
}

PdfWriter::Face* PdfWriter::faceOf(const QRawFont& raw)
{
    // Faces are keyed by family, style name, weight and style, so every size of one font shares
    // one embedded subset.
    const QString key = raw.familyName() + u'|' + raw.styleName() + u'|' + QString::number(raw.weight()) + u'|'
                        + QString::number(int(raw.style()));
    if (Face* face = faceByKey_.value(key))
        return face;
    auto face = std::make_unique<Face>();
    face->raw = raw;
    face->head = raw.fontTable("head");
    face->hhea = raw.fontTable("hhea");
    face->maxp = raw.fontTable("maxp");
    face->hmtx = raw.fontTable("hmtx");
    face->loca = raw.fontTable("loca");
    face->glyf = raw.fontTable("glyf");
    // Units per em come from head, at least 16, so divisions by it stay finite.
    face->unitsPerEm = std::max<int>(16, u16(face->head, 18));
    face->numGlyphs = u16(face->maxp, 4);
    const int metrics = u16(face->hhea, 34);
    const bool longLoca = u16(face->head, 50) != 0;
    // Embedding needs each table long enough for the reads made of it: head past offset 50, hhea
    // past 34, hmtx with four bytes per metrics entry, and loca with one offset per glyph plus the
    // closing one.
    face->embeddable = raw.isValid() && face->head.size() >= 54 && face->hhea.size() >= 36 && face->numGlyphs > 0
                       && metrics > 0 && face->hmtx.size() >= metrics * 4
                       && face->loca.size() >= (face->numGlyphs + 1) * (longLoca ? 4 : 2) && !face->glyf.isEmpty();
    if (face->embeddable)
        face->unicode.assign(size_t(face->numGlyphs), 0);
    // Numbers start at 1 and follow creation order: the second face created is drawn as /F2.
    face->number = int(faces_.size()) + 1;
    Face* result = face.get();
    faces_.push_back(std::move(face));
    faceByKey_.insert(key, result);
    return result;
}

// The face that draws a character the font lacks, as the general text
// layout finds it.
PdfWriter::Face* PdfWriter::fallbackFace(char32_t c, quint32* index)
{
    auto it = fallbacks_.constFind(c);
    if (it == fallbacks_.constEnd()) {
        std::pair<Face*, quint32> found{nullptr, 0};
        // A font with no valid raw font falls back on the default QFont.
        QTextLayout layout(QString::fromUcs4(&c, 1), font_->raw.isValid() ? QFont(font_->raw.familyName()) : QFont());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            const QList<quint32> glyphs = run.glyphIndexes();
            // Glyph 0 is the missing glyph, so only a run whose first glyph is a real one is
            // taken.
            if (!glyphs.isEmpty() && glyphs[0] != 0) {
                found = {faceOf(run.rawFont()), glyphs[0]};
                break;
            }
        }
        // Misses are cached too, as a null face, so a character that nothing can draw is laid out
        // only once.
        it = fallbacks_.insert(c, found);
    }
    *index = it->second;
    return it->first;
}

const PdfWriter::Shaped& PdfWriter::shape(const QString& text)
{
    FontState& font = *font_;
    if (font.shaped && font.lastText == text)
        return font.last;
    // The result lives in the FontState, so the reference stays good only until this font shapes
    // another text.
    Shaped& shaped = font.last;
    shaped.glyphs.clear();
    shaped.x.clear();
    shaped.width = 0;
    font.lastText = text;
    font.shaped = true;
    const QList<uint> characters = text.toUcs4();
    const QList<quint32> glyphs = font.raw.glyphIndexesForString(text);
    // The direct path is taken only when every character has its own glyph in this font; otherwise
    // each character is looked up alone.
    const bool direct = glyphs.size() == characters.size() && !glyphs.contains(0u);
    shaped.glyphs.reserve(size_t(characters.size()));
    shaped.x.reserve(size_t(characters.size()));
    if (direct) {
        // The common case, placed as the listing measures it: one font, its
        // own advances with its kerning.
        const QList<QPointF> advances = font.raw.advancesForGlyphIndexes(
            glyphs, QRawFont::SeparateAdvances | QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);
        qreal x = 0;
        for (qsizetype i = 0; i < glyphs.size(); ++i) {
            shaped.glyphs.push_back({font.face, glyphs[i], char32_t(characters[i])});
            shaped.x.push_back(x);
            x += advances.value(i).x();
        }
        shaped.width = x;
        return shaped;
    }
    qreal x = 0;
    for (uint c : characters) {
        quint32 index = 0;
        Face* face = font.face;
        const QList<quint32> own = font.raw.glyphIndexesForString(QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1));
        if (!own.isEmpty() && own[0] != 0) {
            index = own[0];
        } else if (Face* other = fallbackFace(char32_t(c), &index)) {
            face = other;
        }
        shaped.glyphs.push_back({face, index, char32_t(c)});
        shaped.x.push_back(x);
        // An advance of 0.5 in a 40-pixel font moves the next character 20 pixels.
        x += face->advance(index) * font.pixelSize;
    }
    shaped.width = x;
    return shaped;
}

qreal PdfWriter::textWidth(const QString& text)
{
    // Given in the font's pixel units; 0 when no font has been set.
    return font_ ? shape(text).width : 0;
}

void PdfWriter::text(const QPointF& baseline, const QString& text)
{
    // Nothing is drawn before setFont or outside a page.
    if (!font_ || !pageOpen_ || text.isEmpty())
        return;
    const Shaped& shaped = shape(text);
    // The font size in points: 50 pixels at 600 dpi is 6 points.
    const qreal size = font_->pixelSize * scale_;
    if (grey_) {
        endText();
        content_ += "0 g\n";
        grey_ = false;
    }
    size_t i = 0;
    const size_t count = shaped.glyphs.size();
    while (i < count) {
        Face* face = shaped.glyphs[i].face;
        size_t end = i;
        // Each run of glyphs from one face becomes one text operation or one set of outlines.
        while (end < count && shaped.glyphs[end].face == face)
            ++end;
        if (!face->embeddable) {
            // Drawn as outlines: seen and printed as text, though not found
            // by a search.
            endText();
            // The face's glyphs are sized for its own pixel size, so a 20-pixel fallback face in a
            // 40-pixel font is drawn at double size.
            const qreal ratio = face->raw.pixelSize() > 0 ? font_->pixelSize / face->raw.pixelSize() : 1;
            for (size_t g = i; g < end; ++g) {
                QPainterPath path = face->raw.pathForGlyph(shaped.glyphs[g].index);
                QTransform t;
                t.translate(baseline.x() + shaped.x[g], baseline.y());
                t.scale(ratio, ratio);
                path = t.map(path);
                for (int e = 0; e < path.elementCount(); ++e) {
                    const QPainterPath::Element el = path.elementAt(e);
                    putPoint(el.x, el.y);
                    if (el.isMoveTo()) {
                        content_ += "m ";
                    } else if (el.isLineTo()) {
                        content_ += "l ";
                    } else if (el.isCurveTo() && e + 2 < path.elementCount()) {
                        putPoint(path.elementAt(e + 1).x, path.elementAt(e + 1).y);
                        putPoint(path.elementAt(e + 2).x, path.elementAt(e + 2).y);
                        content_ += "c ";
                        e += 2;
                    }
                }
                if (path.elementCount() > 0)
                    content_ += "f\n";
            }
            i = end;
            continue;
        }
        if (!inText_) {
            content_ += "BT\n";
            inText_ = true;
            // BT starts the text position at the origin, so the Td offsets are measured from
            // there.
            lineX_ = lineY_ = 0;
        }
        if (face != textFace_ || size != textSize_) {
            // The font object is numbered at first use and written by finish.
            if (face->fontId == 0)
                face->fontId = newObject();
            content_ += "/F" + QByteArray::number(face->number) + ' ';
            put(size);
            content_ += "Tf\n";
            textFace_ = face;
            textSize_ = size;
        }
        // Td moves by what was written, so the rounding never adds up.
        const qreal dx = std::round((px(baseline.x() + shaped.x[i]) - lineX_) * 100) / 100;
        const qreal dy = std::round((py(baseline.y()) - lineY_) * 100) / 100;
        put(dx);
        put(dy);
        content_ += "Td ";
        lineX_ += dx;
        lineY_ += dy;
        // Where the reader puts each glyph from the font's own widths; a
        // kerned pair moves the next glyph by an adjustment.
        QByteArray run = "<";
        bool adjusted = false;
        qreal expected = 0;
        const qreal start = shaped.x[i];
        for (size_t g = i; g < end; ++g) {
            const quint32 index = shaped.glyphs[g].index;
            const qreal at = (shaped.x[g] - start) * scale_;
            // For example, at 10 points a glyph that the widths place at 5 but that is due at 4.8
            // gets an adjustment of 20 thousandths, which moves it back 0.2 points.
            const long adjust = std::lround((expected - at) * 1000 / size);
            if (adjust != 0) {
                run += "> " + QByteArray::number(qlonglong(adjust)) + " <";
                // expected follows the position the adjustment leads to, so later glyphs are
                // measured from it.
                expected -= adjust * size / 1000;
                adjusted = true;
            }
            appendHex4(run, index);
            expected += face->advance(index) * size;
            // The first character drawn with a glyph becomes that glyph's ToUnicode entry.
            if (index < face->unicode.size() && face->unicode[index] == 0)
                face->unicode[index] = shaped.glyphs[g].character;
        }
        run += '>';
        if (adjusted)
            content_ += '[' + run + "] TJ\n";
        else
            content_ += run + " Tj\n";
        i = end;
    }
}

// --- embedding --------------------------------------------------------------

void PdfWriter::writeFace(Face& face)
{
    // The glyphs drawn, with the parts of the composite ones and the glyph
    // of missing characters.
    std::vector<bool> keep(size_t(face.numGlyphs), false);
    std::vector<quint32> pending;
    for (int g = 0; g < face.numGlyphs; ++g) {
        if (g == 0 || face.unicode[size_t(g)] != 0)
            pending.push_back(quint32(g));
    }
    while (!pending.empty()) {
        const quint32 g = pending.back();
        pending.pop_back();
        // Components may repeat, or name glyph numbers beyond the font; each glyph is kept once,
        // and out-of-range numbers are skipped.
        if (g >= keep.size() || keep[g])
            continue;
        keep[g] = true;
        const qsizetype start = face.glyphStart(g), end = face.glyphStart(g + 1);
        // Fewer than 10 bytes means no outline, and a contour count of zero or more means a simple
        // glyph with no components.
        if (end - start < 10 || s16(face.glyf, start) >= 0)
            continue;
        qsizetype at = start + 10;
        for (;;) {
            if (at + 4 > end)
                break;
            const quint16 flags = u16(face.glyf, at);
            pending.push_back(u16(face.glyf, at + 2));
            // The flags and glyph index are followed by 4 or 2 bytes of arguments, as bit 0x0001
            // chooses, and then 2, 4 or 8 bytes of transform, as the next flags choose.
            at += 4 + ((flags & 0x0001) ? 4 : 2);
            if (flags & 0x0008)
                at += 2;
            else if (flags & 0x0040)
                at += 4;
            else if (flags & 0x0080)
                at += 8;
            // Without bit 0x0020 this is the last component.
            if (!(flags & 0x0020))
                break;
        }
    }
    QByteArray glyf, loca;
    for (int g = 0; g < face.numGlyphs; ++g) {
        // Each glyph's entry is written before the glyph, so dropped glyphs get empty outlines and
        // every glyph keeps its number, as the identity mapping to CIDs needs.
        put32(loca, quint32(glyf.size()));
        if (!keep[size_t(g)])
            continue;
        const qsizetype start = face.glyphStart(quint32(g)), end = face.glyphStart(quint32(g) + 1);
        if (start >= 0 && end > start && end <= face.glyf.size())
            glyf += face.glyf.mid(start, end - start);
        // Padding keeps every offset a multiple of four.
        while (glyf.size() % 4)
            glyf.append('\0');
    }
    put32(loca, quint32(glyf.size()));
    QByteArray head = face.head;
    // The head copy gets zero at offset 8 and the long-offset flag at offset 50, matching the
    // 32-bit loca written above.
    set32(head, 8, 0);
    set16(head, 50, 1);

    // std::map keeps the tags in byte order, which is the order the table directory is written in.
    std::map<QByteArray, QByteArray> tables{{"glyf", glyf}, {"head", head}, {"hhea", face.hhea},
                                            {"hmtx", face.hmtx}, {"loca", loca}, {"maxp", face.maxp}};
    // Hinting tables go in unchanged when the font has them.
    for (const char* tag : {"cvt ", "fpgm", "prep"}) {
        const QByteArray table = face.raw.fontTable(tag);
        if (!table.isEmpty())
            tables.emplace(tag, table);
    }
    QByteArray file;
    const quint16 count = quint16(tables.size());
    quint16 power = 1, log = 0;
    // The directory's search fields: for 9 tables the largest power of two is 8, which gives 128,
    // 3 and 16.
    while (power * 2 <= count) {
        power *= 2;
        ++log;
    }
    put32(file, 0x00010000);
    put16(file, count);
    put16(file, quint16(power * 16));
    put16(file, log);
    put16(file, quint16(count * 16 - power * 16));
    // Table data starts after the 12-byte header and one 16-byte entry per table; each later
    // offset moves on by the table size rounded up to 4.
    quint32 offset = 12 + 16 * count;
    for (const auto& [tag, table] : tables) {
        file += tag;
        put32(file, tableChecksum(table));
        put32(file, offset);
        put32(file, quint32(table.size()));
        offset += quint32((table.size() + 3) & ~3);
    }
    for (const auto& [tag, table] : tables) {
        file += table;
        while (file.size() % 4)
            file.append('\0');
    }

    QString tag;
    // Six capital letters made from the face number, with its last digit at the end: face 1 gives
    // AAAAAB, and face 27 gives AAAABB.
    for (int n = face.number, i = 0; i < 6; ++i, n /= 26)
        tag.prepend(QChar(u'A' + n % 26));
    const QByteArray name = '/' + tag.toLatin1() + '+' + plainName(face.raw.familyName() + face.raw.styleName());
    const int cidId = newObject(), descriptorId = newObject(), fileId = newObject(), unicodeId = newObject();

    QByteArray widths;
    // Consecutive kept glyphs share one bracket: kept glyphs 0, 3 and 4 give "0 [w0] 3 [w3 w4]".
    int previous = -2;
    for (int g = 0; g < face.numGlyphs; ++g) {
        if (!keep[size_t(g)])
            continue;
        const QByteArray w = QByteArray::number(qRound(face.advance(quint32(g)) * 1000));
        if (g == previous + 1)
            widths += ' ' + w;
        else
            widths += (previous >= 0 ? "] " : "") + QByteArray::number(g) + " [" + w;
        previous = g;
    }
    if (previous >= 0)
        widths += ']';

    // Converts font units to thousandths of an em: 2048 units in a 1000-unit font give 2048, and
    // 1024 units in a 2048-unit font give 500.
    const auto scaled = [&](int units) { return QByteArray::number(qRound(units * 1000.0 / face.unitsPerEm)); };
    beginObject(face.fontId);
    buffer_ += "<< /Type /Font /Subtype /Type0 /BaseFont " + name + " /Encoding /Identity-H /DescendantFonts ["
               + QByteArray::number(cidId) + " 0 R] /ToUnicode " + QByteArray::number(unicodeId) + " 0 R >>\nendobj\n";
    beginObject(cidId);
    buffer_ += "<< /Type /Font /Subtype /CIDFontType2 /BaseFont " + name
               + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
               + QByteArray::number(descriptorId) + " 0 R /CIDToGIDMap /Identity /W [" + widths + "] >>\nendobj\n";
    beginObject(descriptorId);
    buffer_ += "<< /Type /FontDescriptor /FontName " + name + " /Flags 4 /FontBBox [" + scaled(s16(head, 36)) + ' '
               + scaled(s16(head, 38)) + ' ' + scaled(s16(head, 40)) + ' ' + scaled(s16(head, 42))
               + "] /ItalicAngle 0 /Ascent " + scaled(s16(face.hhea, 4)) + " /Descent " + scaled(s16(face.hhea, 6))
               + " /CapHeight " + scaled(s16(face.hhea, 4)) + " /StemV 80 /FontFile2 " + QByteArray::number(fileId)
               + " 0 R >>\nendobj\n";
    // Length1 is the size of the font file before compression.
    writeStream(fileId, "/Length1 " + QByteArray::number(file.size()), file);

    QByteArray cmap =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    std::vector<std::pair<int, char32_t>> mapped;
    for (int g = 0; g < face.numGlyphs; ++g) {
        if (face.unicode[size_t(g)] != 0)
            mapped.emplace_back(g, face.unicode[size_t(g)]);
    }
    // Entries go in blocks of at most 100: 250 mapped glyphs give blocks of 100, 100 and 50.
    for (size_t i = 0; i < mapped.size(); i += 100) {
        const size_t n = std::min<size_t>(100, mapped.size() - i);
        cmap += QByteArray::number(qulonglong(n)) + " beginbfchar\n";
        for (size_t k = i; k < i + n; ++k) {
            cmap += '<';
            appendHex4(cmap, quint32(mapped[k].first));
            cmap += "> <";
            // A character beyond 16 bits is written as its two UTF-16 units.
            const QString text = QString::fromUcs4(&mapped[k].second, 1);
            for (QChar c : text)
                appendHex4(cmap, c.unicode());
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    writeStream(unicodeId, {}, cmap);
}

}  // namespace lodrix
