#pragma once
// A progress without a window that is never cancelled, for reports run in
// benchmarks.

#include "platform/progress.h"

namespace lodrix::bench {

class NoProgress : public Progress {
public:
    void setMaximum(qint64) override {}
    void setValue(qint64) override {}
    void setText(const QString&) override {}
    QString text() const override { return {}; }
    void processEvents() override {}
    bool cancelled() const override { return false; }
    void setCancelHandler(std::function<void()>) override {}
};

}  // namespace lodrix::bench
