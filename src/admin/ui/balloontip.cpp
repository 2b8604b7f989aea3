/*
 * Builds a frameless popup with the tooltip palette. A grid holds the critical-message icon and
 * the bold title on the first row, and the text across both columns below. showAt fills the
 * labels, sizes the frame to them and places it over the edit.
 */
#include "admin/ui/balloontip.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QToolTip>

namespace lodrix {

BalloonTip::BalloonTip(QWidget* owner) : QFrame(owner, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    setPalette(QToolTip::palette());
    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(side, side));
    title_ = new QLabel(this);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    text_ = new QLabel(this);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(8, 6, 8, 8);
    layout->addWidget(icon, 0, 0);
    layout->addWidget(title_, 0, 1);
    layout->addWidget(text_, 1, 0, 1, 2);
    layout->setColumnStretch(1, 1);
}

void BalloonTip::showAt(QWidget* edit, QPoint spot, const QString& title, const QString& text)
{
    edit_ = edit;
    title_->setText(title);
    text_->setText(text);
    // Sized before moving, so the frame fits the new title and text. The spot is mapped to screen
    // coordinates because the tip is its own top-level window.
    adjustSize();
    move(edit->mapToGlobal(spot));
    show();
    raise();
}

QString BalloonTip::title() const
{
    return title_->text();
}

QString BalloonTip::text() const
{
    return text_->text();
}

}  // namespace lodrix
