/*
 * Keeps one help viewer for the whole process and stores each widget's help topic as a dynamic
 * property, which nearestHelpTopic reads while walking up the parent chain.
 */
#include "core/ui/help.h"

#include <QVariant>
#include <QWidget>

namespace lodrix {

namespace {

const char* const kTopicProperty = "lodrixHelpTopic";

HelpViewer& viewer()
{
    // A function-local static is built on first use, and it stays an empty function until
    // setHelpViewer assigns one.
    static HelpViewer v;
    return v;
}

}  // namespace

void openHelp(const QString& topic, const QString& title)
{
    if (viewer())
        viewer()(kHelpFile, topic.isEmpty() ? kHomeTopic : topic, title);
}

void setHelpViewer(HelpViewer v)
{
    viewer() = std::move(v);
}

void setHelpTopic(QWidget* widget, const QString& topic)
{
    widget->setProperty(kTopicProperty, topic);
}

QString helpTopic(const QWidget* widget)
{
    return widget ? widget->property(kTopicProperty).toString() : QString();
}

QString nearestHelpTopic(const QWidget* widget)
{
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QString topic = helpTopic(w);
        // A topic made only of blanks counts as none, so the search goes on to the parent.
        if (!topic.trimmed().isEmpty())
            return topic;
    }
    return kHomeTopic;
}

}  // namespace lodrix
