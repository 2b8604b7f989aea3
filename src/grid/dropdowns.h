#pragma once
// The popups of a cell editor: the drop-down list and the month calendar.
// Each closes when another window becomes active; closing tells the editor.

#include <QFrame>

class QListWidget;
class QCalendarWidget;

namespace lodrix {

class TBrowseEdit;

class TDropList : public QFrame {
public:
    explicit TDropList(TBrowseEdit& editor);

    QListWidget* list() const { return list_; }
    // Opens under (or above) the editor.
    void Open();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void choose(int row);

    TBrowseEdit& editor_;
    QListWidget* list_;
};

class TDropCalendar : public QFrame {
public:
    explicit TDropCalendar(TBrowseEdit& editor);

    QCalendarWidget* calendar() const { return calendar_; }
    void Open();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    TBrowseEdit& editor_;
    QCalendarWidget* calendar_;
};

}  // namespace lodrix
