#pragma once
// The tab container of the main window: one page per list window. It
// remembers which control of each page had the focus, so a page gets it
// back when its tab becomes current again, and lets the page refresh itself.

#include <QList>
#include <QPointer>
#include <QTabWidget>

namespace lodrix {

class TFormFolder;

class TNewFolder : public QTabWidget {
public:
    explicit TNewFolder(QWidget* parent = nullptr);
    ~TNewFolder() override;

    TFormFolder* page(int index) const;
    QList<TFormFolder*> pages() const;

    // The current tab moved from oldIndex to newIndex: the new page runs its
    // GetFocus (when there was a current page) and gets its control back.
    void ChangeTab(int newIndex, int oldIndex);

    // Asks every page of the company with that code to close; false when
    // one refused (the others are closed all the same).
    bool closeCompanyWindows(const QString& code);

private:
    void focusMoved(QWidget* now);

    QPointer<QWidget> currentPage_;
    QMetaObject::Connection focusWatch_;
};

}  // namespace lodrix
