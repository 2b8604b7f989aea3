#pragma once
// The help viewer: table of contents, the page, back and forward, and a
// search over the help's pages. One viewer serves the whole program and
// needs no company.

#include "help/helpfile.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class QTabWidget;
class QTextBrowser;
class QToolButton;

namespace lodrix {

class THelpViewer : public QWidget {
    Q_OBJECT
public:
    explicit THelpViewer(QWidget* parent = nullptr);

    // Opens the help file at path; false with a message when it cannot.
    bool openFile(const QString& path, QString* error = nullptr);
    // Shows the page of a topic ("home" with a note when the help has no
    // such topic); the title, when given, names the window.
    void showTopic(const QString& topic, const QString& title = {});

    const HelpFile& file() const { return file_; }
    // The file name of the page shown ("subcuentas.html").
    QString currentPage() const;
    QString note() const;
    QTextBrowser* browser() const { return browser_; }
    QListWidget* contentsList() const { return contents_; }
    QLineEdit* searchEdit() const { return searchEdit_; }
    QListWidget* resultsList() const { return results_; }
    QToolButton* backButton() const { return back_; }
    QToolButton* forwardButton() const { return forward_; }

protected:
    // Esc closes the viewer.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPage(const QString& file);
    void runSearch();
    void syncContents();
    void fitContentsPane();

    HelpFile file_;
    QSplitter* splitter_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QListWidget* contents_ = nullptr;
    QLineEdit* searchEdit_ = nullptr;
    QListWidget* results_ = nullptr;
    QLabel* note_ = nullptr;
    QTextBrowser* browser_ = nullptr;
    QToolButton* back_ = nullptr;
    QToolButton* forward_ = nullptr;
    QToolButton* home_ = nullptr;
};

// Makes the program's help requests open the viewer.
void installHelpViewer();
// The viewer opened by help requests, if one is open.
THelpViewer* activeHelpViewer();

}  // namespace lodrix
