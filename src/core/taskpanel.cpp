/*
 * Keeps one process-wide panel pointer: null until setTaskPanel stores one, which taskPanel then
 * returns.
 */
#include "core/taskpanel.h"

namespace lodrix {

namespace {
TaskPanel*& installed()
{
    static TaskPanel* panel = nullptr;
    return panel;
}
}  // namespace

TaskPanel* taskPanel()
{
    return installed();
}

void setTaskPanel(TaskPanel* panel)
{
    installed() = panel;
}

}  // namespace lodrix
