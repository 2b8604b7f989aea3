/*
 * Turns balance-format XML into a TBalance and keeps the standard formats in working folders
 * current. decodeDocument picks UTF-8 or Windows-1252, then FormatReader descends the tree:
 * readBalance fills the document fields and opens columns, readColumn reads widths and items, and
 * readItem recurses into nested items. These methods share the ok_ flag and each loop stops once
 * it is cleared, so the first error ends the read while what was filled so far is kept.
 * writeStandardBalanceFormats copies the formats held as Qt resources, replacing an existing copy
 * only when its SHA-256 is in the table of earlier versions.
 */
#include "reports/balanceformat.h"

#include "platform/codec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace lodrix {

namespace {

// The program's own files are Windows-1252; a file that declares UTF-8, or
// declares nothing and is valid UTF-8, is read as UTF-8.
QString decodeDocument(const QByteArray& bytes)
{
    // Looks only at the first 200 bytes, read as Latin-1 so that every byte maps to one character,
    // and captures the value of the declaration's encoding attribute.
    static const QRegularExpression declared(QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']*)["'])"));
    const QRegularExpressionMatch match = declared.match(QString::fromLatin1(bytes.left(200)));
    const QString encoding = match.hasMatch() ? match.captured(1).toLower() : QString();
    // Decoding is strict: a lone byte 0xE9, an "é" in Windows-1252, is not valid UTF-8, so an
    // undeclared file holding it falls through to Windows-1252.
    if (encoding.isEmpty() || encoding == u"utf-8" || encoding == u"utf8") {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    // Any other declared encoding is decoded as Windows-1252 too.
    return fromWindows1252(bytes);
}

enum class Place { Balance, Column, Item };

// Takes an upper-cased tag name, so GRUPO, Grupo and grupo all open an item.
bool isItemName(const QString& upper)
{
    return upper == u"GRUPO" || upper == u"LINEA" || upper == u"TOTAL";
}

// Names the format gives a meaning to somewhere; any other is ignored.
bool isKnownName(const QString& upper)
{
    static const QStringList names = {QStringLiteral("BALANCE"), QStringLiteral("TITULO"), QStringLiteral("TEXTO"),
                                      QStringLiteral("NAME"),    QStringLiteral("TIPO"),   QStringLiteral("FORMULA"),
                                      QStringLiteral("COLUMNA"), QStringLiteral("ANCHO"),  QStringLiteral("GRUPO"),
                                      QStringLiteral("LINEA"),   QStringLiteral("TOTAL")};
    return names.contains(upper);
}

// "60" or "60,14"; a part that is not a sensible width keeps its default.
void readWidths(const QString& text, TBalanceCol& column)
{
    const QStringList parts = text.split(u',');
    const auto width = [](const QString& part, int fallback) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        // Example: "70, 0" sets nAncho1 to 70 and keeps nAncho2 at 14, because 0 is outside 1 to
        // 500; text that is not a number also keeps the default.
        return ok && n >= 1 && n <= 500 ? n : fallback;
    };
    column.nAncho1 = width(parts.value(0), column.nAncho1);
    // A single part leaves the second width alone; parts after the second are ignored.
    if (parts.size() > 1)
        column.nAncho2 = width(parts.value(1), column.nAncho2);
}

class FormatReader {
public:
    explicit FormatReader(const QString& text) : xml_(text) {}

    bool read(TBalance& balance)
    {
        // Skips everything up to the first start element named exactly BALANCE, at any depth; a
        // document with none reads as incomplete.
        while (!xml_.atEnd()) {
            xml_.readNext();
            if (xml_.tokenType() == QXmlStreamReader::DTD)
                return false;
            if (xml_.isStartElement() && xml_.name() == u"BALANCE")
                return readBalance(balance) && !xml_.hasError();
        }
        return false;
    }

private:
    QString text()
    {
        // Leaves the reader on the element's end tag, so the caller's next nextChild moves on to
        // the following sibling.
        return xml_.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
    }

    // Moves to the next child element of the current one; false at its end
    // or on an error (ok_ tells which).
    bool nextChild()
    {
        while (!xml_.atEnd()) {
            xml_.readNext();
            if (xml_.tokenType() == QXmlStreamReader::DTD) {
                ok_ = false;
                return false;
            }
            // text() and the recursive readers each consume a child up to its end tag, so an end
            // tag met here closes the element being read.
            if (xml_.isStartElement())
                return true;
            if (xml_.isEndElement())
                return false;
        }
        // Running out of input before the closing tag is a premature-end error in
        // QXmlStreamReader, so a truncated file clears ok_.
        ok_ = !xml_.hasError();
        return false;
    }

    // An unknown element is skipped; a known one out of place is an error.
    bool other(const QString& upper)
    {
        // The assignment clears ok_ for the caller's loop; callers ignore the returned value.
        if (isKnownName(upper))
            return ok_ = false;
        xml_.skipCurrentElement();
        return true;
    }

    bool readBalance(TBalance& balance)
    {
        while (ok_ && nextChild()) {
            // Names are compared upper-cased, so Titulo and TITULO are the same element.
            const QString upper = xml_.name().toString().toUpper();
            // TITULO and TEXTO set one field, the later winning; several FORMULA elements
            // accumulate one per line, so "A=1" then "B=2" give two lines.
            if (upper == u"TITULO" || upper == u"TEXTO")
                balance.cTitulo = text();
            else if (upper == u"NAME")
                balance.cName = text();
            else if (upper == u"TIPO")
                balance.cTipo = text();
            else if (upper == u"FORMULA")
                balance.cFormula += (balance.cFormula.isEmpty() ? QString() : QStringLiteral("\n")) + text();
            else if (upper == u"COLUMNA") {
                // The column is appended before it is read, so on an error the part read so far
                // stays in aCols.
                balance.aCols.append(TBalanceCol());
                readColumn(balance.aCols.last());
            } else
                other(upper);
        }
        return ok_;
    }

    void readColumn(TBalanceCol& column)
    {
        while (ok_ && nextChild()) {
            const QString upper = xml_.name().toString().toUpper();
            if (upper == u"TITULO" || upper == u"TEXTO")
                column.cTitulo = text();
            else if (upper == u"ANCHO")
                readWidths(text(), column);
            else if (isItemName(upper))
                readItem(column.aItems, 1);
            else
                other(upper);
        }
    }

    // LEERGRUPO: one item and its nested items.
    void readItem(std::vector<TBalanceItem>& items, int depth)
    {
        // Items directly under a column are at depth 1, so kMaxBalanceNesting levels are read and
        // one more clears ok_.
        if (depth > kMaxBalanceNesting) {
            ok_ = false;
            return;
        }
        // Appended before its children are read, like a column, so a partial item survives an
        // error.
        items.emplace_back();
        const QChar first = xml_.name().isEmpty() ? QChar() : xml_.name().at(0);
        // The tag's first character as written gives the kind: GRUPO "G", LINEA "L", TOTAL "T";
        // otherwise the default stays.
        if (first == u'G' || first == u'L' || first == u'T')
            items.back().cTipo = QString(first);
        while (ok_ && nextChild()) {
            const QString upper = xml_.name().toString().toUpper();
            // items.back() is looked up each time: nested items may grow
            // the vector that holds this one's parent, never this one's.
            if (upper == u"TITULO" || upper == u"TEXTO")
                items.back().cTitulo = text();
            else if (upper == u"FORMULA")
                items.back().cFormula = text();
            else if (upper == u"TIPO") {
                const QString kind = text();
                // An empty TIPO keeps the kind taken from the tag.
                if (!kind.isEmpty())
                    items.back().cTipo = kind;
            } else if (isItemName(upper))
                readItem(items.back().aItems, depth + 1);
            else
                other(upper);
        }
    }

    QXmlStreamReader xml_;
    // Shared by every method; once false it stays false and every loop ends.
    bool ok_ = true;
};

}  // namespace

QStringList TBalance::formulaLines() const
{
    QStringList lines;
    // Example: "A=1\n\n  B=2 " gives "A=1" and "B=2".
    for (const QString& line : cFormula.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines;
}

TBalance readBalanceFormat(const QByteArray& bytes, bool* complete)
{
    TBalance balance;
    bool ok = false;
    // An oversized document is not parsed: the format stays empty and complete is false.
    if (bytes.size() <= kMaxBalanceFileSize) {
        FormatReader reader(decodeDocument(bytes));
        ok = reader.read(balance);
    }
    // Done even after an error, so a format read in part still has a name when it got a title.
    if (balance.cName.isEmpty())
        balance.cName = balance.cTitulo;
    if (complete)
        *complete = ok;
    return balance;
}

TBalance LEERBALANCE(const QString& fileName, Outcome& read)
{
    // Set first, so only an incomplete read changes it; a file that cannot be opened leaves it
    // done.
    read = Outcome::done();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // One byte past the limit is read, so an oversized file exceeds kMaxBalanceFileSize and is
    // refused instead of being cut short and parsed.
    const QByteArray bytes = file.read(kMaxBalanceFileSize + 1);
    bool complete = false;
    TBalance balance = readBalanceFormat(bytes, &complete);
    if (!complete)
        read = Outcome::refused(QStringLiteral("Error al leer ") + fileName);
    return balance;
}

QStringList standardBalanceFormats()
{
    // The formats live in the Qt resource folder; the list is sorted by name.
    return QDir(QStringLiteral(":/balanceformats")).entryList(QDir::Files, QDir::Name);
}

QStringList writeStandardBalanceFormats(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    // Decided once, before writing, so the files this loop writes do not turn an empty folder into
    // one with formats midway.
    const bool noFormat = dir.entryList({QStringLiteral("*.bal")}, QDir::Files).isEmpty();
    QStringList written;
    for (const QString& name : standardBalanceFormats()) {
        QFile source(QStringLiteral(":/balanceformats/") + name);
        if (!source.open(QIODevice::ReadOnly))
            continue;
        const QByteArray current = source.readAll();
        if (!noFormat) {
            // Only a standard format as an earlier version wrote it is
            // replaced; a missing one was deleted by the user.
            QFile present(dir.filePath(name));
            // A copy that cannot be opened, or is too large to be a standard one, is left
            // untouched.
            if (!present.open(QIODevice::ReadOnly) || present.size() > kMaxBalanceFileSize)
                continue;
            const QByteArray content = present.readAll();
            // An identical copy needs nothing, and one whose hash is not listed has been edited.
            if (content == current || !isEarlierStandardFormat(name, content))
                continue;
        }
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves the old copy in place.
        QSaveFile target(dir.filePath(name));
        if (!target.open(QIODevice::WriteOnly))
            continue;
        target.write(current);
        if (target.commit())
            written << dir.filePath(name);
    }
    return written;
}

bool isEarlierStandardFormat(const QString& name, const QByteArray& content)
{
    // The SHA-256 of every earlier version of the standard formats the
    // program wrote into working folders. A change to a standard format adds
    // the hash of the version it replaces here, so that the copies nobody
    // touched are brought up to date.
    struct Earlier {
        const char* name;
        const char* sha256;
    };
    static constexpr Earlier kEarlier[] = {
        {"balance-abreviado.bal", "c52df5e6293354c69f83c5d4402e4b17486e13fd3355c80f2bf8be4a1de3d356"},
        {"balance-abreviado.bal", "b28b9b39fb2a704284bd79ea36c8e4af89fa91f5a7b9fa91875e0c357a3c2742"},
        {"balance-abreviado.bal", "b81cbf86771025fc8a282bd73d8f9960c35c41c32f1e51c8c7851c0d0f10d509"},
        {"balance-abreviado.bal", "e87420fc4a5346e6036c181003c7ff25a19ced94c85fb7de7dd2323101ef9d8e"},
        {"balance-normal.bal", "ea30305a667b9d848d963c850478f7e8a47e3498388ac18397eb3667b36d64c1"},
        {"balance-normal.bal", "aafdbe0035abdd994b331e0efae57b8a9e44e6a437b69c8f61368f6863f95a24"},
        {"balance-normal.bal", "0a310327eb0f334ba5908b47acb232a7dcfa091724df50de34c9347fa446f526"},
        {"balance-pymes.bal", "14e4bf79f1ce3d186b730908fa14aeeff99e1387118deb4373bdee1f9efbbae5"},
        {"balance-pymes.bal", "32ea43f1c1a283fd9d1ed3f83500ae6b141401353631937efa18ad5c653500d2"},
        {"balance-pymes.bal", "739d645e1d9b3ad124d0b97ce42e3de305994c1b309dfb931927c716a73e634e"},
        {"balance-pymes.bal", "8880b4b30d8cf695e0c7c0e055e23efa6a5f8f87edf489afc70e16fa6c89976e"},
        {"perdidas-ganancias-abreviado.bal", "722e7d80ace2336dc6c14ab42b72fe7ae331aad95d250afb58d4b1942f5a3f99"},
        {"perdidas-ganancias-abreviado.bal", "6d049ac59c1865a1863af1867804867dc21ecf22a9b4b1162dd3552cda459a61"},
        {"perdidas-ganancias-abreviado.bal", "46117a38cd4d7aceca512bbec57664cb376c20dde66b1e579e013963e846572a"},
        {"perdidas-ganancias-normal.bal", "5a42139f7162d4e8e7745e3c99c38eee7ba4f4e6ef8d72b9e59ea24193d3e011"},
        {"perdidas-ganancias-normal.bal", "cf72ebcdf14927c44dfde52b92cb13d38ca633370aad243da5e583866a8a8c12"},
        {"perdidas-ganancias-normal.bal", "26865a9a5849aede27238af03a37d32ac7f6deb24aa13c9d363b5d6a5d996e71"},
        {"perdidas-ganancias-pymes.bal", "656f961ac30f3a0c76f47b50a37f83dac850e874282888ddcc86b7ad64368792"},
        {"perdidas-ganancias-pymes.bal", "08879f80abd578478e438013b3f2db69077a5bb82f4f2905235f82a25f7d6be5"},
        {"perdidas-ganancias-pymes.bal", "ea058f10fe63e958fc2c99e4431fb2f3c814cc4ba1fd19743d7b7f20b546a1d0"},
    };
    // toHex gives lower-case hexadecimal, matching the table; a name with no entry never matches.
    const QByteArray hash = QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
    for (const Earlier& e : kEarlier)
        if (name == QLatin1String(e.name) && hash == e.sha256)
            return true;
    return false;
}

}  // namespace lodrix
