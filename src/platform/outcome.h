#pragma once
// An engine's answer to the window that called it: done (perhaps with a note
// to show), refused with the text the window shows, or a question the window
// asks before it calls again with the answers given so far. Engines open no
// message box: they ask before their write transaction by returning the
// question, so the answers reach them as arguments. Windows show outcomes
// through the prompter (showOutcome, runAsking in platform/prompter.h).

#include <QHash>
#include <QString>

#include <optional>

namespace lodrix {

// The box a text is shown in.
enum class MsgKind { Info, Alert, Stop, Question };

// The user's answers to an engine's questions, by the question's key (its
// text unless the same text is asked about several things).
class Answers {
public:
    std::optional<bool> of(const QString& key) const
    {
        const auto it = given_.constFind(key);
        return it == given_.constEnd() ? std::nullopt : std::optional<bool>(*it);
    }
    void give(const QString& key, bool yes) { given_.insert(key, yes); }
    bool isEmpty() const { return given_.isEmpty(); }

private:
    QHash<QString, bool> given_;
};

class Outcome {
public:
    enum class Kind { Done, Refused, Confirm };

    Outcome() = default;   // done, with nothing to show

    // A note, when given, is shown once the work is done.
    static Outcome done(const QString& note = {}, MsgKind box = MsgKind::Info)
    {
        return Outcome(Kind::Done, note, box, false);
    }
    // An empty text refuses silently (the user already said no).
    static Outcome refused(const QString& text = {}, MsgKind box = MsgKind::Stop)
    {
        return Outcome(Kind::Refused, text, box, false);
    }
    // defaultYes says which button has the focus; the answer is given
    // under the key, the question itself when none is given.
    static Outcome confirm(const QString& question, bool defaultYes, const QString& key = {})
    {
        Outcome outcome(Kind::Confirm, question, MsgKind::Question, defaultYes);
        outcome.key_ = key.isEmpty() ? question : key;
        return outcome;
    }

    Kind kind() const { return kind_; }
    bool isDone() const { return kind_ == Kind::Done; }
    bool isRefused() const { return kind_ == Kind::Refused; }
    bool asks() const { return kind_ == Kind::Confirm; }
    const QString& text() const { return text_; }
    const QString& key() const { return key_; }
    MsgKind box() const { return box_; }
    bool defaultYes() const { return defaultYes_; }

private:
    Outcome(Kind kind, const QString& text, MsgKind box, bool defaultYes)
        : kind_(kind), text_(text), box_(box), defaultYes_(defaultYes)
    {
    }
    Kind kind_ = Kind::Done;
    QString text_;
    QString key_;
    MsgKind box_ = MsgKind::Info;
    bool defaultYes_ = false;
};

// What stands in the way of going on until the question is answered "Sí":
// the question itself while unanswered, a silent refusal after "No";
// nothing once the answer is yes.
inline std::optional<Outcome> untilYes(const Answers& answers, const QString& question, bool defaultYes)
{
    const std::optional<bool> yes = answers.of(question);
    if (!yes)
        return Outcome::confirm(question, defaultYes);
    if (!*yes)
        return Outcome::refused();
    return std::nullopt;
}

}  // namespace lodrix
