#pragma once
// The nature of an account or subaccount as a radio group: "Debe" and
// "Haber" side by side.

#include <QFrame>

class QRadioButton;

namespace lodrix {

class NatureRadio : public QFrame {
public:
    explicit NatureRadio(QWidget* parent);

    // "D" selects "Debe"; anything else "Haber".
    void setNature(const QString& nature);
    QString nature() const;
    bool isDebit() const;

    QRadioButton* debe() const { return debe_; }
    QRadioButton* haber() const { return haber_; }

private:
    QRadioButton* debe_;
    QRadioButton* haber_;
};

}  // namespace lodrix
