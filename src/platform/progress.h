#pragma once
// The progress window with its cancel button, in which listings, imports and
// the verification run. The long task runs on the GUI thread and hands
// control to the event loop at its periodic checks (step), which keeps the
// window responsive and is where it learns of a cancel. The task sees only
// the Progress interface, so it runs the same under the real window and
// under a test runner.

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>

namespace lodrix {

class Progress {
public:
    virtual ~Progress() = default;

    virtual void setMaximum(qint64 maximum) = 0;
    virtual void setValue(qint64 value) = 0;
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
    // Hands control to the event loop (repaints, the cancel button).
    virtual void processEvents() = 0;
    // True once "Cancelar" closed the window; the task then stops.
    virtual bool cancelled() const = 0;
    // Called when the user cancels, for instance to interrupt a running
    // database statement.
    virtual void setCancelHandler(std::function<void()> handler) = 0;

    // The periodic check: the bar moves to the value, the window stays
    // responsive; false when the task must stop.
    bool step(qint64 value)
    {
        setValue(value);
        processEvents();
        return !cancelled();
    }
};

using ProgressAction = std::function<void(Progress&)>;

class ProgressRunner {
public:
    virtual ~ProgressRunner() = default;
    // Shows the window, runs the action once, closes the window. An error
    // thrown by the action ends it silently.
    virtual void run(const QString& caption, const QString& text, const ProgressAction& action) = 0;
};

// The runner in use: the one a test installed, else the standard one (the
// modal window, once the program's windows installed it), else a runner
// without a window.
ProgressRunner& progressRunner();
// Installs a runner (not owned); nullptr restores the standard one.
void setProgressRunner(ProgressRunner* runner);
// The runner used when none is installed (not owned).
void setStandardProgressRunner(ProgressRunner* runner);

// A runner for tests: no window; records what the action showed and cancels
// at the given periodic check (0: never).
class TestProgressRunner : public ProgressRunner, public Progress {
public:
    TestProgressRunner() { setProgressRunner(this); }
    ~TestProgressRunner() override { setProgressRunner(nullptr); }

    void run(const QString& caption, const QString& text, const ProgressAction& action) override;

    void setMaximum(qint64 value) override { maximum = value; }
    void setValue(qint64 value) override { values << value; }
    void setText(const QString& text) override { texts << text; }
    QString text() const override { return texts.isEmpty() ? QString() : texts.last(); }
    void processEvents() override;
    bool cancelled() const override { return isCancelled; }
    void setCancelHandler(std::function<void()> handler) override { cancelHandler = std::move(handler); }

    int cancelAtCheck = 0;  // cancel when processEvents is called for the n-th time
    QStringList captions;   // one per run
    QStringList texts;      // the initial text of each run, then every change
    qint64 maximum = 0;
    QList<qint64> values;
    int checks = 0;
    int runs = 0;
    bool isCancelled = false;
    bool actionFailed = false;  // the last action ended by an error
    std::function<void()> cancelHandler;
};

}  // namespace lodrix
