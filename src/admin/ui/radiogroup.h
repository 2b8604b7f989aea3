#pragma once
// A group of radio buttons chosen by entry number (1-based), as the
// settings dialogs' radio groups are loaded and saved.

#include <QGroupBox>
#include <functional>

class QButtonGroup;

namespace lodrix {

class RadioGroup : public QGroupBox {
public:
    RadioGroup(const QString& title, const QStringList& items, Qt::Orientation orientation, QWidget* parent);

    int entry() const;
    void setEntry(int entry);
    // Runs after the user or the code changed the entry: new and previous.
    std::function<void(int entry, int previous)> onChange;

private:
    QButtonGroup* buttons_;
    int entry_ = 0;
};

}  // namespace lodrix
