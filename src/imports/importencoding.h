#pragma once
// The bytes of an imported file as text: its encoding, and the elements of
// a JSON array found one by one, so a large file is never held as one
// document.

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <algorithm>
#include <optional>

namespace lodrix {

// Walks the lines of a text once, each without its line break. CR LF, LF
// and a lone CR each end a line: editors of every system write files that
// are imported here, and a CR read as part of a line would join two lines.
// Bytes and their decoded text split into the same lines.
template <class View>
class LineWalk {
public:
    explicit LineWalk(View text) : text_(text) {}
    bool next(View& line)
    {
        const qsizetype size = text_.size();
        if (pos_ >= size)
            return false;
        qsizetype end = pos_;
        while (end < size && !isBreak(text_[end]))
            ++end;
        line = text_.sliced(pos_, end - pos_);
        pos_ = end + 1;
        if (end + 1 < size && isCr(text_[end]) && isLf(text_[end + 1]))
            ++pos_;
        return true;
    }
    // Where the next line starts: the line just walked ended before it with
    // its break.
    qsizetype position() const { return std::min(pos_, text_.size()); }

private:
    static bool isCr(QChar c) { return c == QLatin1Char('\r'); }
    static bool isLf(QChar c) { return c == QLatin1Char('\n'); }
    static bool isCr(char c) { return c == '\r'; }
    static bool isLf(char c) { return c == '\n'; }
    template <class C>
    static bool isBreak(C c)
    {
        return isCr(c) || isLf(c);
    }

    View text_;
    qsizetype pos_ = 0;
};

// The text of an imported text file, decided line by line, since files
// joined from several sources mix encodings: a line that is valid UTF-8
// and holds some byte above 127 is UTF-8, any other Windows-1252. A UTF-8
// byte-order mark is left out.
class ImportText {
public:
    explicit ImportText(const QByteArray& bytes);
    const QString& text() const { return text_; }
    // Line n (from 1) was read as UTF-8: it never went through the DOS
    // code page.
    bool utf8(int n) const { return allUtf8_ || utf8Lines_.contains(n); }

private:
    QString text_;
    bool allUtf8_ = false;
    QSet<int> utf8Lines_;  // in a file of mixed lines
};

// A file that starts with a UTF-16 byte-order mark (little- or big-endian)
// becomes UTF-8 with its mark, so every reader takes it as UTF-8; other
// bytes stay as they are. False, with the status to show, for a file in an
// encoding that cannot be imported (UTF-32, or UTF-16 that breaks off).
bool utf16ToUtf8(QByteArray& bytes, QString& problem);

// The offset of the first byte that breaks UTF-8, or nothing when the bytes
// are valid UTF-8.
std::optional<qsizetype> firstInvalidUtf8(QByteArrayView bytes);

// What breaks a JSON file, and where: the byte offset and the reason.
struct JsonProblem {
    qsizetype offset = 0;
    QString reason;
};

// The elements of a file that is one JSON array, in order. A file that
// starts otherwise is text; one that starts as JSON and breaks somewhere
// (a broken element, something after the array) has none, and its problem.
class JsonArrayReader {
public:
    explicit JsonArrayReader(QByteArrayView bytes);
    // The bytes start like an array: "[" after blanks and an optional
    // byte-order mark. Only then is the encoding worth checking.
    bool looksLikeArray() const { return start_ >= 0; }
    // The bytes start like any JSON document, "[" or "{": no text journal
    // line does.
    bool looksLikeJson() const { return looksLikeArray() || object_ >= 0; }
    // Checks every element once, keeping none of them: true when the whole
    // file is a JSON array; else `problem` says where it breaks.
    bool validate(JsonProblem* problem = nullptr);
    // The next element; false after the last one. `repeatedKey`, when
    // given, gets the key an object of the element holds twice (keys match
    // without regard to case), else "".
    bool next(QJsonValue& element, QString* repeatedKey = nullptr);
    void rewind()
    {
        pos_ = start_;
        ended_ = false;
    }

private:
    // The bytes of the element from pos_, moving past its "," or the
    // closing "]"; nothing when the array has ended or is broken.
    std::optional<QByteArrayView> nextBytes(bool& broken, JsonProblem* problem = nullptr);

    QByteArrayView bytes_;
    qsizetype start_ = -1;   // just past the opening "["
    qsizetype object_ = -1;  // the opening "{" of a file that is an object
    qsizetype pos_ = -1;
    bool ended_ = false;
};

// The status of a JSON file that is not UTF-8.
QString notUtf8Text(QByteArrayView bytes, qsizetype offset);

// The error row of a JSON file that does not parse, naming the problem and
// its place; `line` gets the file line it is on.
QString brokenJsonText(QByteArrayView bytes, const JsonProblem& problem, int& line);

}  // namespace lodrix
