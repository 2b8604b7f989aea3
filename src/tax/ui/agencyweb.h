#pragma once
// What the tabs that show the tax agency's web pages share.

#include "core/features.h"

#include <QList>
#include <QString>

class QWidget;

namespace lodrix {

class TEMPRESA;
class TFormFolder;

// A strip with `notice` and a close button on the tab's page, and below it
// the web view; none when the build has no web engine.
QWidget* addAgencyWebView(TFormFolder& form, const QString& notice);

// The windows the agency's pages are used beside.
QList<TaskItem> agencyRelatedTasks(TEMPRESA* company);

// `text` as a JSON string literal, so no character of it can act as script.
QString scriptString(const QString& text);

}  // namespace lodrix
