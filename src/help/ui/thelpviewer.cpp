/*
 * Builds the help window: a tabbed pane with the contents list and a search page on the left, a
 * note bar over a text browser on the right, and back, forward and home buttons above. openFile
 * loads the help file into file_ and fills the contents list from it. showTopic turns a topic into
 * a page, falling back to the home topic with a visible note, and showPage points the browser at
 * that page's URL. The browser's history signals enable the back and forward buttons and select
 * the contents row of the shown page. installHelpViewer registers a callback that keeps a single
 * viewer in a static QPointer, creates it on the first request and brings it to the front with the
 * asked topic.
 */
#include "help/ui/thelpviewer.h"

#include "core/ui/help.h"
#include "core/ui/ownedwindow.h"
#include "platform/prompter.h"

#include <QFileInfo>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace lodrix {

namespace {

// Base window title; showTopic appends " - " and a non-blank title to it.
const QString kViewerTitle = QStringLiteral("Ayuda de Lodrix");
// Width kept for the page pane, both in the splitter sizes and in the window width that
// fitContentsPane computes.
constexpr int kPageWidth = 640;

// The parent owns the returned button; auto-raise draws it flat until the pointer is over it.
QToolButton* toolButton(const QString& text, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

// Each item keeps its page's file in Qt::UserRole, which openItem and syncContents read back; the
// list is cleared first, so an empty page list leaves it empty.
void fillList(QListWidget* list, const QList<const HelpPage*>& pages)
{
    list->clear();
    for (const HelpPage* page : pages) {
        auto* item = new QListWidgetItem(page->title, list);
        item->setData(Qt::UserRole, page->file);
    }
}

// Null until the first help request and again once the window closes, because the viewer deletes
// itself on close and QPointer then clears; the next request builds a new viewer.
QPointer<THelpViewer>& viewerInstance()
{
    static QPointer<THelpViewer> viewer;
    return viewer;
}

}  // namespace

// Qt::Window makes this a top-level window even when a parent is given.
THelpViewer::THelpViewer(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(kViewerTitle);
    resize(860, 600);

    back_ = toolButton(QStringLiteral("< Atrás"), QStringLiteral("Página anterior"), this);
    forward_ = toolButton(QStringLiteral("Adelante >"), QStringLiteral("Página siguiente"), this);
    home_ = toolButton(QStringLiteral("Inicio"), QStringLiteral("Página principal de la ayuda"), this);
    // Both start disabled and change only through the browser's backwardAvailable and
    // forwardAvailable signals connected below.
    back_->setEnabled(false);
    forward_->setEnabled(false);

    tabs_ = new QTabWidget(this);
    contents_ = new QListWidget(tabs_);
    tabs_->addTab(contents_, QStringLiteral("Contenido"));
    auto* searchPage = new QWidget(tabs_);
    searchEdit_ = new QLineEdit(searchPage);
    searchEdit_->setPlaceholderText(QStringLiteral("Palabras a buscar"));
    auto* searchButton = new QPushButton(QStringLiteral("Buscar"), searchPage);
    results_ = new QListWidget(searchPage);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchEdit_);
    searchRow->addWidget(searchButton);
    auto* searchLayout = new QVBoxLayout(searchPage);
    searchLayout->setContentsMargins(4, 4, 4, 4);
    searchLayout->addLayout(searchRow);
    searchLayout->addWidget(results_);
    tabs_->addTab(searchPage, QStringLiteral("Buscar"));

    auto* right = new QWidget(this);
    note_ = new QLabel(right);
    note_->setWordWrap(true);
    note_->setStyleSheet(QStringLiteral("background: #fff4c2; padding: 4px;"));
    note_->hide();
    browser_ = new QTextBrowser(right);
    // Links are followed inside the browser, so each one enters its history and drives the back
    // and forward buttons.
    browser_->setOpenExternalLinks(false);
    browser_->setOpenLinks(true);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(note_);
    rightLayout->addWidget(browser_);

    splitter_ = new QSplitter(this);
    splitter_->addWidget(tabs_);
    splitter_->addWidget(right);
    // Extra width from resizing goes to the page side, not to the contents pane.
    splitter_->setStretchFactor(1, 1);
    // Starting sizes only; fitContentsPane sets them again once a help file is open.
    splitter_->setSizes({220, kPageWidth});

    auto* bar = new QHBoxLayout;
    bar->addWidget(back_);
    bar->addWidget(forward_);
    bar->addWidget(home_);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(splitter_);

    connect(back_, &QToolButton::clicked, browser_, &QTextBrowser::backward);
    connect(forward_, &QToolButton::clicked, browser_, &QTextBrowser::forward);
    connect(home_, &QToolButton::clicked, this, [this] { showTopic(kHomeTopic); });
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QToolButton::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QToolButton::setEnabled);
    // Every navigation, including back and forward, moves the contents selection to the page
    // shown.
    connect(browser_, &QTextBrowser::historyChanged, this, &THelpViewer::syncContents);
    // Shared by click and activation (Enter or double click) in both lists; items with empty
    // Qt::UserRole data are ignored.
    const auto openItem = [this](QListWidgetItem* item) {
        // The "nothing found" line names no page.
        if (item && !item->data(Qt::UserRole).toString().isEmpty())
            showPage(item->data(Qt::UserRole).toString());
    };
    connect(contents_, &QListWidget::itemClicked, this, openItem);
    connect(contents_, &QListWidget::itemActivated, this, openItem);
    connect(results_, &QListWidget::itemClicked, this, openItem);
    connect(results_, &QListWidget::itemActivated, this, openItem);
    connect(searchEdit_, &QLineEdit::returnPressed, this, &THelpViewer::runSearch);
    connect(searchButton, &QPushButton::clicked, this, &THelpViewer::runSearch);
}

// On failure the contents list is left as it was and the error goes to the caller. The page
// pointers point into file_.contents(); fillList copies each title and file name into its item, so
// no item keeps a pointer.
bool THelpViewer::openFile(const QString& path, QString* error)
{
    if (!file_.open(path, error))
        return false;
    QList<const HelpPage*> pages;
    for (const HelpPage& page : file_.contents())
        pages << &page;
    fillList(contents_, pages);
    fitContentsPane();
    return true;
}

void THelpViewer::fitContentsPane()
{
    // Wide enough for the longest title beside the vertical scroll bar, so
    // no title is cut or needs a sideways scroll; the page keeps its width.
    const int needed = contents_->sizeHintForColumn(0) + 2 * contents_->frameWidth()
                       + contents_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, contents_);
    contents_->setMinimumWidth(needed);
    // The tab widget's minimum size hint now reflects the list's new minimum width, so this is the
    // width the pane needs.
    const int pane = tabs_->minimumSizeHint().width();
    splitter_->setSizes({pane, kPageWidth});
    // The window only grows. Example: pane 210, handle 5, page 640 and margins of 9 and 9 give
    // 873, so an 860-wide window widens to 873, while a 1000-wide one stays as it is.
    resize(std::max(width(), pane + splitter_->handleWidth() + kPageWidth + layout()->contentsMargins().left()
                                 + layout()->contentsMargins().right()),
           height());
}

void THelpViewer::showTopic(const QString& topic, const QString& title)
{
    // A blank or whitespace-only title leaves the plain viewer title.
    setWindowTitle(title.trimmed().isEmpty() ? kViewerTitle : kViewerTitle + QStringLiteral(" - ") + title);
    const HelpPage* page = file_.pageFor(topic);
    if (page) {
        note_->clear();
        note_->hide();
    } else {
        // The note names the missing topic and stays until a later showTopic finds its topic.
        note_->setText(QStringLiteral("La ayuda no tiene el tema \"%1\"; se muestra la página principal.").arg(topic));
        note_->show();
        page = file_.pageFor(kHomeTopic);
    }
    // When the home topic is missing too, nothing loads and the browser keeps its current page.
    if (page)
        showPage(page->file);
}

void THelpViewer::showPage(const QString& file)
{
    // file_.urlOf turns the stored page file name into the URL the browser loads.
    browser_->setSource(QUrl(file_.urlOf(file)));
}

QString THelpViewer::currentPage() const
{
    // Only the last path component is kept, which is what the contents items store, so
    // syncContents can compare the two.
    return QFileInfo(browser_->source().path()).fileName();
}

QString THelpViewer::note() const
{
    return note_->isVisible() || !note_->text().isEmpty() ? note_->text() : QString();
}

void THelpViewer::keyPressEvent(QKeyEvent* event)
{
    // Only a plain Esc closes; Esc with modifiers and all other keys go to QWidget.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The "nothing found" item has no Qt::UserRole data, so openItem ignores clicks on it.
void THelpViewer::runSearch()
{
    fillList(results_, file_.search(searchEdit_->text()));
    if (results_->count() == 0)
        results_->addItem(QStringLiteral("No se ha encontrado nada."));
}

// Selects the first contents row whose stored file matches the shown page; a page not in the
// contents leaves the selection as it was.
void THelpViewer::syncContents()
{
    const QString page = currentPage();
    for (int i = 0; i < contents_->count(); ++i)
        if (contents_->item(i)->data(Qt::UserRole).toString() == page) {
            contents_->setCurrentRow(i);
            return;
        }
}

void installHelpViewer()
{
    // The callback ignores its first argument; it uses only the topic and the window title.
    setHelpViewer([](const QString&, const QString& topic, const QString& title) {
        QPointer<THelpViewer>& viewer = viewerInstance();
        if (!viewer) {
            // Created without a parent, so the viewer is a top-level window that deletes itself
            // when closed.
            auto* created = new THelpViewer;
            created->setAttribute(Qt::WA_DeleteOnClose);
            QString error;
            if (!created->openFile(helpFilePath(), &error)) {
                // The viewer that failed to open is deleted before it is stored, so the next
                // request tries the help file again.
                delete created;
                MsgStop(error);
                return;
            }
            viewer = created;
        }
        // An existing viewer is reused: only its topic and title change.
        viewer->showTopic(topic, title);
        // Over the dialog that asked for it, taking input while it is open.
        showInFront(viewer);
    });
}

THelpViewer* activeHelpViewer()
{
    // Null when no viewer has been created yet or the last one was closed.
    return viewerInstance().data();
}

}  // namespace lodrix
