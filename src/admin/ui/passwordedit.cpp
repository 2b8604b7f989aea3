#include "admin/ui/passwordedit.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

namespace lodrix {

namespace {

class SelectAllOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // After the focus event, or the mouse press that gave the focus
        // would place the cursor over the selection.
        if (event->type() == QEvent::FocusIn)
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
                QTimer::singleShot(0, edit, &QLineEdit::selectAll);
        return false;
    }
};

}  // namespace

void selectAllOnEntry(QLineEdit* edit)
{
    edit->installEventFilter(new SelectAllOnFocus(edit));
}

QLineEdit* makePasswordEdit(QWidget* parent, int maxLength)
{
    auto* edit = new QLineEdit(parent);
    edit->setFont(QFont(QStringLiteral("Courier New"), 9));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(maxLength);
    selectAllOnEntry(edit);
    return edit;
}

}  // namespace lodrix
