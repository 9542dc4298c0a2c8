// The plain on-screen keyboards: the buffer call, shift and caps, delete, the numeric pad's size, the
// search strip, the date pad with its hour and minute, borrowing a target and the key layout.
#include "KeysTestSupport.h"
#include "TestDoubleClick.h"

#include "VexlActiveControls.h"
#include "VexlPanels.h"
#include "ViewOptions.h"

#include <QCalendarWidget>
#include <QDateEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <cmath>

namespace {

// Drives the modal keyboards of TFrmAlphaKeys the way a user would and checks what they hand back.
// A test that opens a keyboard first queues a step with whenShown, then makes the blocking call;
// the call's event loop runs the step, which presses keys and must end with one that closes the
// form, or the call never returns. The arguments of Execute decide which form opens, and the step
// reaches it through a global pointer such as AlphaKeysForm or NumPadKeysForm. What is seen while
// the form is open goes into locals captured by reference and is mostly compared after the call.
QRect screen() { return QGuiApplication::primaryScreen()->geometry(); }

} // namespace

TEST_F(KeysTest, BufferCallReturnsTypedTextOnEnterAndKeepsTextOnEsc)
{
    // True for this call and false for the next one, so the checks after both calls show that
    // Execute puts back the value it found and not a fixed one.
    TouchInputActive = true;
    QString text = QStringLiteral("x");
    QRect shownAt;
    bool centred = false;
    // Must be queued before Execute, which blocks: the zero timer fires once its loop runs. The
    // captured locals stay valid because the test is still waiting inside the call.
    whenShown([&] {
        TFrmAlphaKeys *f = AlphaKeysForm;
        ASSERT_TRUE(f && f->isVisible());
        shownAt = f->geometry();
        centred = f->Centrat;
        // The buffer sits in the keyboard while it is open.
        ASSERT_TRUE(AlphaKeysBufferEdit);
        EXPECT_EQ(AlphaKeysBufferEdit->parentWidget(), f->PBuffer);
        // A selection would be replaced by the first typed letter, and the result would lose its
        // leading "x".
        EXPECT_EQ(AlphaKeysBufferEdit->selectedText(), QString());
        // The buffer goes from "x" to "xab1", bbk takes the "1" away again, and "c" makes it
        // "xabc".
        type(f, QStringLiteral("ab1"));
        press(f, "bbk");
        type(f, QStringLiteral("c"));
        press(f, "benter");
    });
    EXPECT_EQ(TFrmAlphaKeys::Execute(QStringLiteral("Nume"), false, false, nullptr, nullptr, text, nullptr, QString(), false), mrOk);
    EXPECT_EQ(text, QStringLiteral("xabc"));
    EXPECT_TRUE(centred);
    // Integer division, as in the form's own placement: a form 1500 wide on a screen 1920 wide
    // starts at 210.
    EXPECT_EQ(shownAt.left(), (screen().width() - shownAt.width()) / 2);
    // The buffer is gone and the touch flag is back.
    EXPECT_TRUE(AlphaKeysBufferEdit.isNull());
    EXPECT_TRUE(TouchInputActive);

    TouchInputActive = false;
    whenShown([&] {
        type(AlphaKeysForm, QStringLiteral("zz"));
        press(AlphaKeysForm, "BCancelMic");
    });
    EXPECT_EQ(TFrmAlphaKeys::Execute(QStringLiteral("Nume"), false, false, nullptr, nullptr, text, nullptr, QString(), false), mrCancel);
    // The text still holds the first call's result, so the "zz" typed before the cancel must not
    // have reached it.
    EXPECT_EQ(text, QStringLiteral("xabc"));
    EXPECT_FALSE(TouchInputActive);
}

TEST_F(KeysTest, ShiftGivesOneCapitalAndCapsStaysUntilPressedAgain)
{
    QString text;
    QStringList captions;
    bool capsRed = false;
    whenShown([&] {
        TFrmAlphaKeys *f = AlphaKeysForm;
        // bTab works as shift here. The next letter comes out as "A", and the caption read
        // straight after it is already back to "a".
        press(f, "bTab");
        type(f, QStringLiteral("a"));
        captions << f->Key(QStringLiteral("ba"))->Caption();
        type(f, QStringLiteral("a"));
        press(f, "BCaps");
        capsRed = f->Key(QStringLiteral("BCaps"))->property("CapsRed").toBool();
        // With caps on, the letter and the digit keys both change their captions. The order of
        // these appends is the order of the list compared at the end.
        captions << f->Key(QStringLiteral("ba"))->Caption() << f->Key(QStringLiteral("b7"))->Caption();
        type(f, QStringLiteral("b"));
        // A single "&" in a caption marks a shortcut letter, so the sign has to be doubled to be
        // seen, while the typed text gets just one.
        press(f, "b7"); // shows "&&", types "&"
        press(f, "BCaps");
        captions << f->Key(QStringLiteral("b7"))->Caption();
        type(f, QStringLiteral("c"));
        press(f, "benter");
    });
    ASSERT_EQ(TFrmAlphaKeys::Execute(QString(), false, false, nullptr, nullptr, text, nullptr, QString(), false), mrOk);
    // Shift gives "A", the plain key "a", caps "B" and "&", and after caps is released "c" is
    // small again.
    EXPECT_EQ(text, QStringLiteral("AaB&c"));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("&&"), QStringLiteral("7")}));
    EXPECT_TRUE(capsRed);
}

TEST_F(KeysTest, DeleteClearsOnTheKeyboardAndWritesZeroOnTheNumericPad)
{
    QString text = QStringLiteral("abc");
    whenShown([&] {
        press(AlphaKeysForm, "Bdel");
        press(AlphaKeysForm, "benter");
    });
    ASSERT_EQ(TFrmAlphaKeys::Execute(QString(), false, false, nullptr, nullptr, text, nullptr, QString(), false), mrOk);
    EXPECT_EQ(text, QString());

    text = QStringLiteral("123");
    whenShown([&] {
        // The pad's delete leaves "0" and not an empty text, so the 5 that follows is appended to
        // it and the result is "05".
        press(NumPadKeysForm, "bdelx");
        press(NumPadKeysForm, "b5x");
        press(NumPadKeysForm, "bentery");
    });
    // The third argument picks the keyboard: true opens NumPadKeysForm, false as above opens
    // AlphaKeysForm.
    ASSERT_EQ(TFrmAlphaKeys::Execute(QString(), false, true, nullptr, nullptr, text, nullptr, QString(), false), mrOk);
    EXPECT_EQ(text, QStringLiteral("05"));
}

TEST_F(KeysTest, NumericPadIsNarrowedAndTakesSevenTenthsOfItsHeight)
{
    QString text;
    QRect before, after;
    whenShown([&] {
        after = NumPadKeysForm->geometry();
        press(NumPadKeysForm, "bcalcely");
    });
    EXPECT_EQ(TFrmAlphaKeys::Execute(QString(), false, true, nullptr, nullptr, text, nullptr, QString(), false), mrCancel);
    // The width follows from the height, so a pad 400 high is 280 wide. The same rounding function
    // is needed here, since nearbyint by default takes a half to the even neighbour, unlike
    // std::round.
    EXPECT_EQ(after.width(), int(std::nearbyint(after.height() * 0.7)));
    // The decimal key shows the program's separator.
    EXPECT_EQ(NumPadKeysForm->Key(QStringLiteral("bpctx"))->Caption(), QString(FormatSettings.DecimalSeparator));
}

TEST_F(KeysTest, NumericPadKeyLayoutFollowsTheGrid)
{
    QString text;
    QMap<QString, QRect> keys;
    int padW = 0, padH = 0;
    whenShown([&] {
        TFrmAlphaKeys *f = NumPadKeysForm;
        // The sizes are read from the panel while it is shown, so the expected key positions hold
        // on whatever screen the test runs.
        padW = f->PNumPad->width();
        padH = f->PNumPad->height();
        for (const char *n : {"b7x", "bdelx", "b4x", "bentery", "b0x", "bminusx"})
            keys[QLatin1String(n)] = f->Key(QLatin1String(n))->geometry();
        press(f, "bcalcely");
    });
    TFrmAlphaKeys::Execute(QString(), false, true, nullptr, nullptr, text, nullptr, QString(), false);
    // Four columns and four rows with a gap of 3 before each key and margins of 10 at the left,
    // right and bottom: 32 is 2 * 10 + 4 * 3, and 22 is 10 + 4 * 3. A panel of 232 by 222 gives
    // keys of 50 by 50.
    const int W = (padW - 32) / 4, H = (padH - 22) / 4;
    EXPECT_EQ(keys[QStringLiteral("b7x")], QRect(13, 3, W, H));
    // Fourth column: the margin, four gaps and three keys lie before it. With W = 50 it starts at
    // 172 and ends 10 short of a panel 232 wide.
    EXPECT_EQ(keys[QStringLiteral("bdelx")], QRect(10 + 4 * 3 + 3 * W, 3, W, H));
    EXPECT_EQ(keys[QStringLiteral("b4x")].top(), 6 + H);
    // This key covers two rows and the gap between them, so 103 for H = 50.
    EXPECT_EQ(keys[QStringLiteral("bentery")].height(), 2 * H + 3);
    // Third column, fourth row: for keys of 50 by 50 the corner is at 119, 162.
    EXPECT_EQ(keys[QStringLiteral("bminusx")], QRect(10 + 3 * 3 + 2 * W, 4 * 3 + 3 * H, W, H));
}

TEST_F(KeysTest, FullKeyboardLayoutJoinsTheLongKeys)
{
    QString text;
    QMap<QString, QRect> k;
    QSize pad;
    int formW = 0, formH = 0;
    whenShown([&] {
        TFrmAlphaKeys *f = AlphaKeysForm;
        pad = f->PAlphaPad->size();
        formW = f->width();
        formH = f->height();
        for (const char *n : {"Bdel", "b1", "bq", "bTab", "benter", "BCancelMic", "ba", "BCaps", "bhome", "bz", "bcomma",
                              "bspace", "bdot", "bleft", "bend"})
            k[QLatin1String(n)] = f->Key(QLatin1String(n))->geometry();
        press(f, "BCancelMic");
    });
    TFrmAlphaKeys::Execute(QString(), false, false, nullptr, nullptr, text, nullptr, QString(), false);
    // The height comes from the width here, the other way round than on the numeric pad: a form
    // 1150 wide is 500 high.
    EXPECT_EQ(formH, int(std::nearbyint(formW / 2.3)));
    // Fifteen columns and five rows, again with gaps of 3; the margins are 10 at each side and 10
    // at the bottom. A pad 815 wide leaves 750 for the keys, so W = 50.
    const int W = (pad.width() - 15 * 3 - 20) / 15, H = (pad.height() - 15 - 10) / 5;
    EXPECT_EQ(k[QStringLiteral("Bdel")], QRect(13, 3, W, H));
    // The letter row is indented by a quarter key and two gaps against the digit above it, 18 for
    // W = 50. Integer division comes first, so 50 / 4 counts as 12.
    EXPECT_EQ(k[QStringLiteral("bq")].left(), k[QStringLiteral("b1")].left() + W / 4 + 3 + 3);
    // The key fills the room that the indent leaves: from the first column at 13 up to one gap
    // before bq.
    EXPECT_EQ(k[QStringLiteral("bTab")], QRect(13, k[QStringLiteral("bq")].top(), k[QStringLiteral("bq")].left() - 3 - 13, H));
    EXPECT_EQ(k[QStringLiteral("benter")].height(), 2 * H + 3);
    // The right edges are compared because these keys differ in width but have to end in one line;
    // rounding left over from the division must not make the edge ragged.
    EXPECT_EQ(k[QStringLiteral("benter")].right(), k[QStringLiteral("BCancelMic")].right());
    EXPECT_EQ(k[QStringLiteral("BCaps")].width(), k[QStringLiteral("ba")].left() - 3 - 13);
    EXPECT_EQ(k[QStringLiteral("bhome")].right(), k[QStringLiteral("benter")].right());
    EXPECT_EQ(k[QStringLiteral("bleft")].left(), k[QStringLiteral("bdot")].left());
    EXPECT_EQ(k[QStringLiteral("bend")].left(), k[QStringLiteral("bhome")].left());
    EXPECT_EQ(k[QStringLiteral("bend")].width(), W);
    EXPECT_EQ(k[QStringLiteral("bspace")].left(), k[QStringLiteral("bz")].left());
    // The space bar runs from below bz to the end of bcomma. QRect::right() is left + width - 1,
    // hence the W - 1.
    EXPECT_EQ(k[QStringLiteral("bspace")].right(), k[QStringLiteral("bcomma")].left() + W - 1);
}

TEST_F(KeysTest, SearchStripMovesInTheGridAndEnterClosesWithOk)
{
    QTableWidget grid(5, 2);
    grid.setCurrentCell(0, 0);
    // This text is a marker, not content: together with a grid as the target it makes Execute open
    // SearchPadKeysForm.
    QString text = QStringLiteral("%SEARCH%");
    int width = 0, keyH = 0, keyW = 0, strip = 0;
    bool lettersHidden = false;
    whenShown([&] {
        TFrmAlphaKeys *f = SearchPadKeysForm;
        ASSERT_TRUE(f && f->isVisible());
        width = f->width();
        keyH = f->bCancel->height();
        keyW = f->bleftX->width();
        strip = f->PButt->width();
        lettersHidden = f->PAlphaPad->isHidden() && f->BFiltru->isHidden() && f->BAdaug->isHidden();
        // The current row goes 0, 1, 2 and back to 1. Starting at the top and moving both ways
        // shows that each key moves one row in its own direction.
        press(f, "bdownx");
        press(f, "bdownx");
        press(f, "bupx");
        press(f, "benterx");
    });
    EXPECT_EQ(TFrmAlphaKeys::Execute(QString(), false, false, &grid, nullptr, text, nullptr, QString(), false), mrOk);
    EXPECT_EQ(grid.currentRow(), 1);
    // The strip is sized from the key height, six keys and 20 for the margins: keys 60 high give a
    // width of 380.
    EXPECT_EQ(width, 6 * keyH + 20);
    // The key width comes from the inner panel and not from the form, so a panel 380 wide gives
    // keys of 60.
    EXPECT_EQ(keyW, (strip - 20) / 6);
    EXPECT_TRUE(lettersHidden);
    // The grid never left its place.
    EXPECT_EQ(grid.parentWidget(), nullptr);
}

TEST_F(KeysTest, SearchStripEnterCallsTheSelectHandlerWhenGiven)
{
    QTableWidget grid(3, 1);
    QString text = QStringLiteral("%SEARCH%");
    QObject *selected = nullptr;
    whenShown([&] {
        TFrmAlphaKeys *f = SearchPadKeysForm;
        f->OnSelectItem = [&](QObject *sender) { selected = sender; };
        // With a handler set, Enter calls it with the grid as sender and leaves the strip open.
        // That is why a second key is needed to end Execute, and why its result is mrCancel and
        // not mrOk.
        press(f, "benterx");
        EXPECT_TRUE(f->isVisible());
        press(f, "bCancel");
    });
    EXPECT_EQ(TFrmAlphaKeys::Execute(QString(), false, false, &grid, nullptr, text, nullptr, QString(), false), mrCancel);
    EXPECT_EQ(selected, &grid);
}

TEST_F(KeysTest, DatePadStartsAtTheGivenDateOrTodayAndReturnsTheChosenDate)
{
    QString text = QStringLiteral("15.03.2024");
    QDate shown;
    bool timeHidden = false;
    whenShown([&] {
        TFrmAlphaKeys *f = DateKeysForm;
        shown = f->DatePad->selectedDate();
        timeHidden = f->PTime->isHidden();
        // The date is changed in the calendar itself, so the result has to come from the selection
        // at the moment BOk is pressed and not from the text passed in.
        f->DatePad->setSelectedDate(QDate(2024, 3, 20));
        press(f, "BOk");
    });
    // The last argument set to true opens the date pad. The text is read and written as
    // day.month.year, and the time panel stays hidden in this call.
    ASSERT_EQ(TFrmAlphaKeys::Execute(QString(), false, false, nullptr, nullptr, text, nullptr, QString(), true), mrOk);
    EXPECT_EQ(shown, QDate(2024, 3, 15));
    EXPECT_TRUE(timeHidden);
    EXPECT_EQ(text, QStringLiteral("20.03.2024"));

    // A text that is no date does not keep the pad from opening: the calendar starts at today, and
    // the cancel leaves the text as it was.
    text = QStringLiteral("nu e data");
    whenShown([&] {
        shown = DateKeysForm->DatePad->selectedDate();
        press(DateKeysForm, "BDateEsc");
    });
    EXPECT_EQ(TFrmAlphaKeys::Execute(QString(), false, false, nullptr, nullptr, text, nullptr, QString(), true), mrCancel);
    EXPECT_EQ(shown, QDate::currentDate());
    EXPECT_EQ(text, QStringLiteral("nu e data"));
}

TEST_F(KeysTest, HourAndMinuteSteps)
{
    // The form is never shown; the steps work directly on Ora and Minut, so no modal loop is
    // needed.
    TFrmAlphaKeys f;
    // The expected minutes fit a value taken down to its quarter, moved by 15 and held between 0
    // and 45: 44 becomes 30 and then 15, 16 becomes 15 and then 30, and 50 would reach 60 but
    // stops at 45. Hours move by one and stop at 0 and at 24.
    struct Case {
        void (TFrmAlphaKeys::*step)();
        int start, expected;
        bool hour;
    } cases[] = {{&TFrmAlphaKeys::BCMClick, 50, 45, false}, {&TFrmAlphaKeys::BSMClick, 10, 0, false},
                 {&TFrmAlphaKeys::BCMClick, 16, 30, false}, {&TFrmAlphaKeys::BSMClick, 44, 15, false},
                 {&TFrmAlphaKeys::BSOClick, 0, 0, true},    {&TFrmAlphaKeys::BCOClick, 24, 24, true},
                 {&TFrmAlphaKeys::BCOClick, 7, 8, true}};
    for (const Case &c : cases) {
        (c.hour ? f.Ora : f.Minut) = c.start;
        (f.*c.step)();
        EXPECT_EQ(c.hour ? f.Ora : f.Minut, c.expected) << c.start;
        // The caption is the bare number, without a leading zero: 0 shows as "0" and not as "00".
        EXPECT_EQ((c.hour ? f.POrax : f.PMinx)->Caption(), QString::number(c.expected));
    }
}

TEST_F(KeysTest, HourAndMinuteEntriesOnTheNumericPad)
{
    TFrmAlphaKeys f;
    // The cases share one form, so their order matters: the last one finds 13 in Ora and must
    // really write 0. An hour of 25 and a minute of 61 fall back to 0, while a minute of 60 is
    // kept. A cancelled minute entry ends at 1, although the case before it left 0.
    struct Case {
        bool hour;
        const char *typed; // nullptr: the entry is cancelled
        int expected;
    } cases[] = {{true, "25", 0}, {true, "13", 13}, {false, "60", 60}, {false, "61", 0}, {false, nullptr, 1}, {true, "", 0}};
    for (const Case &c : cases) {
        whenShown([&] {
            TFrmAlphaKeys *pad = NumPadKeysForm;
            ASSERT_TRUE(pad && pad->isVisible());
            EXPECT_TRUE(TouchInputActive); // the entry runs as touch input
            press(pad, "bdelx");
            // Cancel closes the pad, so the step has to stop here; the key presses below belong to
            // an open pad.
            if (!c.typed) {
                press(pad, "bcalcely");
                return;
            }
            // Each digit becomes a key name, '2' giving "b2x". As delete left a "0", typing 13
            // makes "013", which still reads as 13, and typing nothing reads as 0.
            for (const char *p = c.typed; *p; ++p)
                press(pad, QStringLiteral("b%1x").arg(QLatin1Char(*p)).toLatin1().constData());
            // The pad's Delete left "0" in front.
            press(pad, "bentery");
        });
        if (c.hour)
            f.POraxClick();
        else
            f.PMinxClick();
        EXPECT_EQ(c.hour ? f.Ora : f.Minut, c.expected) << (c.typed ? c.typed : "cancelled");
        EXPECT_FALSE(TouchInputActive);
    }
}

TEST_F(KeysTest, TargetIsBorrowedIntoTheKeyboardAndGivenBack)
{
    TVexlForm owner;
    owner.resize(400, 300);
    auto *edit = new TVexlActiveEdit(&owner);
    edit->setGeometry(20, 30, 120, 22);
    QFont font = edit->font();
    // Set in pixels on purpose: QFont keeps either a pixel or a point size, and the keyboard's 19
    // is in points. Giving back only a point size would lose the 11.
    font.setPixelSize(11);
    edit->setFont(font);
    edit->setText(QStringLiteral("ab"));
    // Switched on so that the last check means something: the calls that are given this form leave
    // it off.
    owner.SetBackgroundMoveEnabled(true);
    owner.show();
    // The second round borrows an edit that has already been given back once, so anything restored
    // wrongly the first time shows. The text grows from "ab" to "abc" and then "abcc".
    for (int round = 0; round < 2; ++round) {
        QWidget *parentWhileOpen = nullptr;
        int pointSize = 0;
        QString text = QStringLiteral("ignored");
        whenShown([&] {
            parentWhileOpen = edit->parentWidget();
            pointSize = edit->font().pointSize();
            type(AlphaKeysForm, QStringLiteral("c"));
            press(AlphaKeysForm, "benter");
        });
        trace.lines.clear();
        ASSERT_EQ(TFrmAlphaKeys::Execute(QString(), false, false, edit, nullptr, text, &owner, QString(), false), mrOk);
        // The keyboard form outlives Execute, so its panel can still be compared here; TearDown
        // frees the forms.
        EXPECT_EQ(parentWhileOpen, AlphaKeysForm->PBuffer);
        EXPECT_EQ(pointSize, 19);
        EXPECT_EQ(edit->parentWidget(), &owner);
        EXPECT_EQ(edit->geometry(), QRect(20, 30, 120, 22));
        EXPECT_EQ(edit->font().pixelSize(), 11);
        // Qt hides a widget when its parent changes, so giving the edit back includes showing it
        // again.
        EXPECT_TRUE(edit->isVisible());
        // A target is not a buffer: the caller's text stays.
        EXPECT_EQ(text, QStringLiteral("ignored"));
    }
    EXPECT_EQ(edit->text(), QStringLiteral("abcc"));
    EXPECT_FALSE(owner.BackgroundMoveEnabled());
}

TEST_F(KeysTest, PasswordBufferShowsStarsAndKeepsTheTextOutOfTheTrace)
{
    QString text;
    QString shown;
    whenShown([&] {
        type(AlphaKeysForm, QStringLiteral("secret"));
        // Read inside the step because the buffer is gone after Execute. displayText() returns
        // what the user sees, text() would return the letters.
        shown = AlphaKeysBufferEdit->displayText();
        press(AlphaKeysForm, "benter");
    });
    ASSERT_EQ(TFrmAlphaKeys::Execute(QString(), true, false, nullptr, nullptr, text, nullptr, QString(), false), mrOk);
    EXPECT_EQ(text, QStringLiteral("secret"));
    EXPECT_EQ(shown, QStringLiteral("******"));
    // SetUp sends the trace to this recorder, so a key press or buffer text written there in clear
    // would be found.
    EXPECT_FALSE(trace.all().contains(QStringLiteral("secret")));
}

TEST_F(KeysTest, PlainControlsOpenTheKeyboardThroughTheHook)
{
    InstallOnScreenKeyboards();
    TVexlForm owner;
    auto *edit = new TVexlActiveEdit(&owner);
    edit->setGeometry(10, 10, 100, 20);
    owner.show();
    TouchInputActive = true;
    whenShown([&] {
        ASSERT_TRUE(AlphaKeysForm && AlphaKeysForm->isVisible());
        type(AlphaKeysForm, QStringLiteral("ok"));
        press(AlphaKeysForm, "benter");
    });
    // Click returns only after the keyboard has closed, so the typed text is already in the edit
    // and the edit is back in its form.
    edit->Click();
    EXPECT_EQ(edit->text(), QStringLiteral("ok"));
    EXPECT_EQ(edit->parentWidget(), &owner);
    // The hook is global and TearDown does not reset it; left in place, an edit clicked in a later
    // test could open a keyboard.
    VexlActiveHooks::AlphaKeysExecute = nullptr;
}

// A tap on an edit of a framework form opens the keyboard; the Enter that the confirmed keyboard
// sends to the edit presses none of the form's buttons, the first in the tab order included.
TEST_F(KeysTest, TheConfirmedKeyboardsEnterPressesNoButtonOfTheForm)
{
    InstallOnScreenKeyboards();
    TVexlForm owner;
    owner.resize(300, 200);
    auto *plain = new QPushButton(QStringLiteral("Sterge"), &owner);
    plain->setGeometry(10, 10, 80, 24);
    auto *nice = new TVexlNiceButton(&owner, mkOK);
    nice->setGeometry(100, 10, 120, 30);
    auto *edit = new TVexlActiveEdit(&owner);
    edit->setGeometry(10, 60, 100, 20);
    int presses = 0;
    QObject::connect(plain, &QPushButton::clicked, &owner, [&] { ++presses; });
    nice->OnClick = [&] { ++presses; };
    owner.show();
    QApplication::setActiveWindow(&owner);
    TouchInputActive = true;
    // A failed ASSERT inside the step leaves only the lambda. This flag tells the test itself that
    // the step got to its end.
    bool typed = false;
    whenShown([&] {
        ASSERT_TRUE(AlphaKeysForm && AlphaKeysForm->isVisible());
        type(AlphaKeysForm, QStringLiteral("ok"));
        press(AlphaKeysForm, "benter");
        typed = true;
    });
    // ClickAt returns the widget that took the click, so this also rules out that a button was
    // hit.
    ASSERT_EQ(ClickAt(edit, QPoint(20, 10)), edit);
    EXPECT_TRUE(typed);
    EXPECT_EQ(edit->text(), QStringLiteral("ok"));
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(owner.isVisible());
    // Qt lets a dialog's default button react to Enter, so a button that had quietly become the
    // default would be open to the next Enter as well.
    EXPECT_FALSE(plain->isDefault());
    VexlActiveHooks::AlphaKeysExecute = nullptr;
}

TEST_F(KeysTest, PasswordKeysAndBufferStayOutOfTheTestScript)
{
    QStringList script;
    // Replaces the recorder's output with a list, so that the lines can be searched without a
    // script file.
    VexlButtonHooks::RecorderFormLine = [](QWidget *) { return QStringLiteral("  Form('"); };
    VexlButtonHooks::RecorderAppend = [&](const QString &line) { script << line; };
    VexlActiveHooks::FormActivated = [](QWidget *) { return true; };
    ScriptRecording = true;
    // The round without a password is the counter-check: it proves that the recorder writes at
    // all, without which an empty script would pass the password round.
    for (bool password : {true, false}) {
        script.clear();
        QString text;
        whenShown([&] {
            type(AlphaKeysForm, QStringLiteral("qz"));
            // Takes the focus from the buffer while the keyboard is still open, so a line written
            // on losing the focus would be in the script too.
            AlphaKeysBufferEdit->clearFocus();
            press(AlphaKeysForm, "benter");
        });
        TFrmAlphaKeys::Execute(QString(), password, false, nullptr, nullptr, text, nullptr, QString(), false);
        EXPECT_EQ(text, QStringLiteral("qz"));
        if (password)
            EXPECT_FALSE(script.join(QLatin1Char('\n')).contains(QStringLiteral("qz"))) << script.join(QLatin1Char('\n')).toStdString();
        else
            // Without a password both the key presses and the buffer's text are written.
            EXPECT_TRUE(script.join(QLatin1Char('\n')).contains(QStringLiteral("bq")) &&
                        script.join(QLatin1Char('\n')).contains(QStringLiteral("qz")))
                << script.join(QLatin1Char('\n')).toStdString();
    }
    // These globals outlive the test, and RecorderAppend holds a reference to the local list,
    // which must not be used after the test returns.
    ScriptRecording = false;
    VexlButtonHooks::RecorderFormLine = nullptr;
    VexlButtonHooks::RecorderAppend = nullptr;
    VexlActiveHooks::FormActivated = nullptr;
}

TEST_F(KeysTest, ShadowsAreOffWhileKeyboardsLiveAndComeBackAfterTheLast)
{
    // A private options object stands in for the global one, so the program's own settings are not
    // touched.
    TOptObj options;
    TOptObj *saved = OptionsObject;
    OptionsObject = &options;
    options.Shadows = true;
    {
        TFrmAlphaKeys first;
        EXPECT_FALSE(options.Shadows);
        {
            // The other keyboard class is used on purpose: both kinds count together, and only the
            // last one to go may switch the shadows on again.
            TFrmDBAlphaKeys second;
            EXPECT_FALSE(options.Shadows);
        }
        // The second one going must not give back the value it found (off).
        EXPECT_FALSE(options.Shadows);
    }
    EXPECT_TRUE(options.Shadows);
    // Must happen before the local object goes out of scope, or the global pointer would point to
    // a dead one.
    OptionsObject = saved;
}

TEST_F(KeysTest, EscapeOnTheKeyboardCancels)
{
    QString text = QStringLiteral("v");
    whenShown([&] {
        type(AlphaKeysForm, QStringLiteral("w"));
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Sent straight to the form and handled before the call returns, so the event can live on
        // the stack; sendEvent does not take ownership.
        QCoreApplication::sendEvent(AlphaKeysForm, &esc);
    });
    EXPECT_EQ(TFrmAlphaKeys::Execute(QString(), false, false, nullptr, nullptr, text, nullptr, QString(), false), mrCancel);
    EXPECT_EQ(text, QStringLiteral("v"));
}
