#pragma once
// Whether each visible control of a window has the room it needs at the
// program's font: a button, option, label or group shows its text whole
// (its size hint; a group its minimum), and every control lies inside its
// parent.

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <QTabBar>
#include <QWidget>

namespace lodrix::test {

inline QString controlName(const QWidget* w)
{
    QString text;
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (auto* l = qobject_cast<const QLabel*>(w))
        text = l->text();
    else if (auto* g = qobject_cast<const QGroupBox*>(w))
        text = g->title();
    return QString::fromLatin1(w->metaObject()->className()) + QStringLiteral(" \"") + text + u'"';
}

// Widgets that belong to a compound control are that control's business.
inline bool insideCompound(const QWidget* w, const QWidget* top)
{
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<const QLineEdit*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QComboBox*>(p) || qobject_cast<const QTabBar*>(p)
            || qobject_cast<const QAbstractScrollArea*>(p) || qobject_cast<const QCalendarWidget*>(p))
            return true;
    return false;
}

inline QStringList controlRoomProblems(const QWidget* top)
{
    QStringList problems;
    for (const QWidget* w : top->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != top->window() || insideCompound(w, top))
            continue;
        const auto* label = qobject_cast<const QLabel*>(w);
        const bool textual = qobject_cast<const QAbstractButton*>(w) || (label && !label->wordWrap());
        if ((label && label->text().isEmpty()) || w->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
            continue;
        const bool group = qobject_cast<const QGroupBox*>(w) != nullptr;
        const QSize needed = textual ? w->sizeHint() : group ? w->minimumSizeHint() : QSize();
        if (needed.isValid() && (w->width() < needed.width() || w->height() < needed.height()))
            problems << controlName(w) + QStringLiteral(" is %1x%2, needs %3x%4")
                                             .arg(w->width())
                                             .arg(w->height())
                                             .arg(needed.width())
                                             .arg(needed.height());
        const QWidget* parent = w->parentWidget();
        if (parent && !w->isWindow() && !parent->rect().contains(w->geometry()))
            problems << controlName(w) + QStringLiteral(" lies outside its parent");
    }
    return problems;
}

}  // namespace lodrix::test
