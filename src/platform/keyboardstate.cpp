/*
 * Reports the modifier keys held now: a test's installed function when one is set, otherwise the
 * running GUI application's live query, otherwise none.
 */
#include "platform/keyboardstate.h"

#include <QGuiApplication>

namespace lodrix {

namespace {
std::function<Qt::KeyboardModifiers()>& testProbe()
{
    static std::function<Qt::KeyboardModifiers()> probe;
    return probe;
}
}  // namespace

Qt::KeyboardModifiers heldModifiers()
{
    if (testProbe())
        return testProbe()();
    // Without a QGuiApplication, such as in a console test program, there is no keyboard to query.
    if (!qGuiApp)
        return Qt::NoModifier;
    return QGuiApplication::queryKeyboardModifiers();
}

void setKeyboardStateForTesting(std::function<Qt::KeyboardModifiers()> probe)
{
    testProbe() = std::move(probe);
}

}  // namespace lodrix
