/*
 * Tests the question-and-answer loop of runAsking and how showOutcome displays an Outcome.
 * BoxRecorder is installed as the prompter for its lifetime and records every box in the order
 * shown. runAsking calls the engine again after each answer, handing it all the answers gathered
 * so far.
 */
#include "platform/outcome.h"
#include "platform/prompter.h"

#include <gtest/gtest.h>

#include <QList>

namespace lodrix {
namespace {

// Records what the windows' side shows: the box, the text, the default.
class BoxRecorder : public Prompter {
public:
    // Installed on construction and removed on destruction, so no later test reaches a destroyed
    // recorder.
    BoxRecorder() { setPrompter(this); }
    ~BoxRecorder() override { setPrompter(nullptr); }

    void message(MsgKind kind, const QString& text, const QString&) override { shown << Shown{kind, text, false}; }
    bool ask(const QString& text, const QString&, bool defaultYes) override
    {
        shown << Shown{MsgKind::Question, text, defaultYes};
        // Queued answers are used in order; once they run out, every further question is answered
        // yes.
        return answers.isEmpty() || answers.takeFirst();
    }
    int choose(MsgKind, const QString&, const QString&, const QStringList&, int defaultButton) override
    {
        // Picks the default button and records nothing.
        return defaultButton;
    }

    struct Shown {
        MsgKind kind;
        QString text;
        bool defaultYes;
        bool operator==(const Shown&) const = default;
    };
    QList<Shown> shown;
    QList<bool> answers;
};

TEST(Outcome, EachQuestionIsAskedOnceAndTheEngineCalledAgainWithEveryAnswer)
{
    BoxRecorder boxes;
    // The first question gets yes and the second gets no.
    boxes.answers = {true, false};
    const QString same = QStringLiteral("¿Desea eliminar también el efecto?");
    QList<QList<std::optional<bool>>> seen;
    // First call: both keys are unanswered, so it asks about key 1 with yes as the default. Second
    // call: 1 is true, so it asks about key 2 with no as the default. Third call: both are
    // answered, so it returns done, whose text is shown as an Info box.
    const Outcome last = runAsking([&](const Answers& answers) {
        seen << QList<std::optional<bool>>{answers.of(QStringLiteral("1")), answers.of(QStringLiteral("2"))};
        // The same text asked about two things, under two keys.
        for (const QString& key : {QStringLiteral("1"), QStringLiteral("2")})
            if (!answers.of(key))
                return Outcome::confirm(same, key == u"1", key);
        return Outcome::done(QStringLiteral("Hecho."));
    });
    EXPECT_TRUE(last.isDone());
    EXPECT_EQ(seen, (QList<QList<std::optional<bool>>>{
                        {std::nullopt, std::nullopt}, {true, std::nullopt}, {true, false}}));
    // The identical text is asked twice because answers are kept per key, not per text.
    EXPECT_EQ(boxes.shown, (QList<BoxRecorder::Shown>{{MsgKind::Question, same, true},
                                                      {MsgKind::Question, same, false},
                                                      {MsgKind::Info, QStringLiteral("Hecho."), false}}));
}

TEST(Outcome, ARefusalShowsItsTextInItsBoxAndASilentOneShowsNothing)
{
    BoxRecorder boxes;
    // A refusal returns false and shows its text in the kind of box it was given; without text it
    // shows nothing. done() and a default Outcome return true and show nothing.
    EXPECT_FALSE(showOutcome(Outcome::refused(QStringLiteral("No."), MsgKind::Alert)));
    EXPECT_FALSE(showOutcome(Outcome::refused()));
    EXPECT_TRUE(showOutcome(Outcome::done()));
    EXPECT_TRUE(showOutcome(Outcome()));
    EXPECT_EQ(boxes.shown, (QList<BoxRecorder::Shown>{{MsgKind::Alert, QStringLiteral("No."), false}}));
}

}  // namespace
}  // namespace lodrix
