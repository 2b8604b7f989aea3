/*
 * Tests the custom line-edit controls. It covers key remapping for edits with a button and for
 * date edits, and TMaskEdit's typing through its picture, focus colour and value round trips. It
 * also covers TEditBtn's button keys, TDateEdit's arrows, calendar and invalid-date refusal, and
 * showing the start of long titles. Focus is usually simulated by sending focus events directly,
 * which runs the controls' focus handlers without a shown, active window. Only the date-validation
 * test shows a real form, because it checks where the focus actually goes.
 */
#include "core/ui/tcontrols.h"
#include "recordingprompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTest>

#include <cctype>

using namespace lodrix;

namespace {

void giveFocus(QWidget* w)
{
    // Sending the event runs the widget's focus-in handling without moving the application's real
    // focus.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &in);
}

void takeFocus(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

}  // namespace

// In an edit with a button, F3 becomes F2 unless Ctrl is held, and Shift does not stop it. In a
// date edit, only an unmodified F2 becomes F4. F4 passes through unchanged in both.
TEST(ControlKeys, F3ActsAsF2InEditsWithAButtonAndF2AsF4InDateEdits)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        int editBtn, dateEdit;
    };
    const Case cases[] = {
        {Qt::Key_F3, Qt::NoModifier, Qt::Key_F2, Qt::Key_F3},
        {Qt::Key_F3, Qt::ShiftModifier, Qt::Key_F2, Qt::Key_F3},
        {Qt::Key_F3, Qt::ControlModifier, Qt::Key_F3, Qt::Key_F3},
        {Qt::Key_F2, Qt::NoModifier, Qt::Key_F2, Qt::Key_F4},
        {Qt::Key_F2, Qt::ControlModifier, Qt::Key_F2, Qt::Key_F2},
        {Qt::Key_F4, Qt::NoModifier, Qt::Key_F4, Qt::Key_F4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editBtnKey(c.key, c.modifiers), c.editBtn) << c.key << " " << int(c.modifiers);
        EXPECT_EQ(dateEditKey(c.key, c.modifiers), c.dateEdit) << c.key << " " << int(c.modifiers);
    }
}

TEST(TMaskEdit, TypingGoesThroughThePictureAndTheFocusColourShows)
{
    // The "@!" picture uppercases what is typed, so "ab1" becomes "AB1". While focused, the
    // background turns light yellow (255, 255, 192) and returns to its previous colour on focus
    // out.
    TMaskEdit edit(nullptr, QStringLiteral("@! XXXX"));
    const QColor normal = edit.palette().color(QPalette::Base);
    giveFocus(&edit);
    EXPECT_EQ(edit.palette().color(QPalette::Base), QColor(255, 255, 192));
    QTest::keyClicks(&edit, "ab1");
    EXPECT_EQ(edit.GetValue(), Value("AB1"));
    EXPECT_TRUE(edit.lChanged());
    takeFocus(&edit);
    EXPECT_EQ(edit.palette().color(QPalette::Base), normal);

    // A numeric picture shows thousands points and a decimal comma, padded on the left: 1234.5
    // shows as " 1.234,50".
    TMaskEdit amount(nullptr, QStringLiteral("@EZ ##,###.##"), Value::Type::Number);
    amount.SetValue(Value(1234.5));
    EXPECT_EQ(amount.text(), " 1.234,50");
    amount.setReadOnly(true);
    giveFocus(&amount);
    // In a read-only edit the typed digit changes nothing.
    QTest::keyClicks(&amount, "9");
    EXPECT_EQ(amount.GetValue(), Value(1234.5));
}

// The journal's amount cell: thousands points typed as the field shows
// them keep every digit; the keypad's point still starts the decimals; a
// digit past the integer places is refused with a beep and the digits
// already shown stay.
TEST(TMaskEdit, TypedAmountsKeepEveryDigitShown)
{
    struct CountingEdit : TMaskEdit {
        using TMaskEdit::TMaskEdit;
        int beeps = 0;
        // Overriding Beep lets each refused key be counted.
        void Beep() override { ++beeps; }
    };
    struct Case {
        const char* typed;
        bool keypad;
        double value;
        const char* shown;
        int beeps;
    };
    // The picture allows eight integer digits, so the ninth digit of "123456789" is refused with
    // one beep and the value stays 12345678. A comma or a keypad point starts the decimals, and a
    // third decimal ("12,345") is refused.
    const Case cases[] = {
        {"1.234.567,89", false, 1234567.89, " 1.234.567,89", 0},
        {"1234567,89", false, 1234567.89, " 1.234.567,89", 0},
        {"1234.5", true, 1234.5, "     1.234,50", 0},
        {"12.5", false, 12.5, "        12,50", 0},
        {"123456789", false, 12345678, "12.345.678,00", 1},
        {"12.345.678,9", false, 12345678.9, "12.345.678,90", 0},
        {"1.234.567.8", false, 1234567.8, " 1.234.567,80", 0},
        {"12,345", false, 12.34, "        12,34", 1},
        {"12,3.", false, 12.3, "        12,30", 1},
        {"1.2.3", false, 1.23, "         1,23", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from zero in a fresh control.
        CountingEdit edit(nullptr, QStringLiteral("@KEZ ##,###,###.##"), Value::Type::Number);
        edit.SetValue(Value(0.0));
        giveFocus(&edit);
        for (const char* k = c.typed; *k; ++k)
            QTest::keyClick(&edit, *k, c.keypad && !isdigit(*k) ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(edit.GetValue(), Value(c.value));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
        EXPECT_EQ(edit.beeps, c.beeps);
    }
}

// Ctrl+A selects the whole text and what is typed next replaces it, with
// or without the picture's clear-on-first-key.
TEST(TMaskEdit, TypingOverTheWholeSelectionReplacesIt)
{
    struct Case {
        const char* picture;
        const char* loaded;
        const char* typed;  // after Ctrl+A; "\b" is Backspace
        const char* value;
    };
    const Case cases[] = {
        {"@K 999", "005", "001", "001"},
        {"999", "123", "4", "4"},
        {"XXXXX", "abcde", "\b", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        // Every case uses a text control five characters wide.
        TMaskEdit edit(nullptr, QString::fromLatin1(c.picture), Value::Type::Text, 5);
        edit.SetValue(Value(QString::fromLatin1(c.loaded)));
        giveFocus(&edit);
        // End moves the caret away from the start first, so Ctrl+A has to select the whole text,
        // not just what lies after the caret.
        QTest::keyClick(&edit, Qt::Key_End);
        QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(edit.selectedText(), edit.text());
        for (const char* k = c.typed; *k; ++k) {
            if (*k == '\b')
                QTest::keyClick(&edit, Qt::Key_Backspace);
            else
                QTest::keyClick(&edit, *k);
        }
        // "001" typed over a selected "005" gives "001", not a concatenation. A Backspace over the
        // selected "abcde" leaves the value empty.
        EXPECT_EQ(edit.GetValue().toText().trimmed(), QString::fromLatin1(c.value));
    }
}

// A value written by the program with the line edit's own setText is the
// control's value: the focus shows it rather than the previous mask.
TEST(TMaskEdit, TextSetByCodeSurvivesTheFocus)
{
    struct Case {
        QString picture;
        Value::Type type;
        QString set;
        Value value;
    };
    const Case cases[] = {
        {{}, Value::Type::Text, "/home/ana/copias/Lodrix001.zip", Value("/home/ana/copias/Lodrix001.zip")},
        {"@! XXXXXX", Value::Type::Text, "abc", Value("ABC")},
        {"@EZ ##,###.##", Value::Type::Number, " 1.234,50", Value(1234.5)},
        {{}, Value::Type::Date, "15/12/2026", Value(QDate(2026, 12, 15))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set.toStdString());
        TMaskEdit edit(nullptr, c.picture, c.type);
        // A starting value that differs from the one set later shows that the focus does not bring
        // back the old mask.
        edit.SetValue(c.type == Value::Type::Number ? Value(7.0) : Value());
        // This is QLineEdit's own setText, bypassing SetValue.
        edit.setText(c.set);
        EXPECT_EQ(edit.GetValue(), c.value);
        giveFocus(&edit);
        EXPECT_EQ(edit.GetValue(), c.value);
        // After focus in, the shown text matches the mask's text, trimmed of padding.
        EXPECT_EQ(edit.text().trimmed(), edit.mask().text().trimmed());
        takeFocus(&edit);
        EXPECT_EQ(edit.GetValue(), c.value);
    }
}

TEST(TEditBtn, F2AndF3PressTheButtonButCtrlF3DoesNot)
{
    TEditBtn edit(nullptr, QStringLiteral("@K ##########"));
    QList<bool> presses;
    // Each press records whether F3 started it.
    edit.bAction = [&] { presses << edit.startedByF3(); };
    QTest::keyClick(&edit, Qt::Key_F2);
    QTest::keyClick(&edit, Qt::Key_F3);
    QTest::keyClick(&edit, Qt::Key_F3, Qt::ControlModifier);
    edit.oButton()->trigger();
    // F2 records false and F3 records true; Ctrl+F3 presses nothing; triggering the button
    // directly records false.
    EXPECT_EQ(presses, (QList<bool>{false, true, false}));
}

TEST(TDateEdit, ArrowsMoveTheDateAndF2OpensTheCalendar)
{
    TDateEdit edit;
    edit.SetDate(QDate(2024, 3, 31));
    // Up adds a day, so 31/03/2024 becomes 01/04/2024.
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.GetDate(), QDate(2024, 4, 1));
    // Ctrl+Down goes back 30 days, so 01/04/2024 becomes 02/03/2024.
    QTest::keyClick(&edit, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(edit.GetDate(), QDate(2024, 3, 2));
    QTest::keyClick(&edit, Qt::Key_F2);
    auto* calendar = edit.findChild<QCalendarWidget*>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    // F2 opens the calendar with the edit's current date selected.
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 2));
    // Emitting clicked stands for a user click and must set the edit's date.
    emit calendar->clicked(QDate(2024, 5, 6));
    EXPECT_EQ(edit.GetDate(), QDate(2024, 5, 6));
}

// A typed text that is no date keeps the focus and is said, with Tab and
// with Enter; a real date or an empty field goes on.
TEST(TDateEdit, ATextThatIsNoDateIsSaidAndKeepsTheFocus)
{
    test::RecordingPrompter prompts;
    QWidget form;
    auto* date = new TDateEdit(&form);
    auto* next = new QLineEdit(&form);
    next->move(0, 40);
    // The form is shown and made active because this test checks which widget really holds the
    // focus.
    form.show();
    QApplication::setActiveWindow(&form);
    date->setFocus();
    // The digits fill the date mask as "31/02/2026", which is no real date.
    QTest::keyClicks(date, "31022026");
    // Tab and Return each refuse to leave and each show the message once, which accounts for the
    // two messages expected after the loop.
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        QTest::keyClick(date, key);
        EXPECT_EQ(QApplication::focusWidget(), date);
    }
    EXPECT_EQ(prompts.messages, QStringList(2, QStringLiteral("La fecha 31/02/2026 no es válida.")));
    EXPECT_EQ(date->text(), "31/02/2026") << "the typed text stays to be mended";

    // Home and "28" overwrite the day, giving 28/02/2026, which lets Tab move on to the next
    // field.
    QTest::keyClick(date, Qt::Key_Home);
    QTest::keyClicks(date, "28");
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(date->GetDate(), QDate(2026, 2, 28));

    date->setFocus();
    // An empty date moves on with no message, so the count stays at 2.
    date->SetValue(Value(QDate()));
    QTest::keyClick(date, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next);
    EXPECT_EQ(prompts.messages.size(), 2);
}

// A title longer than its field shows its start, not the end where
// setting the text leaves the caret: in a read-only line and in a masked
// edit without the focus.
TEST(ShownTitles, ALongTitleShowsItsStart)
{
    const QString title = QStringLiteral("Bancos e instituciones de crédito c/c vista, euros");
    QLineEdit line;
    line.setReadOnly(true);
    // showTextStart is applied to the plain line edit; the masked edit needs no call to keep its
    // caret at the start.
    showTextStart(&line);
    TMaskEdit masked(nullptr, QStringLiteral("@K"), Value::Type::Text, 60);
    for (QLineEdit* edit : {&line, static_cast<QLineEdit*>(&masked)}) {
        // At 80 pixels wide, each edit is narrower than the title, so where the caret sits decides
        // which part is shown.
        edit->resize(80, edit->sizeHint().height());
        if (edit == &line)
            line.setText(title);
        else
            masked.SetValue(Value(title));
        EXPECT_EQ(edit->cursorPosition(), 0) << edit->metaObject()->className();
    }
    // showTextStart must also take Tab focus away from the line edit.
    EXPECT_FALSE(line.focusPolicy() & Qt::TabFocus) << "reached by Tab, it would select and show its end";
}
