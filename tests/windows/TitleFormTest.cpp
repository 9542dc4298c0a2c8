// Titled forms: frameless window with its own title bar and information line, the owner rule, the
// hit test that drags by the title bar (not its icon area), double click, greying, customizers.
#include "TestPixels.h"
#include "ControlHelpers.h"
#include "Globals.h"
#include "VexlActiveLabel.h"
#include "VexlForms.h"
#include "VexlImageSource.h"
#include "VexlTitleBar.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>
#include <QPushButton>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The 400x250 size at 100,100 is the base of the numbers in the tests below. The owner is settled
// in the constructor from MainForm, so a test that needs an owned form must set and show the main
// form before calling this.
std::unique_ptr<TVexlTitleForm> makeForm(const QString &caption = QStringLiteral("Facturi emise"))
{
    auto form = std::make_unique<TVexlTitleForm>();
    form->setObjectName(QStringLiteral("FrmFacturi"));
    form->SetCaption(caption);
    form->setGeometry(100, 100, 400, 250);
    return form;
}

// Sends a single mouse event with the fields Qt would fill in: a move names no button but reports
// the one held, a release names the button but reports none held. The global point is worked out
// at sending time, so it follows a widget that has moved since the last event.
void mouse(QWidget *w, QEvent::Type type, QPoint local, Qt::MouseButton button = Qt::LeftButton)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, local, w->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(TitleForm, FramelessWithItsOwnTitleBarAndInfoLine)
{
    auto form = makeForm();
    EXPECT_TRUE(form->windowFlags() & Qt::FramelessWindowHint);
    ASSERT_TRUE(form->TitleBar());
    ASSERT_TRUE(form->LabelInfo());
    EXPECT_EQ(form->TitleBar()->objectName(), QStringLiteral("VexlTitleBar1"));
    EXPECT_EQ(form->LabelInfo()->objectName(), QStringLiteral("FmtLabelInfo1"));
    EXPECT_EQ(form->findChildren<TVexlTitleBar *>().size(), 1);
    EXPECT_EQ(form->TitleBar()->Caption(), QStringLiteral("Facturi emise"));
    // The caption and Qt's window title are one value, whichever of the two is set.
    form->setWindowTitle(QStringLiteral("Alt titlu"));
    EXPECT_EQ(form->Caption(), QStringLiteral("Alt titlu"));

    form->show();
    // The bar stands inside the seven-pixel frame, along the top.
    EXPECT_EQ(form->TitleBar()->geometry(), QRect(7, 7, 386, 25));
    // Seven pixels of frame plus the 25 of the bar. The bar's 386 is 400 less a frame on both
    // sides.
    EXPECT_EQ(form->ClientArea().top(), 32);

    form->SetInfo(QStringLiteral("Firma <b>Test</b>"));
    // The text may hold characters that look like markup; as plain text they are shown as typed.
    EXPECT_EQ(form->LabelInfo()->textFormat(), Qt::PlainText);
    EXPECT_EQ(form->LabelInfo()->text(), QStringLiteral("Firma <b>Test</b>"));
    EXPECT_EQ(form->LabelInfo()->y(), 1);
    // QRect::right() is the last column inside the rectangle, hence the + 1. The line stops 30
    // pixels before the form's right edge.
    EXPECT_EQ(form->LabelInfo()->geometry().right() + 1, 400 - 30);

    // Hiding the bar gives its 25 pixels back to the client area, which then begins right under
    // the frame.
    form->SetVisibleTitleBar(false);
    EXPECT_FALSE(form->TitleBar()->isVisible());
    EXPECT_EQ(form->ClientArea().top(), 7);
}

TEST(TitleForm, FormsWithoutOwnerBelongToTheVisibleMainForm)
{
    QWidget main;
    MainForm = &main;
    {
        // MainForm is set but not yet shown, and a hidden main form is not taken as owner.
        TVexlTitleForm hiddenMain;
        EXPECT_EQ(hiddenMain.parentWidget(), nullptr);
    }
    main.show();
    {
        TVexlTitleForm owned;
        EXPECT_EQ(owned.parentWidget(), &main);
        // Having a parent does not embed the form; it remains a window of its own.
        EXPECT_TRUE(owned.isWindow());
        QWidget other;
        // An owner passed in wins over the main form, even though this one is never shown.
        TVexlTitleForm explicitOwner(&other);
        EXPECT_EQ(explicitOwner.parentWidget(), &other);
    }
    // The global must be cleared before the local widget it points to goes out of scope.
    MainForm = nullptr;
}

TEST(TitleForm, HitTestDragsByTheTitleBarButNotItsIconArea)
{
    auto form = makeForm();
    form->show();
    TVexlTitleBar *bar = form->TitleBar();
    // NcHitTest takes screen coordinates, so points on the bar are mapped first. They count from
    // the bar's corner, not the form's.
    const auto at = [&](QPoint barLocal) { return form->NcHitTest(bar->mapToGlobal(barLocal)); };
    EXPECT_EQ(at(QPoint(10, 10)), HTCLIENT) << "icon area";
    // The exact border: 31 still belongs to the icon area, 32 is the first column that drags.
    EXPECT_EQ(at(QPoint(31, 10)), HTCLIENT);
    EXPECT_EQ(at(QPoint(32, 10)), HTVEXLCAPTION);
    EXPECT_EQ(at(QPoint(200, 10)), HTVEXLCAPTION);
    EXPECT_EQ(form->NcHitTest(form->mapToGlobal(QPoint(200, 100))), HTCLIENT);
    // The frame resizes.
    EXPECT_EQ(form->NcHitTest(form->mapToGlobal(QPoint(200, 247))), HTBOTTOM);
    // The frame bands are 7 pixels wide: on this form x 0 to 6 on the left, x 393 to 399 on the
    // right, y 243 to 249 at the bottom. The point 398,248 lies in two of them and so gives the
    // corner.
    EXPECT_EQ(form->NcHitTest(form->mapToGlobal(QPoint(2, 120))), HTLEFT);
    EXPECT_EQ(form->NcHitTest(form->mapToGlobal(QPoint(398, 248))), HTBOTTOMRIGHT);

    TouchInputActive = true;
    EXPECT_EQ(at(QPoint(200, 10)), HTCLIENT) << "no dragging while the on-screen keyboard works";
    form->SetTag(990);
    EXPECT_EQ(at(QPoint(200, 10)), HTVEXLCAPTION) << "Tag 990 always drags";
    // This flag is global too; left on, it would stop dragging in the tests that follow.
    TouchInputActive = false;
}

TEST(TitleForm, TitleBarMovesTheFormAndDoubleClickMaximises)
{
    auto form = makeForm();
    form->show();
    TVexlTitleBar *bar = form->TitleBar();
    const QPoint start = form->pos();

    mouse(bar, QEvent::MouseButtonPress, QPoint(10, 10));
    mouse(bar, QEvent::MouseMove, QPoint(40, 30));
    mouse(bar, QEvent::MouseButtonRelease, QPoint(40, 30));
    EXPECT_EQ(form->pos(), start) << "the icon area does not drag";

    mouse(bar, QEvent::MouseButtonPress, QPoint(100, 10));
    mouse(bar, QEvent::MouseMove, QPoint(130, 25));
    // The form has already moved when the release is mapped, so its screen point lies another
    // 30,15 further on. The expected position shows that the release itself moves nothing.
    mouse(bar, QEvent::MouseButtonRelease, QPoint(130, 25));
    EXPECT_EQ(form->pos(), start + QPoint(30, 15));

    mouse(bar, QEvent::MouseButtonDblClick, QPoint(100, 10));
    EXPECT_TRUE(form->isMaximized());
    // Passes when the frame is not drawn or when it takes no margin. No main form is set here;
    // with one, the form keeps its frame while maximised, as a later test checks.
    EXPECT_FALSE(form->DrawsFrame() && form->contentsMargins().left() != 0) << "no frame while maximised";
    mouse(bar, QEvent::MouseButtonDblClick, QPoint(100, 10));
    EXPECT_FALSE(form->isMaximized());
}

TEST(TitleForm, FrameResizesTheForm)
{
    auto form = makeForm();
    form->show();
    // Sent to the form, not the bar: 398,248 is in the bottom-right corner of the frame. Dragging
    // it by 20,20 makes 400x250 into 420x270, and the bar follows at the new width less both
    // frames.
    mouse(form.get(), QEvent::MouseButtonPress, QPoint(398, 248));
    mouse(form.get(), QEvent::MouseMove, QPoint(418, 268));
    mouse(form.get(), QEvent::MouseButtonRelease, QPoint(418, 268));
    EXPECT_EQ(form->size(), QSize(420, 270));
    EXPECT_EQ(form->TitleBar()->width(), 420 - 14);
}

TEST(TitleForm, DisabledFormGreysItsTitleBarAndKeepsButtons)
{
    auto form = makeForm();
    auto *ok = new QPushButton(QStringLiteral("OK"), form.get());
    auto *off = new QPushButton(QStringLiteral("Off"), form.get());
    // Qt disables children along with their parent, and on enabling brings back only those not
    // disabled on their own. This button must therefore stay off, while the other comes back.
    off->setEnabled(false);
    form->show();
    form->setEnabled(false);
    EXPECT_TRUE(form->TitleBar()->Grayed());
    form->setEnabled(true);
    EXPECT_FALSE(form->TitleBar()->Grayed());
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_FALSE(off->isEnabled());

    form->TitleBar()->AllowGrayed = false;
    form->setEnabled(false);
    EXPECT_FALSE(form->TitleBar()->Grayed()) << "a bar that may not grey never greys";
}

TEST(TitleForm, MessageFormsAndTag1234HaveNoDrawnFrame)
{
    auto form = makeForm();
    form->SetColor(0x00FF00);
    form->show();
    EXPECT_TRUE(form->DrawsFrame());
    QImage img = form->grab().toImage();
    // Halfway down the left edge, clear of the title bar: column 0 is the frame's dark outer line,
    // column 3 is inside the frame and filled with the form's colour.
    EXPECT_EQ(img.pixelColor(0, 120), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(img.pixelColor(3, 120), QColor(0, 255, 0));

    form->SetTag(1234);
    EXPECT_FALSE(form->DrawsFrame());
    // The changed width sends a resize event after the new Tag, and the bar is then expected at
    // the very left, with no frame beside it.
    form->resize(401, 250);
    img = form->grab().toImage();
    EXPECT_EQ(img.pixelColor(0, 120), QColor(0, 255, 0));
    EXPECT_EQ(form->TitleBar()->x(), 0);
}

// A sizeable form marks its bottom-right corner with a black L in its frame: 34 pixels along the
// bottom and 34 up the right side, at the client area's outer edge. A form of fixed size has none.
TEST(TitleForm, SizeableFormDrawsTheCornerMark)
{
    const QString dir = QStringLiteral(VX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    auto form = makeForm(QStringLiteral("Clienti - fisa"));
    form->SetColor(0xB1AC81);
    form->show();
    QImage img = form->grab().toImage();
    ASSERT_TRUE(img.save(dir + QStringLiteral("/titled_form_corner.png")));
    const QRect client = form->contentsRect();
    ASSERT_EQ(client, form->rect().adjusted(7, 7, -7, -7));
    // One past the client area is the first pixel of the frame. For this form that is x 393 and y
    // 243, where the two strokes of the L meet.
    const int right = client.right() + 1, bottom = client.bottom() + 1;
    const QColor black(0, 0, 0);
    for (int i = 0; i < 34; ++i) {
        EXPECT_EQ(img.pixelColor(right - i, bottom), black) << "along the bottom, " << i;
        EXPECT_EQ(img.pixelColor(right, bottom - i), black) << "up the right side, " << i;
    }
    // The strokes cover offsets 0 to 33, so along the bottom x runs from 360 to 393 and 359 must
    // be free.
    EXPECT_NE(img.pixelColor(right - 34, bottom), black) << "34 pixels, no more";
    EXPECT_NE(img.pixelColor(right, bottom - 34), black);
    EXPECT_NE(img.pixelColor(right - 1, bottom - 1), black) << "one pixel thick, in the frame";
    EXPECT_EQ(img.pixelColor(form->width() - 1, form->height() - 1), QColor(0x40, 0x40, 0x40)) << "the outer line stays";

    // A plain field, with no repaint asked for; grab() paints the form afresh, so the change shows
    // in the next picture.
    form->Sizeable = false;
    img = form->grab().toImage();
    EXPECT_EQ(img.pixelColor(right - 10, bottom), ToQColor(0xB1AC81));
    EXPECT_EQ(img.pixelColor(right, bottom - 10), ToQColor(0xB1AC81));
}

namespace {
// Adds nothing to its base but Q_OBJECT, which gives it a class name of its own at run time;
// without the macro it would report its base's name. Classes declared this way in a source file
// need the generated .moc file included after them.
class TMessageForm : public TVexlTitleForm {
    Q_OBJECT
};
class FrmWithCustomizers : public TVexlTitleForm {
    Q_OBJECT
};
// Has no customizer of its own, to show that registration goes by the exact class and is not
// inherited.
class FrmDerived : public FrmWithCustomizers {
    Q_OBJECT
};

// Common log of both customizers. Order and number of entries are what the tests check, so it is
// cleared before each phase.
QStringList g_calls;
// Records the sender's object name, which proves that the form itself is handed over.
struct FirstCustomizer : TVexlCustomizer {
    void Customize(QObject *sender) override { g_calls << QStringLiteral("first:") + sender->objectName(); }
};
struct SecondCustomizer : TVexlCustomizer {
    void Customize(QObject *sender) override
    {
        g_calls << QStringLiteral("second");
        // An edition hiding a button after the framework built the form.
        if (auto *b = sender->findChild<QPushButton *>(QStringLiteral("BExport")))
            b->hide();
    }
};
} // namespace

TEST(TitleForm, ClassNamedTMessageFormHasNoFrame)
{
    TMessageForm form;
    EXPECT_FALSE(form.DrawsFrame());
}

TEST(TitleForm, CustomizersRunInRegistrationOrderAtShowAndEnable)
{
    // The manager is global, so the test starts from an empty one and leaves it empty, or its
    // customizers would run for other tests.
    CustomizersManager.Clear();
    CustomizersManager.RegisterCustomizer<FrmWithCustomizers, FirstCustomizer>();
    CustomizersManager.RegisterCustomizer<FrmWithCustomizers, SecondCustomizer>();
    g_calls.clear();
    {
        FrmWithCustomizers form;
        form.setObjectName(QStringLiteral("FrmC"));
        // Created after the constructor and before show(). The customizer can find it only because
        // it runs at show; the button would otherwise appear together with its form.
        auto *b = new QPushButton(QStringLiteral("Export"), &form);
        b->setObjectName(QStringLiteral("BExport"));
        form.show();
        EXPECT_EQ(g_calls, (QStringList{QStringLiteral("first:FrmC"), QStringLiteral("second")}));
        EXPECT_FALSE(b->isVisible()) << "customizers applied";
        ASSERT_TRUE(form.Customizer(1));
        // Positions count from 0 in order of registration, so with two registered 1 is the last,
        // and asking past the end gives null.
        EXPECT_EQ(form.Customizer(2), nullptr);
        g_calls.clear();
        form.setEnabled(false);
        form.setEnabled(true);
        // Two changes of the enabled state, each running both customizers.
        EXPECT_EQ(g_calls.size(), 4);
    }
    g_calls.clear();
    {
        FrmDerived derived; // registered for the base class only
        derived.show();
        EXPECT_TRUE(g_calls.isEmpty());
        EXPECT_EQ(derived.Customizer(0), nullptr);
    }
    CustomizersManager.Clear();
}

TEST(TitleForm, CommonInfoAndCurtain)
{
    auto form = makeForm();
    form->SetCommonInfo();
    EXPECT_EQ(CurrentTitleForm, form.get());
    form->show();
    // The QPointer turns null when the widget is deleted. No events are processed between hide()
    // and the check, so the form must delete its curtain at once and not leave it for later.
    QPointer<QWidget> curtain = new QWidget;
    form->ParavanFrm = curtain.data();
    form->hide();
    EXPECT_TRUE(curtain.isNull()) << "the curtain goes with the hide";
    form.reset();
    // Destroying the form clears the global pointer by itself, so it never points to a form that
    // is gone.
    EXPECT_TRUE(CurrentTitleForm.isNull());
}

// Pictures for a person to look at: a titled form and each title-bar style.
TEST(TitleForm, Screenshots)
{
    const QString dir = QStringLiteral(VX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    // The image library has to exist before the bars are drawn and is freed once the last picture
    // is taken.
    CreateImageLibrary();
    auto form = makeForm(QStringLiteral("Clienti - fisa"));
    form->SetColor(0xB1AC81);
    form->SetInfo(QStringLiteral("Firma: Test SRL  Luna: 12/2026"));
    auto *ok = new QPushButton(QStringLiteral("OK"), form.get());
    ok->setGeometry(300, 200, 80, 28);
    form->show();
    form->TitleBar()->SetEditForm(form.get());
    const QImage shot = form->grab().toImage();
    ASSERT_TRUE(shot.save(dir + QStringLiteral("/titled_form.png")));
    if (form->TitleBar()->IconStyle() == isNone) {
        // TextRect counts from the bar's corner while the picture is of the whole form, so the
        // rectangle is moved by the bar's place in the form before the contrast is measured.
        EXPECT_GE(TextContrast(shot, form->TitleBar()->TextRect().translated(form->TitleBar()->mapTo(form.get(), QPoint(0, 0)))), 3.0);
    }
    // Disabled, the form greys its title bar; the greyed caption still reads.
    form->setEnabled(false);
    // Lets pending events run, so the picture shows the disabled form in its settled state.
    QApplication::processEvents();
    ASSERT_TRUE(form->TitleBar()->Grayed());
    const QImage disabled = form->grab().toImage();
    ASSERT_TRUE(disabled.save(dir + QStringLiteral("/titled_form_disabled.png")));
    EXPECT_GE(TextContrast(disabled, form->TitleBar()->TextRect().translated(form->TitleBar()->mapTo(form.get(), QPoint(0, 0)))), 3.0);
    form->setEnabled(true);

    const struct {
        TVexlIconStyle style;
        const char *name;
    } styles[] = {{isNone, "none"}, {isHoriz, "horiz"}, {isDetail, "detail"}, {isMain, "main"}, {isVert, "vert"}};
    // Five styles, plain and greyed, make ten pictures, named like titlebar_horiz_grayed.png.
    for (const auto &s : styles) {
        for (bool grayed : {false, true}) {
            TVexlTitleBar bar;
            bar.resize(360, s.style == isMain ? 45 : 25); // the main window's bar is taller
            bar.SetIconStyle(s.style);
            bar.SetCaption(QStringLiteral("Titlu %1").arg(QLatin1String(s.name)));
            bar.SetGrayed(grayed);
            const QImage img = bar.grab().toImage();
            ASSERT_TRUE(img.save(QStringLiteral("%1/titlebar_%2%3.png").arg(dir, QLatin1String(s.name),
                                                                              grayed ? QStringLiteral("_grayed") : QString())));
            // The caption reads on the bar's own background where no colour of the look fixes it, and a
            // greyed caption (a disabled form's) reads on every style.
            if ((s.style == isNone && !grayed) || grayed) {
                // Holds for six of the ten pictures: the five greyed ones and the plain isNone.
                EXPECT_GE(TextContrast(img, bar.TextRect()), 3.0) << s.name << (grayed ? " greyed" : "");
            }
            // The detail style's picture stands whole on the bar: nothing of it on the bottom rows.
            if (s.style == isDetail) {
                const QImage pic = bar.DetailPicture();
                ASSERT_FALSE(pic.isNull());
                // A point near the right end, away from picture and caption, serves as the
                // background colour the other pixels are compared with.
                const QColor fill = img.pixelColor(bar.width() - 2, 1);
                int drawn = 0, onBottom = 0;
                for (int x = 5; x < 5 + pic.width(); ++x) {
                    // On the 25-pixel bar this searches rows 3 to 22, and the loop below it rows
                    // 23 and 24. The limit for the bottom rows is lower, so even a faint trace of
                    // the picture there counts.
                    for (int y = 3; y < bar.height() - 2; ++y)
                        drawn += ColorDistance(img.pixelColor(x, y), fill) > 60;
                    for (int y = bar.height() - 2; y < bar.height(); ++y)
                        onBottom += ColorDistance(img.pixelColor(x, y), fill) > 30;
                }
                EXPECT_GT(drawn, 40) << "the picture is drawn";
                EXPECT_EQ(onBottom, 0) << "the picture is not cut at the bottom";
                // The picture starts at row 3 and must end above the last two rows: at a height of
                // 25 it may be at most 20 tall.
                EXPECT_LE(3 + pic.height(), bar.height() - 2);
            }
        }
    }
    FreeImageLibrary();
}

#include "TitleFormTest.moc"

TEST(TitleForm, SystemMenuInTheProgramsWords)
{
    auto form = makeForm();
    form->show();
    QKeyEvent altSpace(QEvent::KeyPress, Qt::Key_Space, Qt::AltModifier);
    QApplication::sendEvent(form.get(), &altSpace);
    // The test carries on straight after sending the key, so the menu has to open without waiting
    // for a choice. Later checks rely on the same menu object being used again.
    QMenu *menu = form->SystemMenu();
    QStringList texts;
    for (QAction *a : menu->actions())
        if (!a->isSeparator())
            texts << a->text();
    EXPECT_EQ(texts, (QStringList{QStringLiteral("&Restaureaza"), QStringLiteral("&Muta"), QStringLiteral("&Dimensioneaza"),
                                  QStringLiteral("Mi&nimizeaza"), QStringLiteral("Ma&ximizeaza"),
                                  QStringLiteral("&Inchide    ALT+F4")}));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->actions().last()->isEnabled()) << "close is greyed";
    EXPECT_FALSE(menu->actions().first()->isEnabled()) << "nothing to restore yet";
    menu->hide();
    menu->findChild<QAction *>(QStringLiteral("SysMaximize"))->trigger();
    EXPECT_TRUE(form->isMaximized());
    // Opening the menu brings its entries up to date: restore, greyed at first, is available now
    // that the form is maximised.
    form->ShowSystemMenu();
    EXPECT_TRUE(menu->actions().first()->isEnabled());
    menu->actions().first()->trigger();
    EXPECT_FALSE(form->isMaximized());
    menu->hide();
}

namespace {
// Handles events until the condition holds or the time is up. The condition is checked again after
// one more round, so a state that held only for a moment fails. It is called many times and must
// have no side effects.
bool waitFor(const std::function<bool()> &cond, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QApplication::processEvents(); // late frames from the platform must not undo it
    return cond();
}

// The program's main form, shown at 60,50 with 640x480, for as long as it lives.
struct ShownMainForm {
    ShownMainForm()
    {
        main.setGeometry(60, 50, 640, 480);
        MainForm = &main;
        main.show();
    }
    // The body runs before the member is destroyed, so the global is cleared while the widget
    // still exists.
    ~ShownMainForm() { MainForm = nullptr; }
    QWidget main;
};
} // namespace

TEST(TitleForm, AMaximisedFormStandsAtTheOriginWithTheMainFormsSize)
{
    // Declared before the form so that it is destroyed after it. The form is a child of this
    // widget, and Qt deletes children with their parent; in the other order the form would be
    // deleted twice.
    ShownMainForm shown;
    auto form = makeForm(); // owned by the visible main form, a window of its own
    ASSERT_TRUE(form->isWindow());
    form->show();
    // The normal position must have settled before maximising, since it is what each restore has
    // to bring back.
    ASSERT_TRUE(waitFor([&] { return form->geometry() == QRect(100, 100, 400, 250); }));
    const QPoint origin = form->screen()->geometry().topLeft();
    // Only the size comes from the main form. Its position at 60,50 plays no part, nor does the
    // size of the screen.
    const QRect zoomed(origin, QSize(640, 480));
    TVexlTitleBar *bar = form->TitleBar();

    // Pairs each way of maximising with a way back, mixing the routes so that they must all share
    // one state. The functions capture by reference, so they may run only while form and bar
    // exist.
    struct Way {
        const char *name;
        std::function<void()> maximise, restore;
    } ways[] = {
        {"double click on the caption", [&] { mouse(bar, QEvent::MouseButtonDblClick, QPoint(100, 10)); },
         [&] { mouse(bar, QEvent::MouseButtonDblClick, QPoint(100, 10)); }},
        {"showMaximized and the system menu", [&] { form->showMaximized(); },
         [&] { form->SystemMenu()->findChild<QAction *>(QStringLiteral("SysRestore"))->trigger(); }},
        {"the window system's own maximise", [&] { form->windowHandle()->setWindowStates(Qt::WindowMaximized); },
         [&] { form->ToggleMaximized(); }},
    };
    // Without a window manager (a bare X server) nobody answers the window's own state request; the
    // offscreen platform answers it as a manager would.
    const bool managed = QGuiApplication::platformName() == QLatin1String("offscreen");
    // The loop variable must be a reference: the third way is recognised by its address in the
    // array, which a copy would not have.
    for (const Way &w : ways) {
        if (!managed && &w == &ways[2])
            continue;
        SCOPED_TRACE(w.name);
        w.maximise();
        EXPECT_TRUE(waitFor([&] { return form->geometry() == zoomed; })) << form->geometry().x() << "," << form->geometry().y()
                                                                          << " " << form->width() << "x" << form->height();
        EXPECT_TRUE(form->Zoomed());
        EXPECT_EQ(form->contentsMargins().left(), TVexlTitleForm::FrameWidth) << "the frame stays in view";
        const QImage shot = form->grab().toImage();
        EXPECT_EQ(shot.pixelColor(0, 200).rgb() & 0xFFFFFF, 0x404040u) << "the frame's outer line";
        EXPECT_EQ(form->TitleBar()->geometry().topLeft(), QPoint(7, 7));
        // y 478 lies in the bottom frame band of the 480-pixel form and would give HTBOTTOM at
        // normal size. The frame is still drawn but no longer resizes.
        EXPECT_EQ(form->NcHitTest(form->mapToGlobal(QPoint(320, 478))), HTCLIENT) << "no resizing edge";
        w.restore();
        EXPECT_TRUE(waitFor([&] { return form->geometry() == QRect(100, 100, 400, 250); }))
            << form->geometry().x() << "," << form->geometry().y() << " " << form->width() << "x" << form->height();
        EXPECT_FALSE(form->Zoomed());
        EXPECT_EQ(form->contentsMargins().left(), TVexlTitleForm::FrameWidth);
    }

    // A form inside another window is maximised at the origin of its parent.
    QWidget *area = new QWidget(&shown.main);
    area->setGeometry(20, 30, 500, 400);
    area->show();
    TVexlTitleForm child(area);
    // The constructor makes the form a window even with a parent. Setting the parent again with
    // Qt::Widget embeds it, so its geometry counts from the parent's corner.
    child.setParent(area, Qt::Widget);
    child.setGeometry(10, 10, 200, 120);
    child.show();
    child.showMaximized();
    // The size is the main form's here too, although the parent is only 500x400.
    EXPECT_TRUE(waitFor([&] { return child.geometry() == QRect(0, 0, 640, 480); }))
        << child.geometry().x() << "," << child.geometry().y() << " " << child.width() << "x" << child.height();
    child.ToggleMaximized();
    EXPECT_EQ(child.geometry(), QRect(10, 10, 200, 120));

    // Without a main form the window system maximises it its own way.
    MainForm = nullptr;
    // A null rectangle says that there is no main form to take the size from.
    EXPECT_TRUE(form->MaximizedBounds().isNull());
}

TEST(TitleForm, AMaximisedFormComesBackByTheKeyboardFromAnyFocusedControl)
{
    ShownMainForm shown;
    auto form = makeForm();
    auto *edit = new QLineEdit(form.get());
    edit->setObjectName(QStringLiteral("EdNumar"));
    edit->setGeometry(20, 60, 120, 20);
    form->show();
    form->activateWindow();
    ASSERT_TRUE(waitFor([&] { return form->geometry() == QRect(100, 100, 400, 250); }));
    edit->setFocus();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == edit; }));
    const QRect zoomed(form->screen()->geometry().topLeft(), QSize(640, 480));
    QMenu *menu = form->SystemMenu();
    // Alt+Space on the focused edit opens the window's menu; its letters choose.
    const auto choose = [&](char letter) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space, Qt::AltModifier);
        if (!waitFor([&] { return menu->isVisible(); }, 1000))
            return false;
        QTest::keyClick(menu, letter);
        return waitFor([&] { return !menu->isVisible(); }, 1000);
    };
    ASSERT_TRUE(choose('x')) << "the menu opened and took Ma&ximizeaza";
    EXPECT_TRUE(waitFor([&] { return form->geometry() == zoomed; }));
    EXPECT_TRUE(form->Zoomed());
    EXPECT_EQ(edit->text(), QString()) << "the keys went to the menu, not into the edit";
    // Focus is given back explicitly, so the second round does not depend on where closing the
    // menu left it.
    edit->setFocus();
    ASSERT_TRUE(choose('r')) << "&Restaureaza";
    EXPECT_TRUE(waitFor([&] { return form->geometry() == QRect(100, 100, 400, 250); }));
    EXPECT_FALSE(form->Zoomed());

    // Minimised while maximised, it comes back maximised, and then to its own frame.
    form->showMaximized();
    ASSERT_TRUE(waitFor([&] { return form->geometry() == zoomed; }));
    form->showMinimized();
    ASSERT_TRUE(waitFor([&] { return form->isMinimized(); }));
    // Opened directly and not by key, since a minimised form cannot be counted on to have the
    // focus.
    form->ShowSystemMenu();
    EXPECT_TRUE(menu->findChild<QAction *>(QStringLiteral("SysRestore"))->isEnabled());
    QTest::keyClick(menu, 'r');
    // The first restore only undoes the minimising. The frame at 100,100 must survive both steps,
    // and the double click after this brings it back.
    EXPECT_TRUE(waitFor([&] { return !form->isMinimized() && form->geometry() == zoomed; }));
    EXPECT_TRUE(form->Zoomed());
    mouse(form->TitleBar(), QEvent::MouseButtonDblClick, QPoint(100, 10));
    EXPECT_TRUE(waitFor([&] { return form->geometry() == QRect(100, 100, 400, 250); }));
    EXPECT_FALSE(form->Zoomed());

    // A titled form standing inside this one leaves the key to the window: the window's menu opens.
    auto *inner = new TVexlTitleForm(form.get());
    // Embedded in the same way as the child form above. It is a titled form with a system menu of
    // its own, so two forms could answer the key typed in its edit.
    inner->setParent(form.get(), Qt::Widget);
    inner->setGeometry(160, 40, 200, 150);
    auto *innerEdit = new QLineEdit(inner);
    innerEdit->setGeometry(10, 40, 100, 20);
    inner->show();
    form->activateWindow();
    innerEdit->setFocus();
    ASSERT_TRUE(waitFor([&] { return QApplication::focusWidget() == innerEdit; }));
    QTest::keyClick(innerEdit, Qt::Key_Space, Qt::AltModifier);
    EXPECT_TRUE(waitFor([&] { return menu->isVisible(); }, 1000));
    // Only the menu of the outer window may open, and the space must not land in the edit as text.
    EXPECT_FALSE(inner->SystemMenu()->isVisible());
    EXPECT_EQ(innerEdit->text(), QString());
    menu->hide();
}
