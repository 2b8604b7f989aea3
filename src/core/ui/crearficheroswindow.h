#pragma once
// CREARFICHEROS as the windows call it: into a text box that the caller
// shows, or inside its own progress window that stays open until the user
// presses "Continuar".

#include "core/crearficheros.h"
#include "core/ui/tform.h"


class QPlainTextEdit;
class QPushButton;

namespace lodrix {

// With a text box, Shift and Ctrl held at the call choose the recovery mode.
bool CREARFICHEROS(const QString& code, QPlainTextEdit* memo = nullptr, int previousVersion = 0);

// Appends a build's progress to a text box.
class TextBoxProgress : public BuildProgress {
public:
    explicit TextBoxProgress(QPlainTextEdit* box) : box_(box) {}
    void write(const QString& text) override;
    void refresh() override;
    // Red text, focused or not, marks a build in recovery mode.
    void showRecoveryMode();

private:
    QPlainTextEdit* box_;
};

class TCrearFicherosWindow : public TForm {
public:
    explicit TCrearFicherosWindow(const CompanyBuild& build, QWidget* parent = nullptr);

    bool succeeded() const { return succeeded_; }
    bool finished() const { return finished_; }
    QPlainTextEdit* textBox() const { return textBox_; }
    QPushButton* continueButton() const { return continueButton_; }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void runBuild();

    CompanyBuild build_;
    QPlainTextEdit* textBox_;
    QPushButton* continueButton_;
    bool started_ = false;
    bool finished_ = false;
    bool succeeded_ = false;
};

}  // namespace lodrix
