/*
 * Tests the frame that a TForm draws itself, and the dialog behaviour of TForm, using gtest with
 * Qt widgets. The pure pieces are checked with tables of cases: which forms get their own frame,
 * the frame measures, hit testing, caption button presses, monitor placement and image scaling.
 * Real TForm windows are then shown and driven with QTest mouse and key events. Each of these
 * waits until its window is exposed before sending events. ScaleGuard and HelpRecorder change
 * process-wide state, the display scale and the help viewer, and undo it on destruction, so each
 * must live for the whole test that uses it.
 */
#include "core/ui/displayscale.h"
#include "core/formframe.h"
#include "core/ui/help.h"
#include "core/pictures.h"
#include "core/ui/tbtnbmp.h"
#include "core/ui/tform.h"
#include "recordingprompter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace lodrix;

namespace {

// Keeps the display scale of one test.
class ScaleGuard {
public:
    // Sets the global display scale for everything built while the guard lives.
    explicit ScaleGuard(int scale) { setDisplayScale(scale); }
    // Puts the scale back to 100, which the tests without a guard assume, for example a default
    // dialog of 308x259.
    ~ScaleGuard() { setDisplayScale(100); }
};

// Records every request to open help.
struct HelpRecorder {
    HelpRecorder()
    {
        // The lambda captures this, so the recorder must outlive every help request made in the
        // test.
        setHelpViewer([this](const QString& file, const QString& topic, const QString& title) {
            // Joins file, topic and title with "|" so that one string comparison checks all three
            // parts.
            calls << file + "|" + topic + "|" + title;
        });
    }
    // An empty viewer is the state the last test relies on: with no viewer, F1 shows a message
    // instead.
    ~HelpRecorder() { setHelpViewer({}); }
    QStringList calls;
};

}  // namespace

// Each row gives the border, the error-form flag, the minimize and maximize boxes, and the
// expected answer. The streamed values identify a failing row.
TEST(FormFrame, WhichFormsGetTheOwnFrame)
{
    struct Case {
        FormBorder border;
        bool errorForm, minBox, maxBox, expected;
    };
    const Case cases[] = {
        {FormBorder::Sizeable, false, true, true, false},  // an ordinary main window
        {FormBorder::Dialog, true, true, false, false},    // the error window with a box
        {FormBorder::Dialog, true, false, false, true},
        {FormBorder::Dialog, false, true, true, true},
        {FormBorder::Sizeable, false, false, false, true},
        {FormBorder::Single, false, false, true, false},
    };
    // A Sizeable border with both boxes gets no own frame, but a Sizeable border with no boxes
    // does. Dialog borders qualify unless the form is an error form with a minimize box.
    for (const Case& c : cases)
        EXPECT_EQ(qualifiesForOwnFrame(c.border, c.errorForm, c.minBox, c.maxBox), c.expected)
            << int(c.border) << c.errorForm << c.minBox << c.maxBox;
}

TEST(FormFrame, MeasuresFollowTheScale)
{
    // At scale 100 with no sizeable border, the side and bottom margins are 4 and the top margin
    // equals the icon height of 55.
    const FrameMetrics normal = FrameMetrics::forScale(100, false);
    EXPECT_EQ(normal.captionHeight, 30);
    EXPECT_EQ(normal.iconHeight, 55);
    EXPECT_EQ(normal.clientMargins(), QMargins(4, 55, 4, 4));
    // A sizeable frame at 125 has thicker side and bottom margins, 8 instead of 4. Its caption and
    // icon heights grow to 38 and 73.
    const FrameMetrics large = FrameMetrics::forScale(125, true);
    EXPECT_EQ(large.captionHeight, 38);
    EXPECT_EQ(large.iconHeight, 73);
    EXPECT_EQ(large.clientMargins(), QMargins(8, 73, 8, 8));
    // With the third argument set to true, the top margin drops from 55 to 35.
    EXPECT_EQ(FrameMetrics::forScale(100, false, true).clientMargins().top(), 35);
}

// The cases walk across a 400x300 frame. x=390 is the close button and x=360 the help button, but
// x=375 (width-25) and x=352 (width-48) fall between the two buttons, on the caption. The buttons
// only count for 2 < y < 24, and y=31 is already client area.
TEST(FormFrame, HitTestOfAFrame400By300)
{
    struct Case {
        int x, y;
        bool sizeable, closeBox;
        FrameHit expected;
    };
    const Case cases[] = {
        {20, 10, false, true, htSysMenu},         {32, 30, false, true, htSysMenu},
        {200, 10, false, true, htCaption},        {390, 10, false, true, htCloseButton},
        {390, 10, false, false, htCaption},       {375, 10, false, true, htCaption},  // x = width - 25
        {360, 10, false, true, htHelpButton},     {352, 10, false, true, htCaption},  // x = width - 48
        {390, 2, false, true, htCaption},         {390, 24, false, true, htCaption},  // outside 2 < y < 24
        {398, 10, false, true, htCaption},        {200, 31, false, true, htClient},
        {5, 100, false, true, htClient},          {5, 100, true, true, htLeft},
        {395, 100, true, true, htRight},          {200, 295, true, true, htBottom},
        {5, 295, true, true, htBottomLeft},       {395, 295, true, true, htBottomRight},
        {200, 100, true, true, htClient},
    };
    // The same points are tested against a plain frame and a sizeable frame. The edge and corner
    // hits such as htLeft and htBottomRight appear only in the sizeable frame; in the plain frame
    // x=5 is client.
    const FrameMetrics plain = FrameMetrics::forScale(100, false);
    const FrameMetrics sizeable = FrameMetrics::forScale(100, true);
    for (const Case& c : cases)
        EXPECT_EQ((c.sizeable ? sizeable : plain).hitTest(c.x, c.y, 400, 300, c.closeBox), c.expected)
            << c.x << "," << c.y;
}

// hover returns true only when the hot state changes, so a second hover over the close button
// returns false.
TEST(FormFrame, CaptionButtonsActOnlyOnAReleaseOverThePressedButton)
{
    FrameButtons b;
    EXPECT_TRUE(b.hover(htCloseButton));
    EXPECT_TRUE(b.lCloseHot);
    EXPECT_FALSE(b.hover(htCloseButton));
    b.press(htCloseButton);
    EXPECT_TRUE(b.lClosing);
    b.hover(htCaption);
    // The press armed close, but the mouse moved off and was released elsewhere. The release
    // yields no action and clears all four flags.
    EXPECT_EQ(b.release(htClient), FrameAction::None);  // moved off and released elsewhere
    EXPECT_FALSE(b.lClosing || b.lCloseHot || b.lHelping || b.lHelpHot);

    b.press(htCloseButton);
    EXPECT_EQ(b.release(htCloseButton), FrameAction::Close);
    b.press(htHelpButton);
    // A release only acts over the same button that was pressed, so help pressed and close
    // released gives nothing.
    EXPECT_EQ(b.release(htCloseButton), FrameAction::None);
    b.press(htHelpButton);
    EXPECT_EQ(b.release(htHelpButton), FrameAction::Help);
    // With lHelpIcon off, the help button gives no action even on a correct press and release.
    b.lHelpIcon = false;
    b.press(htHelpButton);
    EXPECT_EQ(b.release(htHelpButton), FrameAction::None);
    // Unlike the buttons, the system menu acts on the press itself.
    EXPECT_EQ(b.press(htSysMenu), FrameAction::SystemMenu);
}

// Traced cases. With the third argument true, the position is taken relative to the monitor, so
// x=100 on a monitor starting at 1920 becomes 2020. Otherwise a form reaching 1500 across and 1200
// down is pulled back to 1280-400=880 and 1000-300=700.
TEST(FormFrame, PlacementKeepsTheFormInsideItsMonitor)
{
    const QRect second(1920, 0, 1280, 1000);
    // A position given on the parent's second monitor moves onto it.
    EXPECT_EQ(placeOnMonitor(QRect(100, 50, 400, 300), second, true), QPoint(2020, 50));
    // Sticking out right and below: moved left and up.
    EXPECT_EQ(placeOnMonitor(QRect(1100, 900, 400, 300), QRect(0, 0, 1280, 1000), false), QPoint(880, 700));
    // Taller than the area: the top stays at the area's top.
    EXPECT_EQ(placeOnMonitor(QRect(10, 10, 400, 1200), QRect(0, 40, 1280, 1000), false), QPoint(10, 40));
}

// From the table: 16 stays 16 until 150 and becomes 24 there, and 32 at 200. 24 becomes 32 from
// 125 and 48 at 175. 32 becomes 48 at 150. A size of 20 stays 20 even at 200.
TEST(ScaleImageSize, SizesAtEachScale)
{
    struct Case {
        int size, scale, expected;
    };
    const Case cases[] = {
        {16, 100, 16}, {24, 100, 24}, {32, 100, 32}, {16, 149, 16}, {16, 150, 24}, {16, 200, 32},
        {24, 124, 24}, {24, 125, 32}, {24, 150, 32}, {24, 175, 48}, {32, 150, 48}, {20, 200, 20},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SCALEIMAGESIZE(c.size, c.scale), c.expected) << c.size << " at " << c.scale;
}

// At 150 the default icon size of 16 becomes 24. An explicit 24x32 is scaled one dimension at a
// time, to 32x48, matching the SCALEIMAGESIZE table.
TEST(TBtnBmp, PictureSizeFollowsTheScale)
{
    ScaleGuard scale(150);
    TBtnBmp button;
    button.SetBitmaps(pictureIcon("XA_BMP_OK"));
    EXPECT_EQ(button.iconSize(), QSize(24, 24));
    button.SetBitmaps(pictureIcon("XA_BMP_OK"), QSize(24, 32));
    EXPECT_EQ(button.iconSize(), QSize(32, 48));
}

// A default TForm draws its own frame. Its size is the client plus the frame margins: 300+4+4 =
// 308 wide and 200+55+4 = 259 high.
TEST(TForm, DialogsDrawTheirOwnFrameAroundTheClientArea)
{
    TForm dialog;
    dialog.SetClientSize(300, 200);
    EXPECT_TRUE(dialog.lSpecial());
    EXPECT_FALSE(dialog.lSizeable());
    EXPECT_EQ(dialog.size(), QSize(308, 259));
    EXPECT_EQ(dialog.client()->geometry(), QRect(4, 55, 300, 200));

    // A sizeable window with both boxes keeps the native frame. Its client sits at the origin, and
    // even the close-button spot of a dialog hits the client.
    TForm window(nullptr, FormStyle{FormBorder::Sizeable, true, true});
    window.SetClientSize(300, 200);
    EXPECT_FALSE(window.lSpecial());
    EXPECT_EQ(window.client()->geometry(), QRect(0, 0, 300, 200));
    EXPECT_EQ(window.hitTest(QPoint(390, 10)), htClient);
}

// At 150 the client of 200x100 becomes 300x150, while the side and bottom margins stay 4. The
// height becomes 150 + 73 + 4.
TEST(TForm, ClientSizeIsScaled)
{
    ScaleGuard scale(150);
    TForm dialog;
    dialog.SetClientSize(200, 100);
    EXPECT_EQ(dialog.nCaptionHeight(), 38);
    EXPECT_EQ(dialog.client()->size(), QSize(300, 150));
    EXPECT_EQ(dialog.size(), QSize(308, 150 + 73 + 4));
}

TEST(TForm, TheNativeFrameIsUsedWhenFramelessWindowsAreUnavailable)
{
    // The flag is static and is restored right after construction so that later tests get the own
    // frame again. The dialog keeps the native frame, so the choice is fixed when the form is
    // built.
    TForm::setOwnFrameAvailable(false);
    TForm dialog;
    TForm::setOwnFrameAvailable(true);
    EXPECT_FALSE(dialog.lSpecial());
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST(TForm, TheCloseButtonClosesOnlyWhenReleasedOverIt)
{
    TForm dialog;
    dialog.SetClientSize(300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // A point 12 pixels in from the right edge and 12 down lies on the close button.
    const QPoint close(dialog.width() - 12, 12);
    QTest::mousePress(&dialog, Qt::LeftButton, {}, close);
    // Released away from the button, so the dialog must stay open.
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, QPoint(150, 150));
    // Lets any queued close take effect before visibility is checked.
    QApplication::processEvents();
    EXPECT_TRUE(dialog.isVisible());
    QTest::mousePress(&dialog, Qt::LeftButton, {}, close);
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, close);
    QApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(TForm, HelpOpensAtTheFormsTopicOrAtTheNearestControlTopic)
{
    HelpRecorder help;
    TForm dialog;
    dialog.setWindowTitle("Subcuentas");
    dialog.SetClientSize(300, 200);
    auto* box = new QGroupBox(dialog.client());
    auto* edit = new QLineEdit(box);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // A point 36 pixels in from the right edge lies on the help button.
    const QPoint helpButton(dialog.width() - 36, 12);
    // Before any topic is set, the help button asks for the "home" topic with the window title.
    QTest::mousePress(&dialog, Qt::LeftButton, {}, helpButton);
    QTest::mouseRelease(&dialog, Qt::LeftButton, {}, helpButton);
    dialog.SetHelpTopic("subcuentas");
    dialog.WMHelp();

    // F1 in a control asks for the form's topic with an empty title.
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_F1);
    // Once the group box has a topic, F1 in the edit inside it uses that nearer topic instead of
    // the form's.
    setHelpTopic(box, "datos");
    QTest::keyClick(edit, Qt::Key_F1);
    EXPECT_EQ(help.calls, (QStringList{"Lodrix.xhlp|home|Subcuentas", "Lodrix.xhlp|subcuentas|Subcuentas",
                                       "Lodrix.xhlp|subcuentas|", "Lodrix.xhlp|datos|"}));
}

// No SetClientSize call is made here, so the client takes the layout's size hint.
TEST(TForm, AFormWithoutASizeFitsItsContentCentredOnItsParent)
{
    QWidget parent;
    parent.setGeometry(200, 150, 900, 700);
    parent.show();
    TForm dialog(&parent);
    dialog.setWindowTitle("Crear empresa");
    auto* form = new QFormLayout(dialog.client());
    form->addRow("Nombre", new QLineEdit(dialog.client()));
    form->addRow(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.client()));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QSize content = form->totalSizeHint();
    EXPECT_GE(dialog.client()->width(), content.width());
    EXPECT_EQ(dialog.client()->height(), content.height());
    EXPECT_GT(dialog.width(), 200);
    // Centred within a total error of 4 pixels, measured as a Manhattan distance between the two
    // frame centres.
    const QPoint offset = dialog.frameGeometry().center() - parent.frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), 4) << "centred on the parent: " << dialog.frameGeometry().x() << ","
                                           << dialog.frameGeometry().y() << " " << dialog.width() << "x"
                                           << dialog.height() << " parent " << parent.frameGeometry().x() << ","
                                           << parent.frameGeometry().y();
}

// Enter moves on like Tab; only a focused button takes it.
TEST(TForm, EnterMovesToTheNextControlAndOnlyAButtonAcceptsWithIt)
{
    TForm dialog;
    auto* form = new QFormLayout(dialog.client());
    auto* title = new QLineEdit(dialog.client());
    auto* name = new QLineEdit(dialog.client());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.client());
    form->addRow("Titulo", title);
    form->addRow("Nombre", name);
    form->addRow(buttons);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Makes the dialog the active window so that focus changes and key events take effect.
    QApplication::setActiveWindow(&dialog);
    title->setFocus();
    QTest::keyClicks(title, "Bancos");
    // Return in a line edit moves focus to the next field instead of pressing the default OK
    // button.
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), name);
    // Keypad Enter behaves the same and lands on the OK button.
    QTest::keyClick(name, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), buttons->button(QDialogButtonBox::Ok));
    // Only now, with the button itself focused, does Return accept.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// An option button or a check box is no push button: Enter on it moves on
// and never presses the form's default button.
TEST(TForm, EnterOnAnOptionButtonOrCheckBoxMovesOnAndAcceptsNothing)
{
    // The same steps run once with a radio button and once with a check box.
    for (const bool radio : {true, false}) {
        SCOPED_TRACE(radio ? "radio button" : "check box");
        TForm dialog;
        auto* form = new QFormLayout(dialog.client());
        QAbstractButton* option = radio ? static_cast<QAbstractButton*>(new QRadioButton("Debe", dialog.client()))
                                        : new QCheckBox("Obsoleta", dialog.client());
        auto* next = new QLineEdit(dialog.client());
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.client());
        form->addRow(option);
        form->addRow("Nombre", next);
        form->addRow(buttons);
        buttons->button(QDialogButtonBox::Ok)->setDefault(true);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QApplication::setActiveWindow(&dialog);
        option->setFocus();
        // Records the check state so the test can confirm that Return did not toggle it.
        const bool checked = option->isChecked();
        QTest::keyClick(option, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(QApplication::focusWidget(), next);
        EXPECT_EQ(option->isChecked(), checked);
    }
}

// In a list Enter (either key) chooses the row: it presses the form's
// default button, once; with the default button grey it moves on.
TEST(TForm, EnterInAListPressesTheDefaultButton)
{
    // Each case gives the key, its modifiers, and whether the default button is enabled.
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool okEnabled;
    };
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, true},
        {Qt::Key_Enter, Qt::KeypadModifier, true},
        {Qt::Key_Return, Qt::NoModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key == Qt::Key_Return ? "Return" : "keypad Enter");
        TForm dialog;
        auto* form = new QFormLayout(dialog.client());
        auto* list = new QListWidget(dialog.client());
        list->addItems({"001 - Uno", "002 - Dos"});
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog.client());
        form->addRow(list);
        form->addRow(buttons);
        QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
        ok->setDefault(true);
        ok->setEnabled(c.okEnabled);
        int pressed = 0;
        // Counts clicks so the test can tell that Enter pressed the button exactly once.
        QObject::connect(ok, &QPushButton::clicked, &dialog, [&pressed] { ++pressed; });
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        QApplication::setActiveWindow(&dialog);
        list->setFocus();
        // Selects the second row, which Enter must leave selected.
        list->setCurrentRow(1);
        QTest::keyClick(list, c.key, c.modifiers);
        EXPECT_EQ(pressed, c.okEnabled ? 1 : 0);
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.okEnabled);
        EXPECT_EQ(list->currentRow(), 1);
        if (!c.okEnabled) {
            // With OK disabled, Enter moves focus on instead of accepting.
            EXPECT_NE(QApplication::focusWidget(), list);
        }
    }
}

TEST(TForm, HelpWithoutAViewerSaysItIsNotAvailable)
{
    // Records the prompts shown while it lives. No HelpRecorder exists here, so no help viewer is
    // set.
    test::RecordingPrompter prompts;
    TForm dialog;
    dialog.SetClientSize(300, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_EQ(prompts.messages, QStringList{QStringLiteral("Esta opción todavía no está disponible.")});
}
