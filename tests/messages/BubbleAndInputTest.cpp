// The timed bubble on a clock of the test's own, the integer and text input dialogs (bounds, typing
// filter, Base64, password, the prompt's colour while the edit has the focus, the on-screen keyboard
// in touch mode) and the one-line text input dialog with its placement, its layout and its trace.
#include "TestScreenshots.h"
#include "Globals.h"
#include "InputText.h"
#include "MessageDialog.h"
#include "MessageTestSupport.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "TextModules.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlAlphaKeys.h"
#include "VexlButtons.h"
#include "VexlForms.h"
#include "VexlImageSource.h"
#include "VexlMessageForm.h"
#include "VexlMultiLangDlg.h"
#include "VexlPanels.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace msgtest;

namespace {

// A clock that ticks when the test says so.
struct ManualClock : IVexlTickClock {
    void Start(int periodMs, std::function<void()> tick) override
    {
        period = periodMs;
        callback = std::move(tick);
        running = true;
    }
    void Stop() override { running = false; }
    // One period passes.
    void Advance()
    {
        if (running && callback) {
            elapsed += period;
            auto cb = callback;
            cb();
        }
    }
    int period = 0;
    int elapsed = 0;
    bool running = false;
    std::function<void()> callback;
};

void typeInto(QWidget *w, const QString &text)
{
    for (QChar c : text) {
        int k = c.unicode();
        if (c.isLetter())
            k = c.toUpper().unicode();
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &e);
    }
}

void pressKey(QWidget *w, int k)
{
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Pixels of the widget as drawn that are plainly red.
int redPixels(QWidget *w)
{
    const QImage img = w->grab().toImage();
    int red = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            red += c.red() > 150 && c.green() < 90 && c.blue() < 90 ? 1 : 0;
        }
    return red;
}

// A click of the mouse on the middle of w, delivered to the widget under the pointer there.
QWidget *clickOn(QWidget *w)
{
    const QPoint at = w->mapToGlobal(w->rect().center());
    QWidget *under = QApplication::widgetAt(at);
    if (under)
        QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(at));
    return under;
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class BubbleTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        CreateImageLibrary();
        SetBubbleClock(&clock);
    }
    void TearDown() override
    {
        if (ActiveBubble)
            delete ActiveBubble.data();
        SetBubbleClock(nullptr);
        flushDeletes();
        ProgramFolderTest::TearDown();
    }
    ManualClock clock;
};

TEST_F(BubbleTest, PointsAtAControlAndEndsAfterFourTicks)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    QWidget host;
    host.setGeometry(100, 100, 300, 200);
    QPushButton filter("Filtru", &host);
    filter.setGeometry(20, 40, 80, 24);
    host.show();
    int clicks = 0;
    QObject::connect(&filter, &QPushButton::clicked, [&] { ++clicks; });

    const QPoint at = filter.mapToGlobal(QPoint(0, filter.height()));
    ShowTimedBubble(2, &filter, at, 140, 30, faceNoFilter);
    ASSERT_TRUE(ActiveBubble);
    QPointer<TVexlTimeMessageForm> bubble = ActiveBubble;
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->geometry(), QRect(at, QSize(140, 30)));
    EXPECT_EQ(clock.period, 400); // Ticks x 200 ms
    EXPECT_EQ(bubble->contor, 3);
    EXPECT_NEAR(bubble->windowOpacity(), 180.0 / 255.0, 0.01);
    // The fill is pixel (1, 1) of the face picture.
    const QImage *face = ImageLibrary->FacesImg()->FacesGetImage(faceNoFilter);
    ASSERT_TRUE(face);
    if (face->pixelColor(1, 1).alpha() >= 128)
        EXPECT_EQ(bubble->FillColor(), face->pixelColor(1, 1));
    else
        EXPECT_EQ(bubble->FillColor(), QColor(0xFF, 0xFF, 0xE1)); // a see-through corner: the pale colour
    ASSERT_TRUE(bubble->grab().toImage().save(ScreenshotDir() + QStringLiteral("/bubble_nofilter.png")));

    // A second bubble while one is shown is dropped.
    ShowTimedBubble(1, nullptr, QPoint(0, 0), 10, 10, faceStopMark);
    EXPECT_EQ(ActiveBubble.data(), bubble.data());

    for (int i = 0; i < 3; ++i) {
        clock.Advance();
        EXPECT_TRUE(bubble && bubble->isVisible()) << i;
    }
    clock.Advance();
    EXPECT_EQ(clock.elapsed, 1600); // untouched, it lives four ticks: 1.6 s
    EXPECT_EQ(ActiveBubble.data(), nullptr);
    EXPECT_FALSE(clock.running);
    flushDeletes();
    EXPECT_TRUE(bubble.isNull());
    EXPECT_EQ(clicks, 0);
}

TEST_F(BubbleTest, TouchedBubbleClosesAtTheNextTickAndClicksItsButton)
{
    QPushButton button("Deblocheaza");
    int clicks = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
    ShowTimedBubble(1, &button, QPoint(10, 10), 20, 20, faceStopMark);
    ASSERT_TRUE(ActiveBubble);
    // A stop mark is at least 70 high; any bubble at least 140 wide.
    EXPECT_EQ(ActiveBubble->size(), QSize(140, 70));
    EXPECT_EQ(clock.period, 200);
    pressKey(ActiveBubble, Qt::Key_Return);
    EXPECT_TRUE(ActiveBubble->DoEditClick);
    EXPECT_EQ(ActiveBubble->contor, 0);
    clock.Advance();
    EXPECT_EQ(ActiveBubble.data(), nullptr);
    EXPECT_EQ(clicks, 1);

    // A disabled button is not clicked; a click on the bubble touches it as Enter does.
    button.setEnabled(false);
    ShowTimedBubble(1, &button, QPoint(10, 10), 200, 40, faceNoFilter);
    ASSERT_TRUE(ActiveBubble);
    EXPECT_EQ(ActiveBubble->size(), QSize(200, 40));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(70, 20), ActiveBubble->mapToGlobal(QPointF(70, 20)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ActiveBubble, &press);
    clock.Advance();
    EXPECT_EQ(ActiveBubble.data(), nullptr);
    EXPECT_EQ(clicks, 1);

    // Without a button a touch changes nothing: the bubble lives its four ticks.
    ShowTimedBubble(1, nullptr, QPoint(10, 10), 140, 30, faceInfo);
    pressKey(ActiveBubble, Qt::Key_Return);
    EXPECT_EQ(ActiveBubble->contor, 3);
    for (int i = 0; i < 4; ++i)
        clock.Advance();
    EXPECT_EQ(ActiveBubble.data(), nullptr);
}

// The bubble raised from a form that runs modally, as the search form's filter bubble: a click that
// the window system delivers to it touches it, and its button is pressed at the next tick. It stands
// over that form, as the form's own window.
TEST_F(BubbleTest, TakesTheClickOverAFormThatRunsModally)
{
    TVexlForm form;
    form.setGeometry(100, 100, 400, 300);
    auto *filter = new QPushButton(QStringLiteral("Filtru"), &form);
    filter->setGeometry(10, 10, 80, 30);
    int clicks = 0;
    QObject::connect(filter, &QPushButton::clicked, &form, [&] {
        ++clicks;
        form.done(mrOk);
    });
    bool touched = false, ownedByTheForm = false;
    QTimer::singleShot(0, &form, [&] {
        ShowTimedBubble(2, filter, filter->mapToGlobal(QPoint(filter->width() + 1, filter->height() + 1)), 140, 30,
                        faceNoFilter);
        if (!ActiveBubble) {
            form.done(mrAbort);
            return;
        }
        QWindow *bubble = ActiveBubble->windowHandle();
        ownedByTheForm = bubble && bubble->transientParent() == form.windowHandle();
        if (bubble)
            QTest::mouseClick(bubble, Qt::LeftButton, Qt::NoModifier, QPoint(70, 15));
        touched = ActiveBubble->DoEditClick;
        clock.Advance();
    });
    QTimer stuck;
    stuck.setSingleShot(true);
    QObject::connect(&stuck, &QTimer::timeout, &form, [&form] { form.done(mrAbort); });
    stuck.start(5000);
    const int result = form.exec();
    EXPECT_TRUE(ownedByTheForm);
    EXPECT_TRUE(touched) << "the modal form let the click through";
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(ActiveBubble.data(), nullptr);
}

TEST_F(BubbleTest, OwnTimerWhenNoClockIsGiven)
{
    SetBubbleClock(nullptr);
    QElapsedTimer t;
    t.start();
    ShowTimedBubble(1, nullptr, QPoint(0, 0), 140, 30, faceInfo);
    ASSERT_TRUE(ActiveBubble);
    ASSERT_TRUE(WaitFor([] { return ActiveBubble.isNull(); }, 5000));
    EXPECT_GE(t.elapsed(), 700); // four ticks of 200 ms
}

class InputDialogTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        CreateImageLibrary();
        GuiApplication = true;
        answerBy = [](const ShownMessage &m) {
            EXPECT_EQ(m.type, mtError);
            EXPECT_EQ(m.buttons, btn(mbOK));
            return int(mrOk);
        };
        RecordMessages();
    }
    void TearDown() override
    {
        SetInputFormRunner({});
        StopRecordingMessages();
        GuiApplication = false;
        ProgramFolderTest::TearDown();
    }
};

TEST_F(InputDialogTest, IntegerWithinBoundsAndNoMinusSign)
{
    QStringList answers = {"11001", "abc", "11000"};
    int shows = 0;
    SetInputFormRunner([&](TVexlMessageForm *form) {
        auto *edit = form->findChild<QLineEdit *>("MsgEdit");
        EXPECT_TRUE(edit);
        if (shows == 0) {
            EXPECT_EQ(edit->text(), "5");
            EXPECT_FALSE(edit->hasFrame());
            EXPECT_EQ(edit->width(), 120);
            EXPECT_EQ(form->Caption(), "Copii");
            auto *label = form->findChild<TVexlActiveLabel *>("MsgLabel");
            EXPECT_EQ(label->Caption(), "Numar de copii:");
            EXPECT_EQ(label->FocusControl.data(), edit);
            EXPECT_EQ(edit->x(), label->width() + DialogMargin + 5);
            // The typing filter: no minus sign, no letters.
            edit->clear();
            typeInto(edit, "-1x2");
            EXPECT_EQ(edit->text(), "12");
        }
        edit->setText(answers.value(shows++));
        return int(mrOk);
    });
    qint64 value = 5;
    EXPECT_TRUE(InputInt64Dialog("Copii", "Numar de copii:", value, 0, 11000));
    EXPECT_EQ(value, 11000);
    EXPECT_EQ(shows, 3);
    // The out-of-bounds and the unreadable value were each answered by the error, and asked again.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "Valoare eronata  !");

    int small = 7;
    SetInputFormRunner([](TVexlMessageForm *form) {
        form->findChild<QLineEdit *>("MsgEdit")->setText("0");
        return int(mrOk);
    });
    EXPECT_TRUE(InputIntegerDialog("x", "y", small, 0, 11000));
    EXPECT_EQ(small, 0);

    // Cancel leaves the value as it was.
    SetInputFormRunner([](TVexlMessageForm *form) {
        form->findChild<QLineEdit *>("MsgEdit")->setText("99");
        return int(mrCancel);
    });
    small = 7;
    EXPECT_FALSE(InputIntegerDialog("x", "y", small, 0, 11000));
    EXPECT_EQ(small, 7);
}

TEST_F(InputDialogTest, TypingFilterOfTheIntegerInput)
{
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    EXPECT_EQ(TEditIntegerObj::OnKeyPress('.'), QChar(','));
    EXPECT_EQ(TEditIntegerObj::OnKeyPress(','), QChar(','));
    EXPECT_EQ(TEditIntegerObj::OnKeyPress('7'), QChar('7'));
    EXPECT_EQ(TEditIntegerObj::OnKeyPress(QChar(8)), QChar(8));
    EXPECT_TRUE(TEditIntegerObj::OnKeyPress('-').isNull());
    EXPECT_TRUE(TEditIntegerObj::OnKeyPress('a').isNull());
    QLineEdit edit;
    TEditIntegerObj holder;
    edit.installEventFilter(&holder);
    typeInto(&edit, "1.5a");
    EXPECT_EQ(edit.text(), "1,5");
    pressKey(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "1,");
}

TEST_F(InputDialogTest, IntegerDialogShownForReal)
{
    // No runner: the real modal form, answered by a timer.
    SafetyNet();
    WhenModal([](QWidget *w) {
        auto *form = qobject_cast<TVexlMessageForm *>(w);
        ASSERT_TRUE(form);
        auto *edit = form->findChild<QLineEdit *>("MsgEdit");
        edit->setText("42");
        form->findChild<TVexlNiceButton *>("BtnOK")->click();
    });
    qint64 value = 1;
    EXPECT_TRUE(InputInt64Dialog("Cantitate", "Bucati:", value, 1, 100));
    EXPECT_EQ(value, 42);
}

TEST_F(InputDialogTest, TextWithBase64AndPassword)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    const QString stored = QString::fromLatin1(QByteArray("Parola veche").toBase64());
    SetInputFormRunner([](TVexlMessageForm *form) {
        auto *edit = form->findChild<QLineEdit *>("MsgEdit");
        EXPECT_EQ(edit->text(), "Parola veche"); // shown decoded
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(edit->width(), 200);
        EXPECT_EQ(edit->height(), 18);
        EXPECT_TRUE(form->windowFlags() & Qt::WindowStaysOnTopHint);
        auto *label = form->findChild<TVexlActiveLabel *>("MsgLabel");
        EXPECT_EQ(qobject_cast<TVexlActiveEdit *>(edit)->LabelColor(), 0xFF);
        EXPECT_EQ(edit->y(), label->y() - 1);
        static bool saved = false;
        if (!saved) {
            saved = true;
            form->show();
            EXPECT_TRUE(form->grab().toImage().save(ScreenshotDir() + QStringLiteral("/input_text.png")));
        }
        edit->setText("Noua parola");
        return int(mrOk);
    });
    QString value = stored;
    EXPECT_TRUE(InputTextDialog("Parola", "Parola noua:", value, true, true));
    EXPECT_EQ(value, QString::fromLatin1(QByteArray("Noua parola").toBase64()));

    // Plain text, not hidden; Cancel keeps the value.
    SetInputFormRunner([](TVexlMessageForm *form) {
        auto *edit = form->findChild<QLineEdit *>("MsgEdit");
        EXPECT_EQ(edit->text(), "abc");
        EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
        edit->setText("xyz");
        return int(mrCancel);
    });
    value = "abc";
    EXPECT_FALSE(InputTextDialog("Nume", "Nume:", value, false, false));
    EXPECT_EQ(value, "abc");
}

// The text dialog's edit is the framework's active edit with the prompt as its label: the prompt is
// red while the edit has the focus, black once the focus went on to a button, and red again when a
// click puts the focus back into the edit. The integer dialog's edit is an active edit as well.
TEST_F(InputDialogTest, ThePromptIsRedWhileTheEditHasTheFocus)
{
    SafetyNet();
    bool seen = false;
    WhenModal([&](QWidget *w) {
        auto *form = qobject_cast<TVexlMessageForm *>(w);
        ASSERT_TRUE(form);
        auto *edit = form->findChild<TVexlActiveEdit *>(QStringLiteral("MsgEdit"));
        auto *label = form->findChild<TVexlActiveLabel *>(QStringLiteral("MsgLabel"));
        ASSERT_TRUE(edit && label);
        EXPECT_EQ(edit->AssocLabel(), label);
        EXPECT_FALSE(edit->hasFrame());
        ASSERT_TRUE(QTest::qWaitFor([edit] { return QApplication::focusWidget() == edit; }));
        EXPECT_GT(redPixels(label), 20) << "the prompt while the edit has the focus";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), edit);
        EXPECT_EQ(redPixels(label), 0) << "the prompt once the focus left the edit";
        EXPECT_EQ(clickOn(edit), edit);
        EXPECT_EQ(QApplication::focusWidget(), edit);
        EXPECT_GT(redPixels(label), 20) << "the prompt after a click into the edit";
        seen = true;
        QTest::keyClicks(edit, QStringLiteral(" nou"));
        clickOn(form->findChild<TVexlNiceButton *>(QStringLiteral("BtnOK")));
    });
    QString value = QStringLiteral("Sablon");
    EXPECT_TRUE(InputTextDialog(QStringLiteral("Sablon"), QStringLiteral("Nume sablon:"), value, false, false));
    EXPECT_TRUE(seen);
    EXPECT_EQ(value, QStringLiteral("Sablon nou"));

    WhenModal([](QWidget *w) {
        auto *edit = w->findChild<TVexlActiveEdit *>(QStringLiteral("MsgEdit"));
        ASSERT_TRUE(edit);
        EXPECT_FALSE(edit->hasFrame());
        EXPECT_EQ(w->findChild<TVexlActiveLabel *>(QStringLiteral("MsgLabel"))->FocusControl.data(), edit);
        static_cast<QDialog *>(w)->done(mrCancel);
    });
    qint64 number = 3;
    EXPECT_FALSE(InputInt64Dialog(QStringLiteral("Copii"), QStringLiteral("Numar de copii:"), number, 0, 10));
}

// Both input dialogs answer OK, their default, to Enter typed in the edit (the main key or the
// keypad's) and to a right press on the prompt; Enter on the focused Cancel answers Cancel.
TEST_F(InputDialogTest, EnterAndTheRightPressAnswerOkFromTheEdit)
{
    SafetyNet();
    enum Way { TypedEnter, KeypadEnter, RightPress, EnterOnCancel };
    const struct {
        bool integer;
        Way way;
        bool accepted;
    } cases[] = {
        {false, TypedEnter, true},    {false, KeypadEnter, true}, {false, RightPress, true},
        {false, EnterOnCancel, false}, {true, TypedEnter, true},   {true, KeypadEnter, true},
        {true, RightPress, true},      {true, EnterOnCancel, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.integer ? "integer" : "text") + " way " + std::to_string(int(c.way)));
        bool seen = false;
        WhenModal([&](QWidget *w) {
            auto *form = qobject_cast<TVexlMessageForm *>(w);
            ASSERT_TRUE(form);
            form->activateWindow();
            ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == form; }, 2000));
            auto *edit = form->findChild<TVexlActiveEdit *>(QStringLiteral("MsgEdit"));
            ASSERT_TRUE(edit);
            ASSERT_TRUE(QTest::qWaitFor([edit] { return QApplication::focusWidget() == edit; }));
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("42"));
            seen = true;
            if (c.way == TypedEnter) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            } else if (c.way == KeypadEnter) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
            } else if (c.way == EnterOnCancel) {
                auto *cancel = form->findChild<TVexlNiceButton *>(QStringLiteral("BtnRenunt"));
                ASSERT_TRUE(cancel);
                cancel->setFocus();
                ASSERT_EQ(QApplication::focusWidget(), cancel);
                QTest::keyClick(cancel, Qt::Key_Return);
            } else {
                auto *label = form->findChild<TVexlActiveLabel *>(QStringLiteral("MsgLabel"));
                const QPoint at = label->mapToGlobal(label->rect().center());
                QWidget *under = QApplication::widgetAt(at);
                ASSERT_TRUE(under);
                QTest::mousePress(under, Qt::RightButton, Qt::NoModifier, under->mapFromGlobal(at));
                QTest::mouseRelease(under, Qt::RightButton, Qt::NoModifier, under->mapFromGlobal(at));
            }
            if (!WaitFor([form] { return !form->isVisible(); }, 2000)) {
                ADD_FAILURE() << "the dialog is still open";
                form->done(mrCancel);
            }
        });
        if (c.integer) {
            qint64 v = 1;
            EXPECT_EQ(InputInt64Dialog(QStringLiteral("Copii"), QStringLiteral("Numar:"), v, 0, 100), c.accepted);
            EXPECT_EQ(v, c.accepted ? 42 : 1);
        } else {
            QString v = QStringLiteral("vechi");
            EXPECT_EQ(InputTextDialog(QStringLiteral("Nume"), QStringLiteral("Nume:"), v, false, false), c.accepted);
            EXPECT_EQ(v, c.accepted ? QStringLiteral("42") : QStringLiteral("vechi"));
        }
        EXPECT_TRUE(seen);
    }
}

// In touch mode a click on the edit of either dialog opens the program's on-screen keyboard over it
// (in its password style for a password); its keys type into the edit, and its Enter, as Enter
// does, confirms the dialog.
TEST_F(InputDialogTest, TouchModeOpensTheKeyboardOnAClickInTheEdit)
{
    InstallOnScreenKeyboards();
    TouchInputActive = true;
    SafetyNet(15000);
    struct Case {
        bool password;
        bool integer;
    } cases[] = {{false, false}, {true, false}, {false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.password ? "password" : c.integer ? "integer" : "text");
        bool keyboard = false, hidden = false;
        WhenModal([&](QWidget *w) {
            auto *edit = w->findChild<TVexlActiveEdit *>(QStringLiteral("MsgEdit"));
            ASSERT_TRUE(edit);
            // The keyboard is modal in its turn: it is answered from its own turn of the event loop.
            QTimer::singleShot(200, edit, [&, edit] {
                keyboard = AlphaKeysForm && AlphaKeysForm->isVisible();
                if (!keyboard)
                    return;
                hidden = AlphaKeysForm->PasswordStyle;
                // The keys type into the dialog's edit itself.
                edit->clear();
                for (const char *name : {"b4", "b2", "benter"}) {
                    TVexlGlassButton *key = AlphaKeysForm->Key(QLatin1String(name));
                    ASSERT_TRUE(key) << name;
                    key->Click();
                }
            });
            EXPECT_EQ(clickOn(edit), edit);
            if (w->isVisible()) {
                ADD_FAILURE() << "the dialog is still open";
                static_cast<QDialog *>(w)->done(mrCancel);
            }
        });
        if (c.integer) {
            qint64 v = 1;
            EXPECT_TRUE(InputInt64Dialog(QStringLiteral("Copii"), QStringLiteral("Numar:"), v, 0, 100));
            EXPECT_EQ(v, 42);
        } else {
            QString v;
            EXPECT_TRUE(InputTextDialog(QStringLiteral("Parola"), QStringLiteral("Parola:"), v, c.password, false));
            EXPECT_EQ(v, QStringLiteral("42"));
        }
        EXPECT_TRUE(keyboard);
        EXPECT_EQ(hidden, c.password);
    }
    TouchInputActive = false;
    VexlActiveHooks::AlphaKeysExecute = nullptr;
}

TEST_F(InputDialogTest, IntegerDialogScreenshot)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    SetInputFormRunner([](TVexlMessageForm *form) {
        form->show();
        EXPECT_TRUE(form->grab().toImage().save(ScreenshotDir() + QStringLiteral("/input_integer.png")));
        return int(mrCancel);
    });
    qint64 v = 3;
    EXPECT_FALSE(InputInt64Dialog("Numar de copii", "Cate copii tiparesc?", v, 1, 10));
}

class InputTextTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        CreateImageLibrary();
        GuiApplication = true;
    }
    void TearDown() override
    {
        GuiApplication = false;
        ProgramFolderTest::TearDown();
    }
};

TEST_F(InputTextTest, EnterConfirmsEscapeLeavesTheValue)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    SafetyNet();
    WhenModal([](QWidget *w) {
        auto *dialog = qobject_cast<TEInputText *>(w);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->PLabel->Caption(), "Cauta textul");
        EXPECT_EQ(dialog->AE->text(), "vechi");
        EXPECT_EQ(dialog->AE->palette().color(QPalette::Base), ToQColor(TEInputText::NormalColor));
        EXPECT_TRUE(dialog->grab().toImage().save(ScreenshotDir() + QStringLiteral("/input_line.png")));
        dialog->AE->setText("nou");
        pressKey(dialog->AE, Qt::Key_Return);
    });
    QString value = "vechi";
    EXPECT_EQ(ExecuteInputText("Cauta textul", nullptr, value, false, false, false), mrOk);
    EXPECT_EQ(value, "nou");

    WhenModal([](QWidget *w) {
        auto *dialog = qobject_cast<TEInputText *>(w);
        dialog->AE->setText("altceva");
        pressKey(dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(ExecuteInputText("Cauta", nullptr, value, false, false, false), mrCancel);
    EXPECT_EQ(value, "nou");

    WhenModal([](QWidget *w) {
        auto *dialog = qobject_cast<TEInputText *>(w);
        dialog->AE->setText("altceva");
        dialog->close();
    });
    EXPECT_NE(ExecuteInputText("Cauta", nullptr, value, false, false, false), mrOk);
    EXPECT_EQ(value, "nou");

    // The OK button answers as Enter does; the password is hidden.
    WhenModal([](QWidget *w) {
        auto *dialog = qobject_cast<TEInputText *>(w);
        EXPECT_EQ(dialog->AE->echoMode(), QLineEdit::Password);
        dialog->AE->setText("secret");
        dialog->BOk->click();
    });
    EXPECT_EQ(ExecuteInputText("Parola", nullptr, value, true, false, false), mrOk);
    EXPECT_EQ(value, "secret");
}

TEST_F(InputTextTest, NumericWithAndWithoutStorno)
{
    SafetyNet();
    FormatSettings.DecimalSeparator = QLatin1Char(',');
    WhenModal([](QWidget *w) {
        auto *dialog = qobject_cast<TEInputText *>(w);
        dialog->AE->clear();
        typeInto(dialog->AE, "-12.5x");
        EXPECT_EQ(dialog->AE->text(), "12,5");
        pressKey(dialog->AE, Qt::Key_Return);
    });
    QString value = "0";
    EXPECT_EQ(ExecuteInputText("Suma", nullptr, value, false, true, false), mrOk);
    EXPECT_EQ(value, "12,5");

    WhenModal([](QWidget *w) {
        auto *dialog = qobject_cast<TEInputText *>(w);
        // Reddish: a negative value may be typed.
        EXPECT_EQ(dialog->AE->palette().color(QPalette::Base), QColor(0xFF, 0x80, 0x80));
        dialog->AE->clear();
        typeInto(dialog->AE, "-3");
        EXPECT_EQ(dialog->AE->text(), "-3");
        pressKey(dialog->AE, Qt::Key_Return);
    });
    EXPECT_EQ(ExecuteInputText("Storno", nullptr, value, false, true, true), mrOk);
    EXPECT_EQ(value, "-3");
}

TEST_F(InputTextTest, PlacedUnderThePanelOrAboveIt)
{
    const QRect screen(0, 0, 1024, 768);
    const QSize dialog(380, 130);
    // Under the panel, centred on it.
    EXPECT_EQ(TEInputText::Placement(QRect(100, 100, 400, 30), dialog, screen), QPoint(110, 135));
    // Near the bottom: above the panel.
    EXPECT_EQ(TEInputText::Placement(QRect(100, 700, 400, 30), dialog, screen), QPoint(110, 570));
    // No room above either: right under it, without the gap.
    EXPECT_EQ(TEInputText::Placement(QRect(100, 100, 400, 600), dialog, QRect(0, 0, 1024, 768)), QPoint(110, 700));
    // Kept on the screen sideways.
    EXPECT_EQ(TEInputText::Placement(QRect(-50, 100, 100, 30), dialog, screen).x(), 0);
    EXPECT_EQ(TEInputText::Placement(QRect(1000, 100, 100, 30), dialog, screen).x(), 1024 - 380);
    // No panel: centred.
    EXPECT_EQ(TEInputText::Placement(QRect(), dialog, screen), QPoint((1024 - 380) / 2, (768 - 130) / 2));

    // A real panel near the bottom of the screen.
    const QRect sg = QGuiApplication::primaryScreen()->geometry();
    QWidget strip;
    strip.setGeometry(sg.x() + 100, sg.bottom() - 40, 300, 30);
    strip.show();
    SafetyNet();
    QRect where;
    WhenModal([&](QWidget *w) {
        where = w->geometry();
        pressKey(w, Qt::Key_Escape);
    });
    QString value;
    ExecuteInputText("Cauta", &strip, value, false, false, false);
    EXPECT_LE(where.bottom(), strip.mapToGlobal(QPoint(0, 0)).y());
}
