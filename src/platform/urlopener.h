#pragma once
// Opening an address with the desktop's program for it (the browser, the
// mail program). Only http, https and mailto addresses are ever opened.
// Tests install their own opener.

#include <QUrl>

namespace lodrix {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // True when the desktop took the address.
    virtual bool openUrl(const QUrl& url) = 0;
    // A document the program itself has just written (a spreadsheet
    // listing), opened with the desktop's program for its type. Never for
    // a name that comes from outside. True when the desktop took it.
    virtual bool openDocument(const QString& fileName) { return openUrl(QUrl::fromLocalFile(fileName)); }
};

// Whether an address may be opened at all: http, https or mailto.
bool isOpenableUrl(const QUrl& url);

// The opener in use: the desktop's unless a test installed its own.
UrlOpener& urlOpener();
// Installs an opener (not owned); nullptr restores the desktop's.
void setUrlOpener(UrlOpener* opener);

}  // namespace lodrix
