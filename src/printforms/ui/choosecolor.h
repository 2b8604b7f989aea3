#pragma once
// A drop-down list of named colours with a custom entry that opens the
// colour dialog.

#include <QComboBox>

namespace lodrix {

class TChooseColor : public QComboBox {
public:
    explicit TChooseColor(QWidget* parent = nullptr);

    // Windows colour values; -1 is "Transparente".
    int nColor() const;
    // Selects the first entry of the colour; another colour becomes the
    // custom entry's.
    void SetColor(int color);
    int customColor() const { return custom_; }

private:
    void chosen(int index);
    void setCustom(int color);

    int custom_ = 16777215;
};

}  // namespace lodrix
