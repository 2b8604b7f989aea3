#include "core/features.h"
#include "recordingprompter.h"

#include <gtest/gtest.h>

using namespace lodrix;

// What an option nobody registered says is shown by the notice the windows
// install; the engine itself shows nothing.
TEST(Features, AnUnregisteredOptionSaysItIsNotAvailableThroughTheInstalledNotice)
{
    test::RecordingPrompter prompter;
    runFeature(QStringLiteral("NOREGISTRADA"));
    EXPECT_TRUE(prompter.messages.isEmpty());

    QStringList said;
    setFeatureNotice([&](const QString& text) { said << text; });
    runFeature(QStringLiteral("NOREGISTRADA"));
    setFeatureNotice({});
    EXPECT_EQ(said, QStringList{kNotAvailableYet});
    EXPECT_TRUE(prompter.messages.isEmpty());
}
