#include "core/memofuncs.h"

#include "platform/codec.h"

#include <QFile>
#include <QSaveFile>

namespace lodrix {

QString MEMOREAD(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    if (!bytes.isEmpty() && bytes.back() == char(26))
        bytes.chop(1);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return fromWindows1252(bytes);
}

bool MEMOWRIT(const QString& fileName, const Value& text)
{
    const QByteArray bytes = text.isText() ? toWindows1252(text.toText()) : QByteArray();
    QSaveFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    if (f.write(bytes) != bytes.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

namespace {

int effectiveWidth(int width)
{
    const int w = width & 0xFFFF;
    return w == 0 ? 79 : w;
}

// The one scan both functions follow, one line at a time. A line that
// starts at s may hold the positions s to s + width - 1.
class LineScanner {
public:
    LineScanner() = default;
    LineScanner(const QChar* data, qsizetype size, int width, bool wrap)
        : data_(data), size_(size), width_(width), wrap_(wrap), done_(size == 0)
    {
    }

    // The next line as [start, end); false after the last line.
    bool next(qsizetype* start, qsizetype* end)
    {
        if (done_)
            return false;
        qsizetype limit = s_ + width_ - 1;
        qsizetype wrapAt = -1;
        for (; p_ < size_; ++p_) {
            const char16_t c = data_[p_].unicode();
            if (c == 13) {  // ends the line; the next starts after it
                *start = s_;
                *end = p_;
                s_ = ++p_;
                return true;
            }
            if (c == 10) {  // restarts the line: what came before belongs to none
                s_ = p_ + 1;
                limit = s_ + width_ - 1;
                wrapAt = -1;
                continue;
            }
            if (p_ > limit) {
                *start = s_;
                if (wrap_ && wrapAt >= 0) {
                    *end = wrapAt;
                    s_ = wrapAt;
                } else {
                    *end = p_;
                    s_ = p_;
                }
                // The scan goes on after p: the characters between the new
                // start and p are not looked at again.
                ++p_;
                return true;
            }
            if (wrap_ && (c == 32 || c == 9))
                wrapAt = p_ + 1;
        }
        *start = s_;
        *end = size_;
        done_ = true;
        return true;
    }

private:
    const QChar* data_ = nullptr;
    qsizetype size_ = 0;
    qsizetype width_ = 79;
    bool wrap_ = true;
    bool done_ = true;
    qsizetype s_ = 0;  // start of the current line
    qsizetype p_ = 0;  // next position to examine
};

// What MEMOLINE remembers between calls. Holding a copy of the text keeps
// its buffer alive, so the same buffer address can only mean the same text.
struct MemoCache {
    QString text;
    int width = 0;
    bool wrap = true;
    int line = 0;  // the line last returned, 0 when nothing is remembered
    LineScanner scanner;
};

MemoCache& cache()
{
    thread_local MemoCache c;
    return c;
}

bool sameText(const QString& a, const QString& b)
{
    return a.size() == b.size() && a.constData() == b.constData();
}

}  // namespace

int MLCOUNT(const QString& text, int width, int /*tabSize*/, bool wrap)
{
    LineScanner scanner(text.constData(), text.size(), effectiveWidth(width), wrap);
    int count = 0;
    qsizetype s, e;
    while (scanner.next(&s, &e))
        ++count;
    return count;
}

QString MEMOLINE(const QString& text, int width, int line, int /*tabSize*/, bool wrap)
{
    MemoCache& c = cache();
    const int w = effectiveWidth(width);
    qsizetype s = 0, e = 0;
    if (line >= 1 && c.line > 0 && line == c.line + 1 && c.width == w && c.wrap == wrap && sameText(c.text, text)) {
        if (!c.scanner.next(&s, &e)) {
            c = MemoCache();
            return {};
        }
        c.line = line;
        return text.mid(s, e - s);
    }
    c = MemoCache();
    if (line < 1 || text.isEmpty())
        return {};
    c.text = text;
    c.width = w;
    c.wrap = wrap;
    c.scanner = LineScanner(c.text.constData(), c.text.size(), w, wrap);
    for (int n = 1; n <= line; ++n) {
        if (!c.scanner.next(&s, &e)) {
            c = MemoCache();
            return {};
        }
    }
    c.line = line;
    return c.text.mid(s, e - s);
}

}  // namespace lodrix
