/*
 * Runs CREARFICHEROS either into a caller's text box or inside a modal window that starts the
 * build once it is shown and stays open until "Continuar". TextBoxProgress turns the build's
 * writes into appended text and its refreshes into repaints with event processing. That keeps the
 * window drawing while the build runs in the GUI thread.
 */
#include "core/ui/crearficheroswindow.h"

#include "core/ui/displayscale.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTimer>

namespace lodrix {

using namespace Qt::StringLiterals;

namespace {

bool shiftAndCtrlHeld()
{
    // Asks for the keys' physical state now, not the state recorded with the last event.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    return held.testFlag(Qt::ShiftModifier) && held.testFlag(Qt::ControlModifier);
}

}  // namespace

void TextBoxProgress::write(const QString& text)
{
    QTextCursor cursor = box_->textCursor();
    cursor.movePosition(QTextCursor::End);
    QString lines = text;
    // CR LF pairs become single newlines, so each line break counts once in the box.
    cursor.insertText(lines.replace(u"\r\n"_s, u"\n"_s));
    box_->setTextCursor(cursor);
}

void TextBoxProgress::refresh()
{
    box_->repaint();
    QCoreApplication::processEvents();
}

void TextBoxProgress::showRecoveryMode()
{
    QPalette palette = box_->palette();
    palette.setColor(QPalette::Active, QPalette::Text, Qt::red);
    palette.setColor(QPalette::Inactive, QPalette::Text, Qt::red);
    box_->setPalette(palette);
}

TCrearFicherosWindow::TCrearFicherosWindow(const CompanyBuild& build, QWidget* parent)
    : TForm(parent), build_(build)
{
    setWindowTitle(u"Creando ficheros..."_s);
    SetClientSize(475, 270);
    textBox_ = new QPlainTextEdit(client());
    textBox_->setReadOnly(true);
    placeScaled(textBox_, 5, 5, 465, 226);
    textBox_->setFont(QFont(u"Courier New"_s, 9));
    continueButton_ = new QPushButton(u"Continuar"_s, client());
    placeScaled(continueButton_, 390, 238, 80, 25);
    continueButton_->setDefault(true);
    continueButton_->setEnabled(false);
    connect(continueButton_, &QPushButton::clicked, this, &QDialog::accept);
}

void TCrearFicherosWindow::showEvent(QShowEvent* event)
{
    TForm::showEvent(event);
    if (started_)
        return;
    started_ = true;
    // A zero timer lets the window finish showing and painting before the build starts, and the
    // build blocks until it is done; started_ keeps a later show from starting it again.
    QTimer::singleShot(0, this, &TCrearFicherosWindow::runBuild);
}

void TCrearFicherosWindow::runBuild()
{
    TextBoxProgress progress(textBox_);
    succeeded_ = CREARFICHEROS(build_, progress);
    finished_ = true;
    continueButton_->setEnabled(true);
    continueButton_->setFocus();
}

// Only "Continuar" closes the window, once the build has ended.
void TCrearFicherosWindow::reject() {}

bool CREARFICHEROS(const QString& code, QPlainTextEdit* memo, int previousVersion)
{
    CompanyBuild build{code, previousVersion, false, {}};
    if (!memo) {
        TCrearFicherosWindow window(build, QApplication::activeWindow());
        window.exec();
        return window.succeeded();
    }
    TextBoxProgress progress(memo);
    // Only the text-box path reads Shift and Ctrl; the window path keeps the recovery flag given
    // in the build.
    build.recovery = shiftAndCtrlHeld();
    if (build.recovery)
        progress.showRecoveryMode();
    return CREARFICHEROS(build, progress);
}

}  // namespace lodrix
