/*
 * Tests the action board through its public calls and through simulated mouse and keyboard input.
 * A test builds a host window with a board, puts tiles on it or loads them from a file, acts, and
 * checks the tiles, the recorded action runs or the file written. Most of the board starts out
 * locked: EditLevelDEXECUTE toggles between level -1, where clicks run tiles, and level 0, where
 * they select, drag or open the inspector. Tiles sit in the board's IconsColl list while being
 * children of the window. Some tests swap process-wide state such as the open hooks, OptionsObject
 * or ShutdownUnderWay, and put the earlier value back once done.
 */
#include "TestOpenedUrls.h"
#include "TestScreenshots.h"
#include "BoardTestSupport.h"
#include "TestDoubleClick.h"

#include "BoardCollection.h"
#include "BoardInspector.h"
#include "VexlTitleBar.h"
#include "DataSet.h"
#include "MessageDialog.h"
#include "OpenFiles.h"
#include "ProgramFolder.h"
#include "SettingsFiles.h"
#include "TableFile.h"
#include "TestPixels.h"
#include "VexlColors.h"
#include "ViewOptions.h"

#include <QApplication>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// GoogleTest finds PrintTo by argument-dependent lookup, which searches the namespace of QString.
// It therefore stands at global scope, above the anonymous namespace; moved inside it, the lookup
// would miss it and a failed comparison of strings would no longer print as quoted text.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Adds one shared layout to the board fixture. The tests that click tiles through the window
// system reuse it, so they agree on where the two tiles lie and on what each of them does.
class ActionBoardTest : public BoardFixture {
protected:
    // Two fixed-size tiles side by side: the first runs the board's second action, the second opens a web address.
    static std::pair<TVexlGraph *, TVexlGraph *> actionAndWebTiles(BoardHost &h)
    {
        // Actions is indexed from 0 while the object names count from 1, so Actions[1] is the one
        // that reports itself as "Act2" in the host's Ran list.
        TVexlGraph *action = addTile(*h.board, QRect(10, 10, 100, 40));
        // The callers click these tiles to run them on a locked board, so resizing is turned off
        // by hand, the state in which tiles also come out of LoadIcons.
        action->SetAllowResize(false);
        action->SetAction(h.wnd->Actions[1]);
        TVexlGraph *web = addTile(*h.board, QRect(200, 10, 100, 40));
        web->SetAllowResize(false);
        web->SetCommand(QStringLiteral("https://exemplu.ro/raport"));
        return {action, web};
    }
};

// Presses, moves and releases the left button on a tile, in the owner's coordinates.
void Drag(TVexlGraph *tile, QPoint from, QList<QPoint> path, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // Points come in the owner's coordinates so that a test can read them against tile geometry,
    // while the events need tile coordinates. With a tile at (100, 100), the owner's point (200,
    // 150) is pressed at local (100, 50).
    QWidget *owner = tile->parentWidget();
    QTest::mousePress(tile, Qt::LeftButton, mods, tile->mapFrom(owner, from));
    for (const QPoint &p : path) {
        // Mapped anew for each point, because an earlier move may already have shifted the tile.
        // If it went from x 100 to 110, the owner's x 230 is local 120 and no longer 130; a value
        // mapped once up front would distort the drag.
        const QPoint local = tile->mapFrom(owner, p);
        // Built by hand because QTest::mouseMove takes no modifiers. As in a real drag, the button
        // that caused the event is none and the left button is listed among those held.
        QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(tile->mapToGlobal(local)), Qt::NoButton,
                         Qt::LeftButton, mods);
        QApplication::sendEvent(tile, &move);
    }
    // With an empty path the release falls on the press point, which makes the call a plain click.
    const QPoint last = path.isEmpty() ? from : path.last();
    QTest::mouseRelease(tile, Qt::LeftButton, mods, tile->mapFrom(owner, last));
}

// ---------------------------------------------------------------- storage

TEST_F(ActionBoardTest, FileKeepsTheEighteenFieldsAndReadsBack)
{
    BoardHost host;
    TABO_Obj &b = *host.board;
    TVexlGraph *t = addTile(b, QRect(100, 50, 200, 60), QStringLiteral("Facturi#noi"));
    // The action goes in before the text because SetAction renames the tile after the action; the
    // SetText that follows puts the caption to be stored back in place.
    t->SetAction(host.wnd->Actions[1]);
    t->SetText(QStringLiteral("Facturi#noi"));
    // A family name other than the one the file stores, and italic without bold, so that the saved
    // row shows both the replaced family and a style value of 2 for italic alone.
    QFont f(QStringLiteral("MS Sans Serif"), 11);
    f.setItalic(true);
    t->SetFont(f);
    t->SetFontColor(0x00112233);
    t->FEnabledColor = 0x00445566;
    t->is3D = true;
    t->FShape = tsCircular;
    t->FIsTxtTop = true;
    TVexlGraph *c = addTile(b, QRect(400, 300, 100, 40), QStringLiteral("Site"));
    c->SetCommand(QStringLiteral("https://exemplu.ro/pagina"));
    const QString file = exePath(QStringLiteral("board.ABO"));
    // A save brings the change counter back to 0, so a board just written counts as unchanged.
    b.SaveIcons(aboLocal, file, true);
    EXPECT_EQ(b.Changes, 0);

    TableFileData d;
    ASSERT_TRUE(ReadTableFile(file, d));
    QStringList names;
    for (const TableFileField &fld : d.fields)
        names << fld.name;
    // The order matters as much as the names: rows are read by position below, where 1 is
    // ActionName, 9 FONTNAME, 10 FONTSTYLE, 13 Is3D, 16 IsTxtBottom and 17 IsTxtTop. A field
    // inserted in the middle would shift those indexes here and in the tests that build rows by
    // hand.
    EXPECT_EQ(names, (QStringList{"IndexLocal", "ActionName", "Text", "Command", "Left", "Color", "Top", "Width",
                                  "Height", "FONTNAME", "FONTSTYLE", "FONTSIZE", "FONTCOLOR", "Is3D", "Shape",
                                  "TxtShadow", "IsTxtBottom", "IsTxtTop"}));
    // An ASSERT and not an EXPECT, since the lines below index into the rows and would read past
    // the end of a shorter list.
    ASSERT_EQ(d.rows.size(), 2);
    const QVariantList &r = d.rows[0];
    EXPECT_EQ(r[1].toString(), QStringLiteral("Act2"));
    EXPECT_EQ(r[9].toString(), QStringLiteral("Tahoma")); // written as Tahoma
    EXPECT_EQ(r[10].toInt(), 2);
    EXPECT_EQ(r[13].toInt(), 1);
    EXPECT_TRUE(r[16].isNull()); // flags off are empty, not 0
    EXPECT_EQ(r[17].toInt(), 1);
    EXPECT_TRUE(d.rows[1][1].toString().isEmpty());

    // A second host has its own action objects, so finding other.wnd's Actions[1] on the tile
    // proves that the action is stored by name and looked up again in the window that loads the
    // file.
    BoardHost other;
    other.board->LoadIcons(aboLocal, file, true);
    ASSERT_EQ(other.board->IconsColl.size(), 2);
    TVexlGraph *back = other.board->IconsColl[0];
    EXPECT_EQ(back->geometry(), QRect(100, 50, 200, 60));
    EXPECT_EQ(back->Action(), other.wnd->Actions[1]);
    EXPECT_EQ(back->Text(), QStringLiteral("Facturi#noi"));
    EXPECT_EQ(back->FEnabledColor, 0x00445566);
    EXPECT_EQ(back->FShape, tsCircular);
    EXPECT_TRUE(back->Font().italic());
    EXPECT_FALSE(back->AllowResize());
    EXPECT_EQ(other.board->IconsColl[1]->Command(), QStringLiteral("https://exemplu.ro/pagina"));
    EXPECT_EQ(other.board->Changes, 0);
    EXPECT_EQ(other.board->EditLevel(), -1);
}

// Compares a board loaded over existing tiles with a board that loaded the same file from empty.
// Whatever a reused tile failed to reset shows up as a difference between the two, without the
// test having to know the default of each field.
TEST_F(ActionBoardTest, ReloadingOverOtherTilesKeepsNothingOfThem)
{
    const QString file = exePath(QStringLiteral("two.ABO"));
    {
        // Saved from a host of its own that is gone before the loading starts. The first tile
        // carries a command and the second a frame shape without 3D, so the two rows differ in
        // more than their place.
        BoardHost h;
        addTile(*h.board, QRect(10, 10, 100, 40), QStringLiteral("Unu"))->SetCommand(QStringLiteral("/bin/true"));
        TVexlGraph *two = addTile(*h.board, QRect(200, 50, 120, 60), QStringLiteral("Doi"));
        two->is3D = false;
        two->FShape = tsFrame;
        h.board->SaveIcons(aboLocal, file, true);
    }
    BoardHost fresh;
    fresh.board->LoadIcons(aboLocal, file, true);
    // A board whose three tiles carry every kind of state, read over with the two-tile file.
    BoardHost h;
    TABO_Obj &b = *h.board;
    // Edit mode, selection, tags, actions and a current tile are all set on purpose, as each is
    // something a load has to take away again.
    b.EditLevelDEXECUTE();
    // A QPointer turns null when its object is deleted, so the test can ask after the load whether
    // the third tile still exists without touching freed memory.
    QList<QPointer<TVexlGraph>> old;
    for (int i = 0; i < 3; ++i) {
        TVexlGraph *t = addTile(b, QRect(400, 100 + 70 * i, 90, 50), QStringLiteral("Vechi"));
        t->SetTag(i + 1);
        t->SetAction(h.wnd->Actions[i]);
        t->SetSelectat(true);
        t->FIsTxtTop = true;
        t->SetFontColor(0x00FF00FF);
        t->FRoundSz = 3;
        old << t;
    }
    // The board remembers a current tile by pointer. Loading has to drop it, as the tile may be
    // freed or stand for another row afterwards.
    b.SetLastIcon(old[1]);
    b.LoadIcons(aboLocal, file, true);
    ASSERT_EQ(b.IconsColl.size(), 2);
    EXPECT_TRUE(old[2].isNull()); // the tile left over is freed
    EXPECT_EQ(b.SelectedCount(), 0);
    EXPECT_EQ(b.LastIcon(), nullptr);
    for (int i = 0; i < 2; ++i) {
        const TVexlGraph *got = b.IconsColl[i], *want = fresh.board->IconsColl[i];
        EXPECT_EQ(got->geometry(), want->geometry()) << i;
        EXPECT_EQ(got->Text(), want->Text()) << i;
        EXPECT_EQ(got->Command(), want->Command()) << i;
        // Neither saved row names an action, so an action here could only be the one bound to the
        // old tile; the same holds for the tag, which was i + 1 before the load.
        EXPECT_EQ(got->Action(), nullptr) << i;
        EXPECT_EQ(got->Tag(), 0) << i;
        EXPECT_EQ(got->FShape, want->FShape) << i;
        EXPECT_EQ(got->is3D, want->is3D) << i;
        EXPECT_EQ(got->FIsTxtTop, want->FIsTxtTop) << i;
        EXPECT_EQ(got->FontColor(), want->FontColor()) << i;
        EXPECT_EQ(got->FRoundSz, want->FRoundSz) << i;
        EXPECT_EQ(got->Font(), want->Font()) << i;
        EXPECT_EQ(got->IndexLocal, want->IndexLocal) << i;
        EXPECT_FALSE(got->Selectat()) << i;
        EXPECT_FALSE(got->Activ) << i;
        EXPECT_FALSE(got->AllowResize()) << i;
        EXPECT_FALSE(got->testAttribute(Qt::WA_SetCursor)) << i;
    }
    // The tiles lie in key order, the later on top.
    EXPECT_EQ(h.wnd->childAt(QPoint(250, 70)), b.IconsColl[1]);
}

// The file holds sizes for 96 dots per inch whatever the scale of the window that saved it: saving
// divides by the scale and loading multiplies. At 1.5 a left of 450 is stored as 300, and a window
// at 1.25 shows it at 375.
TEST_F(ActionBoardTest, CoordinatesAreKeptAtNinetySixDotsPerInch)
{
    const QString file = exePath(QStringLiteral("dpi.ABO"));
    {
        // The first host is destroyed before the file is read, so the values come from the file
        // alone. Width goes the same way as left: 300 at scale 1.5 is stored as 200.
        BoardHost at144(mDate, QSize(1200, 900), 1.5);
        addTile(*at144.board, QRect(450, 150, 300, 90));
        at144.board->SaveIcons(aboLocal, file, true);
    }
    TableFileData d;
    ASSERT_TRUE(ReadTableFile(file, d));
    EXPECT_EQ(d.rows[0][4].toInt(), 300);
    EXPECT_EQ(d.rows[0][7].toInt(), 200);
    struct Case { double ppi; QRect shown; };
    // The case of 1.5 repeats the saving scale and must give back the original rectangle; the
    // other two check a scale of one and one lying between.
    for (const Case &c : {Case{1.0, QRect(300, 100, 200, 60)}, Case{1.5, QRect(450, 150, 300, 90)},
                          Case{1.25, QRect(375, 125, 250, 75)}}) {
        BoardHost h(mDate, QSize(1200, 900), c.ppi);
        h.board->LoadIcons(aboLocal, file, true);
        ASSERT_EQ(h.board->IconsColl.size(), 1);
        EXPECT_EQ(h.board->IconsColl[0]->geometry(), c.shown) << c.ppi;
    }
}

// When tiles reach past the window, the whole board moves back by one common amount, which keeps
// the distances between tiles. The right edge at 840 + 100 = 940 lies 40 past the width of 900,
// and 5 of those stay beyond, so each tile moves left by 35.
TEST_F(ActionBoardTest, BoardPastTheWindowIsShiftedToEndFivePixelsBeyond)
{
    const QString file = exePath(QStringLiteral("wide.ABO"));
    TableFileData d = TABO_Obj::CreateAboStruct();
    // Values follow the field order of the file: key, action, text, command, left, colour, top,
    // width, height, then font, 3D, shape and the text flags. An empty QVariant is how a flag that
    // is off is stored.
    auto row = [](int key, int left, int top) {
        return QVariantList{key, QString(), QStringLiteral("x"), QString(), left, 0x00FF0000, top, 100, 50,
                            QStringLiteral("Tahoma"), 1, 9, 0, QVariant(), 0, QVariant(), QVariant(), QVariant()};
    };
    d.rows = {row(1, 840, 100), row(2, 100, 200)}; // right edge 940 in a window 900 wide
    ASSERT_TRUE(WriteTableFile(file, d));
    BoardHost h;
    h.board->LoadIcons(aboLocal, file, true);
    ASSERT_EQ(h.board->IconsColl.size(), 2);
    // The vertical direction is treated apart from the horizontal one. The lowest edge is 200 + 50
    // = 250, inside the window, so the tops stay while the lefts move.
    EXPECT_EQ(h.board->IconsColl[0]->x(), 840 - 35);
    EXPECT_EQ(h.board->IconsColl[1]->x(), 100 - 35);
    EXPECT_EQ(h.board->IconsColl[1]->y(), 200); // nothing past the bottom
}

// Sizes and places of a damaged or hand-made board file: a tile is never larger than the screen, the
// window's arithmetic never overflows, painting asks for no picture larger than the screen, and the
// board a load shows is the board that saving and loading again shows.
TEST_F(ActionBoardTest, BoardFileSizesAndPlacesAreBoundedAndKeptByASave)
{
    // Two files are used so that the damaged input is not overwritten by the save: the first holds
    // the row as made up, the second what the board wrote after bounding it.
    const QString file = exePath(QStringLiteral("bounds.ABO"));
    const QString again = exePath(QStringLiteral("bounds-again.ABO"));
    auto row = [](int key, int left, int top, int width, int height) {
        return QVariantList{key, QString(), QStringLiteral("x"), QString(), left, 0x00FF0000, top, width, height,
                            QStringLiteral("Tahoma"), 1, 9, 0, 1, 0, 1, QVariant(), QVariant()};
    };
    // The extreme values aim at sums and products. Left 2147483000 plus width 1000 is 2147484000,
    // past the largest 32-bit integer of 2147483647; 100000 by 40000 pixels of four bytes come to
    // 16 billion bytes.
    struct Case {
        const char *name;
        int left, top, width, height;
    } cases[] = {
        {"negative width past the window", 850, 100, -100, 50},
        {"negative height", 100, 590, 80, -40},
        {"a 16 GB picture", 100, 100, 100000, 40000},
        {"left at the integer's end", 2147483000, 100, 1000, 50},
        {"top and height at the integer's end", 100, 2147483000, 100, 2147483647},
        {"far before the window", -2147483000, -2147483000, 50, 50},
        {"widest integers", 2147483647, 2147483647, 2147483647, 2147483647},
    };
    const QRect screen = TVexlMainWnd::ScreenRect();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TableFileData d = TABO_Obj::CreateAboStruct();
        // An ordinary second tile rides along in each case. The shift of a board that passes the
        // window applies to the tiles together, so this tile shows whether a wild neighbour drags
        // it out of range too.
        d.rows = {row(1, c.left, c.top, c.width, c.height), row(2, 100, 200, 100, 50)};
        ASSERT_TRUE(WriteTableFile(file, d));
        QList<QRect> shown;
        {
            BoardHost h(mDate, QSize(800, 600));
            h.board->LoadIcons(aboLocal, file, true);
            ASSERT_EQ(h.board->IconsColl.size(), 2);
            for (TVexlGraph *t : h.board->IconsColl) {
                EXPECT_GE(t->width(), 0);
                EXPECT_GE(t->height(), 0);
                EXPECT_LE(t->width(), screen.width());
                EXPECT_LE(t->height(), screen.height());
                // Widened to 64 bits before abs, because the absolute value of the smallest int
                // does not fit an int. The bound of 2 to the 24th, 16777216, leaves plenty of room
                // for adding widths to positions in 32 bits.
                EXPECT_LT(std::abs(qint64(t->x())), qint64(1) << 24);
                EXPECT_LT(std::abs(qint64(t->y())), qint64(1) << 24);
                shown << t->geometry();
            }
            // Every tile painted, its cached body no larger than the tile.
            QImage picture(h.wnd->size(), QImage::Format_ARGB32_Premultiplied);
            h.wnd->render(&picture);
            h.board->SaveIcons(aboLocal, again, true);
        }
        // The second host has the same 800 by 600 size as the first, since the shift at load
        // depends on the window; another size could move the tiles although the file is unchanged.
        // An equal result means that bounding a board already bounded changes nothing.
        BoardHost h(mDate, QSize(800, 600));
        h.board->LoadIcons(aboLocal, again, true);
        ASSERT_EQ(h.board->IconsColl.size(), 2);
        EXPECT_EQ(h.board->IconsColl[0]->geometry(), shown[0]);
        EXPECT_EQ(h.board->IconsColl[1]->geometry(), shown[1]);
    }
}

// Copy writes the selected tiles to a file beside the program and paste reads them back as new
// tiles, so the clipboard here is the file LocalName and not the system's.
TEST_F(ActionBoardTest, PasteOfThreeTilesLandsBesideThemSelectedWithNewKeys)
{
    BoardHost h;
    TABO_Obj &b = *h.board;
    b.EditLevelDEXECUTE();
    QList<TVexlGraph *> orig;
    for (int i = 0; i < 3; ++i)
        orig << addTile(b, QRect(50 + 150 * i, 100, 100, 40), QStringLiteral("T%1").arg(i));
    // A fourth tile that is not selected must not be copied: 4 tiles plus 3 copies make 7, where
    // copying the whole board would give 8.
    addTile(b, QRect(50, 300, 100, 40), QStringLiteral("rest"));
    for (TVexlGraph *t : orig)
        t->SetSelectat(true);
    b.CopyIcons();
    ASSERT_TRUE(QFile::exists(b.LocalName));
    EXPECT_EQ(b.LocalName, ProgramFolder() + QStringLiteral("/BoardHost.ABO_"));
    // Taken before the paste because the pasted tiles need keys of their own; a key above the old
    // maximum cannot collide with that of a tile already on the board.
    const int maxBefore = b.MaxActionIndex;
    b.PasteIcons();
    ASSERT_EQ(b.IconsColl.size(), 7);
    EXPECT_EQ(b.SelectedCount(), 3);
    for (int i = 0; i < 3; ++i) {
        // Copies are appended after the four existing tiles and keep their order, so copy i is at
        // index 4 + i. The one of the first tile goes from (50, 100) to (60, 110), which leaves
        // the original visible under it.
        TVexlGraph *p = b.IconsColl[4 + i];
        EXPECT_EQ(p->pos(), orig[i]->pos() + QPoint(10, 10));
        EXPECT_TRUE(p->Selectat());
        // The selection passes from the originals to the copies, and the copies still allow
        // resizing although the board's own level reads -1 afterwards.
        EXPECT_TRUE(p->AllowResize());
        EXPECT_GT(p->IndexLocal, maxBefore);
        EXPECT_FALSE(orig[i]->Selectat());
    }
    // Three tiles arrive, yet the counter stands at 1: it does not count pasted tiles one by one.
    EXPECT_EQ(b.Changes, 1);
    EXPECT_EQ(b.EditLevel(), -1); // a paste ends locked
}

// With an empty selection the delete falls back on the current tile, the one given to SetLastIcon.
TEST_F(ActionBoardTest, DeleteWithNoneSelectedRemovesOnlyTheCurrentTile)
{
    BoardHost h;
    TABO_Obj &b = *h.board;
    b.EditLevelDEXECUTE();
    TVexlGraph *a = addTile(b, QRect(10, 10, 100, 40));
    TVexlGraph *c = addTile(b, QRect(200, 10, 100, 40));
    b.SetLastIcon(a);
    // Cleared after the set-up so that the count below holds nothing but what the delete itself
    // adds.
    b.Changes = 0;
    b.DelNodExecute();
    ASSERT_EQ(b.IconsColl.size(), 1);
    EXPECT_EQ(b.IconsColl[0], c);
    EXPECT_EQ(b.Changes, 2); // the freed tile and the delete itself
    // The current tile was the one freed, so the board has to forget it; a pointer kept here would
    // be used by the next command that works on the current tile.
    EXPECT_EQ(b.LastIcon(), nullptr);
}

TEST_F(ActionBoardTest, SavingAnEmptyBoardDeletesItsFileAndTheDefaultPathLiesBesideTheProgram)
{
    BoardHost h;
    // The default name joins "VXL_", the host's name and ".ABO" in the program folder. It is asked
    // for before anything has been saved, hence before Design.ini has an entry for this host.
    EXPECT_EQ(h.board->CfgName(), ProgramFolder() + QStringLiteral("/VXL_BoardHost.ABO"));
    addTile(*h.board, QRect(10, 10, 100, 40));
    h.board->EditLevelDEXECUTE();
    h.board->SaveCurrentPlan();
    ASSERT_TRUE(QFile::exists(h.board->CfgName()));
    // SaveCurrentPlan also records where the board went, under the host's name in the VXL_ACTION
    // section of Design.ini. The next test writes the same entry by hand to send a load to its
    // file.
    EXPECT_EQ(ReadIniString(QStringLiteral("VXL_ACTION"), QStringLiteral("BoardHost"), QString(), QStringLiteral("Design.ini")),
              h.board->CfgName());
    // An empty board has no file at all rather than a file without rows, so saving it after
    // ClearIcons removes the one written a moment ago.
    h.board->ClearIcons();
    h.board->SaveCurrentPlan();
    EXPECT_FALSE(QFile::exists(h.board->CfgName()));
    // A folder that does not exist: nothing written, nothing raised.
    addTile(*h.board, QRect(10, 10, 100, 40));
    h.board->SaveIcons(aboLocal, exePath(QStringLiteral("nu/exista.ABO")), true);
    EXPECT_FALSE(QFile::exists(exePath(QStringLiteral("nu/exista.ABO"))));
}

TEST_F(ActionBoardTest, AnUnreadableBoardFileIsSetAsideNeverDeleted)
{
    // The content is no table at all, so the load yields no tiles. Without care the next save
    // would see an empty board and delete the file, as the test before this one expects of a board
    // that really is empty.
    writeExeFile(QStringLiteral("VXL_BoardHost.ABO"), "not a board \x01\x02");
    WriteIniString(QStringLiteral("VXL_ACTION"), QStringLiteral("BoardHost"), exePath(QStringLiteral("VXL_BoardHost.ABO")),
                   QStringLiteral("Design.ini"));
    BoardHost h;
    h.board->LoadIcons(aboLocal, h.board->CfgName(), true);
    EXPECT_TRUE(h.board->IconsColl.isEmpty());
    h.board->EditLevelDEXECUTE();
    h.board->SaveCurrentPlan(); // the empty board must not cost the old file
    // The pattern ends in a star so that it matches both the original name and a longer one made
    // from it. Exactly one match under another name, with the same bytes, means that the file was
    // renamed and neither copied, rewritten nor lost.
    const QStringList left = QDir(m_exeDir.path()).entryList({QStringLiteral("VXL_BoardHost.ABO*")}, QDir::Files);
    ASSERT_EQ(left.size(), 1) << left.join(',').toStdString();
    EXPECT_NE(left[0], QStringLiteral("VXL_BoardHost.ABO"));
    EXPECT_EQ(readExeFile(left[0]), QByteArray("not a board \x01\x02"));
}

// The texts are what the user sees, so they are compared word for word, with "-" standing for a
// separator. Adding or moving a menu entry means changing this list too.
TEST_F(ActionBoardTest, DesignMenuEntriesInOrderAndEditModeShowsThem)
{
    BoardHost h;
    QStringList captions;
    for (QAction *a : h.menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{"Editare ActiveBoard", "-", "Inspector ActiveBoard", "Obiect nou", "-",
                                     "Selecteaza toate obiectele", "-", "Colectia ActiveBoard", "Salveaza ActiveBoard",
                                     "-", "Sterge obiecte selectate", "-", "Gazda"}));
    for (QAction *a : h.board->MyMenuItem)
        EXPECT_FALSE(a->isVisible());
    // The status bar is a child of the window, which deletes it. isVisible answers true only while
    // the parents are shown too, so the last check below also relies on the host window being on
    // screen.
    auto *status = new QWidget(h.wnd.get());
    h.wnd->PStatusBar = status;
    status->show();
    // One entry serves both directions: the first trigger enters edit mode, hides the status bar
    // and renames the entry to the locking caption, the second undoes all of it.
    h.board->EditItem->trigger();
    EXPECT_EQ(h.board->EditLevel(), 0);
    EXPECT_EQ(h.board->EditItem->text(), QStringLiteral("Blocare ActiveBoard"));
    EXPECT_FALSE(status->isVisible());
    for (QAction *a : h.board->MyMenuItem)
        EXPECT_TRUE(a->isVisible());
    h.board->EditItem->trigger();
    EXPECT_EQ(h.board->EditItem->text(), QStringLiteral("Editare ActiveBoard"));
    EXPECT_TRUE(status->isVisible());
}

// A new tile's place is rounded down to a multiple of ten in each direction, so (137, 59) becomes
// (130, 50). The new tile also becomes the current one, ready for the inspector or a delete.
TEST_F(ActionBoardTest, NewTileTakesTheDefaultsAndAGridPosition)
{
    BoardHost h;
    h.board->EditLevelDEXECUTE();
    TVexlGraph *t = h.board->AddNodeAt(QPoint(137, 59));
    EXPECT_EQ(t->geometry(), QRect(130, 50, 250, 60));
    EXPECT_EQ(t->FEnabledColor, 0x0094AD65);
    EXPECT_EQ(t->FShape, tsRoundRect);
    EXPECT_TRUE(t->is3D);
    EXPECT_TRUE(t->FIsShadow);
    EXPECT_EQ(h.board->LastIcon(), t);
}

// A tile counts as selected only when the band encloses it completely. A band from 90 to 200 holds
// the first tile, which ends at 150, and merely cuts the second, which runs from 180 to 230.
TEST_F(ActionBoardTest, RubberBandSelectsTilesWhollyInsideInEitherDirection)
{
    BoardHost h;
    TABO_Obj &b = *h.board;
    TVexlGraph *in = addTile(b, QRect(100, 100, 50, 50));
    TVexlGraph *half = addTile(b, QRect(180, 100, 50, 50));
    b.SelectItems(90, 90, 110, 110);
    EXPECT_FALSE(in->Selectat()) << "locked board ignores selections";
    b.EditLevelDEXECUTE();
    // The last two arguments are a size and not a corner, and may be negative: from 200 back by
    // 110 covers 90 to 200, the same area as the call before.
    b.SelectItems(200, 200, -110, -110); // dragged up and to the left
    EXPECT_TRUE(in->Selectat());
    EXPECT_FALSE(half->Selectat());
    EXPECT_EQ(b.SelectedCount(), 1);
    // The window's own band reaches the board.
    h.wnd->DoMouseDown(Qt::LeftButton, Qt::NoModifier, 95, 95);
    // This band runs from (95, 95) to (240, 160), past the second tile's right edge at 230 and
    // both bottoms at 150, so now both tiles are taken.
    h.wnd->DoMouseMove(240, 160);
    h.wnd->DoMouseUp(Qt::LeftButton, Qt::NoModifier, 240, 160);
    EXPECT_TRUE(in->Selectat());
    EXPECT_TRUE(half->Selectat());
    EXPECT_EQ(b.SelectedCount(), 2);
}

// ---------------------------------------------------------------- actions and commands

TEST_F(ActionBoardTest, ActionsByNumberOnListWindowsAndByNameElsewhere)
{
    {
        // On a list window the text stored for an action is its number, handed back through the
        // first argument as well. Elsewhere it is the action's name and the number comes back as
        // 0.
        BoardHost h(mListe);
        EXPECT_TRUE(h.board->ActionByTag);
        // Starts at a value that no result has, so a tag left unwritten would be noticed. Text
        // that is not a number gives the window's empty action and 0, not a null pointer.
        int tag = -5;
        EXPECT_EQ(h.board->GetActionByText(tag, QStringLiteral("3")), h.wnd->Actions[2]);
        EXPECT_EQ(tag, 3);
        EXPECT_EQ(h.board->GetActionByText(tag, QStringLiteral("?")), h.wnd->NullAction);
        EXPECT_EQ(tag, 0);
        EXPECT_EQ(h.board->GetActionByText(tag, QStringLiteral("abc")), h.wnd->NullAction);
        EXPECT_EQ(tag, 0);
        TVexlGraph *t = addTile(*h.board, QRect(10, 10, 100, 40));
        t->SetAllowResize(false);
        // The tile holds number 4 when SetAction runs, and its caption comes out as "Lista 4"
        // rather than the action's own text.
        t->SetTag(4);
        t->SetAction(h.wnd->Actions[3]);
        EXPECT_EQ(t->Text(), QStringLiteral("Lista 4")); // named by the list
        // The action object is shared by the window, so a tile lends it its number only for the
        // run. The handler sees 4, and the 77 that was there before has to be back when the click
        // is over.
        SetWidgetTag(h.wnd->Actions[3], 77);
        ASSERT_EQ(WidgetTag(h.wnd->Actions[3]), 77);
        QTest::mouseClick(t, Qt::LeftButton);
        EXPECT_EQ(h.wnd->Ran, QStringList{QStringLiteral("Act4")});
        EXPECT_EQ(h.wnd->RanTags, QList<int>{4});
        EXPECT_EQ(WidgetTag(h.wnd->Actions[3]), 77); // restored
    }
    BoardHost h;
    EXPECT_FALSE(h.board->ActionByTag);
    int tag = 9;
    // Given in lower case although the action reports as "Act5": names are matched without regard
    // to case.
    EXPECT_EQ(h.board->GetActionByText(tag, QStringLiteral("act5")), h.wnd->Actions[4]);
    EXPECT_EQ(tag, 0);
    TVexlGraph *t = addTile(*h.board, QRect(10, 10, 100, 40));
    t->SetAllowResize(false);
    t->SetAction(h.wnd->Actions[0]);
    EXPECT_EQ(t->Text(), QStringLiteral("Actiunea 1"));
    QTest::mouseClick(t, Qt::LeftButton);
    EXPECT_EQ(h.wnd->Ran, QStringList{QStringLiteral("Act1")});
    // The count stays at 1 after this click: switching the board's actions off stops the run,
    // while the tile keeps its action.
    h.board->SetEnabled(false);
    QTest::mouseClick(t, Qt::LeftButton);
    EXPECT_EQ(h.wnd->Ran.size(), 1);
}

// A double click on a tile, as the window system sends it, runs the tile once in normal use: its
// action, or the address it opens. In edit mode it opens the inspector on the tile and runs nothing.
TEST_F(ActionBoardTest, ADoubleClickRunsATileOnceAndInEditModeOnlyInspects)
{
    UrlsOpened opened;
    // A reference and not a copy, so that clear() further down empties the very list that later
    // opens are added to.
    QStringList &urls = opened.urls;
    BoardHost h;
    const auto [action, web] = actionAndWebTiles(h);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.wnd.get()));

    // A double click brings two presses and two releases, so a tile that ran on each release would
    // run twice. Comparing the returned widget with the tile makes sure that the click landed
    // there and not on something above it.
    ASSERT_EQ(DoubleClickAt(action, QPoint(50, 20)), action);
    EXPECT_EQ(h.wnd->Ran, QStringList{QStringLiteral("Act2")});
    ASSERT_EQ(DoubleClickAt(web, QPoint(50, 20)), web);
    EXPECT_EQ(urls, QStringList{QStringLiteral("https://exemplu.ro/raport")});
    EXPECT_FALSE(action->Down());
    // A plain click after it runs once more, as any click does.
    ClickAt(action, QPoint(50, 20));
    EXPECT_EQ(h.wnd->Ran.size(), 2);

    h.wnd->Ran.clear();
    urls.clear();
    // Both lists are empty by now, so anything found in them afterwards was run by the double
    // clicks in edit mode.
    h.board->EditLevelDEXECUTE();
    ASSERT_EQ(DoubleClickAt(action, QPoint(50, 20)), action);
    TFrmActiveBrd *insp = h.board->Inspector();
    ASSERT_TRUE(insp && insp->isVisible());
    EXPECT_EQ(insp->Nod, action);
    // The same inspector window moves on to the second tile: the pointer taken before is still
    // used, and its Nod follows the click.
    DoubleClickAt(web, QPoint(50, 20));
    EXPECT_EQ(insp->Nod, web);
    EXPECT_TRUE(h.wnd->Ran.isEmpty());
    EXPECT_TRUE(urls.isEmpty());
    // The presses of a double click in edit mode also begin a possible drag; with no movement
    // between them the tile has to stay where it was.
    EXPECT_EQ(action->geometry(), QRect(10, 10, 100, 40));
}

// A board whose actions are switched off runs no action on a click but still opens a tile's command;
// a disabled board takes no click at all.
TEST_F(ActionBoardTest, SwitchedOffActionsStillOpenCommandsADisabledBoardNothing)
{
    UrlsOpened opened;
    QStringList &urls = opened.urls;
    BoardHost h;
    const auto [action, web] = actionAndWebTiles(h);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.wnd.get()));
    // The two switches are crossed in full. SetEnabled(false) takes away the run and leaves the
    // open, while Disabled takes both, whatever the other switch says.
    struct Case {
        bool enabled, disabled;
        int runs, opens;
    } cases[] = {{true, false, 1, 1}, {false, false, 0, 1}, {true, true, 0, 0}, {false, true, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.enabled) + " " + std::to_string(c.disabled));
        h.wnd->Ran.clear();
        urls.clear();
        h.board->SetEnabled(c.enabled);
        h.board->Disabled = c.disabled;
        // Checked in the disabled cases too: the click does reach the tile, so a count of 0 means
        // that the board refused it and not that the click went astray.
        ASSERT_EQ(ClickAt(action, QPoint(50, 20)), action);
        ASSERT_EQ(ClickAt(web, QPoint(50, 20)), web);
        EXPECT_EQ(h.wnd->Ran.size(), c.runs);
        EXPECT_EQ(urls.size(), c.opens);
    }
}

TEST_F(ActionBoardTest, CommandClicksReachTheOpenHooksWholeAndNotWhileShuttingDown)
{
    QStringList urls;
    QList<QPair<QString, QStringList>> programs;
    // The hooks are process-wide and the replacements below write to this function's local lists,
    // so the original set is kept here and put back as soon as the clicks are done.
    const TOpenHooks saved = OpenHooks();
    TOpenHooks hooks = saved;
    hooks.OpenUrl = [&](const QString &u) { urls << u; return true; };
    hooks.StartProgram = [&](const QString &p, const QStringList &a) { programs.append({p, a}); return true; };
    // Answers that no window was brought forward, so the program tile goes on to start its
    // program.
    hooks.BringToFront = [](qint64) { return false; };
    SetOpenHooks(hooks);
    // A real program in a folder whose name has blanks: only a program is started as one.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/vx cu spatiu");
    QDir().mkpath(folder);
    const QString program = folder + QStringLiteral("/porneste");
    // A copy of a real executable, with its permission to run set below, because the path has to
    // name something that can be started to take the program route and not the one for addresses.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), program));
    QFile(program).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    {
        BoardHost h;
        TVexlGraph *web = addTile(*h.board, QRect(10, 10, 100, 40));
        web->SetAllowResize(false);
        // Blank, semicolon and question mark are in the address on purpose: it must arrive as one
        // string, neither cut at a blank nor handed to a shell.
        web->SetCommand(QStringLiteral("https://exemplu.ro/a?b=1;rm -rf x"));
        TVexlGraph *prog = addTile(*h.board, QRect(200, 10, 100, 40));
        prog->SetAllowResize(false);
        prog->SetCommand(program);
        QTest::mouseClick(web, Qt::LeftButton);
        QTest::mouseClick(prog, Qt::LeftButton);
        // The flag is global and set for this one click only. The address was opened once before,
        // so a second entry in the list would mean that the shutdown was not respected.
        ShutdownUnderWay = true;
        QTest::mouseClick(web, Qt::LeftButton);
        ShutdownUnderWay = false;
    }
    SetOpenHooks(saved);
    EXPECT_EQ(urls, QStringList{QStringLiteral("https://exemplu.ro/a?b=1;rm -rf x")});
    ASSERT_EQ(programs.size(), 1);
    EXPECT_EQ(programs[0].first, program);
    // The folder's name holds blanks, so a path split at them would show up here as arguments and
    // in a shorter program name.
    EXPECT_TRUE(programs[0].second.isEmpty());
}

TEST_F(ActionBoardTest, PopupListsRecentActionsAndSkipsTheReservedOnes)
{
    // The popup reads its recent numbers through this global pointer, which now points to a local
    // object. The inner block ends the host first, and the old pointer is back before the local
    // object goes away.
    TOptObj *savedOptions = OptionsObject;
    TOptObj options;
    OptionsObject = &options;
    options.vectRecentActionL = {};
    options.vectRecentActionL[0] = 2;
    options.vectRecentActionL[1] = 0;
    // The stored number is 65715, of which the low 16 bits, 65715 - 65536 = 179, decide. The
    // expected menu leaves it out, along with the 0 and the 9, so five slots give two entries.
    options.vectRecentActionL[2] = 179 + 65536; // low 16 bits 179
    options.vectRecentActionL[3] = 9;           // the window's empty action
    options.vectRecentActionL[4] = 5;
    {
        BoardHost h(mListe);
        // The menu is filled at the moment it is about to open, so it has to be asked to do so
        // before its entries are read.
        h.board->PopupActionPlanPopup();
        QStringList captions;
        for (QAction *a : h.board->Popup->actions())
            captions << a->text();
        EXPECT_EQ(captions, (QStringList{"...nedefinit...", "Lista 2", "Lista 5"}));
        TVexlGraph *t = addTile(*h.board, QRect(10, 10, 100, 40));
        h.board->SetLastIcon(t);
        // Entry 0 is the one for no action, so index 2 is "Lista 5". Choosing it acts on the
        // board's current tile, giving it both the action and the number 5.
        h.board->Popup->actions()[2]->trigger();
        EXPECT_EQ(t->Action(), h.wnd->Actions[4]);
        EXPECT_EQ(t->Tag(), 5);
        t->SetCommand(QString());
        h.board->Popup->actions()[0]->trigger();
        EXPECT_EQ(t->Action(), nullptr);
        EXPECT_TRUE(t->Text().isEmpty());
    }
    OptionsObject = savedOptions;
}

// ---------------------------------------------------------------- tiles

TEST(ActionBoardTiles, ShadesOfColours)
{
    // The owner is declared first and so destroyed last. The tile is a child on the stack: were
    // the owner to go first, it would delete an object that it did not allocate.
    QWidget owner;
    TVexlGraph t(&owner);
    // White has fixed shades of its own. Other colours get theirs by calculation, here 15 for the
    // dark shade and 5 for the extra light one.
    t.SetColor(clWhite);
    EXPECT_EQ(t.LightColor(), clSilver);
    EXPECT_EQ(t.DarkColor(), clGray);
    EXPECT_EQ(t.ExtraDarkColor(), clBlack);
    EXPECT_EQ(t.ExtraLightColor(), clWhite);
    t.SetColor(0x0094AD65);
    EXPECT_EQ(t.DarkColor(), DarkenColor(0x0094AD65, 15));
    EXPECT_EQ(t.ExtraLightColor(), LightenColor(0x0094AD65, 5));
    EXPECT_TRUE(t.Font().bold());
    EXPECT_EQ(t.Font().pointSize(), 9);
}

// Each edge has a band that reaches ten pixels into the tile and nearly ten out of it. For the
// right edge at 300, x 290 is still in the band, 289 is not, and 310 is outside altogether. Where
// two bands cross, the corner wins over either edge, and what is left inside moves the tile.
TEST(ActionBoardTiles, DragModeBands)
{
    const QRect tile(100, 100, 200, 100); // R 300, B 200
    struct Case { QPoint p; TResizeMode mode; Qt::CursorShape cursor; };
    const Case cases[] = {
        {{200, 195}, trsBottom, Qt::SizeVerCursor},   {{200, 209}, trsBottom, Qt::SizeVerCursor},
        {{95, 95}, trsLeftTop, Qt::SizeFDiagCursor},  {{305, 95}, tsrRightTop, Qt::SizeBDiagCursor},
        {{95, 205}, trsLeftBottom, Qt::SizeBDiagCursor}, {{305, 205}, trsRightBottom, Qt::SizeFDiagCursor},
        {{295, 150}, trsRight, Qt::SizeHorCursor},    {{200, 106}, trsTop, Qt::SizeVerCursor},
        {{105, 150}, trsLeft, Qt::SizeHorCursor},     {{200, 150}, trsMove, Qt::SizeAllCursor},
        {{200, 210}, trsNone, Qt::ArrowCursor},        {{310, 150}, trsNone, Qt::ArrowCursor},
        {{110, 110}, trsMove, Qt::SizeAllCursor},      {{290, 190}, trsRightBottom, Qt::SizeFDiagCursor}, {{289, 190}, trsBottom, Qt::SizeVerCursor},
    };
    for (const Case &c : cases) {
        // Tile and point are both given in the owner's coordinates, which is why points outside
        // the tile can still belong to a band.
        EXPECT_EQ(ResizeModeAt(tile, c.p), c.mode) << c.p.x() << "," << c.p.y();
        EXPECT_EQ(ResizeModeCursor(c.mode), c.cursor);
    }
}

// One tile goes through the drags in turn, so each step starts from the geometry the one before
// left. A drag that would end in a forbidden place must leave the rectangle exactly as it was,
// without stopping at the nearest allowed one.
TEST_F(ActionBoardTest, DragsMoveAndResizeAndRefusedOnesLeaveTheTile)
{
    BoardHost h;
    h.board->EditLevelDEXECUTE();
    TVexlGraph *t = addTile(*h.board, QRect(100, 100, 200, 100));
    Drag(t, {200, 150}, {{210, 160}, {230, 170}});
    EXPECT_EQ(t->geometry(), QRect(130, 120, 200, 100));
    // The tile now ends at y 220, so 215 lies in its bottom band. Ten pixels down make the height
    // 110 and leave the other three sides alone. Before it, the press in the middle moved the tile
    // by the full (30, 20).
    Drag(t, {230, 215}, {{230, 225}}); // bottom edge
    EXPECT_EQ(t->geometry(), QRect(130, 120, 200, 110));
    // Too narrow, past the window, negative: left as it was.
    Drag(t, {325, 170}, {{145, 170}});
    // Pulling the right edge from 325 to 145 would leave a width of 200 - 180 = 20, which is
    // refused as too narrow.
    EXPECT_EQ(t->geometry(), QRect(130, 120, 200, 110));
    // Pressed in the middle and pulled 600 to the right, the tile would run from 730 to 930, past
    // the window's width of 900.
    Drag(t, {230, 170}, {{830, 170}});
    EXPECT_EQ(t->geometry(), QRect(130, 120, 200, 110));
    // The left edge is at 130, so 135 takes it; the target of -5 lies before the window.
    Drag(t, {135, 170}, {{-5, 170}});
    EXPECT_EQ(t->geometry(), QRect(130, 120, 200, 110));
    // The flag that marks a drag in progress must be cleared by a refused drag too, or the next
    // move of the pointer would still count as part of it.
    EXPECT_FALSE(t->inResize);
}

// Top and left edges go to the pointer itself and not by the distance travelled: pressed at 106
// and released at 70, the top lands on 70, where adding the distance of 36 would give 64. The
// opposite edge stays, so the height grows from 100 to 130.
TEST_F(ActionBoardTest, TopEdgeGoesToThePointerAndTheBottomStays)
{
    BoardHost h;
    h.board->EditLevelDEXECUTE();
    TVexlGraph *t = addTile(*h.board, QRect(100, 100, 200, 100));
    Drag(t, {200, 106}, {{200, 80}, {200, 70}});
    EXPECT_EQ(t->y(), 70);
    EXPECT_EQ(t->y() + t->height(), 200);
    Drag(t, {104, 150}, {{60, 150}}); // left edge
    // Likewise for the left edge, which lands on 60; with the right edge fixed at 300 the width
    // becomes 240.
    EXPECT_EQ(t->x(), 60);
    EXPECT_EQ(t->x() + t->width(), 300);
}

// A press on a tile that is already selected keeps the group together, and the whole group moves
// by the same amount; the tile that is not selected stays.
TEST_F(ActionBoardTest, SelectedTilesFollowADragAndShiftClickToggles)
{
    BoardHost h;
    TABO_Obj &b = *h.board;
    b.EditLevelDEXECUTE();
    TVexlGraph *a = addTile(b, QRect(50, 50, 100, 50));
    TVexlGraph *c = addTile(b, QRect(250, 50, 100, 50));
    TVexlGraph *d = addTile(b, QRect(450, 50, 100, 50));
    TVexlGraph *other = addTile(b, QRect(50, 300, 100, 50));
    QTest::mouseClick(a, Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseClick(c, Qt::LeftButton, Qt::ShiftModifier);
    QTest::mouseClick(d, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(b.SelectedCount(), 3);
    // Taken at the middle of the second tile, away from its edge bands, so this is a move by (20,
    // 20) and no resize.
    Drag(c, {300, 75}, {{320, 95}});
    EXPECT_EQ(a->pos(), QPoint(70, 70));
    EXPECT_EQ(c->pos(), QPoint(270, 70));
    EXPECT_EQ(d->pos(), QPoint(470, 70));
    EXPECT_EQ(other->pos(), QPoint(50, 300));
    // Checked on a tile that was only carried along: taking part in a group drag must not leave it
    // marked as being dragged.
    EXPECT_FALSE(a->inResize);
    QTest::mouseClick(c, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_FALSE(c->Selectat());
    EXPECT_EQ(b.SelectedCount(), 2);
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(b.SelectedCount(), 0); // a plain press on an unselected tile clears the others
    EXPECT_EQ(b.LastIcon(), other);
}

// Covers a tile that outlives its board. The order of the steps is the test: take it off the list,
// free the board, free the tile, free the window.
TEST_F(ActionBoardTest, TileFreedAfterItsBoardTouchesNothing)
{
    auto wnd = std::make_unique<BoardHostWnd>();
    auto board = std::make_unique<TABO_Obj>(wnd.get(), true, false, nullptr);
    QPointer<TVexlGraph> t = board->AddNodeAt(QPoint(10, 10));
    board->IconsColl.removeAll(t.data()); // a tile the board no longer lists
    board.reset();
    ASSERT_TRUE(t);
    // The tile keeps a pointer back to its board, and the board has to clear it on its way out
    // even for a tile that it no longer lists; otherwise the tile's own destructor would reach
    // into freed memory.
    EXPECT_EQ(t->Board(), nullptr);
    // Deleting a child takes it out of its parent's list, so the window freed next does not delete
    // it again.
    delete t.data();
    wnd.reset();
}

// The window may be freed before its board: the inspector, the actions popup and the tiles, all
// children of the window, go with it once, and the board freed afterwards touches none of them.
TEST_F(ActionBoardTest, WindowFreedBeforeItsBoardFreesItsPartsOnce)
{
    // The inspector exists only after it has been run, so both states are tried: with one to let
    // go of and with none.
    for (const bool inspectorOpen : {false, true}) {
        SCOPED_TRACE(inspectorOpen ? "inspector open" : "inspector never opened");
        // Window and board are held by separate pointers so that the test can free them in the
        // order it wants to examine.
        auto wnd = std::make_unique<BoardHostWnd>();
        wnd->resize(900, 600);
        wnd->show();
        auto board = std::make_unique<TABO_Obj>(wnd.get(), true, false, nullptr);
        board->EditLevelDEXECUTE();
        TVexlGraph *t = board->AddNodeAt(QPoint(10, 10));
        t->SetSelectat(true);
        board->AddNodeAt(QPoint(300, 10));
        // Watched through QPointer because the window deletes these objects; they read as null
        // once that has happened.
        QPointer<QMenu> popup(board->Popup);
        ASSERT_TRUE(popup);
        QPointer<TFrmActiveBrd> inspector;
        if (inspectorOpen) {
            board->RunInspector();
            inspector = board->Inspector();
            ASSERT_TRUE(inspector);
        }
        wnd.reset();
        EXPECT_TRUE(popup.isNull());
        EXPECT_TRUE(inspector.isNull());
        // The board still lives here and must have noticed that its tiles and inspector are gone,
        // since its own destructor runs next and would otherwise free them a second time.
        EXPECT_TRUE(board->IconsColl.isEmpty());
        EXPECT_EQ(board->Inspector(), nullptr);
        board.reset();
    }
}

// Draws each shape in four states onto one picture: a row per shape, a column per state. Cells are
// 130 by 70 and tiles 120 by 60, so ten white pixels remain between neighbours, and the checks
// below compute their coordinates from these numbers.
TEST_F(ActionBoardTest, ShapeSheet)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    BoardHost h(mDate, QSize(4 * 130 + 10, GrShapeCount * 70 + 10));
    QImage sheet(4 * 130 + 10, GrShapeCount * 70 + 10, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (int s = 0; s < GrShapeCount; ++s)
        for (int v = 0; v < 4; ++v) { // flat, 3D, selected, current
            TVexlGraph *t = addTile(*h.board, QRect(10 + v * 130, 10 + s * 70, 120, 60),
                                    GrShapeCaption(s) + QStringLiteral("#") + QString::number(v));
            t->FShape = TGrShape(s);
            t->SetAllowResize(false);
            t->FEnabledColor = 0x00C79C4E;
            t->SetColor(0x00C79C4E);
            t->is3D = v >= 1;
            // The loops turn column 1 and up into 3D, column 2 into the selected state and column
            // 3 into the current one, leaving column 0 flat and plain.
            t->SetSelectat(v == 2);
            t->Activ = v == 3;
            // PaintTo draws from the painter's origin, so the origin is moved to the tile's cell
            // and restored afterwards; without the restore the offsets would add up from tile to
            // tile.
            p.save();
            p.translate(t->pos());
            t->PaintTo(p);
            p.restore();
        }
    // The painter has to be finished before the picture is saved and its pixels are read.
    p.end();
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    ASSERT_TRUE(sheet.save(QStringLiteral(VX_SCREENSHOT_DIR "/shapes.png")));
    // Every tile's text stands inside its tile: the white gaps between the tiles hold no ink, also
    // beside the long "Dreptunghi rotunjit".
    for (int s = 0; s < GrShapeCount; ++s)
        for (int gap = 0; gap < 3; ++gap)
            for (int y = 10 + s * 70; y < 10 + s * 70 + 60; ++y)
                for (int x = 10 + gap * 130 + 121; x < 10 + gap * 130 + 129; ++x)
                    ASSERT_EQ(sheet.pixel(x, y), qRgb(255, 255, 255)) << GrShapeCaption(s).toStdString() << " at " << x << "," << y;
    // The same number that coloured the tiles, turned into a QColor to compare with pixels. The
    // two probes below look at the flat column, in the first row and in the fourth.
    const QColor face = ToQColor(0x00C79C4E);
    // A filled rectangle shows its colour in the middle; a flat line leaves the middle clear; a
    // selected tile has a red frame.
    EXPECT_LT(ColorDistance(sheet.pixelColor(10 + 30, 10 + 45), face), 30);
    EXPECT_GT(ColorDistance(sheet.pixelColor(10 + 60, 10 + 3 * 70 + 45), face), 60);
    // Column 2 begins at x 270, so this looks at the strip from 271 to 274 over 50 rows, 200
    // pixels in all. More than 20 red ones are enough, which leaves room for rounded or slanted
    // outlines that cover only part of the strip.
    int red = 0;
    for (int y = 10 + 5; y < 10 + 55; ++y)
        for (int x = 10 + 260 + 1; x <= 10 + 260 + 4; ++x) {
            const QColor c = sheet.pixelColor(x, y);
            red += (c.red() > 180 && c.green() < 80) ? 1 : 0;
        }
    EXPECT_GT(red, 20);
}

// A disabled tile draws its text in gray on the disabled colour; enabled or selected again it takes its
// own font colour back, and the board keeps that colour all along.
TEST_F(ActionBoardTest, ADisabledTileWritesItsTextInGray)
{
    BoardHost h(mDate, QSize(300, 200));
    // Wide letters, set larger below, give enough fully inked pixels to count; thin strokes would
    // be mostly smoothed edges whose colour matches neither ink.
    TVexlGraph *t = addTile(*h.board, QRect(10, 10, 200, 60), QStringLiteral("MMMMMM"));
    t->SetAllowResize(false);
    QFont f = t->Font();
    f.setPointSize(20);
    t->SetFont(f);
    // Colours of this type hold red in the lowest byte, so 0x000000FF is red and 0x00FF0000, used
    // further down, is blue.
    t->SetFontColor(0x000000FF); // red
    // Paints the tile onto a fresh white picture and counts the pixels close to the given ink.
    // Calls are compared with 30, so a few smoothed pixels that happen to match do not decide the
    // result.
    const auto inkOf = [&](const QColor &ink) {
        QImage picture(t->size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter p(&picture);
        t->PaintTo(p);
        p.end();
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                n += ColorDistance(picture.pixelColor(x, y), ink) < 20 ? 1 : 0;
        return n;
    };
    const QColor red(255, 0, 0), gray(128, 128, 128);
    // Disabled comes up twice, followed once by selected and once by enabled, so that both ways
    // back to the tile's own colours are tried and a second disabling works like the first.
    struct Case {
        TStareVXG state;
        bool redText;
        TColor face;
    } cases[] = {{stEnabled, true, t->FEnabledColor}, {stDisabled, false, 0x0094AD65}, {stSelected, true, t->FEnabledColor},
                 {stDisabled, false, 0x0094AD65}, {stEnabled, true, t->FEnabledColor}};
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.state));
        t->SetStare(c.state);
        EXPECT_EQ(t->Color(), c.face);
        EXPECT_EQ(inkOf(red) > 30, c.redText);
        EXPECT_EQ(inkOf(gray) > 30, !c.redText);
        // Gray is a matter of painting only: the stored colour stays red in each state, so a board
        // saved while a tile is disabled would not lose it.
        EXPECT_EQ(t->FontColor(), 0x000000FF);
    }
    // A colour given while disabled shows once the tile is enabled again.
    t->SetStare(stDisabled);
    // The new colour is stored at once while the tile goes on drawing in gray; blue appears after
    // the next change to enabled.
    t->SetFontColor(0x00FF0000); // blue
    EXPECT_GT(inkOf(gray), 30);
    t->SetStare(stEnabled);
    EXPECT_GT(inkOf(QColor(0, 0, 255)), 30);
}

// ---------------------------------------------------------------- inspector

class ActionBoardInspectorTest : public ActionBoardTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first and the host after it; the board is then unlocked, as the
        // tests of the inspector work in edit mode.
        ActionBoardTest::SetUp();
        host = std::make_unique<BoardHost>(mDate, QSize(900, 600));
        host->board->EditLevelDEXECUTE();
    }
    void TearDown() override
    {
        // The host goes before the base class takes its part down, the reverse of the set-up.
        host.reset();
        ActionBoardTest::TearDown();
    }
    TFrmActiveBrd *openMulti(const QList<QRect> &rects)
    {
        // Adds one selected tile per rectangle and makes the board's first tile the current one.
        // It needs at least one rectangle, and an empty board if the first rectangle is to be the
        // reference tile.
        for (const QRect &r : rects)
            addTile(*host->board, r)->SetSelectat(true);
        host->board->SetLastIcon(host->board->IconsColl.first());
        host->board->RunInspector();
        return host->board->Inspector();
    }
    // The inspector that a double click on the tile opens, once it shows; null when none does.
    TFrmActiveBrd *inspectedByDoubleClick(TVexlGraph *t)
    {
        // The click falls at (100, 30) inside the tile, the middle of the 200 by 60 tiles that the
        // callers use; a smaller tile might not contain that point.
        DoubleClickAt(t, QPoint(100, 30));
        TFrmActiveBrd *f = host->board->Inspector();
        return f && f->isVisible() && QTest::qWaitForWindowExposed(f) ? f : nullptr;
    }
    std::unique_ptr<BoardHost> host;
};

// The leftmost tile keeps its place and the others are spread up to the old last position in the
// order of the board's list, not in the order they lie. With lefts 400, 100, 0 the step is 400 / 2
// = 200: the third tile stays at 0, the first goes to 200 and the second to 400.
TEST_F(ActionBoardInspectorTest, EquidistantSpacingWalksTheBoardsList)
{
    struct Case { QList<int> lefts; QList<int> expected; };
    for (const Case &c : {Case{{0, 100, 400}, {0, 200, 400}}, Case{{400, 100, 0}, {200, 400, 0}}}) {
        // Both cases share the fixture's host, so the tiles of the first have to go before the
        // second is laid out.
        host->board->ClearIcons();
        QList<QRect> rects;
        for (int l : c.lefts)
            rects << QRect(l, 100, 50, 40);
        TFrmActiveBrd *f = openMulti(rects);
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->Multi());
        EXPECT_EQ(f->PCount->text(), QStringLiteral("3 (obiecte selectate)"));
        f->Equidistant(false);
        QList<int> got;
        for (TVexlGraph *t : host->board->IconsColl)
            got << t->x();
        EXPECT_EQ(got, c.expected);
    }
}

// The current tile sets the line for the group: its right edge is 100 + 80 = 180. Each of the
// others keeps its width, so the second moves to x 130 and the third to 60.
TEST_F(ActionBoardInspectorTest, GroupAlignRightOnTheReferenceTile)
{
    TFrmActiveBrd *f = openMulti({QRect(100, 50, 80, 40), QRect(300, 150, 50, 40), QRect(20, 250, 120, 40)});
    QPushButton *right = nullptr;
    for (QPushButton *b : f->AlignButtons)
        if (b->text() == QStringLiteral("dreapta"))
            right = b;
    // The button is found by its caption; if that text changes, the search yields null and the
    // test stops here instead of clicking nothing.
    ASSERT_TRUE(right);
    QTest::mouseClick(right, Qt::LeftButton);
    for (TVexlGraph *t : host->board->IconsColl)
        EXPECT_EQ(t->x() + t->width(), 180);
}

// An arrow moves by ten pixels. In single mode it acts on the inspector's tile, in multi mode on
// the selected tiles, whichever tile the inspector was opened for.
TEST_F(ActionBoardInspectorTest, MoveArrowsMoveTheTileOrEverySelectedTile)
{
    TVexlGraph *a = addTile(*host->board, QRect(100, 100, 80, 40));
    TVexlGraph *b = addTile(*host->board, QRect(300, 100, 80, 40));
    TVexlGraph *c = addTile(*host->board, QRect(500, 100, 80, 40));
    host->board->SetLastIcon(a);
    host->board->RunInspector();
    TFrmActiveBrd *f = host->board->Inspector();
    ASSERT_TRUE(f);
    ASSERT_EQ(f->MoveButtons.size(), 4); // left, right, up, down
    struct Step { int button; QPoint delta; };
    // Each direction is tried once and down a second time, so the tile does not end where it
    // started: from (100, 100) it finishes at (100, 110).
    const Step steps[] = {{0, {-10, 0}}, {1, {10, 0}}, {2, {0, -10}}, {3, {0, 10}}, {3, {0, 10}}};
    QPoint expected = a->pos();
    for (const Step &s : steps) {
        QTest::mouseClick(f->MoveButtons[s.button], Qt::LeftButton);
        expected += s.delta;
        EXPECT_EQ(a->pos(), expected) << s.button;
    }
    EXPECT_EQ(b->pos(), QPoint(300, 100)); // single mode: only the inspector's tile
    // Multi mode: every selected tile, not the inspector's own when it is not selected.
    b->SetSelectat(true);
    c->SetSelectat(true);
    // Selecting tiles does not switch an open inspector by itself in this test; the mode is set
    // here, after the selection is made.
    f->SetMulti(true);
    QTest::mouseClick(f->MoveButtons[1], Qt::LeftButton);
    EXPECT_EQ(a->pos(), expected);
    EXPECT_EQ(b->pos(), QPoint(310, 100));
    EXPECT_EQ(c->pos(), QPoint(510, 100));
}

// The amount is added to one of the four values and the other three stay, so a left of 100 with 15
// becomes 115, and a top of 50 with -20 becomes 30. A selection takes precedence; the current tile
// is used when there is none.
TEST_F(ActionBoardTest, ModifyValueChangesTheSelectedTilesOrTheCurrentOne)
{
    struct Case { TValueMode which; int amount; QRect first, second; };
    const Case cases[] = {{tvLeft, 15, QRect(115, 50, 100, 40), QRect(315, 50, 100, 40)},
                          {tvTop, -20, QRect(100, 30, 100, 40), QRect(300, 30, 100, 40)},
                          {tvWidth, 30, QRect(100, 50, 130, 40), QRect(300, 50, 130, 40)},
                          {tvHeight, 5, QRect(100, 50, 100, 45), QRect(300, 50, 100, 45)}};
    for (const Case &c : cases) {
        // A new board for each case, so the expected rectangles all start from the same place.
        BoardHost h;
        TABO_Obj &b = *h.board;
        b.EditLevelDEXECUTE();
        TVexlGraph *x = addTile(b, QRect(100, 50, 100, 40));
        TVexlGraph *y = addTile(b, QRect(300, 50, 100, 40));
        TVexlGraph *z = addTile(b, QRect(500, 50, 100, 40));
        x->SetSelectat(true);
        y->SetSelectat(true);
        b.ModifyValue(c.which, c.amount);
        EXPECT_EQ(x->geometry(), c.first) << int(c.which);
        EXPECT_EQ(y->geometry(), c.second) << int(c.which);
        EXPECT_EQ(z->geometry(), QRect(500, 50, 100, 40)) << int(c.which);
    }
    BoardHost h;
    TABO_Obj &b = *h.board;
    b.EditLevelDEXECUTE();
    TVexlGraph *x = addTile(b, QRect(100, 50, 100, 40));
    TVexlGraph *y = addTile(b, QRect(300, 50, 100, 40));
    b.SetLastIcon(y);
    b.ModifyValue(tvLeft, 10); // none selected: the current tile
    EXPECT_EQ(x->x(), 100);
    EXPECT_EQ(y->x(), 310);
    // The same call that unlocked the board now locks it again, and the change that worked a
    // moment ago has no effect.
    b.EditLevelDEXECUTE();
    b.ModifyValue(tvLeft, 10); // locked: nothing
    EXPECT_EQ(y->x(), 310);
}

// Windows may gain actions after their board is loaded. A tile that carries a number but had to
// settle for the empty action is then looked up again; tiles bound already, or without a number,
// are left alone.
TEST_F(ActionBoardTest, ReloadActionsResolvesOnlyNumberedTilesLeftOnTheEmptyAction)
{
    BoardHost h(mListe);
    TABO_Obj &b = *h.board;
    TVexlGraph *later = addTile(b, QRect(10, 10, 100, 40), QStringLiteral("Rapoarte"));
    TVexlGraph *bound = addTile(b, QRect(200, 10, 100, 40));
    TVexlGraph *none = addTile(b, QRect(400, 10, 100, 40));
    // Number 7 is not among the window's actions yet: the tile keeps the empty action.
    int tag = 0;
    later->SetAction(b.GetActionByText(tag, QStringLiteral("7")));
    // The number is put on the tile by hand, as it is the only trace of which action was meant
    // once the lookup has returned the empty one.
    later->SetTag(7);
    EXPECT_EQ(later->Action(), h.wnd->NullAction);
    bound->SetTag(2);
    bound->SetAction(h.wnd->Actions[1]);
    none->SetAction(h.wnd->NullAction); // no number: nothing to resolve
    auto *seven = new QAction(QStringLiteral("Actiunea 7"), h.wnd.get());
    seven->setObjectName(QStringLiteral("Act7"));
    // The object is given its number as a dynamic property and joins the window's list; as a child
    // of the window it is freed with it.
    seven->setProperty("Number", 7);
    h.wnd->Actions.append(seven);
    b.ReloadActions();
    EXPECT_EQ(later->Action(), seven);
    EXPECT_EQ(later->Tag(), 7);
    EXPECT_EQ(bound->Action(), h.wnd->Actions[1]);
    EXPECT_EQ(none->Action(), h.wnd->NullAction);
    EXPECT_EQ(none->Tag(), 0);
}

TEST_F(ActionBoardInspectorTest, SingleModeEditsTheTile)
{
    TVexlGraph *t = addTile(*host->board, QRect(123, 47, 200, 60), QStringLiteral("Unu"));
    t->is3D = true;
    host->board->SetLastIcon(t);
    host->board->RunInspector();
    TFrmActiveBrd *f = host->board->Inspector();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->Multi());
    // The fields show positions rounded down to tens, 123 as 120 and 47 as 40, while the tile
    // itself stays where it is until a value is applied.
    EXPECT_EQ(f->eLeft->text(), QStringLiteral("120"));
    EXPECT_EQ(f->eTop->text(), QStringLiteral("40"));
    // A line has no 3D look, so choosing one switches the flag off on the tile and the check box
    // follows.
    f->eShape->setCurrentIndex(tsLineNS);
    EXPECT_EQ(t->FShape, tsLineNS);
    EXPECT_FALSE(t->is3D);
    EXPECT_FALSE(f->eIs3D->isChecked());
    f->eLeft->clear();
    // Letters are dropped while typing. The tile still stands at 123 after the digits are in, and
    // moves to 250 only with Enter.
    QTest::keyClicks(f->eLeft, QStringLiteral("2a5b0"));
    EXPECT_EQ(f->eLeft->text(), QStringLiteral("250"));
    EXPECT_EQ(t->x(), 123);
    QTest::keyClick(f->eLeft, Qt::Key_Return);
    EXPECT_EQ(t->x(), 250);
    // A picked colour goes to both the stored enabled colour and the one shown now, so the tile
    // does not have to change state before it appears.
    f->PickColor(0x00465AEA);
    EXPECT_EQ(t->FEnabledColor, 0x00465AEA);
    EXPECT_EQ(t->Color(), 0x00465AEA);
    // Setting a command also names the tile after the file, without folder and ending:
    // "Balanta.ods" gives "Balanta".
    f->eComanda->setText(QStringLiteral("/srv/rapoarte/Balanta.ods"));
    EXPECT_EQ(t->Command(), QStringLiteral("/srv/rapoarte/Balanta.ods"));
    EXPECT_EQ(t->Text(), QStringLiteral("Balanta"));
}

} // namespace

// The inspector opened by a double click on a tile closes through the picture at the right of its
// title bar, letting go of the tile it edited.
TEST_F(ActionBoardInspectorTest, TheClosePictureLetsGoOfTheTileAndCloses)
{
    TVexlGraph *t = addTile(*host->board, QRect(100, 100, 200, 60), QStringLiteral("Unu"));
    QTest::mouseDClick(t, Qt::LeftButton, {}, QPoint(100, 30));
    TFrmActiveBrd *f = host->board->Inspector();
    ASSERT_TRUE(f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_EQ(f->Nod, t);
    ASSERT_TRUE(f->ImgClose && f->ImgClose->isVisible());
    // It stands inside the title bar, at its right end.
    const QRect bar(f->TitleBar()->mapTo(f, QPoint(0, 0)), f->TitleBar()->size());
    // Both rectangles are mapped to the inspector's coordinates before they are compared, because
    // each widget's own position is relative to its direct parent.
    const QRect img(f->ImgClose->mapTo(f, QPoint(0, 0)), f->ImgClose->size());
    EXPECT_TRUE(bar.contains(img));
    EXPECT_GT(img.left(), bar.center().x());
    QWidget *under = f->childAt(img.center());
    ASSERT_EQ(under, f->ImgClose);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(f, img.center()));
    // Closing hides the inspector and does not delete it, which is why the same pointer is used
    // again below. It has to drop its tile pointers, as tiles may be deleted while it is closed.
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(f->Nod, nullptr);
    EXPECT_EQ(f->FirstSelected, nullptr);
    // Reopened, it edits the current tile again.
    QTest::mouseDClick(t, Qt::LeftButton, {}, QPoint(100, 30));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->Nod, t);
}

// "..." beside "Actiune" pops the board's recent actions under it; the entry clicked there becomes the
// tile's action and the field names it, while the text edit shows the tile's text.
TEST_F(ActionBoardInspectorTest, TheActionChosenThroughItsButtonIsNamedInTheActionField)
{
    TOptObj *savedOptions = OptionsObject;
    TOptObj options;
    OptionsObject = &options;
    // The ASSERTs below can leave the function early, and the guard restores the pointer on those
    // ways out too. Declared after options, it runs before that object is destroyed.
    auto restore = qScopeGuard([&] { OptionsObject = savedOptions; });
    options.vectRecentActionD = {};
    // This window finds its actions by name, so its recent list holds names, where the list
    // window's holds numbers.
    options.vectRecentActionD[0] = QStringLiteral("Act2");
    options.vectRecentActionD[1] = QStringLiteral("Act4");
    TVexlGraph *t = addTile(*host->board, QRect(100, 100, 200, 60));
    QTest::mouseDClick(t, Qt::LeftButton, {}, QPoint(100, 30));
    TFrmActiveBrd *f = host->board->Inspector();
    ASSERT_TRUE(f && f->isVisible());
    EXPECT_TRUE(f->eActiune->text().isEmpty());
    const QPoint at = f->BAct->mapTo(f, f->BAct->rect().center());
    // Asks the inspector which widget lies at that point and clicks that one, so a button covered
    // by something else would fail here.
    QWidget *under = f->childAt(at);
    ASSERT_EQ(under, f->BAct);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(f, at));
    // The click has returned while the menu is open, so the menu must be shown without waiting for
    // a choice; a blocking call would keep the test from getting here.
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu, host->board->Popup.data());
    QAction *entry = nullptr;
    for (QAction *a : menu->actions())
        if (a->text() == QLatin1String("Act4"))
            entry = a;
    ASSERT_TRUE(entry);
    // The menu is clicked at the entry's own rectangle instead of triggering the action directly,
    // so the path through the real popup is covered.
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(t->Action(), host->wnd->Actions[3]);
    EXPECT_EQ(t->Text(), QStringLiteral("Actiunea 4"));
    EXPECT_EQ(f->eActiune->text(), QStringLiteral("Act4"));
    EXPECT_EQ(f->eText->toPlainText(), QStringLiteral("Actiunea 4"));
    // Shown again on the tile, the field still names the action; "Del" takes it away.
    f->Init(t, &host->board->IconsColl);
    EXPECT_EQ(f->eActiune->text(), QStringLiteral("Act4"));
    QTest::mouseClick(f->BDel, Qt::LeftButton);
    EXPECT_EQ(t->Action(), nullptr);
    EXPECT_TRUE(f->eActiune->text().isEmpty());
}

// In edit mode a tile once pressed shows, as the pointer passes over it with no button held, the
// cursor of the band under the pointer; locked, it shows none.
TEST_F(ActionBoardTest, TheCursorFollowsTheBandUnderThePointerBetweenPresses)
{
    BoardHost h;
    h.board->EditLevelDEXECUTE();
    TVexlGraph *t = addTile(*h.board, QRect(100, 100, 200, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(h.wnd.get()));
    const QPoint middle = t->mapTo(h.wnd.get(), QPoint(100, 50));
    ASSERT_EQ(h.wnd->childAt(middle), t);
    // A first press without movement puts the tile in the state the test is about; the geometry
    // check after it makes sure that the press did not shift the bands.
    QTest::mouseClick(t, Qt::LeftButton, {}, QPoint(100, 50));
    ASSERT_EQ(t->geometry(), QRect(100, 100, 200, 100));
    // The points are local to the 200 by 100 tile, so y 95 lies five pixels above the bottom edge
    // and x 195 five before the right one; both at once give the corner cursor.
    struct Case {
        QPoint at; // tile coordinates
        Qt::CursorShape cursor;
    } cases[] = {{{100, 95}, Qt::SizeVerCursor}, {{195, 50}, Qt::SizeHorCursor}, {{195, 95}, Qt::SizeFDiagCursor},
                 {{5, 95}, Qt::SizeBDiagCursor}, {{100, 50}, Qt::SizeAllCursor}};
    for (const Case &c : cases) {
        QTest::mouseMove(t, c.at);
        EXPECT_EQ(t->cursor().shape(), c.cursor) << c.at.x() << "," << c.at.y();
    }
    EXPECT_EQ(t->geometry(), QRect(100, 100, 200, 100)); // no button held: nothing moved
    h.board->EditLevelDEXECUTE();
    QTest::mouseMove(t, QPoint(100, 95));
    EXPECT_EQ(t->cursor().shape(), Qt::ArrowCursor);
}

// Enter typed into a position edit or into "Comanda" applies the value and does nothing more: no
// button of the inspector stands in as its default, so the actions menu of "..." stays closed.
TEST_F(ActionBoardInspectorTest, EnterInItsEditsAppliesTheValueAndOpensNoMenu)
{
    TVexlGraph *t = addTile(*host->board, QRect(100, 100, 200, 60), QStringLiteral("Unu"));
    TFrmActiveBrd *f = inspectedByDoubleClick(t);
    ASSERT_TRUE(f);
    // Key events and focusWidget depend on the window being active, so it is activated before the
    // edits are given the focus.
    QApplication::setActiveWindow(f);
    int menus = 0;
    // Counting the openings also catches a menu that appeared and closed again before the check
    // for an active popup.
    QObject::connect(host->board->Popup.data(), &QMenu::aboutToShow, f, [&] { ++menus; });
    // Each case reads its value back from the tile through a function called after Enter, so it
    // compares what was applied and not what the field shows.
    struct Case {
        QLineEdit *edit;
        QString typed;
        std::function<QString()> applied;
    } cases[] = {
        {f->eLeft, QStringLiteral("250"), [t] { return QString::number(t->x()); }},
        {f->eTop, QStringLiteral("70"), [t] { return QString::number(t->y()); }},
        {f->eWidth, QStringLiteral("180"), [t] { return QString::number(t->width()); }},
        {f->eHeight, QStringLiteral("90"), [t] { return QString::number(t->height()); }},
        {f->eComanda, QStringLiteral("/srv/rapoarte/Fise.ods"), [t] { return t->Command(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.edit->objectName().toStdString() + " " + c.typed.toStdString());
        c.edit->setFocus();
        QWidget *focused = QApplication::focusWidget();
        ASSERT_EQ(focused, c.edit);
        c.edit->selectAll();
        QTest::keyClicks(focused, c.typed);
        QTest::keyClick(focused, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(c.applied(), c.typed);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        EXPECT_EQ(menus, 0);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(t->Action(), nullptr);
    }
    // The command was the last case, and applying it also renamed the tile after the file.
    EXPECT_EQ(t->Text(), QStringLiteral("Fise"));
}

// The position edits take digits, Backspace and Enter of the characters; the keys that type nothing
// move the caret and delete as in any edit, and a paste of letters is ignored.
TEST_F(ActionBoardInspectorTest, ThePositionEditsTakeDigitsAndStillMoveTheCaret)
{
    TVexlGraph *t = addTile(*host->board, QRect(100, 100, 200, 60), QStringLiteral("Unu"));
    TFrmActiveBrd *f = inspectedByDoubleClick(t);
    ASSERT_TRUE(f);
    QApplication::setActiveWindow(f);
    f->eLeft->setFocus();
    QWidget *edit = QApplication::focusWidget();
    ASSERT_EQ(edit, f->eLeft);
    // The cases build on each other, each starting from the text and caret of the one before, so
    // their order cannot be changed: 250, a 1 put in front makes 1250, deleting it gives 250,
    // Backspace 25, and the selected 5 replaced by 7 gives 27.
    struct Case {
        std::function<void()> keys;
        QString text;
    } cases[] = {
        {[&] { QTest::keyClicks(edit, QStringLiteral("-2a+5 b0")); }, QStringLiteral("250")},
        {[&] { QTest::keyClick(edit, Qt::Key_Home); QTest::keyClick(edit, Qt::Key_1); }, QStringLiteral("1250")},
        {[&] { QTest::keyClick(edit, Qt::Key_Home); QTest::keyClick(edit, Qt::Key_Delete); }, QStringLiteral("250")},
        {[&] { QTest::keyClick(edit, Qt::Key_End); QTest::keyClick(edit, Qt::Key_Backspace); }, QStringLiteral("25")},
        {[&] { QTest::keyClick(edit, Qt::Key_Left, Qt::ShiftModifier); QTest::keyClick(edit, Qt::Key_7); },
         QStringLiteral("27")},
        {[&] {
             QApplication::clipboard()->setText(QStringLiteral("abc"));
             QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
         },
         QStringLiteral("27")},
    };
    f->eLeft->clear();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        c.keys();
        EXPECT_EQ(f->eLeft->text(), c.text);
    }
    QTest::keyClick(edit, Qt::Key_Return);
    // The value is applied as typed; the rounding to tens concerns what the field shows when a
    // tile is loaded into it.
    EXPECT_EQ(t->x(), 27);
}

// The inspector is a gray window: its free area between the frame and the rows shows gray.
TEST_F(ActionBoardInspectorTest, ItIsAGrayWindow)
{
    TVexlGraph *t = addTile(*host->board, QRect(100, 100, 200, 60), QStringLiteral("Unu"));
    TFrmActiveBrd *f = inspectedByDoubleClick(t);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Color(), clGray);
    const QImage picture = f->grab().toImage();
    int free = 0;
    // Samples a column just inside the left frame, every seven pixels from a third of the height
    // downwards, which keeps clear of the title bar and the bottom frame. Points covered by a
    // child widget are passed over.
    for (int y = f->height() / 3; y < f->height() - TVexlTitleForm::FrameWidth; y += 7) {
        const QPoint at(TVexlTitleForm::FrameWidth + 2, y);
        if (f->childAt(at))
            continue;
        ++free;
        // The picture is in device pixels while the point is in widget units, so on a scaled
        // screen the point has to be multiplied before the pixel is read.
        EXPECT_LT(ColorDistance(picture.pixelColor(at * picture.devicePixelRatio()), QColor(128, 128, 128)), 10)
            << "at " << y;
    }
    // Without this count the loop would also pass when widgets covered each of the sampled points.
    EXPECT_GT(free, 3);
}

// The inspector has a dialog's border: a drag on its frame leaves its size as it was.
TEST_F(ActionBoardInspectorTest, ItsFrameDoesNotSizeIt)
{
    TVexlGraph *t = addTile(*host->board, QRect(100, 100, 200, 60), QStringLiteral("Unu"));
    QTest::mouseDClick(t, Qt::LeftButton, {}, QPoint(100, 30));
    TFrmActiveBrd *f = host->board->Inspector();
    ASSERT_TRUE(f && f->isVisible());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    const QSize before = f->size();
    // Two pixels in from the lower right corner, where a window that can be resized would take
    // hold of both edges.
    const QPoint corner(f->width() - 2, f->height() - 2);
    ASSERT_EQ(f->childAt(corner), nullptr); // the frame itself
    // The events go straight to the inspector because the drag ends outside it. The button that
    // changed and the buttons held are given apart: a press has the left one in both, a move only
    // among those held, a release only as the one that changed.
    auto send = [f](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), QPointF(f->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(f, &e);
    };
    send(QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, corner + QPoint(60, 40), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, corner + QPoint(60, 40), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(f->size(), before);
    EXPECT_TRUE(f->isVisible());
}
