#pragma once
// The print preview: the recorded pages of a document, one at a time, with
// a toolbar to move between pages, zoom and print. In debug mode the toolbar
// also saves the page shown as SVG or PDF.

#include "printing/pagepicture.h"

#include <QStyle>
#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QScrollArea;
class QToolBar;

namespace lodrix {

class PageView;

class TPreviewControl : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewControl(DocumentPtr document, QWidget* parent = nullptr);

    int pageCount() const;
    int currentPage() const { return current_; }  // from 0
    void setCurrentPage(int page);
    double zoom() const { return zoom_; }
    void setZoom(double zoom);
    // Zooms out, never in, until the page's width fits the view.
    void fitPageWidth();

    QToolBar* toolBar() const { return toolBar_; }
    QAction* printAction() const { return print_; }
    QAction* savePageAction() const { return savePage_; }  // nullptr outside debug mode

    // Saves the page shown, framed, to a file the user chooses.
    void SavePage();

    // Where SavePage asks for the file; a kept save dialog by default.
    static void setSaveFileChooser(std::function<QString(QWidget*)> chooser);

signals:
    void printRequested();
    void closeRequested();

private:
    QAction* addToolAction(const QString& icon, QStyle::StandardPixmap fallback, const QString& tip);
    void updateState();

    DocumentPtr document_;
    QToolBar* toolBar_;
    QScrollArea* scroll_;
    PageView* view_;
    QLabel* pageLabel_;
    QAction* first_;
    QAction* previous_;
    QAction* next_;
    QAction* last_;
    QAction* zoomIn_;
    QAction* zoomOut_;
    QAction* print_;
    QAction* savePage_ = nullptr;
    int current_ = 0;
    double zoom_ = 1.0;
};

}  // namespace lodrix
