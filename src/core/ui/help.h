#pragma once
// Help: the topic each window or control carries, and the one place that
// opens the help file at a topic. The help viewer installs itself here;
// until then opening help does nothing.

#include <QString>
#include <functional>

class QWidget;

namespace lodrix {

// The program's help file.
inline const QString kHelpFile = QStringLiteral("Lodrix.xhlp");
// The topic shown when nothing more specific is known.
inline const QString kHomeTopic = QStringLiteral("home");

// Opens the help file at a topic; the title names the viewer's window
// (empty: the viewer's own).
void openHelp(const QString& topic, const QString& title = {});
// Installs what opens help (file, topic, title); an empty function
// restores the default, which does nothing.
using HelpViewer = std::function<void(const QString& file, const QString& topic, const QString& title)>;
void setHelpViewer(HelpViewer viewer);

void setHelpTopic(QWidget* widget, const QString& topic);
QString helpTopic(const QWidget* widget);
// The topic of the widget or of its nearest parent that has one, else "home".
QString nearestHelpTopic(const QWidget* widget);

}  // namespace lodrix
