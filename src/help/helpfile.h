#pragma once
// The program's help file: an archive of HTML pages with an index
// ("temas.txt": one line per page, "file|title|other topics") whose order
// is the table of contents. Topics are matched loosely (case, accents,
// blanks and punctuation do not count), since windows name them in several
// spellings ("Subcuentas", "Cartera de efectos").

#include <QList>
#include <QString>
#include <QStringList>

namespace lodrix {

struct HelpPage {
    QString file;    // "subcuentas.html"
    QString title;   // "Subcuentas"
    QStringList topics;  // the topics it answers, normalised
};

class HelpFile {
public:
    HelpFile() = default;
    ~HelpFile();
    HelpFile(const HelpFile&) = delete;
    HelpFile& operator=(const HelpFile&) = delete;

    // Opens the archive at path; false with a Spanish message on failure.
    bool open(const QString& path, QString* error = nullptr);
    bool isOpen() const { return !root_.isEmpty(); }

    const QList<HelpPage>& contents() const { return pages_; }
    // The page for a topic, or null when no page answers it.
    const HelpPage* pageFor(const QString& topic) const;
    // The URL a browser loads for a page of this file.
    QString urlOf(const QString& file) const;
    QString html(const QString& file) const;
    // The pages whose text holds every word of the query, in contents order.
    QList<const HelpPage*> search(const QString& query) const;

private:
    QString path_;
    QString root_;
    QList<HelpPage> pages_;
};

// Lower case, no accents, only letters and digits.
QString normaliseHelpTopic(const QString& topic);
// Where the help file is: beside the program, else where the build left it.
QString helpFilePath();

}  // namespace lodrix
