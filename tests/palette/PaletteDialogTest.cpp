// The palette colour dialog: its files beside the program, picking, pasting, reset and undo, and the
// screen colour picker opened by its pick button.
#include "Globals.h"
#include "MessageDialog.h"
#include "ProgramFolder.h"
#include "TableFile.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "VexlButtons.h"
#include "VexlMessageForm.h"
#include "VexlPaletteDialog.h"
#include "VexlPictureWnd.h"
#include "VexlTitleBar.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <memory>

namespace {
class PaletteTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        NormalRightClick = true;
        m_gui = GuiApplication;
        GuiApplication = true;
        RecordMessages();
        TESelColor::StandardColorDialog = [](TColor c) { return c; };
    }
    void TearDown() override
    {
        StopRecordingMessages();
        GuiApplication = m_gui;
        TESelColor::StandardColorDialog = [](TColor c) { return ExecuteColorDialog(c); };
        ProgramFolderTest::TearDown();
    }
    bool m_gui = false;
    // A palette with every cell numbered; cell (r, c) holds base + r * 20 + c.
    static TPaletteTable numbered(TColor base)
    {
        TPaletteTable t{};
        for (int r = 0; r < PaletteRowCount; ++r)
            for (int c = 0; c < PaletteColCount; ++c)
                t[r][c] = base + r * PaletteColCount + c;
        return t;
    }
};

TEST_F(PaletteTest, DefaultsOpenTheirRowsAsGivenAndHoldNoBlack)
{
    const TPaletteTable &d = DefaultPaletteColors();
    const std::vector<TColor> first = {0x282C28, 0x2B2B2F, 0x2C2828, 0x5D578B, 0xF7FBF8};
    const std::vector<TColor> last = {0xE5E9E5, 0xECECF0, 0xE8E4E4, 0x646174};
    EXPECT_EQ(std::vector<TColor>(d[0].begin(), d[0].begin() + 5), first);
    EXPECT_EQ(std::vector<TColor>(d[11].begin(), d[11].begin() + 4), last);
    for (const auto &row : d)
        for (TColor v : row)
            EXPECT_NE(v, 0);
}

TEST_F(PaletteTest, ColourFileRoundTripsAndZeroBecomesOne)
{
    TPaletteTable t = numbered(100);
    t[3][4] = 0;
    ASSERT_TRUE(WritePaletteFile(exePath("Colors.dat"), t));
    TableFileData data;
    ASSERT_TRUE(ReadTableFile(exePath("Colors.dat"), data));
    EXPECT_EQ(data.fields.size(), 21);
    EXPECT_EQ(data.fields[0].name, "C1");
    EXPECT_EQ(data.fields[20].name, "Cod");
    EXPECT_EQ(data.rows.size(), 12);
    TPaletteTable back{};
    ASSERT_TRUE(ReadPaletteFile(exePath("Colors.dat"), back));
    t[3][4] = 1;
    EXPECT_EQ(back, t);
}

TEST_F(PaletteTest, UnusableColourFilesAreRefused)
{
    TableFileData noCod;
    noCod.fields.push_back({"C1", TableFieldType::Integer, 0});
    noCod.rows.push_back({QVariant(5)});
    ASSERT_TRUE(WriteTableFile(exePath("NoCod.dat"), noCod));
    writeExeFile("Broken.dat", "not a table");
    for (const char *name : {"Missing.dat", "NoCod.dat", "Broken.dat"}) {
        TPaletteTable t = numbered(7);
        EXPECT_FALSE(ReadPaletteFile(exePath(name), t)) << name;
        EXPECT_EQ(t, numbered(7)) << name;
    }
}

TEST_F(PaletteTest, DamagedColourFileIsKeptAsBackupAndReplacedByDefaults)
{
    writeExeFile("Colors.dat", "damaged");
    writeExeFile("Colors.dat$$", "older backup");
    {
        TESelColor form;
        EXPECT_EQ(form.Colors(), DefaultPaletteColors());
    }
    EXPECT_EQ(readExeFile("Colors.dat$$"), QByteArray("damaged"));
    TPaletteTable saved{};
    ASSERT_TRUE(ReadPaletteFile(exePath("Colors.dat"), saved));
    EXPECT_EQ(saved, DefaultPaletteColors());
    TableFileData shades;
    ASSERT_TRUE(ReadTableFile(exePath("Palette.dat"), shades));
    EXPECT_EQ(shades.rows.size(), 12);
    EXPECT_EQ(shades.rows[0][0].toInt(), ShadeBaseColors[0]);
    EXPECT_EQ(shades.rows[1][0].toInt(), LightenColor(ShadeBaseColors[0], 30));
}

TEST_F(PaletteTest, UnreadableColourFileThatCannotBeMovedAsideIsNotOverwritten)
{
    writeExeFile("Colors.dat", "damaged");
    ASSERT_TRUE(QDir(exePath("")).mkpath("Colors.dat$$/inside")); // a backup that cannot be removed
    { TESelColor form; }
    EXPECT_EQ(readExeFile("Colors.dat"), QByteArray("damaged"));
    EXPECT_TRUE(QFile::exists(exePath("Palette.dat")));
}

TEST_F(PaletteTest, DefaultColorsTextHasOneLinePerRowAndEmptyLinesBetween)
{
    const TPaletteTable t = numbered(1);
    const QByteArray text = PaletteDefaultsText(t);
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 25); // 12 rows, 12 empty lines, the empty tail
    EXPECT_TRUE(lines[0].startsWith("1,2,3,"));
    EXPECT_TRUE(lines[0].endsWith("20,\r"));
    EXPECT_TRUE(lines[1].isEmpty());
    TESelColor form;
    form.WriteDefaultColors();
    EXPECT_EQ(readExeFile("DefaultColors.dat"), PaletteDefaultsText(form.Colors()));
}

TEST_F(PaletteTest, PastedLinesParse)
{
    struct Case {
        const char *line;
        bool ok;
        TColor value;
    } cases[] = {
        {"#FF0000", true, 0x0000FF}, {"#F00", true, 0x000F00}, {"  #123456 ", true, 0x563412},
        {"$00FF00", true, 0x00FF00},  {"4210752", true, 4210752}, {"red", false, 0},
        {"", false, 0},               {"#GG0000", false, 0},
    };
    for (const Case &c : cases) {
        TColor v = -1;
        EXPECT_EQ(ParsePaletteLine(c.line, v), c.ok) << c.line;
        if (c.ok)
            EXPECT_EQ(v, c.value) << c.line;
    }
}

TEST_F(PaletteTest, PasteFillsDownTheColumnAndStopsAfterTheLast)
{
    ASSERT_TRUE(WritePaletteFile(exePath("Colors.dat"), numbered(1000)));
    TESelColor form;
    form.SetCurrentCell(0, 19);
    QStringList lines;
    for (int i = 1; i <= 15; ++i)
        lines << QString::number(i * 10);
    lines.insert(3, "not a number");
    form.PasteText(lines.join("\r\n"));
    for (int r = 0; r < 12; ++r)
        EXPECT_EQ(form.CellColor(r, 19), (r + 1) * 10) << r;
    EXPECT_EQ(form.CellColor(0, 0), 1000); // nothing wrapped into another column
    EXPECT_EQ(form.LastCuloare, 1000 + 11 * 20 + 19);

    form.SetCurrentCell(11, 2);
    form.PasteText("#FF0000\n#F00");
    EXPECT_EQ(form.CellColor(11, 2), 0x0000FF);
    EXPECT_EQ(form.CellColor(0, 3), 0x000F00);
    form.SetCurrentCell(0, 3);
    form.UndoCommand();
    EXPECT_EQ(form.CellColor(0, 3), 1000 + 3);
}

TEST_F(PaletteTest, HexEditStoresTheCellAndBadTextIsIgnored)
{
    TESelColor form;
    form.SetCurrentCell(2, 5);
    form.SetHexText("00FF00");
    EXPECT_EQ(form.CellColor(2, 5), 0x00FF00);
    EXPECT_EQ(form.FormColor(), 0x00FF00);
    form.SetHexText("zz");
    EXPECT_EQ(form.CellColor(2, 5), 0x00FF00);
}

TEST_F(PaletteTest, StandardDialogChangesTheCellOrOnlyTheFormColour)
{
    ASSERT_TRUE(WritePaletteFile(exePath("Colors.dat"), numbered(900)));
    TESelColor::StandardColorDialog = [](TColor) { return TColor(0x00C0FF); };
    TESelColor form;
    form.SetCurrentCell(1, 1);
    form.ColorCommand();
    EXPECT_EQ(form.CellColor(1, 1), 0x00C0FF);
    EXPECT_EQ(form.LastCuloare, 921);
    EXPECT_EQ(form.BColor->Color(), 0x00C0FF);

    TESelColor::StandardColorDialog = [](TColor) { return TColor(0x112233); };
    form.SetCurrentCell(2, 2);
    form.EditCommand();
    EXPECT_EQ(form.FormColor(), 0x112233);
    EXPECT_EQ(form.CellColor(2, 2), 942);
}

TEST_F(PaletteTest, ResetAsksAndUndoResetRestores)
{
    ASSERT_TRUE(WritePaletteFile(exePath("Colors.dat"), numbered(500)));
    TESelColor form;
    form.UndoResetCommand(); // no LastColors.dat yet: nothing happens
    EXPECT_EQ(form.Colors(), numbered(500));

    answer = mrNo;
    form.ResetPaletaCommand();
    EXPECT_EQ(shown.size(), 1) << "the reset asks first";
    EXPECT_EQ(form.Colors(), numbered(500));
    EXPECT_FALSE(QFile::exists(exePath("LastColors.dat")));

    answer = mrYes;
    form.ResetPaletaCommand();
    EXPECT_EQ(form.Colors(), DefaultPaletteColors());
    form.UndoResetCommand();
    EXPECT_EQ(form.Colors(), numbered(500));
}

TEST_F(PaletteTest, ShadeColumnsFillFromAColourAndResetFromTheBase)
{
    TESelColor form;
    form.gPaleta->setCurrentCell(4, 2);
    form.ShadePasteText("junk\n#0000FF\n#00FF00");
    EXPECT_EQ(form.Shades()[0][2], 0xFF0000);
    EXPECT_EQ(form.Shades()[1][2], LightenColor(0xFF0000, 30));
    form.ShadeUndoCommand();
    EXPECT_EQ(form.Shades()[0][2], LightenColor(LightenColor(LightenColor(LightenColor(ShadeBaseColors[2], 30), 30), 30), 30));
    answer = mrYes;
    form.ResetCuloriCommand();
    EXPECT_EQ(form.Shades()[0][2], ShadeBaseColors[2]);
    form.SetCurrentCell(0, 0);
    form.ShadeToCell(1, 2);
    EXPECT_EQ(form.CellColor(0, 0), LightenColor(ShadeBaseColors[2], 30));
}

TEST_F(PaletteTest, ShowingFindsTheStartingColourAndBlackComesBackAsZero)
{
    TPaletteTable t = numbered(300);
    t[4][6] = 0;
    t[7][1] = 0;
    ASSERT_TRUE(WritePaletteFile(exePath("Colors.dat"), t));
    TESelColor form;
    form.Culoare = 0;
    form.Titlu = "Fundal";
    form.PrepareShow();
    EXPECT_EQ(form.CurrentRow(), 4);
    EXPECT_EQ(form.CurrentCol(), 6);
    EXPECT_EQ(form.LastX, 7);
    EXPECT_TRUE(form.Caption().startsWith("Fundal - "));
    form.ChooseCurrent();
    EXPECT_EQ(form.Culoare, 0);
    EXPECT_EQ(form.result(), int(mrOk));

    TESelColor other;
    other.Culoare = 0x123456; // not in the palette: last row, first column
    other.PrepareShow();
    EXPECT_EQ(other.CurrentRow(), 11);
    EXPECT_EQ(other.CurrentCol(), 0);
}

// The "Integer" and "Hex" edits stand on the current colour, in black or white text, so a dark
// colour's value stays readable; moving with the arrow keys in the open dialog changes both.
TEST_F(PaletteTest, TheValueEditsStandOnTheCurrentColourAndStayReadable)
{
    TPaletteTable t = numbered(300);
    t[0][0] = 0x101010; // dark
    t[0][1] = 0xF0F0F0; // light
    ASSERT_TRUE(WritePaletteFile(exePath("Colors.dat"), t));
    QStringList seen;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(SelColorForm);
        TESelColor *f = SelColorForm;
        f->SetCurrentCell(0, 1);
        f->GCulori->setFocus();
        QTest::keyClick(f->GCulori, Qt::Key_Left);
        for (QLineEdit *e : {f->eCuloare, f->Hex}) {
            const QPalette p = e->palette();
            seen << QStringLiteral("%1 on %2").arg(p.color(QPalette::Text).name(), p.color(QPalette::Base).name());
        }
        QTest::keyClick(f->GCulori, Qt::Key_Right);
        for (QLineEdit *e : {f->eCuloare, f->Hex}) {
            const QPalette p = e->palette();
            seen << QStringLiteral("%1 on %2").arg(p.color(QPalette::Text).name(), p.color(QPalette::Base).name());
        }
        f->BClose->click();
    });
    ChooseColorDialog(0xF0F0F0);
    EXPECT_EQ(seen, (QStringList{"#ffffff on #101010", "#ffffff on #101010", "#000000 on #f0f0f0", "#000000 on #f0f0f0"}));
}

TEST_F(PaletteTest, DialogReturnsTheChosenCellOrTheGivenColour)
{
    ASSERT_TRUE(WritePaletteFile(exePath("Colors.dat"), numbered(700)));
    // The timer acts on the open dialog as a person would, then it closes.
    QTimer::singleShot(0, [] {
        ASSERT_TRUE(SelColorForm);
        SelColorForm->SetCurrentCell(2, 3);
        SelColorForm->BColor->click();
    });
    EXPECT_EQ(ChooseColorDialog(705, "T"), 700 + 2 * 20 + 3);
    EXPECT_FALSE(SelColorForm);
    QTimer::singleShot(0, [] {
        EXPECT_EQ(ChooseColorDialog(1), 1); // a second palette never opens over the first
        SelColorForm->BClose->click();
    });
    EXPECT_EQ(ChooseColorDialog(705), 705);
    EXPECT_TRUE(QFile::exists(exePath("Colors.dat$$")));
}

TEST_F(PaletteTest, RightClickOpensThePaletteOnlyInColourMode)
{
    // Installed when the application started.
    ASSERT_TRUE(VexlButtonHooks::ChooseColorOnRightClick);
    NormalRightClick = true;
    EXPECT_EQ(TVexlTitleBar::ChooseColor(42), 42);
    ASSERT_TRUE(WritePaletteFile(exePath("Colors.dat"), numbered(700)));
    NormalRightClick = true;
    EXPECT_EQ(VexlButtonHooks::ChooseColorOnRightClick(42), 42);
    EXPECT_TRUE(NormalRightClick);

    NormalRightClick = false;
    QTimer::singleShot(0, [] {
        NormalRightClick = true; // closing a data-entry form turns it back on
        SelColorForm->SetCurrentCell(0, 1);
        SelColorForm->BColor->click();
    });
    EXPECT_EQ(VexlButtonHooks::ChooseColorOnRightClick(42), 701);
    EXPECT_FALSE(NormalRightClick);
}
TEST_F(PaletteTest, PickButtonPicksColoursFromTheScreenThatPasteIntoThePalette)
{
    ASSERT_TRUE(WritePaletteFile(exePath("Colors.dat"), numbered(0x203040)));
    TESelColor form;
    form.move(0, 0);
    form.resize(760, 460);
    form.show();
    QApplication::processEvents();
    ASSERT_TRUE(form.BPick->isEnabled());
    ASSERT_TRUE(form.BPick->isVisible());
    QApplication::clipboard()->clear();
    answer = mrYes; // copy the collected colours when the picker asks

    // Two cells of the palette as they stand on the screen (not the current one, which is marked),
    // away from the grid lines and any text in them.
    form.GCulori->scrollTo(form.GCulori->model()->index(2, 3), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    const QList<QPoint> cells = {{2, 3}, {4, 15}};
    QList<QPoint> onScreen;
    for (QPoint rc : cells) {
        const QRect cell = form.GCulori->visualRect(form.GCulori->model()->index(rc.x(), rc.y()));
        ASSERT_TRUE(form.GCulori->viewport()->rect().contains(cell)) << rc.x() << "," << rc.y();
        onScreen << form.GCulori->viewport()->mapToGlobal(cell.topLeft() + QPoint(4, 4));
    }
    ASSERT_NE(form.CurrentRow(), 2);
    ASSERT_NE(form.CurrentRow(), 4);

    // The picker answers through a timer, as a person would: Ctrl + click on the two cells, then close.
    QString caption;
    QList<TColor> picked;
    bool captured = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!PozaWindow || !PozaWindow->isVisible())
            return;
        timer.stop();
        TFrmPoza *w = PozaWindow;
        caption = w->Caption();
        captured = !w->Picture().isNull();
        for (QPoint at : onScreen) {
            // The capture is the whole screen at its own size: a screen point is a point of the picture.
            if (!w->Picture().valid(at))
                continue;
            QTest::mouseRelease(w->Poza, Qt::LeftButton, Qt::ControlModifier, at);
            picked << FromQColor(w->Picture().pixelColor(at));
        }
        w->BClose->Click();
    });
    timer.start();
    QTest::mouseClick(form.BPick, Qt::LeftButton); // returns when the picker has closed
    timer.stop();

    EXPECT_EQ(caption, "Pick color: Ctrl Mouse!");
    ASSERT_TRUE(captured) << "the screen was not captured";
    EXPECT_TRUE(PozaWindow.isNull());
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[0], form.CellColor(2, 3));
    EXPECT_EQ(picked[1], form.CellColor(4, 15));
    // Asked once, on closing; the colours reach the clipboard one a line.
    ASSERT_EQ(textsOf(mtConfirmation).size(), 1);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("$%1\n$%2").arg(picked[0], 6, 16, QLatin1Char('0')).arg(picked[1], 6, 16, QLatin1Char('0')).toUpper());

    // "Paste" brings them into the palette, down the current column.
    form.SetCurrentCell(5, 7);
    form.PasteCommand();
    EXPECT_EQ(form.CellColor(5, 7), picked[0]);
    EXPECT_EQ(form.CellColor(6, 7), picked[1]);
}

} // namespace
