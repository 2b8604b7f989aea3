/*
 * Places one radio button per item in a horizontal or vertical box. Each button's id in the button
 * group is its 1-based position. entry_ holds the chosen id and is 0 until a button is checked.
 */
#include "admin/ui/radiogroup.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QRadioButton>

namespace lodrix {

RadioGroup::RadioGroup(const QString& title, const QStringList& items, Qt::Orientation orientation,
                       QWidget* parent)
    : QGroupBox(title, parent), buttons_(new QButtonGroup(this))
{
    auto* layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this))
                                                 : static_cast<QBoxLayout*>(new QVBoxLayout(this));
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], this);
        buttons_->addButton(button, i + 1);
        layout->addWidget(button);
    }
    layout->addStretch(1);
    // Only the newly checked button counts, and checking the current entry again is ignored.
    // onChange therefore runs once per real change, and previous is 0 on the first choice.
    connect(buttons_, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (!checked || id == entry_)
            return;
        const int previous = entry_;
        entry_ = id;
        if (onChange)
            onChange(id, previous);
    });
}

int RadioGroup::entry() const
{
    return entry_;
}

void RadioGroup::setEntry(int entry)
{
    // An entry with no button, such as 0, leaves the checked button and entry_ unchanged.
    if (QAbstractButton* button = buttons_->button(entry))
        button->setChecked(true);
}

}  // namespace lodrix
