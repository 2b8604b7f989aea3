#pragma once
// The nature of an account or subaccount as a radio group: "Debe" and
// "Haber" side by side.

#include "core/stdformrecord.h"

#include <QFrame>

class QRadioButton;

namespace lodrix {

struct NewCodeCheck;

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

// The field of a record form that holds the nature ("D" or "H").
FieldBinding natureBinding(const QString& field, NatureRadio* radio);

// The outcome of checking a new code in a record form: a refusal shows its
// message; an accepted code sets the nature and is remembered in
// acceptedCode, so leaving the field again does not check it twice.
bool applyNewCodeCheck(const NewCodeCheck& check, NatureRadio& nature, QString& acceptedCode);

}  // namespace lodrix
