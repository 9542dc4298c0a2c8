// The main window frame and its title bar: layout and hit rules, the elements each kind of window
// shows, clicks and shortcuts, the child list, size limits, the screen set-up, marker files, the
// background and the change-audit flush. Screenshots of a window of each kind go to the build folder.
#include "ControlHelpers.h"
#include "DataSet.h"
#include "Globals.h"
#include "GridInstall.h"
#include "MessageDialog.h"
#include "TextModules.h"
#include "TestFolders.h"
#include "ViewOptions.h"
#include "VexlDesignObj.h"
#include "VexlForms.h"
#include "VexlImageSource.h"
#include "VexlMainWnd.h"
#include "VexlMultiLangDlg.h"
#include "VexlTranslationEditors.h"
#include "TestX11Press.h"
#include "WizardReplay.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QDialog>
#include <gtest/gtest.h>

namespace {

// Fixture for the tests that need a real window. The layout and the mode switches it sets are
// globals shared by the whole test program, so each test must start from the same values whatever
// the one before it left behind.
class MainWndTest : public ProgramFolderTest {
protected:
    // The base set-up runs first. The 1280-pixel override then gives each window the wide layout
    // whatever the real display is, since screens up to 1024 pixels count as narrow. A test that
    // wants another layout must change the override before it makes its window.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateImageLibrary();
        TVexlMainWnd::ScreenOverride = QRect(0, 0, 1280, 1024);
        TestMode = false;
        GenerateMode = false;
        TranslationEditMode = false;
        // Making a window can change this global from Defaults.Ini, so it goes back to 9 before
        // each test.
        LargeFontSize = 9;
    }
    // Undoes the globals before the base tears down. An empty override stands for the real
    // display. LargeFontSize and TranslationEditMode are not put back here; the next SetUp does
    // that.
    void TearDown() override
    {
        TVexlMainWnd::ScreenOverride = QRect();
        TestMode = false;
        GenerateMode = false;
        ProgramFolderTest::TearDown();
    }

    // The window has no parent and is not shown: tests that need a visible window call show()
    // themselves. The geometry is set after construction, so what the constructor reads from the
    // screen or the ini file does not depend on the size asked for.
    std::unique_ptr<TVexlMainWnd> makeWindow(TVexlModuleKind kind, QSize size = QSize(1200, 700))
    {
        auto w = std::make_unique<TVexlMainWnd>(nullptr, kind);
        w->setGeometry(QRect(QPoint(0, 0), size));
        return w;
    }
};

// Sends one synthetic mouse event straight to the widget and returns when it has been handled. The
// point is local to the widget; the global position is worked out from it.
void mouse(QWidget *w, QEvent::Type type, QPoint local, Qt::MouseButton button = Qt::LeftButton)
{
    // Qt wants the buttons held after the event: none for a release, the pressed one otherwise. A
    // move carries no button of its own but still holds one, so a move sent with the defaults is a
    // drag with the left button.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, local, w->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// GetItemBoundRect answers in screen coordinates while mouse() takes local ones, hence the
// subtraction of the window's corner.
QPoint localCentre(TVexlMainWnd *w, TItemBoundRect item)
{
    return w->GetItemBoundRect(item).center() - w->geometry().topLeft();
}

// Paints the widget into an image without needing it on screen. Some tests call it just for its
// side effects: a paint makes the choosers active and puts ncAll back into the repaint mask.
QImage render(QWidget *w)
{
    QImage img(w->size(), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    w->render(&img);
    return img;
}

} // namespace

// ---------------------------------------------------------------- pure layout and hit rules

TEST(MainTitleBarLayout, ConstantsOfWideAndNarrowScreens)
{
    // The limit belongs to the narrow side: 1024 is narrow, 1025 is the first wide width.
    EXPECT_FALSE(IsNarrowScreen(1025));
    EXPECT_TRUE(IsNarrowScreen(1024));
    const TMainTitleBarMetrics wide = MainTitleBarMetrics(false, 1.0);
    EXPECT_EQ(wide.FirmaWidth, 285);
    EXPECT_EQ(wide.LunaWidth, 240);
    EXPECT_EQ(wide.LogoGap, 5);
    EXPECT_EQ(wide.ChooserGap, 15);
    const TMainTitleBarMetrics narrow = MainTitleBarMetrics(true, 1.0);
    EXPECT_EQ(narrow.FirmaWidth, 150);
    EXPECT_EQ(narrow.LunaWidth, 250);
    EXPECT_EQ(narrow.LogoGap, 10);
    EXPECT_EQ(narrow.ChooserGap, 10);
    // The chooser widths and label spaces follow the scale factor, rounded.
    const TMainTitleBarMetrics scaled = MainTitleBarMetrics(false, 1.5);
    // 285 x 1.5 = 427.5, which rounds up to 428.
    EXPECT_EQ(scaled.FirmaWidth, 428);
    EXPECT_EQ(scaled.LunaLabelSpace, 98);
    // The height does not follow the scale factor: it is 28 at 1.0 as well.
    EXPECT_EQ(scaled.ChooserHeight, 28);
}

TEST(MainTitleBarLayout, ChoosersInARowAndButtonsFromTheRightEdge)
{
    // The logo is 160 pixels wide, so the firm chooser starts at 160 + LogoGap 5 = 165. These
    // rectangles count from the corner of the title bar, not of the window.
    const TMainTitleBarLayout l = LayoutMainTitleBar(MainTitleBarMetrics(false, 1.0), 160, 1, mDate);
    EXPECT_EQ(l.Firma, QRect(165, 2, 285, 28));
    EXPECT_EQ(l.Luna, QRect(165 + 285 + 15, 2, 240, 28));
    // QRect::right() is the last column inside the rectangle, so + 1 gives the first free column
    // and + 2 is the gap. The month chooser covers 465 to 704, which puts the back arrow at 707
    // and the forward arrow at 749.
    EXPECT_EQ(l.LunaPrev, QRect(l.Luna.right() + 1 + 2, 2, 40, 28));
    EXPECT_EQ(l.LunaNext, QRect(l.LunaPrev.right() + 1 + 2, 2, 40, 28));
    // The Rel values are distances from the window's right edge to the right edge of the button.
    // Close is 40 wide at distance 2, so maximize stands at 42; that one is 30 wide, so minimize
    // stands at 72.
    EXPECT_EQ(l.CloseRel, 2);
    EXPECT_EQ(l.MaxRel, 42);
    EXPECT_EQ(l.MinRel, 72);
    // The module chooser comes after the 32-pixel minimize button and a gap of 10: 114 from the
    // right edge.
    EXPECT_EQ(l.ModulRel, 72 + 32 + 10);
    EXPECT_EQ(l.SysTop, 2);
    // A document window has no minimize and maximize buttons: the module chooser moves to the close button.
    EXPECT_EQ(LayoutMainTitleBar(MainTitleBarMetrics(false, 1.0), 160, 1, mDocument).ModulRel, 2 + 40 + 10);
    // The arguments are window width, distance from the right, item width, top and item height:
    // 1000 - 2 - 40 = 958. The two 2s are different things, the distance and the top.
    EXPECT_EQ(RightAnchoredRect(1000, 2, 40, 2, 26), QRect(958, 2, 40, 26));
}

TEST(MainTitleBarLayout, ElementsEachKindShows)
{
    // One column stands for both month arrows and one for both minimize and maximize, because each
    // pair is shown or hidden together. The close button needs no column: the loop expects it for
    // each kind listed.
    struct Row {
        TVexlModuleKind kind;
        bool firma, luna, arrows, modul, minMax;
    };
    const Row rows[] = {
        {mDate, true, true, true, true, true},        {mListe, true, true, true, true, false},
        {mDocument, false, false, false, false, false}, {mService, false, false, false, false, true},
        {mRetail, true, false, false, false, true},   {mRestaurant, true, false, false, false, true},
    };
    for (const Row &r : rows) {
        // A failure inside the loop would otherwise not say which kind it belongs to.
        SCOPED_TRACE(int(r.kind));
        EXPECT_EQ(TitleBarShows(r.kind, ibrFirma), r.firma);
        EXPECT_EQ(TitleBarShows(r.kind, ibrLuna), r.luna);
        EXPECT_EQ(TitleBarShows(r.kind, ibrLunaPrev), r.arrows);
        EXPECT_EQ(TitleBarShows(r.kind, ibrLunaNext), r.arrows);
        EXPECT_EQ(TitleBarShows(r.kind, ibrModul), r.modul);
        EXPECT_EQ(TitleBarShows(r.kind, ibrMin), r.minMax);
        EXPECT_EQ(TitleBarShows(r.kind, ibrMax), r.minMax);
        EXPECT_TRUE(TitleBarShows(r.kind, ibrExit));
    }
}

TEST(MainTitleBarLayout, RepaintMaskAndCodes)
{
    // ncAll gives way as soon as one element is marked: the mask becomes that element alone
    // instead of a union. Single elements add up, as the next check shows.
    EXPECT_EQ(MarkNCPaint(ncAll, ncFirma), unsigned(ncFirma));
    EXPECT_EQ(MarkNCPaint(ncFirma, ncClose), unsigned(ncFirma | ncClose));
    EXPECT_EQ(NCPaintFlagOfHit(HTVX_LUNANEXT), unsigned(ncLunaNext));
    // The logo has a hit code but no repaint flag of its own, so a hit on it marks nothing.
    EXPECT_EQ(NCPaintFlagOfHit(HTVX_SIGLA), 0u);
    TComboType c;
    // Asserted rather than expected, because c holds a value only when the call succeeds and the
    // next check reads it.
    ASSERT_TRUE(ComboOfHit(HTVX_LUNAPREV, c));
    EXPECT_EQ(c, ctLunaPrev);
    EXPECT_FALSE(ComboOfHit(HTVX_CLOSE, c));
    // The letters pressed together with Ctrl. They do not all follow the element's name: P is the
    // month back and U the month forward.
    const std::pair<int, TComboType> keys[] = {{'F', ctFirma}, {'L', ctLuna}, {'P', ctLunaPrev}, {'U', ctLunaNext}, {'M', ctModul}};
    for (auto [key, combo] : keys) {
        ASSERT_TRUE(ShortcutCombo(key, c));
        EXPECT_EQ(c, combo);
    }
    EXPECT_FALSE(ShortcutCombo('X', c));
}

namespace {
// Builds the input of the hit test by hand, so the rules can be checked without a window. The
// elements are placed for every kind, also those the kind does not show; the hit test has to leave
// these out itself.
TTitleBarHitInput hitInput(TVexlModuleKind kind)
{
    // A 1000 x 600 window at (100, 50) with the wide layout and a 160-pixel logo.
    TTitleBarHitInput in;
    in.Kind = kind;
    in.WindowRect = QRect(100, 50, 1000, 600);
    in.LogoWidth = 160;
    const TMainTitleBarLayout l = LayoutMainTitleBar(MainTitleBarMetrics(false, 1.0), 160, 1, kind);
    // The bar lies inside a margin of one pixel: it starts at 101, 51 and is 1000 - 2 = 998 wide.
    in.Items[ibrTitleBar] = QRect(101, 51, 998, 46);
    // Two origins: the choosers count from the corner of the bar, the buttons count leftwards from
    // the window's right edge at 100 + 1000 = 1100.
    const QPoint bar(101, 51), right(1100, 50);
    in.Items[ibrFirma] = l.Firma.translated(bar);
    in.Items[ibrLuna] = l.Luna.translated(bar);
    in.Items[ibrLunaPrev] = l.LunaPrev.translated(bar);
    in.Items[ibrLunaNext] = l.LunaNext.translated(bar);
    // With CloseRel 2 the offset is -42, so the button covers 1058 to 1097.
    in.Items[ibrExit] = QRect(-l.CloseRel - 40, 2, 40, 26).translated(right);
    in.Items[ibrMax] = QRect(-l.MaxRel - 30, 2, 30, 26).translated(right);
    in.Items[ibrMin] = QRect(-l.MinRel - 32, 2, 32, 26).translated(right);
    // The module chooser's distance depends on the kind. For mDate it is 114, which gives a left
    // edge of 1100 - 114 - 110 = 876; for mDocument the distance is 52.
    in.Items[ibrModul] = QRect(-l.ModulRel - 110, 2, 110, 26).translated(right);
    return in;
}
} // namespace

// Probes the centre of each element. Where the kind does not show the element, the point counts as
// plain caption, so the window can still be dragged there by the expected code.
TEST(MainTitleBarHit, CodesOfTheElementsByKind)
{
    struct Row {
        TVexlModuleKind kind;
        TItemBoundRect item;
        int code;
    };
    const Row rows[] = {
        {mDate, ibrFirma, HTVX_FIRMA},       {mDate, ibrLuna, HTVX_LUNA},        {mDate, ibrLunaPrev, HTVX_LUNAPREV},
        {mDate, ibrLunaNext, HTVX_LUNANEXT}, {mDate, ibrModul, HTVX_MODUL},      {mDate, ibrExit, HTVX_CLOSE},
        {mDate, ibrMin, HTVX_MIN},           {mDate, ibrMax, HTVX_MAX},          {mListe, ibrMin, HTVEXLCAPTION},
        {mDocument, ibrFirma, HTVEXLCAPTION}, {mDocument, ibrMin, HTVEXLCAPTION}, {mDocument, ibrExit, HTVX_CLOSE},
        // The service window answers only on what it shows: logo strip and system buttons.
        {mService, ibrFirma, HTVEXLCAPTION}, {mService, ibrLuna, HTVEXLCAPTION}, {mService, ibrModul, HTVEXLCAPTION},
        {mService, ibrMin, HTVX_MIN},         {mService, ibrMax, HTVX_MAX},       {mService, ibrExit, HTVX_CLOSE},
        {mRetail, ibrLuna, HTVEXLCAPTION},   {mRetail, ibrFirma, HTVX_FIRMA},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(QStringLiteral("kind %1 item %2").arg(int(r.kind)).arg(int(r.item)).toStdString());
        // Built anew for each row, because the place of the module chooser changes with the kind.
        const TTitleBarHitInput in = hitInput(r.kind);
        EXPECT_EQ(MainTitleBarHitTest(in, in.Items[r.item].center()).Code, r.code);
    }
}

TEST(MainTitleBarHit, InactiveWindowTranslationLogoAndOutside)
{
    TTitleBarHitInput in = hitInput(mDate);
    in.WindowActive = false;
    // Choosers answer only on the active window; the system buttons always.
    EXPECT_EQ(MainTitleBarHitTest(in, in.Items[ibrFirma].center()).Code, HTVEXLCAPTION);
    EXPECT_EQ(MainTitleBarHitTest(in, in.Items[ibrExit].center()).Code, HTVX_CLOSE);
    in.WindowActive = true;

    // Besides the code, the result tells per element whether it was tested and whether the point
    // was inside. Tested but not inside is the case in which an element can lose its hover look.
    const TTitleBarHit onMonth = MainTitleBarHitTest(in, in.Items[ibrLuna].center());
    EXPECT_TRUE(onMonth.Inside[ibrLuna]);
    EXPECT_TRUE(onMonth.Tested[ibrFirma]);
    EXPECT_FALSE(onMonth.Inside[ibrFirma]);

    in.TranslationEdit = true;
    // The point is in the logo strip, which runs from 101 for 160 pixels. The logo answers with
    // its own code in translation edit mode and is caption otherwise, while the choosers keep
    // their codes in both modes.
    EXPECT_EQ(MainTitleBarHitTest(in, QPoint(150, 70)).Code, HTVX_SIGLA);
    EXPECT_EQ(MainTitleBarHitTest(in, in.Items[ibrFirma].center()).Code, HTVX_FIRMA);
    in.TranslationEdit = false;
    EXPECT_EQ(MainTitleBarHitTest(in, QPoint(150, 70)).Code, HTVEXLCAPTION);

    // Inside the window but below the bar, which ends at row 96, the answer is the client area. A
    // point left of the window's edge at 100 gives 0.
    EXPECT_EQ(MainTitleBarHitTest(in, QPoint(500, 300)).Code, HTCLIENT);
    EXPECT_EQ(MainTitleBarHitTest(in, QPoint(50, 300)).Code, 0);
    in.Sizeable = true;
    // The window's last column is 1099 and its last row 649, so 1097 and 647 are two pixels inside
    // the border. A sizeable window answers there with an edge code, and with the corner code
    // where both edges meet.
    EXPECT_EQ(MainTitleBarHitTest(in, QPoint(1097, 647)).Code, HTBOTTOMRIGHT);
    EXPECT_EQ(MainTitleBarHitTest(in, QPoint(500, 647)).Code, HTBOTTOM);
    EXPECT_EQ(MainTitleBarHitTest(in, QPoint(1097, 300)).Code, HTRIGHT);
}

// ---------------------------------------------------------------- the window

TEST_F(MainWndTest, ScreenSetUpAndConstruction)
{
    // Starts from a scale and a margin that differ from what the window sets, so the checks below
    // show that construction puts both back: the scale to 1.0 and the margin to 16.
    SetScaledPixels(2.0);
    DialogMargin = 20;
    auto w = makeWindow(mService);
    EXPECT_EQ(DialogMargin, 16);
    EXPECT_DOUBLE_EQ(ScreenPixelsPerInch, 1.0);
    // At scale 1.0 the table maps each size to itself.
    for (int i = 1; i <= 50; ++i)
        ASSERT_EQ(ScaledPixel[i], i);
    EXPECT_EQ(w->TitleBarHeight(), 46);
    // The call leaves the height as it was: the bar stays at 46 whatever is asked for.
    w->SetTitleBarHeight(80);
    EXPECT_EQ(w->TitleBarHeight(), 46);
    EXPECT_EQ(w->MarginWidth(), 1);
    EXPECT_EQ(w->SiglaPoz(), 0);
    EXPECT_EQ(w->ActiveTitleColor(), 0x3686FE);
    EXPECT_EQ(w->InactiveTitleColor(), 0x9A9A9A);
    EXPECT_EQ(w->Kind(), mService);
    EXPECT_EQ(w->ChildCount(), 0);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    // The client area begins below the margin of 1 and the bar of 46.
    EXPECT_EQ(w->contentsRect().top(), 47);
    ASSERT_TRUE(w->NullAction);
    EXPECT_EQ(w->NullAction->text(), QStringLiteral("...?..."));
    EXPECT_EQ(w->NullAction->property("Tag").toInt(), -1);
    // The base has none of a subclass's controls.
    EXPECT_FALSE(w->PStatusBar);
    EXPECT_FALSE(w->PSpeedBtns);
    // The first main window is the program's main form and tells the image library its kind.
    EXPECT_EQ(MainForm.data(), w.get());
    // The kind is read through a callable that may be unset, so it is checked before the call.
    ASSERT_TRUE(MainWindowModuleKind);
    EXPECT_EQ(MainWindowModuleKind(), int(mService));
    EXPECT_EQ(w->FirmaCB()->InactiveLabel, QStringLiteral("Firma: "));
    EXPECT_EQ(w->LunaCB()->InactiveLabel, QStringLiteral("Luna lucru: "));
    // Destroying the main window clears MainForm. The callable stays usable and answers -1 for no
    // window, so its users need no check of their own for a window that is gone.
    w.reset();
    EXPECT_FALSE(MainForm);
    EXPECT_EQ(MainWindowModuleKind(), -1);
}

TEST_F(MainWndTest, NarrowScreenHasShortCaptions)
{
    // Set before the window is made, because the choosers get their widths and captions during
    // construction. 1024 is the widest screen that still counts as narrow.
    TVexlMainWnd::ScreenOverride = QRect(0, 0, 1024, 768);
    auto w = makeWindow(mDate, QSize(1024, 700));
    EXPECT_TRUE(w->Narrow());
    EXPECT_EQ(w->FirmaCB()->Rect.width(), 150);
    EXPECT_EQ(w->FirmaCB()->InactiveLabel, QStringLiteral("F:"));
    EXPECT_EQ(w->LunaCB()->Rect.width(), 250);
    EXPECT_EQ(w->LunaCB()->InactiveLabel, QStringLiteral("LL:"));
}

TEST_F(MainWndTest, ModuleChooserLabelsByKind)
{
    auto w = makeWindow(mDate);
    EXPECT_EQ(w->ModulCB()->Label, QStringLiteral("Date"));
    EXPECT_EQ(w->ModulCB()->LabelSpre, QStringLiteral("Spre LISTE"));
    // SetKind relabels the chooser on a living window. Label names the window itself and LabelSpre
    // the one the chooser leads to, so the two swap between mDate and mListe. mService has no
    // module chooser and gets an empty label.
    w->SetKind(mListe);
    EXPECT_EQ(w->ModulCB()->Label, QStringLiteral("Liste"));
    EXPECT_EQ(w->ModulCB()->LabelSpre, QStringLiteral("Spre DATE"));
    w->SetKind(mService);
    EXPECT_TRUE(w->ModulCB()->Label.isEmpty());
}

TEST_F(MainWndTest, CaptionsComeFromTheControlTexts)
{
    CreateTextModules();
    ASSERT_TRUE(MLCtrl32);
    EXPECT_EQ(MLCtrl32->text(QStringLiteral("mlFirma")), QStringLiteral("Firma: "));
    EXPECT_EQ(MLCtrl32->text(QStringLiteral("mlLunaLucru")), QStringLiteral("Luna lucru: "));
    auto w = makeWindow(mListe);
    // The labels are already right after construction. Emptying them first makes the checks prove
    // that ResetLang fills them again from the text module.
    w->FirmaCB()->InactiveLabel.clear();
    w->ModulCB()->Label.clear();
    w->ResetLang();
    EXPECT_EQ(w->FirmaCB()->InactiveLabel, QStringLiteral("Firma: "));
    EXPECT_EQ(w->ModulCB()->Label, MLCtrl32->text(QStringLiteral("mlListe")));
    EXPECT_EQ(w->ModulCB()->LabelSpre, MLCtrl32->text(QStringLiteral("mlSpreDate")));
}

TEST_F(MainWndTest, MarkerFilesOnlyForTheDataWindow)
{
    // The files are empty: their presence in the program folder is what switches the modes on.
    writeExeFile(QStringLiteral("Testare.dat"), "");
    writeExeFile(QStringLiteral("GENERARE.DAT"), "");
    auto service = makeWindow(mService);
    // The files are read while the window loads. A service window passes them by, so both modes
    // must still be off before the data window is made.
    service->EnsureLoaded();
    EXPECT_FALSE(TestMode);
    EXPECT_FALSE(GenerateMode);
    auto data = makeWindow(mDate);
    auto *suplim = new QWidget(data.get());
    struct Sub : TVexlMainWnd {
        using TVexlMainWnd::TVexlMainWnd;
    };
    data->PSuplimTest = suplim;
    // An old entry, there to show that loading in test mode empties the list.
    DumpedFormNames.Add(QStringLiteral("FrmVechi"));
    data->EnsureLoaded(); // the base clears the references, so the panel is not touched
    EXPECT_TRUE(TestMode);
    EXPECT_TRUE(GenerateMode);
    // The test-mode dump starts with fresh name lists, sorted and without repeats.
    EXPECT_EQ(DumpedFormNames.Count(), 0);
    EXPECT_TRUE(DumpedFormNames.Add(QStringLiteral("FrmB")));
    EXPECT_TRUE(DumpedFormNames.Add(QStringLiteral("FrmA")));
    // Names are compared without regard to case, so this one is a repeat. Add returns false and
    // the spelling added first stays.
    EXPECT_FALSE(DumpedFormNames.Add(QStringLiteral("frmb")));
    EXPECT_EQ(DumpedFormNames.Items(), QStringList({QStringLiteral("FrmA"), QStringLiteral("FrmB")}));
    // The list is a global that outlives the test.
    DumpedFormNames.Clear();
}

TEST_F(MainWndTest, BigFontSize)
{
    // A valid size, a value that is no number and an empty file. The last two must leave 9.
    const std::pair<QByteArray, int> rows[] = {{"[BigFont]\nSize=10\n", 10}, {"[BigFont]\nSize=abc\n", 9}, {"", 9}};
    for (const auto &[ini, expected] : rows) {
        // The window writes into a global, so the 10 of the first row would otherwise still be
        // there when the second is checked.
        LargeFontSize = 9;
        writeExeFile(QStringLiteral("Defaults.Ini"), ini);
        // The window itself is not used; making it is what reads the file.
        auto w = makeWindow(mService);
        EXPECT_EQ(LargeFontSize, expected) << ini.constData();
    }
}

TEST_F(MainWndTest, SizeLimitsFromDefaultsIni)
{
    // The arguments are the current maximum, the limit from the file and the minimum. A limit of 0
    // means none, and a limit below the minimum is ignored: 300 against 400 keeps 5000, while 900
    // against 400 is taken.
    EXPECT_EQ(ApplyMaxConstraint(5000, 0, 0), 5000);
    EXPECT_EQ(ApplyMaxConstraint(5000, 300, 400), 5000);
    EXPECT_EQ(ApplyMaxConstraint(5000, 900, 400), 900);

    auto w = makeWindow(mService);
    w->setMinimumSize(400, 200);
    // Without a size section in the file the window keeps Qt's own maximum, which means no limit.
    w->ReadSize();
    EXPECT_EQ(w->maximumWidth(), QWIDGETSIZE_MAX);
    EXPECT_EQ(w->maximumHeight(), QWIDGETSIZE_MAX);

    // Width and height are judged apart. 300 is below the minimum width of 400 and is dropped; 600
    // is above the minimum height of 200 and holds.
    writeExeFile(QStringLiteral("Defaults.Ini"), "[VXLSize]\nMaxWidth=300\nMaxHeight=600\n");
    w->ReadSize();
    EXPECT_EQ(w->maximumWidth(), QWIDGETSIZE_MAX); // smaller than the minimum: ignored
    EXPECT_EQ(w->maximumHeight(), 600);
}

TEST_F(MainWndTest, ChildrenCascadeAndStayInTheirRectangle)
{
    auto w = makeWindow(mService);
    const QRect cr = w->ChildrenRect();
    EXPECT_EQ(cr.top(), w->contentsRect().top());
    // A strip of five pixels stays free at the right: with a width of 1200 the last usable column
    // is 1194.
    EXPECT_EQ(cr.right(), w->width() - 5 - 1);
    EXPECT_EQ(cr.bottom(), w->contentsRect().bottom());
    // The forms are windows of their own, without a Qt parent. The main window just lists them,
    // and this vector owns them.
    std::vector<std::unique_ptr<QWidget>> forms;
    for (int i = 0; i < 4; ++i) {
        forms.push_back(std::make_unique<QWidget>());
        forms.back()->resize(300, 200);
        w->AddChild(forms.back().get());
        // Positions are in screen coordinates, so the window's corner is added to the children
        // rectangle. The first form sits 5 below its top, and each further one moves 20 right and
        // 20 down: the fourth is offset by 60, 65.
        EXPECT_EQ(forms.back()->pos(), w->geometry().topLeft() + cr.topLeft() + QPoint(20 * i, 5 + 20 * i)) << i;
    }
    EXPECT_EQ(w->ChildCount(), 4);
    EXPECT_EQ(w->GetChild(2), forms[2].get());
    // An index past the end or below zero gives null instead of failing.
    EXPECT_EQ(w->GetChild(4), nullptr);
    EXPECT_EQ(w->GetChild(-1), nullptr);
    // Adding a form again does not cascade it again.
    forms[0]->move(forms[0]->x(), forms[0]->y() + 7);
    w->AddChild(forms[0].get());
    EXPECT_EQ(w->ChildCount(), 4);

    // Too tall for the rectangle: shortened to end at its bottom.
    auto tall = std::make_unique<QWidget>();
    tall->resize(300, 2000);
    w->AddChild(tall.get());
    // Both sides use QRect::bottom(), the last row inside, so the form's last row falls exactly on
    // the rectangle's last row.
    EXPECT_EQ(tall->geometry().bottom(), w->geometry().top() + cr.bottom());

    // The tall form was the fifth child, so four remain. The later ones move up: what was at index
    // 2 is now at index 1, and an index kept across a removal points to another form.
    w->RemoveChild(forms[1].get());
    EXPECT_EQ(w->ChildCount(), 4);
    EXPECT_EQ(w->GetChild(1), forms[2].get());
}

TEST_F(MainWndTest, PanelsOfASubclassBoundTheChildren)
{
    // The panels must exist before EnsureLoaded, which leads to InitVariables. The constructor of
    // the subclass makes that call, because a virtual call from the base constructor would not
    // reach this override.
    struct Sub : TVexlMainWnd {
        Sub() : TVexlMainWnd(nullptr, mService)
        {
            setGeometry(0, 0, 1000, 700);
            speed = new QWidget(this);
            speed->setGeometry(1, 47, 998, 40);
            status = new QWidget(this);
            status->setGeometry(1, 660, 998, 39);
            left = new TVexlTransparentPanel(this);
            left->setGeometry(1, 87, 60, 500);
            EnsureLoaded();
        }
        void InitVariables() override
        {
            // The base version comes first, since it clears the panel references; called last it
            // would wipe the assignments below.
            TVexlMainWnd::InitVariables();
            PSpeedBtns = speed;
            PStatusBar = status;
            PSpeedLeftBtns = left;
        }
        QWidget *speed, *status;
        TVexlTransparentPanel *left;
    } w;
    EXPECT_EQ(w.MinTopChild, 87);
    // ChildrenRect is more than a query: it also moves MinTopChild on by one, from 87 to 88. The
    // check before it therefore has to stay before it.
    const QRect cr = w.ChildrenRect();
    EXPECT_EQ(w.MinTopChild, 87 + 1);
    EXPECT_EQ(cr.top(), 87);
    // The rectangle ends one row above the status bar at 660. At the left it starts behind the
    // 60-pixel panel, which covers columns 1 to 60, and at the top below the speed bar: 47 + 40 =
    // 87.
    EXPECT_EQ(cr.bottom(), 659);
    EXPECT_EQ(cr.left(), 61);
    EXPECT_EQ(w.MinLeftChild, 61);
}

// The shape of the installer's window: a service window that places its own panels, labels and a
// start button inside the client area and shows maximised.
TEST_F(MainWndTest, ServiceSubclassWithItsOwnPanels)
{
    writeExeFile(QStringLiteral("Testare.dat"), "");
    class FrmService : public TVexlMainWnd {
    public:
        FrmService() : TVexlMainWnd(nullptr, mService)
        {
            setGeometry(0, 0, 1000, 600);
            status = new QLabel(QStringLiteral("Server: test"), this);
            // 25 rows starting 24 above the last one, so the label ends exactly on the last row of
            // the client area.
            status->setGeometry(contentsRect().left(), contentsRect().bottom() - 24, contentsRect().width(), 25);
            start = new QPushButton(QStringLiteral("Start"), this);
            start->setGeometry(440, 280, 120, 40);
            EnsureLoaded();
        }
        void InitVariables() override
        {
            TVexlMainWnd::InitVariables();
            PStatusBar = status;
        }
        QLabel *status;
        QPushButton *start;
    } w;
    EXPECT_EQ(w.Kind(), mService);
    EXPECT_FALSE(TestMode);
    EXPECT_EQ(w.ChildrenRect().bottom(), w.status->y() - 1);
    EXPECT_GE(w.start->y(), w.contentsRect().top());
    w.SetActiveState(true);
    // The second argument is the state the button gets back when the window is enabled again.
    w.Botoane.Add(w.start, true);
    w.setEnabled(false);
    EXPECT_FALSE(w.start->isEnabled());
    w.setEnabled(true);
    EXPECT_TRUE(w.start->isEnabled());
    w.showMaximized();
    EXPECT_TRUE(w.isMaximized());
    // QImage::save does not create folders, so without this the picture could not be written on a
    // fresh build folder.
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    EXPECT_TRUE(render(&w).save(QStringLiteral(VX_SCREENSHOT_DIR "/MainWnd_mService_subclass.png")));
}

// WrapChildLeft takes the child's left edge, the main window's left edge and the screen width. It
// shifts by exactly one screen width and leaves a child that is on the screen alone.
TEST(MainWndRules, ChildOutsideTheScreenComesBack)
{
    // Main window on the primary screen: one screen width back.
    EXPECT_EQ(WrapChildLeft(1290, 0, 1280), 10);
    EXPECT_EQ(WrapChildLeft(500, 0, 1280), 500);
    // A child left of the screen goes forward.
    EXPECT_EQ(WrapChildLeft(-200, 0, 1280), 1080);
    // Main window on a screen at the left: back.
    EXPECT_EQ(WrapChildLeft(-200, -1280, 1280), -1480);
    // Takes top, height and the lowest allowed edge, and returns top and height. 100 + 200 fits
    // below 400. 100 + 400 does not and is cut to a height of 300. A top of 500 is already past
    // the edge, so the form gets a height of 100 and moves up to 300.
    EXPECT_EQ(FitChildHeight(100, 200, 400), qMakePair(100, 200));
    EXPECT_EQ(FitChildHeight(100, 400, 400), qMakePair(100, 300));
    EXPECT_EQ(FitChildHeight(500, 400, 400), qMakePair(300, 100));
}

TEST_F(MainWndTest, CloseAllChildrenClosesEachOnce)
{
    auto w = makeWindow(mDate);
    std::vector<std::unique_ptr<QWidget>> forms;
    for (int i = 0; i < 3; ++i) {
        forms.push_back(std::make_unique<QWidget>());
        // Shown before it is added, so that being invisible at the end proves it was closed. The
        // forms are closed, not deleted: the vector still owns them.
        forms.back()->show();
        w->AddChild(forms.back().get());
    }
    w->CloseAllChildren();
    EXPECT_EQ(w->ChildCount(), 0);
    for (auto &f : forms)
        EXPECT_FALSE(f->isVisible());
}

TEST_F(MainWndTest, TitledChildRemembersItsPlace)
{
    auto w = makeWindow(mDate);
    // Declared after the window and therefore destroyed before it. The form is a Qt child on the
    // stack, which the window would otherwise try to delete.
    TVexlTitleForm form(w.get());
    // As a window of its own the form is placed in screen coordinates although it has a parent.
    form.setWindowFlag(Qt::Window);
    form.resize(300, 200);
    // The place is noted after the cascade has moved the form, so the buffers hold the final
    // position and not the one before.
    w->AddChild(&form);
    EXPECT_EQ(form.BufTop, form.y());
    EXPECT_EQ(form.BufLeft, form.x());
}

TEST_F(MainWndTest, ElementRectanglesAndHoverOfTheWindow)
{
    auto w = makeWindow(mDate);
    // Away from the origin, so that a mix-up of local and screen coordinates would show in the
    // rectangles below.
    w->move(30, 20);
    w->SetActiveState(true);
    const QRect bar = w->GetItemBoundRect(ibrTitleBar);
    EXPECT_EQ(bar, QRect(31, 21, 1198, 46));
    EXPECT_EQ(w->GetItemBoundRect(ibrExit), QRect(30 + 1200 - 2 - 40, 20 + 2, 40, 26));
    EXPECT_EQ(w->GetComboRect(ctLuna), w->LunaCB()->Rect.translated(31, 21));

    // NcHitTest also changes state: it gives the element under the point its hover look, takes it
    // off the one that had it and marks what has to be repainted. That makes the order of the
    // calls below part of the test.
    EXPECT_EQ(w->NcHitTest(w->GetItemBoundRect(ibrExit).center()), HTVX_CLOSE);
    EXPECT_TRUE(w->CloseBtn()->Active);
    EXPECT_TRUE(w->WhatToNCPaint() & ncClose);
    EXPECT_FALSE(w->WhatToNCPaint() & ncAll);
    EXPECT_EQ(w->NcHitTest(w->GetComboRect(ctModul).center()), HTVX_MODUL);
    EXPECT_FALSE(w->CloseBtn()->Active);
    EXPECT_TRUE(w->ModulCB()->Active);
    // Leaving the bar for the client area takes the hover look off.
    w->DoMouseMove(500, 400);
    EXPECT_FALSE(w->ModulCB()->Active);
    // Painting uses up the marks and leaves ncAll in the mask.
    render(w.get());
    EXPECT_TRUE(w->WhatToNCPaint() & ncAll);
}

TEST_F(MainWndTest, ClickOnMonthChooserFiresItAndTheReleaseDecides)
{
    auto w = makeWindow(mDate);
    w->show();
    // The choosers answer only on an active window, so the state is set directly instead of
    // waiting for the window system.
    w->SetActiveState(true);
    QList<TComboType> fired;
    w->OnClickCombo = [&](QObject *sender, TComboType ct) {
        EXPECT_EQ(sender, w.get());
        fired << ct;
    };
    auto info = new QWidget(w.get());
    // The panel is disabled while the command runs and enabled again after it. The handler records
    // the state in between, which could not be seen from outside the call.
    w->PInfo = info;
    bool infoEnabledDuringClick = true;
    w->OnClickCombo = [&](QObject *, TComboType ct) {
        fired << ct;
        infoEnabledDuringClick = info->isEnabled();
    };
    mouse(w.get(), QEvent::MouseButtonPress, localCentre(w.get(), ibrLuna));
    mouse(w.get(), QEvent::MouseButtonRelease, localCentre(w.get(), ibrLuna));
    ASSERT_EQ(fired, QList<TComboType>{ctLuna});
    EXPECT_FALSE(infoEnabledDuringClick);
    EXPECT_TRUE(info->isEnabled());

    mouse(w.get(), QEvent::MouseButtonPress, localCentre(w.get(), ibrLunaNext));
    mouse(w.get(), QEvent::MouseButtonRelease, localCentre(w.get(), ibrLunaNext));
    EXPECT_EQ(fired.last(), ctLunaNext);

    // Pressed on the month chooser, released on the close button: the window closes.
    mouse(w.get(), QEvent::MouseButtonPress, localCentre(w.get(), ibrLuna));
    mouse(w.get(), QEvent::MouseButtonRelease, localCentre(w.get(), ibrExit));
    // Still the two commands from before: the press on the month chooser alone fired nothing, and
    // the element under the release decided.
    EXPECT_EQ(fired.size(), 2);
    EXPECT_FALSE(w->isVisible());
}

// The close button closes on the first click, also while the window is not yet the active one: the
// press that activates the window is a click on it. The click is a real press and release at the
// button, the first events the shown window gets.
TEST_F(MainWndTest, TheCloseButtonClosesOnTheFirstClick)
{
    TVexlMainWnd::ScreenOverride = QRect(); // laid out for the display the test runs on
    for (TVexlModuleKind kind : {mService, mDate, mListe, mDocument}) {
        auto w = makeWindow(kind, QSize(760, 560));
        w->move(10, 10);
        w->show();
        const QPoint button = w->GetItemBoundRect(ibrExit).center();
        // widgetAt looks at what really lies on the display at that point. If something covered
        // the button the click would go elsewhere, so the test stops there instead of blaming the
        // close button.
        QWidget *under = QApplication::widgetAt(button);
        ASSERT_EQ(under, w.get()) << kind;
        QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(button));
        EXPECT_FALSE(w->isVisible()) << kind;
    }
}

TEST_F(MainWndTest, FailingChooserCommandGivesThePanelsBack)
{
    auto w = makeWindow(mDate);
    auto bar = new QWidget(w.get());
    bar->setEnabled(true);
    w->PSpeedBtns = bar;
    // The command fails halfway. The exception must reach the caller, yet the panels disabled for
    // the command have to be enabled again on the way out, or the window would stay dead after one
    // error.
    w->OnClickCombo = [](QObject *, TComboType) { throw std::runtime_error("nu"); };
    EXPECT_THROW(w->TitleBarClick(HTVX_FIRMA), std::runtime_error);
    EXPECT_TRUE(bar->isEnabled());
    // ...and the next click runs again.
    int calls = 0;
    // A click that failed must not leave the window believing that a command is still running; the
    // count of 1 shows that the next one gets through.
    w->OnClickCombo = [&](QObject *, TComboType) { ++calls; };
    w->TitleBarClick(HTVX_FIRMA);
    EXPECT_EQ(calls, 1);
}

TEST_F(MainWndTest, DoubleClickOnTheTitleBarMaximisesAndRestores)
{
    auto w = makeWindow(mService, QSize(800, 500));
    w->move(40, 40);
    w->show();
    // The points are local to the window and lie on plain caption: a service window shows no
    // choosers, and its buttons take up just the last 104 pixels or so at the right.
    const QPoint caption(400, 40);
    mouse(w.get(), QEvent::MouseButtonDblClick, caption);
    EXPECT_TRUE(w->isMaximized());
    mouse(w.get(), QEvent::MouseButtonDblClick, QPoint(400, 20));
    EXPECT_FALSE(w->isMaximized());
}

TEST_F(MainWndTest, CtrlShortcutsFireOnceWhenNoChildIsOpen)
{
    auto w = makeWindow(mDate);
    w->show();
    w->activateWindow();
    // Activation arrives as an event. Platforms without window management may not deliver it, and
    // without an active window the shortcuts cannot be checked.
    QApplication::processEvents();
    if (QApplication::activeWindow() != w.get())
        GTEST_SKIP() << "the platform gives no active window";
    QList<TComboType> fired;
    w->OnClickCombo = [&](QObject *, TComboType ct) { fired << ct; };
    // A chooser that has not been drawn does not answer.
    w->FirmaCB()->Active = false;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
    QApplication::sendEvent(w.get(), &press);
    EXPECT_TRUE(fired.isEmpty());
    // Drawing makes the chooser active, and that is the condition the shortcut looks at.
    render(w.get());
    EXPECT_TRUE(w->FirmaCB()->Active);
    QKeyEvent again(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
    QApplication::sendEvent(w.get(), &again);
    // A press and its release count as one command, so the list holds one entry and not two.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F, Qt::ControlModifier);
    QApplication::sendEvent(w.get(), &release);
    EXPECT_EQ(fired, QList<TComboType>{ctFirma});
    QKeyEvent plain(QEvent::KeyPress, Qt::Key_L, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &plain);
    EXPECT_EQ(fired.size(), 1);

    // An open child keeps the shortcuts from the main window. Once it is removed from the list
    // they work again, without anything else being reset.
    QWidget child;
    w->AddChild(&child);
    QKeyEvent withChild(QEvent::KeyPress, Qt::Key_L, Qt::ControlModifier);
    QApplication::sendEvent(w.get(), &withChild);
    EXPECT_EQ(fired.size(), 1);
    w->RemoveChild(&child);
    QKeyEvent month(QEvent::KeyPress, Qt::Key_U, Qt::ControlModifier);
    QApplication::sendEvent(w.get(), &month);
    EXPECT_EQ(fired.last(), ctLunaNext);
}

TEST_F(MainWndTest, FirmAndMonthValues)
{
    auto w = makeWindow(mDate);
    // The setter stores the text both in the window and in the chooser, and marks that one element
    // for repainting. Nothing is drawn yet.
    w->SetFirma(QStringLiteral("Alfa SRL"));
    EXPECT_EQ(w->FirmaLabel, QStringLiteral("Alfa SRL"));
    EXPECT_EQ(w->FirmaCB()->ActiveLabel, QStringLiteral("Alfa SRL"));
    EXPECT_TRUE(w->WhatToNCPaint() & ncFirma);
    w->SetLuna(QStringLiteral("Martie 2026"));
    EXPECT_EQ(w->LunaCB()->ActiveLabel, QStringLiteral("Martie 2026"));
    EXPECT_TRUE(w->WhatToNCPaint() & ncLuna);
}

TEST_F(MainWndTest, ButtonsFollowTheWindowsEnabledState)
{
    auto w = makeWindow(mService);
    auto a = new QPushButton(w.get());
    auto b = new QPushButton(w.get());
    b->setEnabled(false);
    w->Botoane.Add(a, true);
    // Registered with false, so enabling the window does not switch this button on, while the
    // other one comes back.
    w->Botoane.Add(b, false);
    w->setEnabled(false);
    EXPECT_FALSE(a->isEnabled());
    w->setEnabled(true);
    EXPECT_TRUE(a->isEnabled());
    EXPECT_FALSE(b->isEnabled());
}

namespace {
class Board : public IVexlActionBoard {
public:
    int EditLevel() const override { return level; }
    void SelectItems(int l, int t, int w, int h) override { band = QRect(l, t, w, h); ++calls; }
    int level = 0;
    QRect band;
    int calls = 0;
};
} // namespace

TEST_F(MainWndTest, RubberBandSelectsOnTheBoard)
{
    auto w = makeWindow(mDate);
    Board board;
    w->ABO_Obj = &board;
    // Calls the handlers directly, without going through Qt's event delivery.
    w->DoMouseDown(Qt::LeftButton, Qt::NoModifier, 100, 100);
    EXPECT_TRUE(w->InSelect());
    w->DoMouseMove(250, 180);
    w->DoMouseUp(Qt::LeftButton, Qt::NoModifier, 250, 180);
    EXPECT_FALSE(w->InSelect());
    EXPECT_EQ(board.calls, 1);
    // The board gets left, top, width and height: from 100, 100 to 250, 180 is 150 by 80. The call
    // comes once, on the release, not on each move.
    EXPECT_EQ(board.band, QRect(100, 100, 150, 80));
    // Not in edit mode, or a right press: no band.
    board.level = -1;
    w->DoMouseDown(Qt::LeftButton, Qt::NoModifier, 10, 10);
    EXPECT_FALSE(w->InSelect());
    board.level = 0;
    w->DoMouseDown(Qt::RightButton, Qt::NoModifier, 10, 10);
    EXPECT_FALSE(w->InSelect());
}

// A double click on the free area as the window system sends it (press, release, double click,
// release): the first press draws a band that its release selects, the double click's own press is
// the one skipped, and the user's next press draws a band again.
TEST_F(MainWndTest, ADoubleClickSkipsItsOwnPressNotTheNextOne)
{
    auto w = makeWindow(mDate);
    w->show();
    Board board;
    w->ABO_Obj = &board;
    // The middle of the free area, where no panel or title bar element can take the press.
    const QPoint at = w->ChildrenRect().center();
    QWidget *under = QApplication::widgetAt(w->mapToGlobal(at));
    ASSERT_EQ(under, w.get()) << (under ? under->metaObject()->className() : "nothing");
    mouse(under, QEvent::MouseButtonPress, at);
    mouse(under, QEvent::MouseButtonRelease, at);
    // A press and release on the same spot already count as a selection, so a band without size
    // reaches the board too.
    EXPECT_EQ(board.calls, 1);
    // Qt sends the double click in place of the second press. The release that follows therefore
    // has no band to finish, and the count stays at 1.
    mouse(under, QEvent::MouseButtonDblClick, at);
    EXPECT_FALSE(w->InSelect()) << "the double click's press draws no band";
    mouse(under, QEvent::MouseButtonRelease, at);
    EXPECT_EQ(board.calls, 1);

    mouse(under, QEvent::MouseButtonPress, at + QPoint(5, 5));
    EXPECT_TRUE(w->InSelect()) << "the next press is the user's own";
    mouse(under, QEvent::MouseMove, at + QPoint(45, 25));
    mouse(under, QEvent::MouseButtonRelease, at + QPoint(45, 25));
    EXPECT_EQ(board.calls, 2);
    // The band starts at the press, in the window's own coordinates.
    EXPECT_EQ(board.band.topLeft(), at + QPoint(5, 5));
    // The board is destroyed before the window, so the pointer to it is taken back first.
    w->ABO_Obj = nullptr;
}

// ---------------------------------------------------------------- background

TEST(MainBackground, GradientBandsChangeWithTheTruncatedColour)
{
    // Colours keep red in the lowest byte. Each band is a pair of first row and colour, and a new
    // one starts when the truncated colour changes. Here it changes on each row, giving 255 bands;
    // the last is 254, because the end colour itself is not reached.
    const auto bands = GradientBands(0x000000, 0x0000FF, 255); // red from 0 to 255 over 255 rows
    ASSERT_FALSE(bands.isEmpty());
    EXPECT_EQ(bands.first(), qMakePair(0, TColor(0)));
    EXPECT_EQ(bands.size(), 255);
    EXPECT_EQ(bands.last().second, 254);
    // Row x 2 / 100, truncated, is 0 for rows 0 to 49 and 1 from row 50 on. That makes two bands,
    // and the colour 2 does not appear.
    const auto two = GradientBands(0x000000, 0x000002, 100);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[1].first, 50);
    // A height of 0 gives an empty list, not a division by zero.
    EXPECT_TRUE(GradientBands(1, 2, 0).isEmpty());
}

TEST(MainBackground, SolidGradientAndPicture)
{
    QImage target(200, 300, QImage::Format_RGB32);
    QImage slice;
    {
        // The painter lives in its own block, because it must have ended before the image is read
        // or a new painter is opened on it.
        QPainter p(&target);
        PaintMainBackground(p, target.size(), nullptr, 0x336699, 0x336699, &slice);
    }
    EXPECT_EQ(FromQColor(target.pixelColor(100, 150)), 0x336699);
    // Besides painting, the call can hand back a strip of the result, 60 pixels wide and as tall
    // as the target. It is taken from the left edge, so the same coordinates show the same pixel
    // in both.
    EXPECT_EQ(slice.size(), QSize(60, 300));
    {
        QPainter p(&target);
        PaintMainBackground(p, target.size(), nullptr, 0x000000, 0xFFFFFF, &slice);
    }
    EXPECT_EQ(FromQColor(target.pixelColor(10, 0)), 0x000000);
    // The last row is near white but not white, since the gradient stops just short of its end
    // colour: 255 x 299 / 300 truncates to 254.
    EXPECT_GT(qGray(target.pixel(10, 299)), 240);
    EXPECT_EQ(slice.pixel(5, 150), target.pixel(5, 150));

    // A small picture is tiled; a picture 800 wide and tall is centred once on its corner colour.
    QImage tile(40, 30, QImage::Format_RGB32);
    tile.fill(Qt::red);
    tile.setPixel(0, 0, qRgb(0, 0, 255));
    bool tiled = false;
    {
        QPainter p(&target);
        PaintMainBackground(p, target.size(), &tile, 0, 0, nullptr, &tiled);
    }
    EXPECT_TRUE(tiled);
    // The tile is 40 by 30, so this is the first pixel of the second tile in both directions, the
    // one painted blue.
    EXPECT_EQ(target.pixel(40, 30), qRgb(0, 0, 255));
    QImage big(800, 700, QImage::Format_RGB32);
    big.fill(Qt::green);
    // The fill around a centred picture comes from this pixel, near the lower left corner. It gets
    // a colour of its own so that the fill can be told from the picture.
    big.setPixel(1, 699, qRgb(9, 9, 9));
    QImage wide(1000, 900, QImage::Format_RGB32);
    {
        QPainter p(&wide);
        PaintMainBackground(p, wide.size(), &big, 0, 0, nullptr, &tiled);
    }
    EXPECT_FALSE(tiled);
    // 800 by 700 centred on 1000 by 900 leaves a border of 100 on each side. 50, 50 lies in the
    // border and 500, 450 in the picture.
    EXPECT_EQ(wide.pixel(50, 50), qRgb(9, 9, 9));
    EXPECT_EQ(wide.pixel(500, 450), qRgb(0, 255, 0));
    // A picture too small to be one is not used.
    QImage dot(10, 10, QImage::Format_RGB32);
    dot.fill(Qt::red);
    {
        QPainter p(&target);
        // The strip and the tiling flag may be left out. The picture of 10 by 10 is passed over
        // and the plain colour is painted, as if there were no picture.
        PaintMainBackground(p, target.size(), &dot, 0x00FF00, 0x00FF00);
    }
    EXPECT_EQ(FromQColor(target.pixelColor(5, 5)), 0x00FF00);
}

// ---------------------------------------------------------------- change audit

TEST(ChangeAudit, BlockHoldsTheLastRowFirstWithQuotesDoubled)
{
    // A row holds person, table, field, old value, new value and explanation. The block adds the
    // date and the constant -1 itself, and an empty explanation becomes a pair of quotes. Lines
    // end in a carriage return alone, which is why the text may hold no line feed.
    const QString block = BuildAuditBlock({{QStringLiteral("12"), QStringLiteral("ARTICOLE"), QStringLiteral("PRET"),
                                            QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("corectie")},
                                           {QStringLiteral("7"), QStringLiteral("CLIENTI"), QStringLiteral("DEN"),
                                            QStringLiteral("O'Neil"), QStringLiteral("X"), QString()}});
    EXPECT_TRUE(block.startsWith(QStringLiteral("BEGIN\r")));
    EXPECT_TRUE(block.endsWith(QStringLiteral("Commit; END;")));
    EXPECT_FALSE(block.contains(QLatin1Char('\n')));
    EXPECT_EQ(block.count(QStringLiteral("INSERT INTO Pass_MODIF")), 2);
    const int second = block.indexOf(QStringLiteral("VALUES (SysDate, 7, -1, 'CLIENTI', 'DEN', 'O''Neil', 'X', '');\r"));
    const int first = block.indexOf(QStringLiteral("VALUES (SysDate, 12, -1, 'ARTICOLE', 'PRET', '1', '2', 'corectie');\r"));
    // indexOf gives -1 for a text that is missing, and -1 would pass the comparison below. Both
    // are therefore asserted first.
    ASSERT_GE(second, 0);
    ASSERT_GE(first, 0);
    EXPECT_LT(second, first);
    EXPECT_TRUE(block.contains(QStringLiteral(
        "(datamodif, persmodif, codmaster, tablename, fieldname, oldvalue, newvalue, explic)\rVALUES")));
}

TEST_F(MainWndTest, DestructionFlushesTheAuditQueue)
{
    TVexlMemTable queue;
    // The flush reads the columns by position, so their order has to match that of an audit row.
    queue.FieldDefs = {{QStringLiteral("Pers"), TFieldType::Integer}, {QStringLiteral("Tabela"), TFieldType::String, 30},
                       {QStringLiteral("Camp"), TFieldType::String, 30}, {QStringLiteral("Vechi"), TFieldType::String, 30},
                       {QStringLiteral("Nou"), TFieldType::String, 30}, {QStringLiteral("Explic"), TFieldType::String, 30}};
    queue.CreateDataSet();
    // The global points to a table on this test's stack. It is set back to null before the table
    // goes out of scope.
    PendingAuditRows = &queue;
    // The window is made and destroyed at once, as the destructor does the flush. With an empty
    // queue it writes no file.
    makeWindow(mService).reset();
    EXPECT_FALSE(QFile::exists(exePath(QStringLiteral("Mesaje/NotifyModifTable.txt"))));

    for (int i = 1; i <= 2; ++i) {
        queue.Append();
        queue.Fields(0)->SetValue(i);
        for (int f = 1; f < 6; ++f)
            queue.Fields(f)->SetValue(QStringLiteral("v%1").arg(i));
        queue.Post();
    }
    makeWindow(mService).reset();
    PendingAuditRows = nullptr;
    // Flushed rows are taken out of the queue, so the next window to be destroyed does not write
    // them again.
    EXPECT_EQ(queue.RecordCount(), 0);
    const QByteArray text = readExeFile(QStringLiteral("Mesaje/NotifyModifTable.txt"));
    EXPECT_EQ(text.count("INSERT INTO Pass_MODIF"), 2);
    EXPECT_LT(text.indexOf("SysDate, 2,"), text.indexOf("SysDate, 1,"));
}

// ---------------------------------------------------------------- pictures

TEST_F(MainWndTest, ServiceWindowDrawsOnlyLogoAndSystemButtons)
{
    auto w = makeWindow(mService);
    w->SetActiveState(true);
    // A firm is set although this kind has no chooser for it: the text must not show up in the
    // picture.
    w->SetFirma(QStringLiteral("Nu se vede"));
    const QImage img = render(w.get());
    const QRgb bck = ToQColor(w->BckColor).rgb();
    // Where the firm chooser of other kinds stands, the service window shows its bar colour.
    const QRect firm = w->FirmaCB()->Rect;
    int foreign = 0;
    for (int y = firm.top() + 2; y < firm.bottom() - 2; ++y)
        for (int x = firm.left() + 2; x < firm.right() - 2; ++x)
            foreign += img.pixel(x, y) != bck;
    EXPECT_EQ(foreign, 0);
    // The close button is painted.
    const QRect close = RightAnchoredRect(w->width(), w->CloseBtn()->RelRight, 40, w->CloseBtn()->Top, 26);
    EXPECT_NE(img.pixel(close.center()), bck);
}

TEST_F(MainWndTest, ScreenshotsOfEveryKind)
{
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    // Indexed by the value of the kind, so the names must stand in the order of the enum, and a
    // new kind needs its name here too.
    const char *names[] = {"mDate", "mListe", "mDocument", "mService", "mRetail", "mRestaurant"};
    for (int k = 0; k < ModuleKindCount; ++k) {
        auto w = makeWindow(TVexlModuleKind(k), QSize(1280, 400));
        w->SetActiveState(true);
        w->SetFirma(QStringLiteral("Alfa Distributie SRL"));
        w->SetLuna(QStringLiteral("Martie 2026"));
        const QImage img = render(w.get());
        ASSERT_FALSE(img.isNull());
        EXPECT_TRUE(img.save(QStringLiteral(VX_SCREENSHOT_DIR "/MainWnd_%1.png").arg(QLatin1String(names[k]))));
        if (k != mDate)
            continue;
        // The month arrows are two different pictures (back and forward), and neither is the
        // choosers' picture.
        const auto arrowAt = [&img](const QRect &r) { return img.copy(r.left(), r.top() + 2, 26, 22); };
        const QImage back = arrowAt(w->LunaPrevCB()->Rect), forward = arrowAt(w->LunaNextCB()->Rect);
        EXPECT_NE(back, forward);
        // The forward arrow must not be the back arrow turned upside down either.
        EXPECT_NE(back, forward.mirrored(false, true)) << "not the same arrow";
        EXPECT_NE(arrowAt(w->FirmaCB()->Rect), back);
        // The client area is smooth: no row is lighter than the row above it (no band starts again).
        const int x = w->width() / 2;
        // Compares each row with the next in the middle column. It starts below the bar, which
        // ends at row 46, and leaves out the margin in the last row. A difference of one grey
        // level is allowed for rounding.
        int rises = 0;
        for (int y = 60; y < img.height() - 2; ++y)
            rises += qGray(img.pixel(x, y + 1)) > qGray(img.pixel(x, y)) + 1;
        EXPECT_EQ(rises, 0);
    }
    TVexlMainWnd::ScreenOverride = QRect(0, 0, 1024, 768);
    auto narrow = makeWindow(mDate, QSize(1024, 300));
    narrow->SetActiveState(true);
    EXPECT_TRUE(render(narrow.get()).save(QStringLiteral(VX_SCREENSHOT_DIR "/MainWnd_mDate_narrow.png")));
}

// Polls for the modal form a click opened (or that a test opens) and runs the answer once on it.
struct ModalAnswer {
    QTimer timer;
    // A guarded pointer: it turns null when the form is deleted, so a later form that happens to
    // get the same address is still answered.
    QPointer<QWidget> seen;
    // MessageDialog blocks its caller, but the modal form runs an event loop in which this timer
    // still fires. That is how a test can act while the form is open, so the object must be
    // created before the dialog is.
    explicit ModalAnswer(std::function<bool(QWidget *)> answer)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, answer] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || m == seen || !m->isVisible())
                return;
            // An answer that returns false is asked again on the next tick; only true marks the
            // form as done.
            if (answer(m))
                seen = m;
        });
        timer.start();
    }
};

TEST_F(MainWndTest, ARightClickOnTheMainWindowAnswersTheMessageForm)
{
    // These switches let MessageDialog show its real form. They are globals, so they are taken
    // back at the end of the test.
    GuiApplication = true;
    InstallMessageDialogForm();
    auto w = makeWindow(mService);
    w->show();
    const QPoint client = w->contentsRect().center();
    QStringList forms;
    ModalAnswer answer([&](QWidget *m) {
        forms << QString::fromLatin1(m->metaObject()->className());
        QTest::mouseClick(w.get(), Qt::RightButton, Qt::NoModifier, client);
        return true;
    });
    // Enter on the message form is its default button.
    EXPECT_EQ(MessageDialog(QStringLiteral("Continuam?"), QString(), mtConfirmation, btn(mbYes) | btn(mbNo), mbNo), mrNo);
    EXPECT_EQ(forms, QStringList{QStringLiteral("TMessageForm")});

    // Right clicks that pick colours are not the message form's.
    NormalRightClick = false;
    QStringList left;
    ModalAnswer keep([&](QWidget *m) {
        QTest::mouseClick(w.get(), Qt::RightButton, Qt::NoModifier, client);
        // Lets a close that may be waiting in the queue take effect before the form's state is
        // noted.
        QCoreApplication::processEvents();
        left << (m->isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
        // Ends the form by hand, since the right click is expected to leave it up and
        // MessageDialog would otherwise not return.
        QTest::keyClick(m, Qt::Key_Escape);
        return true;
    });
    MessageDialog(QStringLiteral("Continuam?"), QString(), mtConfirmation, btn(mbYes) | btn(mbNo), mbYes);
    NormalRightClick = true;
    EXPECT_EQ(left, QStringList{QStringLiteral("open")});
    UninstallMessageDialogForm();
    GuiApplication = false;
}

// The message form is modal, so the toolkit keeps the main window's presses from the widgets; the
// program sees them as the X11 server reports them. A left press leaves the form up, a right press
// answers it with Enter (its default button), and while colours are picked by right clicks the form
// stays up.
TEST_F(MainWndTest, ARightPressOnTheBlockedMainWindowAnswersTheMessageForm)
{
    GuiApplication = true;
    InstallMessageDialogForm();
    auto w = makeWindow(mService);
    w->show();
    const QPoint client = w->contentsRect().center();
    // Each answer polls only while its own dialog runs.
    QStringList seen;
    {
    ModalAnswer answer([&](QWidget *m) {
        // Buttons have the X11 numbers: 1 is left and 3 is right. The result tells whether the
        // program took the press.
        EXPECT_FALSE(DeliverX11Press(w.get(), 1, client)) << "a left press is not the message form's";
        QCoreApplication::processEvents();
        seen << (m->isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
        // Sent to the same form after the left press has left it open, so the answer mbNo can only
        // come from this press.
        const bool taken = DeliverX11Press(w.get(), 3, client);
        EXPECT_TRUE(taken);
        if (!taken)
            QTest::keyClick(m, Qt::Key_Escape); // the test goes on
        return true;
    });
    EXPECT_EQ(MessageDialog(QStringLiteral("Continuam?"), QString(), mtConfirmation, btn(mbYes) | btn(mbNo), mbNo), mrNo);
    }
    EXPECT_EQ(seen, QStringList{QStringLiteral("open")});

    NormalRightClick = false;
    QStringList kept;
    {
    ModalAnswer keep([&](QWidget *m) {
        // With normal right clicks off the press is not taken, although the button and the window
        // are the same as before.
        EXPECT_FALSE(DeliverX11Press(w.get(), 3, client));
        QCoreApplication::processEvents();
        kept << (m->isVisible() ? QStringLiteral("open") : QStringLiteral("closed"));
        QTest::keyClick(m, Qt::Key_Escape);
        return true;
    });
    MessageDialog(QStringLiteral("Continuam?"), QString(), mtConfirmation, btn(mbYes) | btn(mbNo), mbYes);
    }
    NormalRightClick = true;
    EXPECT_EQ(kept, QStringList{QStringLiteral("open")});

    // A press on another program's window, or on a window that is no main window, is left alone.
    QWidget other;
    other.show();
    {
    ModalAnswer elsewhere([&](QWidget *m) {
        EXPECT_FALSE(DeliverX11Press(&other, 3));
        QCoreApplication::processEvents();
        EXPECT_TRUE(m->isVisible());
        QTest::keyClick(m, Qt::Key_Escape);
        return true;
    });
    MessageDialog(QStringLiteral("Continuam?"), QString(), mtConfirmation, btn(mbYes) | btn(mbNo), mbYes);
    }
    UninstallMessageDialogForm();
    GuiApplication = false;
}

TEST_F(MainWndTest, ARightClickOnTheLogoOpensTheWindowsTranslationInTranslationEditMode)
{
    // As start-up does: the translation window shows its texts in the data grid.
    InstallGrid();
    InstallTranslationEditors();
    InstallGrid();
    auto w = makeWindow(mService);
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get())); // the title bar draws itself active
    // In the bar, left of where the choosers begin, so it falls on the logo strip.
    const QPoint logo(6, w->MarginWidth() + 12);
    QStringList opened;
    ModalAnswer answer([&](QWidget *m) {
        auto *frm = qobject_cast<TVexlTradTextFrm *>(m);
        opened << (frm && frm->FormOwner == w.get() ? QStringLiteral("main window texts") : QString::fromLatin1(m->metaObject()->className()));
        // Closes the form from its own event loop after this answer has returned. With the form as
        // context the call is dropped if the form is gone by then.
        QTimer::singleShot(0, m, [m] { static_cast<QDialog *>(m)->reject(); });
        return true;
    });
    // Outside translation edit mode the logo is part of the caption.
    QTest::mouseClick(w->windowHandle(), Qt::RightButton, Qt::NoModifier, logo); // as the window system delivers it
    EXPECT_TRUE(opened.isEmpty());
    // The mode is read at the time of the click, so the window that is already open changes its
    // behaviour without being made again.
    TranslationEditMode = true;
    ASSERT_EQ(w->NcHitTest(w->mapToGlobal(logo)), HTVX_SIGLA);
    QTest::mouseClick(w->windowHandle(), Qt::RightButton, Qt::NoModifier, logo);
    TranslationEditMode = false;
    EXPECT_EQ(opened, QStringList{QStringLiteral("main window texts")});
}

// A see-through panel on the main window imitates the rows of the window's own background gradient
// that lie behind it: the gradient runs over the client area, below the self-drawn title bar.
TEST_F(MainWndTest, TransparentPanelMatchesTheBackgroundBehindIt)
{
    auto w = makeWindow(mRestaurant, QSize(800, 600));
    // The design is shared by all windows of the kind, so its two colours are kept and put back at
    // the end.
    TDesignObj *look = ModuleDesigns[mRestaurant];
    const TColor start = look->StartBkColor, end = look->EndBkColor;
    look->StartBkColor = 0x202020;
    look->EndBkColor = 0xF0C080;
    auto *panel = new TVexlTransparentPanel(w.get());
    panel->setGeometry(20, 150, 100, 300);
    // Hidden for the first picture, so that it shows the bare gradient where the panel will lie.
    panel->hide();
    w->show();
    const QImage behind = render(w.get());
    panel->show();
    panel->CaptureBackground();
    ASSERT_TRUE(panel->MainWndParent);
    ASSERT_FALSE(panel->UniColor);
    // The first two rows, the middle and the last row of the 300. A gradient that starts at the
    // wrong height would be off in all of them.
    for (int row : {0, 1, 150, 299}) {
        // The panel's background counts from its own corner, so the panel's position is added on
        // the side of the window's picture.
        const QColor want = behind.pixelColor(panel->x() + 50, panel->y() + row);
        const QColor got = panel->Background().pixelColor(50, row);
        // The differences of the three channels are added up, so 3 allows each of them one level
        // of rounding.
        EXPECT_LE(qAbs(want.red() - got.red()) + qAbs(want.green() - got.green()) + qAbs(want.blue() - got.blue()), 3)
            << "row " << row << " want " << want.name().toStdString() << " got " << got.name().toStdString();
    }
    look->StartBkColor = start;
    look->EndBkColor = end;
}
