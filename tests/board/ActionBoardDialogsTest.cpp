// The board's paths that open a modal window or a menu: each is answered by a timer or the file
// dialog hook, as a person would answer it, never by a waiting exec().
#include "BoardTestSupport.h"
#include "TestScreenshots.h"

#include "AskFileName.h"
#include "ControlHelpers.h"
#include "BoardCollection.h"
#include "BoardInspector.h"
#include "DataSet.h"
#include "GridInstall.h"
#include "MessageDialog.h"
#include "SettingsFiles.h"
#include "TableFile.h"
#include "TestPixels.h"
#include "VexlColors.h"
#include "VexlDBColumn.h"
#include "VexlDBGrid.h"
#include "VexlPaletteDialog.h"
#include "VexlStringGrid.h"
#include "VexlTitleBar.h"

#include <QDir>
#include <QFontDialog>
#include <QScreen>
#include <QScopeGuard>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Runs step once the next modal window or menu waits for an answer.
void WhenShown(std::function<void()> step) { QTimer::singleShot(0, qApp, std::move(step)); }

TVexlABOEditFrm *OpenEditor()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<TVexlABOEditFrm *>(w); f && f->isVisible())
            return f;
    return nullptr;
}

// The palette answers with a colour.
void AnswerPalette(TColor color)
{
    WhenShown([color] {
        ASSERT_TRUE(SelColorForm);
        SelColorForm->Culoare = color;
        SelColorForm->done(mrOk);
    });
}

class ActionBoardDialogsTest : public BoardFixture {
protected:
    void SetUp() override
    {
        BoardFixture::SetUp();
        // The palette's grids come from the grid library, as the program's start-up registers it.
        InstallGrid();
    }
    void TearDown() override
    {
        SetFileDialogHook(nullptr);
        BoardFixture::TearDown();
    }
    int rowsOf(const QString &file)
    {
        TableFileData d;
        return ReadTableFile(file, d) ? d.rows.size() : -1;
    }
};

// ---------------------------------------------------------------- collection editor

TEST_F(ActionBoardDialogsTest, CollectionEditorNeedsItsFile)
{
    BoardHost h;
    EXPECT_EQ(TVexlABOEditFrm::Execute(h.board.get(), exePath(QStringLiteral("lipsa.ABO_"))), 0);
}

TEST_F(ActionBoardDialogsTest, CollectionEditorFollowsTheRowAndSavesEveryRowUnderAFilter)
{
    BoardHost h;
    TABO_Obj &b = *h.board;
    b.EditLevelDEXECUTE();
    addTile(b, QRect(10, 10, 100, 40), QStringLiteral("Alfa"));
    TVexlGraph *beta = addTile(b, QRect(200, 10, 100, 40), QStringLiteral("Beta"));
    const int keyB = beta->IndexLocal;
    WhenShown([&] {
        TVexlABOEditFrm *f = OpenEditor();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Colectia de obiecte ActiveBoard"));
        EXPECT_EQ(f->Grid->FilterGrid(), f->FilterRow);
        EXPECT_FALSE(f->Grid->Options() & dgMultiSelect);
        f->CD->Last();
        ASSERT_TRUE(b.LastIcon());
        EXPECT_EQ(b.LastIcon()->IndexLocal, keyB); // the row's tile became current and selected
        EXPECT_TRUE(b.LastIcon()->Selectat());
        // The filter row hides "Alfa"; "Salveaza" must not lose it.
        f->Grid->SetFilterByFieldName(QStringLiteral("Text"), QStringLiteral("Beta"), false);
        EXPECT_EQ(f->CD->RecordCount(), 1);
        f->CD->Edit();
        f->CD->FieldByName(QStringLiteral("Color"))->SetValue(0x000000FF);
        f->CD->Post();
        QTest::mouseClick(f->BSalveaza, Qt::LeftButton);
        EXPECT_EQ(rowsOf(b.LocalName), 2);
        ASSERT_EQ(b.IconsColl.size(), 2); // read again at once, the new colour showing
        EXPECT_EQ(b.IconsColl[1]->Color(), 0x000000FF);
        EXPECT_EQ(b.IconsColl[0]->Text(), QStringLiteral("Alfa"));
        QTest::mouseClick(f->BOk, Qt::LeftButton);
        EXPECT_EQ(f->CD->RecordCount(), 2); // OK cancels the filters first
    });
    b.ShowCollExecute();
    EXPECT_FALSE(OpenEditor());
    ASSERT_EQ(b.IconsColl.size(), 2);
    EXPECT_EQ(b.IconsColl[1]->FEnabledColor, 0x000000FF);
}

TEST_F(ActionBoardDialogsTest, CollectionEditorButtonsColoursFlagsAndDelete)
{
    BoardHost h;
    TABO_Obj &b = *h.board;
    b.EditLevelDEXECUTE();
    TVexlGraph *t = addTile(b, QRect(10, 10, 100, 40), QStringLiteral("Unu"));
    t->FEnabledColor = 0x0036D6AE;
    t->SetColor(0x0036D6AE);
    addTile(b, QRect(200, 10, 100, 40), QStringLiteral("Doi"));
    b.SaveIcons(aboLocal, b.LocalName, true);
    int result = -1;
    WhenShown([&] {
        TVexlABOEditFrm *f = OpenEditor();
        ASSERT_TRUE(f);
        f->CD->First();
        TVexlDBGrid *g = f->Grid;
        TVexlDBColumn *color = g->ColumnByFieldName(QStringLiteral("Color"));
        ASSERT_TRUE(color);
        // The colour column shows a swatch of the value.
        const int col = f->CD->FieldIndex(QStringLiteral("Color"));
        g->SetSelectedIndex(col);
        g->ScrollColumnToLeft(col);
        QApplication::processEvents();
        const QRect cell = g->GetCellRect(g->Col(), g->Row());
        const QImage shot = g->viewport()->grab().toImage();
        ASSERT_FALSE(cell.isEmpty());
        EXPECT_LT(ColorDistance(shot.pixelColor(cell.right() - 3, cell.center().y()), ToQColor(0x0036D6AE)), 30);
        // Its edit button opens the palette and posts the answer.
        AnswerPalette(0x00465AEA);
        g->EditButtonClick();
        EXPECT_EQ(f->CD->FieldByName(QStringLiteral("Color"))->AsInteger(), 0x00465AEA);
        EXPECT_EQ(f->CD->State(), TDataSetState::dsBrowse);
        // The flags switch between 1 and 0.
        g->SetSelectedIndex(f->CD->FieldIndex(QStringLiteral("Is3D")));
        const int was3D = f->CD->FieldByName(QStringLiteral("Is3D"))->AsInteger();
        g->EditButtonClick();
        EXPECT_EQ(f->CD->FieldByName(QStringLiteral("Is3D"))->AsInteger(), (was3D + 1) % 2);
        g->EditButtonClick();
        EXPECT_EQ(f->CD->FieldByName(QStringLiteral("Is3D"))->AsInteger(), was3D);
        // "Del" removes the current row, and nothing once none is left.
        f->CD->Last();
        QTest::mouseClick(f->BDel, Qt::LeftButton);
        EXPECT_EQ(f->CD->RecordCount(), 1);
        QTest::mouseClick(f->BDel, Qt::LeftButton);
        QTest::mouseClick(f->BDel, Qt::LeftButton);
        EXPECT_EQ(f->CD->RecordCount(), 0);
        QTest::mouseClick(f->BRenunt, Qt::LeftButton);
    });
    result = TVexlABOEditFrm::Execute(&b, b.LocalName);
    EXPECT_EQ(result, mrCancel);
    EXPECT_EQ(rowsOf(b.LocalName), 2); // cancelled: the file as it was
}

TEST_F(ActionBoardDialogsTest, CollectionEditorKeepsTheUsersGridLayout)
{
    BoardHost h;
    TABO_Obj &b = *h.board;
    addTile(b, QRect(10, 10, 100, 40), QStringLiteral("Unu"));
    b.SaveIcons(aboLocal, b.LocalName, true);
    WhenShown([&] {
        TVexlABOEditFrm *f = OpenEditor();
        ASSERT_TRUE(f);
        TVexlDBGrid *g = f->Grid;
        g->BConfigClick(); // configuration mode: the user puts "Left" first
        g->MoveColumnTo(g->ColumnByFieldName(QStringLiteral("Left"))->Index(), 0);
        g->BConfigClick(); // leaving it stores the layout
        QTest::mouseClick(f->BRenunt, Qt::LeftButton);
    });
    TVexlABOEditFrm::Execute(&b, b.LocalName);
    QString first;
    int spread = -1;
    WhenShown([&] {
        TVexlABOEditFrm *f = OpenEditor();
        ASSERT_TRUE(f);
        first = f->Grid->Column(0)->FieldName();
        // The texts take the free width: the visible columns fill the grid.
        spread = 0;
        for (int i = 0; i < f->Grid->ColumnCount(); ++i)
            if (f->Grid->Column(i)->Visible())
                spread += f->Grid->Column(i)->Width() + f->Grid->ColLineWidth;
        spread -= f->Grid->width() - f->Grid->FFixDim;
        QTest::keyClick(f->BOk, Qt::Key_Escape);
    });
    EXPECT_EQ(TVexlABOEditFrm::Execute(&b, b.LocalName), mrCancel);
    EXPECT_EQ(first, QStringLiteral("Left"));
    EXPECT_LE(std::abs(spread), 2);
}

// ---------------------------------------------------------------- file dialogs

TEST_F(ActionBoardDialogsTest, SaveAsAndOpenGoThroughTheFileDialogs)
{
    const QString file = exePath(QStringLiteral("Alt.ABO"));
    QStringList asked;
    QString answer = file;
    SetFileDialogHook([&](const FileDialogSetup &setup) {
        asked << setup.qtFilter;
        return answer;
    });
    {
        BoardHost h;
        addTile(*h.board, QRect(10, 10, 100, 40), QStringLiteral("Unu"));
        addTile(*h.board, QRect(200, 10, 100, 40), QStringLiteral("Doi"));
        h.board->Changes = 3;
        h.board->SaveActiveBoardExecute();
        EXPECT_EQ(rowsOf(file), 2);
        EXPECT_EQ(h.board->Changes, 0);
        EXPECT_EQ(h.board->CfgName(), file);
        EXPECT_EQ(ReadIniString(QStringLiteral("VXL_ACTION"), QStringLiteral("BoardHost"), QString(), QStringLiteral("Design.ini")),
                  file);
        // Cancelled: nothing written.
        answer.clear();
        h.board->ClearIcons();
        h.board->SaveActiveBoardExecute();
        EXPECT_EQ(rowsOf(file), 2);
    }
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_TRUE(asked[0].contains(QStringLiteral("*.ABO")));
    BoardHost h;
    h.board->EditLevelDEXECUTE();
    addTile(*h.board, QRect(10, 10, 100, 40))->SetSelectat(true);
    h.board->RunInspector();
    ASSERT_TRUE(h.board->Inspector());
    answer.clear();
    h.board->LoadActiveBoardExecute(); // cancelled: the board as it was
    EXPECT_EQ(h.board->IconsColl.size(), 1);
    answer = file;
    h.board->Changes = 5;
    h.board->LoadActiveBoardExecute();
    ASSERT_EQ(h.board->IconsColl.size(), 2);
    EXPECT_EQ(h.board->IconsColl[1]->Text(), QStringLiteral("Doi"));
    EXPECT_EQ(h.board->Changes, 0);
    EXPECT_EQ(h.board->Inspector(), nullptr); // freed by the load
    EXPECT_EQ(h.board->EditLevel(), -1);
}

// ---------------------------------------------------------------- inspector and tile menu

TEST_F(ActionBoardDialogsTest, InspectorColourFontAndBrowseAnswerTheirDialogs)
{
    BoardHost h;
    TABO_Obj &b = *h.board;
    b.EditLevelDEXECUTE();
    TVexlGraph *t = addTile(b, QRect(100, 100, 200, 60), QStringLiteral("Unu"));
    b.SetLastIcon(t);
    b.RunInspector();
    TFrmActiveBrd *f = b.Inspector();
    ASSERT_TRUE(f);
    AnswerPalette(0x00995B5C);
    QTest::mouseClick(f->eColor, Qt::LeftButton);
    EXPECT_EQ(t->FEnabledColor, 0x00995B5C);
    EXPECT_EQ(t->Color(), 0x00995B5C);

    WhenShown([] {
        auto *dlg = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        QFont chosen = dlg->currentFont();
        chosen.setItalic(true);
        chosen.setPointSize(14);
        dlg->setCurrentFont(chosen);
        dlg->accept();
    });
    QTest::mouseClick(f->BFont, Qt::LeftButton);
    EXPECT_TRUE(t->Font().italic());
    EXPECT_EQ(t->Font().pointSize(), 14);
    EXPECT_TRUE(f->eText->font().italic());

    const QString program = exePath(QStringLiteral("Rapoarte lunare.sh"));
    writeExeFile(QStringLiteral("Rapoarte lunare.sh"), "#!/bin/sh\n");
    SetFileDialogHook([&](const FileDialogSetup &) { return program; });
    QTest::mouseClick(f->BBrowse, Qt::LeftButton);
    EXPECT_EQ(f->eComanda->text(), program);
    EXPECT_EQ(t->Command(), program);
    EXPECT_EQ(t->Text(), QStringLiteral("Rapoarte lunare"));
}

TEST_F(ActionBoardDialogsTest, TileMenuEntriesAnsweredFromTheOpenMenu)
{
    BoardHost h;
    TABO_Obj &b = *h.board;
    b.EditLevelDEXECUTE();
    TVexlGraph *a = addTile(b, QRect(100, 100, 120, 50), QStringLiteral("A"));
    TVexlGraph *c = addTile(b, QRect(300, 100, 80, 40), QStringLiteral("C"));
    a->is3D = false;
    a->FShape = tsCircular;
    a->FEnabledColor = 0x00C79C4E;
    // Chooses the entry with the given caption in the menu the right press opens.
    auto choose = [&](TVexlGraph *tile, const QString &caption) {
        QStringList seen;
        WhenShown([&seen, caption] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_TRUE(menu);
            for (QAction *e : menu->actions())
                seen << e->text();
            for (QAction *e : menu->actions())
                if (e->text() == caption) {
                    menu->setActiveAction(e);
                    QTest::keyClick(menu, Qt::Key_Return);
                }
        });
        QTest::mousePress(tile, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
        QTest::mouseRelease(tile, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
        return seen;
    };
    EXPECT_EQ(choose(c, QStringLiteral("Obiect ToFront")),
              (QStringList{"Inspector ActiveBoard", "Selecteaza obiect ActiveBoard", "Copy proprietati",
                           "Paste proprietati", "Obiect ToFront", "Obiect ToBack"}));
    EXPECT_EQ(c->IndexLocal, b.MaxActionIndex);
    choose(a, QStringLiteral("Obiect ToBack"));
    EXPECT_EQ(a->IndexLocal, b.MinActionIndex);
    EXPECT_LT(a->IndexLocal, c->IndexLocal);
    // The look of one tile as the defaults, then given to another.
    choose(a, QStringLiteral("Copy proprietati"));
    const int changes = b.Changes;
    choose(c, QStringLiteral("Paste proprietati"));
    EXPECT_EQ(c->FShape, tsCircular);
    EXPECT_FALSE(c->is3D);
    EXPECT_EQ(c->FEnabledColor, 0x00C79C4E);
    EXPECT_EQ(c->size(), QSize(120, 50));
    EXPECT_GT(b.Changes, changes);
    choose(c, QStringLiteral("Selecteaza obiect ActiveBoard"));
    EXPECT_TRUE(c->Selectat());
    ASSERT_TRUE(b.Inspector());
    EXPECT_TRUE(b.Inspector()->isVisible());
    // Locked: no menu at all.
    b.EditLevelDEXECUTE();
    bool opened = false;
    QTimer::singleShot(0, [&] { opened = QApplication::activePopupWidget() != nullptr; });
    QTest::mousePress(a, Qt::RightButton, Qt::NoModifier, QPoint(20, 20));
    QApplication::processEvents();
    EXPECT_FALSE(opened);
}

// ---------------------------------------------------------------- the window's band

TEST_F(ActionBoardDialogsTest, TheWindowsBandIsTheBoardsResizeCursor)
{
    BoardHost h;
    TABO_Obj &b = *h.board;
    TVexlGraph *in = addTile(b, QRect(100, 100, 50, 50));
    b.EditLevelDEXECUTE();
    b.Changes = 0;
    h.wnd->DoMouseDown(Qt::LeftButton, Qt::NoModifier, 300, 300);
    auto *band = qobject_cast<TVexlResizeCursor *>(h.wnd->SelectionBand());
    ASSERT_TRUE(band);
    EXPECT_EQ(band->geometry(), QRect(300, 300, 1, 1));
    h.wnd->DoMouseMove(90, 90); // up and to the left
    EXPECT_EQ(band->geometry(), QRect(90, 90, 210, 210));
    // Three dotted rectangles that turn what lies below them over, inside a band that shows it as it is.
    const QImage shot = h.wnd->grab().toImage();
    band->hide();
    const QImage below = h.wnd->grab().toImage();
    band->show();
    int inverted = 0, same = 0;
    for (int x = 95; x < 295; ++x)
        for (int y = 90; y <= 92; ++y) {
            const QRgb s = shot.pixel(x, y), u = below.pixel(x, y);
            inverted += (s & 0xFFFFFF) == (~u & 0xFFFFFF) ? 1 : 0;
            same += s == u ? 1 : 0;
        }
    EXPECT_GE(inverted, 150);
    EXPECT_GE(same, 150); // dotted: pixels between the dots untouched
    EXPECT_EQ(shot.pixel(200, 200), below.pixel(200, 200));
    h.wnd->DoMouseUp(Qt::LeftButton, Qt::NoModifier, 90, 90);
    EXPECT_EQ(h.wnd->SelectionBand(), nullptr);
    EXPECT_TRUE(in->Selectat());
    EXPECT_EQ(b.Changes, 0); // the band counts no change
}

// The font dialog carries the text colour: one choice sets font and colour of every selected tile,
// and the text edit shows the tile's text in both.
TEST_F(ActionBoardDialogsTest, InspectorFontDialogSetsTheTextColourOfTheSelection)
{
    BoardHost h;
    TABO_Obj &b = *h.board;
    b.EditLevelDEXECUTE();
    TVexlGraph *a = addTile(b, QRect(100, 100, 200, 60), QStringLiteral("Unu"));
    TVexlGraph *c = addTile(b, QRect(100, 200, 200, 60), QStringLiteral("Doi"));
    a->SetFontColor(0x00112233);
    c->SetFontColor(0x00445566);
    a->SetSelectat(true);
    c->SetSelectat(true);
    b.SetLastIcon(a);
    b.RunInspector();
    TFrmActiveBrd *f = b.Inspector();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->Multi());
    f->Init(a, &b.IconsColl);
    EXPECT_EQ(f->eText->palette().color(QPalette::Text), ToQColor(0x00112233));

    bool offered = false;
    TColor shownOnOpen = clNone;
    WhenShown([&] {
        auto *dlg = qobject_cast<TBoardFontDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        offered = true;
        shownOnOpen = dlg->FontColor();
        AnswerPalette(0x000000FF);
        QTest::mouseClick(dlg->ColorButton, Qt::LeftButton);
        QFont chosen = dlg->currentFont();
        chosen.setPointSize(16);
        dlg->setCurrentFont(chosen);
        dlg->accept();
    });
    QTest::mouseClick(f->BFont, Qt::LeftButton);
    ASSERT_TRUE(offered);
    EXPECT_EQ(shownOnOpen, 0x00112233); // the dialog starts from the tile's colour
    for (TVexlGraph *t : {a, c}) {
        EXPECT_EQ(t->FontColor(), 0x000000FF);
        EXPECT_EQ(t->Font().pointSize(), 16);
    }
    EXPECT_EQ(f->eText->palette().color(QPalette::Text), ToQColor(0x000000FF));

    // A cancelled dialog changes nothing.
    WhenShown([] {
        auto *dlg = qobject_cast<TBoardFontDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        dlg->SetFontColor(0x0000FF00);
        dlg->reject();
    });
    QTest::mouseClick(f->BFont, Qt::LeftButton);
    EXPECT_EQ(a->FontColor(), 0x000000FF);
}

// The inspector draws its own frame and title bar, with nothing of the window system's above them and
// its first row below the bar; its title stays lit while a dialog of its own holds it.
TEST_F(ActionBoardDialogsTest, InspectorShowsItsOwnTitleBarLitOverItsDialogs)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    BoardHost h;
    TABO_Obj &b = *h.board;
    b.EditLevelDEXECUTE();
    TVexlGraph *t = addTile(b, QRect(100, 100, 200, 60), QStringLiteral("Unu"));
    b.SetLastIcon(t);
    b.RunInspector();
    TFrmActiveBrd *f = b.Inspector();
    ASSERT_TRUE(f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_TRUE(f->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f->windowType(), Qt::Tool);
    EXPECT_TRUE(f->windowFlags() & Qt::WindowStaysOnTopHint);
    TVexlTitleBar *bar = f->TitleBar();
    ASSERT_TRUE(bar && bar->isVisible());
    // The window system puts no title strip above the form: whatever edge it draws is as wide above as
    // at the sides.
    EXPECT_EQ(f->geometry().top() - f->frameGeometry().top(), f->geometry().left() - f->frameGeometry().left());

    const QImage shot = f->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    shot.save(QStringLiteral(VX_SCREENSHOT_DIR "/inspector.png"));
    const QRect barRect = bar->geometry();
    // The drawn bar starts right inside the frame, at the top of the window.
    EXPECT_LE(barRect.top(), TVexlTitleForm::FrameWidth);
    // Its caption is written in the bar's white, not in the grey of a greyed bar.
    const TextColors title = TextColorsIn(shot, barRect);
    const QColor barColor = title.back;
    EXPECT_LE(ColorDistance(title.ink, Qt::white), 60) << title.ink.name().toStdString();
    // The first row ("Actiune" with its edit) lies wholly below the bar.
    for (QWidget *w : {static_cast<QWidget *>(f->eActiune), static_cast<QWidget *>(f->BAct)}) {
        const QRect r(w->mapTo(f, QPoint(0, 0)), w->size());
        EXPECT_GT(r.top(), barRect.bottom()) << w->metaObject()->className();
        // Its pixels are the row's, not the bar's.
        EXPECT_GT(ColorDistance(shot.pixelColor(r.center()), barColor), 24);
    }
    // On a real screen the window system shows the same pixels: nothing of its own over the bar.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QTest::qWait(200);
        // The window with whatever the window system puts around it.
        const QRect outer = f->frameGeometry();
        const QImage screen = f->screen()->grabWindow(0, outer.x(), outer.y(), outer.width(), outer.height())
                                  .toImage().convertToFormat(QImage::Format_RGB32);
        screen.save(QStringLiteral(VX_SCREENSHOT_DIR "/inspector-screen.png"));
        const QPoint inside = f->geometry().topLeft() - outer.topLeft();
        int differ = 0;
        for (int y = 0; y <= barRect.bottom(); ++y)
            for (int x = 0; x < f->width(); ++x)
                differ += ColorDistance(screen.pixelColor(inside + QPoint(x, y)), shot.pixelColor(x, y)) > 24;
        EXPECT_EQ(differ, 0) << "the screen shows the form's own top rows";
    }

    // The font dialog holds the inspector: its title stays as it was, lit.
    const QImage barBefore = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
    bool held = false, grayed = true;
    int changed = -1;
    WhenShown([&] {
        auto *dlg = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        held = dlg->isModal();
        grayed = bar->Grayed();
        const QImage barNow = bar->grab().toImage().convertToFormat(QImage::Format_RGB32);
        changed = barNow.size() == barBefore.size() ? 0 : -2;
        for (int y = 0; changed >= 0 && y < barNow.height(); ++y)
            for (int x = 0; x < barNow.width(); ++x)
                changed += ColorDistance(barNow.pixelColor(x, y), barBefore.pixelColor(x, y)) > 24;
        dlg->reject();
    });
    const QPoint at = f->BFont->mapTo(f, f->BFont->rect().center());
    QWidget *under = f->childAt(at);
    ASSERT_EQ(under, f->BFont);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(f, at));
    EXPECT_TRUE(held);
    EXPECT_FALSE(grayed);
    EXPECT_EQ(changed, 0);
}

} // namespace

// The collection editor always shows its cell editor: a click on another column and a column move
// by key open it there, with that cell's text.
TEST_F(ActionBoardDialogsTest, CollectionEditorOpensTheCellEditorWhereAClickOrAMoveGoes)
{
    BoardHost h;
    TABO_Obj &b = *h.board;
    b.EditLevelDEXECUTE();
    addTile(b, QRect(10, 10, 100, 40), QStringLiteral("Alfa"));
    addTile(b, QRect(200, 10, 100, 40), QStringLiteral("Beta"));
    WhenShown([&] {
        TVexlABOEditFrm *f = OpenEditor();
        ASSERT_TRUE(f);
        TVexlDBGrid *g = f->Grid;
        TVexlDBColumn *text = g->ColumnByFieldName(QStringLiteral("Text"));
        ASSERT_TRUE(text);
        g->SetLeftCol(text->Index() + g->IndicatorOffset());
        QApplication::processEvents();
        const QRect cell = g->GetCellRect(text->Index() + g->IndicatorOffset(), 1);
        ASSERT_FALSE(cell.isEmpty());
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(g->SelectedIndex(), text->Index());
        ASSERT_TRUE(g->EditorMode()) << "a click";
        EXPECT_EQ(g->InplaceEditor()->text(), f->CD->FieldByName(QStringLiteral("Text"))->AsString());
        g->InplaceEditor()->selectAll();
        QTest::keyClick(g->InplaceEditor(), Qt::Key_Left);
        EXPECT_EQ(g->SelectedIndex(), text->Index() - 1);
        EXPECT_TRUE(g->EditorMode()) << "a column move";
        QTest::mouseClick(f->BRenunt, Qt::LeftButton);
    });
    b.ShowCollExecute();
    EXPECT_FALSE(OpenEditor());
}

// The collection editor's grid, built in code, gets the set-up of a loaded grid when the window
// prepares it: with large fonts its cells and titles take the large grid font, and it remembers its
// design colours for a colour reset.
TEST_F(ActionBoardDialogsTest, CollectionEditorGridGetsTheLoadedGridSetUp)
{
    const bool large = LargeFontMode;
    const auto restore = qScopeGuard([&] { LargeFontMode = large; });
    LargeFontMode = true;
    BoardHost h;
    TABO_Obj &b = *h.board;
    b.EditLevelDEXECUTE();
    addTile(b, QRect(10, 10, 100, 40), QStringLiteral("Alfa"));
    bool checked = false;
    WhenShown([&] {
        TVexlABOEditFrm *f = OpenEditor();
        ASSERT_TRUE(f);
        TVexlDBGrid *g = f->Grid;
        EXPECT_TRUE(g->LoadedSetUpDone());
        EXPECT_EQ(g->font().pointSize(), LargeFontSize);
        EXPECT_EQ(g->TitleFont.pointSize(), LargeFontSize);
        ASSERT_GT(g->ColumnCount(), 0);
        for (int i = 0; i < g->ColumnCount(); ++i) {
            TVexlDBColumn *c = g->Column(i);
            EXPECT_EQ(c->Font.pointSize(), LargeFontSize) << i;
            EXPECT_EQ(c->OldColColor, c->Color ? c->Color : g->Color) << i;
            EXPECT_EQ(c->FOriginalFieldName, c->FieldName()) << i;
        }
        checked = true;
        QTest::mouseClick(f->BRenunt, Qt::LeftButton);
    });
    b.ShowCollExecute();
    EXPECT_TRUE(checked);
}

// In the collection editor a click on a colour or flag cell shows its editor with a button; a click
// on that button, where it stands, picks a colour from the palette or switches the flag, and OK
// takes the change to the board.
TEST_F(ActionBoardDialogsTest, CollectionEditorCellButtonsAnswerTheirClicks)
{
    BoardHost h;
    TABO_Obj &b = *h.board;
    b.EditLevelDEXECUTE();
    TVexlGraph *t = addTile(b, QRect(10, 10, 100, 40), QStringLiteral("Unu"));
    t->FEnabledColor = 0x0036D6AE;
    t->SetColor(0x0036D6AE);
    t->is3D = false;
    bool done = false;
    WhenShown([&] {
        TVexlABOEditFrm *f = OpenEditor();
        ASSERT_TRUE(f);
        TVexlDBGrid *g = f->Grid;
        auto clickButtonOf = [&](const char *field, std::function<void()> answer) {
            TVexlDBColumn *c = g->ColumnByFieldName(QString::fromLatin1(field));
            ASSERT_TRUE(c);
            g->SetLeftCol(c->Index() + g->IndicatorOffset());
            QApplication::processEvents();
            const QRect cell = g->GetCellRect(c->Index() + g->IndicatorOffset(), 1);
            ASSERT_FALSE(cell.isEmpty());
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell.center());
            ASSERT_TRUE(g->EditorMode());
            ASSERT_EQ(g->SelectedIndex(), c->Index());
            auto *ed = g->InplaceEditor();
            const QPoint at = ed->mapTo(g, ed->ButtonRect().center());
            QWidget *under = g->childAt(at);
            ASSERT_EQ(under, ed);
            if (answer)
                answer();
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(g, at));
        };
        clickButtonOf("Color", [] { AnswerPalette(0x00465AEA); });
        EXPECT_EQ(f->CD->FieldByName(QStringLiteral("Color"))->AsInteger(), 0x00465AEA);
        clickButtonOf("Is3D", nullptr);
        EXPECT_EQ(f->CD->FieldByName(QStringLiteral("Is3D"))->AsInteger(), 1);
        done = true;
        QTest::mouseClick(f->BOk, Qt::LeftButton);
    });
    b.ShowCollExecute();
    EXPECT_TRUE(done);
    ASSERT_EQ(b.IconsColl.size(), 1);
    EXPECT_EQ(b.IconsColl.first()->FEnabledColor, 0x00465AEA);
    EXPECT_TRUE(b.IconsColl.first()->is3D);
}

// With the inspector up, the row moved to in the collection editor makes its tile current, and the
// inspector shows that tile.
TEST_F(ActionBoardDialogsTest, InspectorFollowsTheRowOfTheCollectionEditor)
{
    BoardHost h;
    TABO_Obj &b = *h.board;
    b.EditLevelDEXECUTE();
    TVexlGraph *one = addTile(b, QRect(10, 10, 100, 40), QStringLiteral("Unu"));
    TVexlGraph *two = addTile(b, QRect(200, 10, 100, 40), QStringLiteral("Doi"));
    QTest::mouseDClick(one, Qt::LeftButton, {}, QPoint(50, 20));
    TFrmActiveBrd *insp = b.Inspector();
    ASSERT_TRUE(insp && insp->isVisible());
    EXPECT_EQ(insp->Nod, one);
    bool moved = false;
    WhenShown([&] {
        TVexlABOEditFrm *f = OpenEditor();
        ASSERT_TRUE(f);
        f->CD->First();
        QApplication::setActiveWindow(f);
        f->Grid->setFocus();
        QWidget *focused = QApplication::focusWidget();
        ASSERT_TRUE(focused == f->Grid || f->Grid->isAncestorOf(focused));
        QTest::keyClick(focused, Qt::Key_Down);
        ASSERT_EQ(f->CD->RecNo(), 2);
        // The board's tiles stand in the file's order: the second row is the second tile, reloaded
        // into the same widgets.
        EXPECT_EQ(b.LastIcon(), two);
        EXPECT_EQ(insp->Nod, two);
        EXPECT_EQ(insp->eText->toPlainText(), QStringLiteral("Doi"));
        moved = true;
        QTest::mouseClick(f->BRenunt, Qt::LeftButton);
    });
    b.ShowCollExecute();
    EXPECT_TRUE(moved);
}
