/*
 * Chooses the runner that progressRunner hands out, and supplies the windowless fallback and the
 * test runner's bookkeeping. A runner set with setProgressRunner wins over the one set with
 * setStandardProgressRunner, and the windowless runner serves when neither is set.
 */
#include "platform/progress.h"

namespace lodrix {

namespace {

// Runs a task where there is no window to show: nobody can cancel it.
class WindowlessRunner : public ProgressRunner, public Progress {
public:
    void run(const QString&, const QString& text, const ProgressAction& action) override
    {
        text_ = text;
        try {
            // The runner is its own Progress; cancelled always returns false, so every step the
            // action takes returns true.
            action(*this);
        } catch (...) {
            // As under the window: the error handler has reported it.
        }
    }

    void setMaximum(qint64) override {}
    void setValue(qint64) override {}
    void setText(const QString& text) override { text_ = text; }
    QString text() const override { return text_; }
    void processEvents() override {}
    bool cancelled() const override { return false; }
    void setCancelHandler(std::function<void()>) override {}

private:
    QString text_;
};

// Function-local statics start as nullptr on first use, whatever order the program's static
// objects are built in.
ProgressRunner*& installed()
{
    static ProgressRunner* runner = nullptr;
    return runner;
}

ProgressRunner*& standard()
{
    static ProgressRunner* runner = nullptr;
    return runner;
}

}  // namespace

ProgressRunner& progressRunner()
{
    static WindowlessRunner windowless;
    if (installed())
        return *installed();
    return standard() ? *standard() : windowless;
}

void setProgressRunner(ProgressRunner* runner)
{
    installed() = runner;
}

void setStandardProgressRunner(ProgressRunner* runner)
{
    standard() = runner;
}

void TestProgressRunner::run(const QString& caption, const QString& text, const ProgressAction& action)
{
    ++runs;
    captions << caption;
    texts << text;
    // Per-run state is reset here, while captions, texts and values keep accumulating across runs.
    isCancelled = false;
    checks = 0;
    actionFailed = false;
    try {
        action(*this);
    } catch (...) {
        actionFailed = true;
    }
}

void TestProgressRunner::processEvents()
{
    ++checks;
    // Fires once: with cancelAtCheck 3, the third call sets isCancelled and runs the handler, and
    // cancelled then stays true until the next run.
    if (cancelAtCheck > 0 && checks == cancelAtCheck && !isCancelled) {
        isCancelled = true;
        if (cancelHandler)
            cancelHandler();
    }
}

}  // namespace lodrix
