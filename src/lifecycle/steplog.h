#pragma once
// The progress text of the wizard's copy and adaptation: a title per step,
// then "  Hecho." or, when the step failed, a failure mark.

#include <QString>
#include <functional>

namespace lodrix {

class StepLog {
public:
    // Called with the whole text after every change.
    explicit StepLog(std::function<void(const QString&)> changed = {}) : changed_(std::move(changed)) {}

    void begin(const QString& title);
    void end(bool succeeded);
    void append(const QString& text);
    const QString& text() const { return text_; }

    static const QString kDone;
    static const QString kFailed;

private:
    QString text_;
    std::function<void(const QString&)> changed_;
};

}  // namespace lodrix
