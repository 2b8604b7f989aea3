/*
 * Builds the Debe/Haber pair, binds it to a record field as "D" or "H", and applies a new-code
 * check to it. Both buttons have the frame as parent, so Qt's auto-exclusivity keeps one checked;
 * Debe starts checked.
 */
#include "accounts/ui/natureradio.h"

#include "accounts/newcodecheck.h"
#include "platform/prompter.h"

#include <QHBoxLayout>
#include <QRadioButton>

namespace lodrix {

NatureRadio::NatureRadio(QWidget* parent)
    : QFrame(parent), debe_(new QRadioButton(QStringLiteral("Debe"), this)),
      haber_(new QRadioButton(QStringLiteral("Haber"), this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(debe_);
    layout->addWidget(haber_);
    debe_->setChecked(true);
}

void NatureRadio::setNature(const QString& nature)
{
    (nature == u"D" ? debe_ : haber_)->setChecked(true);
}

QString NatureRadio::nature() const
{
    return isDebit() ? QStringLiteral("D") : QStringLiteral("H");
}

FieldBinding natureBinding(const QString& field, NatureRadio* radio)
{
    // The setter loads the field's text into the buttons and the getter writes back "D" or "H", so
    // any stored value other than "D" is saved back as "H".
    return {field, [radio](const Value& v) { radio->setNature(v.toText()); },
            [radio] { return Value(radio->nature()); }};
}

bool NatureRadio::isDebit() const
{
    return debe_->isChecked();
}

bool applyNewCodeCheck(const NewCodeCheck& check, NatureRadio& nature, QString& acceptedCode)
{
    if (!check.accepted) {
        if (!check.message.isEmpty())
            MsgStop(check.message);
        return false;
    }
    nature.setNature(check.nature);
    acceptedCode = check.code;
    return true;
}

}  // namespace lodrix
