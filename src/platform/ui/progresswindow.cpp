/*
 * Runs a long task inside a modal dialog that shows a text, a 0 to 100 bar and a cancel button.
 * run builds a ProgressDialog, and runModal queues the action on a zero-delay timer before
 * entering exec. The task therefore starts once the dialog's event loop runs, and it reports
 * through the Progress interface of the same object. Cancelling hides the window, sets the flag
 * the task polls and calls its handler. The dialog closes itself when the action returns or
 * throws. Its owner is the widget given to setProgressOwner, else the active window.
 */
#include "platform/ui/progresswindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <limits>

namespace lodrix {

namespace {

class ProgressDialog : public QDialog, public Progress {
public:
    ProgressDialog(QWidget* owner, const QString& caption, const QString& text) : QDialog(owner)
    {
        setWindowTitle(caption);
        setModal(true);
        setWindowFlag(Qt::WindowContextHelpButtonHint, false);
        auto* layout = new QVBoxLayout(this);
        auto* frame = new QFrame(this);
        frame->setFrameShape(QFrame::StyledPanel);
        auto* inner = new QVBoxLayout(frame);
        label_ = new QLabel(text, frame);
        label_->setWordWrap(true);
        label_->setMinimumWidth(360);
        bar_ = new QProgressBar(frame);
        bar_->setRange(0, 100);
        bar_->setValue(0);
        inner->addWidget(label_);
        inner->addWidget(bar_);
        layout->addWidget(frame);
        auto* cancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                       QStringLiteral("Cancelar"), this);
        cancel->setObjectName(QStringLiteral("cancelButton"));
        layout->addWidget(cancel, 0, Qt::AlignHCenter);
        connect(cancel, &QPushButton::clicked, this, [this] { cancelNow(); });
        layout->setSizeConstraint(QLayout::SetFixedSize);
    }

    void runModal(const ProgressAction& action)
    {
        // action is captured by reference, which holds because exec below does not return until
        // this lambda has called done.
        QTimer::singleShot(0, this, [this, &action] {
            try {
                action(*this);
            } catch (...) {
                // The error handler has already reported it; the task just ends.
            }
            // Set first, so that closeEvent and reject after this point no longer count as a
            // cancel.
            finished_ = true;
            done(0);
        });
        exec();
    }

    void setMaximum(qint64 maximum) override
    {
        // The bar holds int values, so a larger maximum is scaled down and every value is
        // multiplied by the same factor: a maximum of 2^32 gives a scale of about 0.5.
        scale_ = maximum > std::numeric_limits<int>::max() ? double(std::numeric_limits<int>::max()) / double(maximum)
                                                             : 1.0;
        bar_->setMaximum(int(double(maximum) * scale_));
    }
    void setValue(qint64 value) override { bar_->setValue(int(double(value) * scale_)); }
    void setText(const QString& text) override { label_->setText(text); }
    QString text() const override { return label_->text(); }
    void processEvents() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
    bool cancelled() const override { return cancelled_; }
    void setCancelHandler(std::function<void()> handler) override { cancelHandler_ = std::move(handler); }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (!finished_)
            cancelNow();
        event->accept();
    }
    // Escape while the task runs cancels it instead of closing the dialog; once the task has
    // finished, the normal reject applies.
    void reject() override
    {
        if (!finished_)
            cancelNow();
        else
            QDialog::reject();
    }

private:
    void cancelNow()
    {
        // Cancelling twice calls the handler only once.
        if (cancelled_)
            return;
        cancelled_ = true;
        // The window goes at once; the task stops at its next check.
        hide();
        if (cancelHandler_)
            cancelHandler_();
    }

    QLabel* label_;
    QProgressBar* bar_;
    double scale_ = 1.0;
    bool cancelled_ = false;
    bool finished_ = false;
    std::function<void()> cancelHandler_;
};

class DialogProgressRunner : public ProgressRunner {
public:
    void run(const QString& caption, const QString& text, const ProgressAction& action) override
    {
        ProgressDialog dialog(owner(), caption, text);
        dialog.runModal(action);
    }

    static QWidget* owner();
};

QPointer<QWidget>& ownerWidget()
{
    // A QPointer, so an owner that is destroyed reads as null and the active window is used again.
    static QPointer<QWidget> owner;
    return owner;
}

QWidget* DialogProgressRunner::owner()
{
    return ownerWidget() ? ownerWidget().data() : QApplication::activeWindow();
}

}  // namespace

ProgressRunner& progressWindowRunner()
{
    static DialogProgressRunner dialog;
    return dialog;
}

void setProgressOwner(QWidget* owner)
{
    ownerWidget() = owner;
}

}  // namespace lodrix
