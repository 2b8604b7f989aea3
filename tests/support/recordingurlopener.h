#pragma once
// A URL opener for tests: records the addresses instead of opening them.
// Installed for its lifetime.

#include "platform/urlopener.h"

#include <QList>
#include <QUrl>

namespace lodrix::test {

class RecordingUrlOpener : public UrlOpener {
public:
    RecordingUrlOpener() { setUrlOpener(this); }
    ~RecordingUrlOpener() override { setUrlOpener(nullptr); }
    bool openUrl(const QUrl& url) override
    {
        opened << url;
        return true;
    }
    QList<QUrl> opened;
};

}  // namespace lodrix::test
