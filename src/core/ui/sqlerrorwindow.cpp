/*
 * Builds the "Error SQL" dialog with no parent: a read-only text box and a default Aceptar button,
 * placed at positions scaled by nScale. showSqlErrorWindow runs the dialog modally on the stack.
 */
#include "core/ui/sqlerrorwindow.h"

#include "core/ui/displayscale.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace lodrix {

SqlErrorWindow::SqlErrorWindow(const QString& message) : TForm(nullptr), memo_(new QPlainTextEdit(client()))
{
    setWindowTitle(QStringLiteral("Error SQL"));
    setWindowIcon(QWidget::style()->standardIcon(QStyle::SP_MessageBoxCritical));
    SetClientSize(600, 220);
    placeScaled(memo_, 6, 6, 588, 180, nScale());
    memo_->setReadOnly(true);
    // The message arrives with CR LF line ends, and each pair becomes a single newline for the
    // text box.
    memo_->setPlainText(QString(message).replace(QLatin1String("\r\n"), QLatin1String("\n")));

    auto* accept = new QPushButton(QStringLiteral("Aceptar"), client());
    placeScaled(accept, 255, 190, 90, 25, nScale());
    accept->setDefault(true);
    // The button ends exec() with 1, which is the value of QDialog::Accepted.
    connect(accept, &QPushButton::clicked, this, [this] { done(1); });
}

void showSqlErrorWindow(const QString& message)
{
    SqlErrorWindow window(message);
    window.exec();
}

}  // namespace lodrix
