// The palette colour dialog as the program opens it: a data-entry form over the colour table, its two
// grids the framework's data grid (registered by the grid library's start-up), its files beside the
// program, picking, pasting, reset and undo, and the screen colour picker opened by its pick button.
#include "DataSet.h"
#include "TestDoubleClick.h"
#include "TestEnterKey.h"
#include "GridInstall.h"
#include "Globals.h"
#include "LoadedLibraries.h"
#include "MessageDialog.h"
#include "ProgramFolder.h"
#include "TableFile.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "TestPixels.h"
#include "VexlButtons.h"
#include "VexlDBControls.h"
#include "VexlDBGrid.h"
#include "VexlDrawText.h"
#include "VexlForms.h"
#include "VexlImageSource.h"
#include "VexlMessageForm.h"
#include "VexlPaletteDialog.h"
#include "VexlPictureWnd.h"
#include "VexlTitleBar.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>
#include <sys/resource.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {
class PaletteTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The palette's grids come from the grid library, as the program's start-up registers it.
        InstallGrid();
        NormalRightClick = true;
        m_gui = GuiApplication;
        GuiApplication = true;
        RecordMessages();
    }
    void TearDown() override
    {
        StopRecordingMessages();
        UnattendedDialogs = TUnattendedDialogs();
        GuiApplication = m_gui;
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
    // A colour file as the dialog writes it: the memory table's file, fields C1..C20 and Cod.
    void writeColors(const QString &name, const TPaletteTable &t, int rows = PaletteRowCount)
    {
        TVexlMemTable table;
        for (int c = 0; c < PaletteColCount; ++c)
            table.FieldDefs.push_back({QStringLiteral("C%1").arg(c + 1), TFieldType::Integer});
        table.FieldDefs.push_back({"Cod", TFieldType::Integer});
        table.CreateDataSet();
        for (int r = 0; r < rows; ++r) {
            table.Append();
            for (int c = 0; c < PaletteColCount; ++c)
                table.Fields(c)->SetValue(int(t[r][c]));
            table.FieldByName("Cod")->SetValue(r);
            table.Post();
        }
        ASSERT_TRUE(table.SaveToFile(exePath(name)));
    }
    // A colour file read back through the memory table, row by Cod.
    static bool readColors(const QString &path, TPaletteTable &t, int *rows = nullptr)
    {
        TVexlMemTable table;
        if (!table.LoadFromFile(path) || !table.FindField("Cod"))
            return false;
        table.IndexDefs = {{"Cod", "Cod", false}};
        table.SetIndexName("Cod");
        if (rows)
            *rows = table.RecordCount();
        for (int r = 0; r < std::min(PaletteRowCount, table.RecordCount()); ++r)
            for (int c = 0; c < PaletteColCount; ++c)
                t[r][c] = TColor(table.ValueAt(r + 1, table.FieldIndex(QStringLiteral("C%1").arg(c + 1))).toLongLong());
        return true;
    }
    // Opens the palette as its callers do and runs step on it once it waits for an answer; a step
    // that leaves it open closes it, so that a failed check never leaves the test waiting.
    static TColor runPalette(TColor start, std::function<void(TESelColor *)> step, const QString &title = QString())
    {
        QTimer::singleShot(0, qApp, [step] {
            TESelColor *f = SelColorForm;
            if (!f) {
                ADD_FAILURE() << "no palette open";
                return;
            }
            step(f);
            if (SelColorForm && SelColorForm->isVisible())
                SelColorForm->done(mrCancel);
        });
        return ChooseColorDialog(start, title);
    }
    // The standard colour dialog, once it waits, answers with the colour as a person would.
    static void answerColorDialog(TColor color)
    {
        auto *poll = new QTimer(qApp);
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [poll, color] {
            auto *d = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
            if (!d || !d->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            d->setCurrentColor(ToQColor(color));
            d->accept();
        });
        poll->start();
    }
    static TVexlDBCustomGrid *gridOf(QWidget *w) { return qobject_cast<TVexlDBCustomGrid *>(w); }
    // The middle of a cell of a palette grid, on its viewport.
    static QPoint cellCenter(IVexlPaletteGrid *g, int row, int col) { return g->CellRect(col, row + 1).center(); }
    static void clickCell(QWidget *grid, int row, int col)
    {
        IVexlPaletteGrid *g = PaletteGrid(grid);
        QTest::mouseClick(g->Viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(g, row, col));
    }
    static QAction *command(QMenu *menu, const QString &text)
    {
        for (QAction *a : menu->actions())
            if (a->text() == text)
                return a;
        ADD_FAILURE() << "no command " << text.toStdString();
        static QAction none;
        return &none;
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

// The dialog is a data-entry form over a memory table, and its grids are the data grid bound to it.
TEST_F(PaletteTest, TheDialogIsAFormOverTheColourTableShownByTheDataGrid)
{
    writeColors("Colors.dat", numbered(100));
    TESelColor form;
    EXPECT_TRUE(dynamic_cast<TVexlDBEditForm *>(&form));
    TVexlMemTable *t = form.ColorTable();
    ASSERT_TRUE(t && t->Active());
    EXPECT_EQ(t->RecordCount(), 12);
    EXPECT_EQ(t->IndexName(), "Cod");
    EXPECT_EQ(form.MainSource()->DataSet(), t);
    TVexlDBCustomGrid *colours = gridOf(form.GCulori), *shades = gridOf(form.gPaleta);
    ASSERT_TRUE(colours && shades);
    EXPECT_EQ(colours->DataSet(), t);
    EXPECT_EQ(shades->DataSet(), form.ShadeTable());
    EXPECT_EQ(colours->ColumnCount(), 20);
    EXPECT_EQ(colours->Column(19)->FieldName(), "C20");
    EXPECT_TRUE(form.ColorGrid()->ForceSameColor());
    EXPECT_FALSE(form.ShadeGrid()->ForceSameColor());
    EXPECT_EQ(form.eCuloare->GetDataSource(), form.MainSource());
}

TEST_F(PaletteTest, ClosingKeepsThePreviousFileAndWritesBothTables)
{
    TPaletteTable t = numbered(100);
    t[3][4] = 0;
    writeColors("Colors.dat", t);
    const QByteArray before = readExeFile("Colors.dat");
    runPalette(100, [](TESelColor *f) {
        // Closed by a press and release where the button stands.
        const QPoint at = f->BClose->mapTo(f, f->BClose->rect().center());
        ASSERT_EQ(WidgetUnderPoint(f, at), f->BClose);
        ClickAt(f, at);
    });
    EXPECT_EQ(readExeFile("Colors.dat$$"), before);
    TPaletteTable saved{};
    int rows = 0;
    ASSERT_TRUE(readColors(exePath("Colors.dat"), saved, &rows));
    EXPECT_EQ(rows, 12);
    t[3][4] = 1; // black is held as 1
    EXPECT_EQ(saved, t);
    TableFileData data;
    ASSERT_TRUE(ReadTableFile(exePath("Colors.dat"), data));
    ASSERT_EQ(data.fields.size(), 21);
    EXPECT_EQ(data.fields[0].name, "C1");
    EXPECT_EQ(data.fields[20].name, "Cod");
    TPaletteTable shades{};
    ASSERT_TRUE(readColors(exePath("Palette.dat"), shades));
    EXPECT_EQ(shades[0][0], ShadeBaseColors[0]);
    EXPECT_EQ(shades[1][0], LightenColor(ShadeBaseColors[0], 30));
}

// A damaged or foreign colour file opens the defaults and is replaced by them on closing; the old
// file stays beside it. A shorter file keeps its rows and takes the built-in ones for the rest.
TEST_F(PaletteTest, DamagedOrForeignColourFilesAreReplacedByTheDefaults)
{
    TableFileData noCod;
    noCod.fields.push_back({"C1", TableFieldType::Integer, 0});
    noCod.rows.push_back({QVariant(5)});
    ASSERT_TRUE(WriteTableFile(exePath("NoCod.dat"), noCod));
    TableFileData noC7;
    noC7.fields.push_back({"Cod", TableFieldType::Integer, 0});
    noC7.fields.push_back({"C1", TableFieldType::Integer, 0});
    noC7.rows.push_back({QVariant(0), QVariant(5)});
    ASSERT_TRUE(WriteTableFile(exePath("NoC7.dat"), noC7));
    writeExeFile("Broken.dat", "damaged");
    for (const char *name : {"Broken.dat", "NoCod.dat", "NoC7.dat"}) {
        QFile::remove(exePath("Colors.dat"));
        ASSERT_TRUE(QFile::copy(exePath(name), exePath("Colors.dat")));
        writeExeFile("Colors.dat$$", "older backup");
        {
            TESelColor form;
            EXPECT_EQ(form.Colors(), DefaultPaletteColors()) << name;
        }
        EXPECT_EQ(readExeFile("Colors.dat$$"), readExeFile(name)) << name;
        TPaletteTable saved{};
        ASSERT_TRUE(readColors(exePath("Colors.dat"), saved)) << name;
        EXPECT_EQ(saved, DefaultPaletteColors()) << name;
    }

    writeColors("Colors.dat", numbered(40), 5);
    TESelColor form;
    const TPaletteTable c = form.Colors();
    EXPECT_EQ(c[4], numbered(40)[4]);
    EXPECT_EQ(c[5], DefaultPaletteColors()[5]);
    EXPECT_EQ(form.ColorTable()->RecordCount(), 12);
}

TEST_F(PaletteTest, UnreadableColourFileThatCannotBeMovedAsideIsNotOverwritten)
{
    writeExeFile("Colors.dat", "damaged");
    ASSERT_TRUE(QDir(exePath("")).mkpath("Colors.dat$$/inside")); // a backup that cannot be removed
    { TESelColor form; }
    EXPECT_EQ(readExeFile("Colors.dat"), QByteArray("damaged"));
    EXPECT_TRUE(QFile::exists(exePath("Palette.dat")));
}

TEST_F(PaletteTest, DoubleClickOnTheButtonPanelWritesTheDefaultColoursText)
{
    const QByteArray text = PaletteDefaultsText(numbered(1));
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 25); // 12 rows, 12 empty lines, the empty tail
    EXPECT_TRUE(lines[0].startsWith("1,2,3,"));
    EXPECT_TRUE(lines[0].endsWith("20,\r"));
    EXPECT_TRUE(lines[1].isEmpty());

    writeColors("Colors.dat", numbered(1));
    runPalette(1, [](TESelColor *f) {
        QTest::mouseDClick(f->PButt, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        f->BClose->click();
    });
    EXPECT_EQ(readExeFile("DefaultColors.dat"), text);
}

// The defaults text is written by a double click on the button panel itself, as the user gives it
// (press, release, double click, release); one on the small panel of the values or on its labels is
// theirs and writes nothing.
TEST_F(PaletteTest, OnlyADoubleClickOnTheButtonPanelItselfWritesTheDefaultColours)
{
    writeColors("Colors.dat", numbered(1));
    enum Where { Panel, Label, Values };
    const struct {
        const char *name;
        Where where;
        bool writes;
    } cases[] = {{"the button panel", Panel, true}, {"the label Integer", Label, false}, {"the values' panel", Values, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(exePath("DefaultColors.dat"));
        runPalette(1, [&](TESelColor *f) {
            QWidget *target = f->PButt;
            QPoint at(2, 2);
            if (c.where == Label) {
                for (QLabel *l : f->PButt->findChildren<QLabel *>())
                    if (l->text() == QLatin1String("Integer"))
                        target = l;
                ASSERT_NE(target, f->PButt);
                at = target->rect().center();
            } else if (c.where == Values) {
                target = f->findChild<QWidget *>(QStringLiteral("PValori"));
                ASSERT_TRUE(target);
                at = QPoint(1, 1);
                ASSERT_EQ(target->childAt(at), nullptr);
            }
            const QPoint inForm = target->mapTo(f, at);
            ASSERT_EQ(WidgetUnderPoint(f, inForm), target);
            DoubleClickAt(f, inForm);
            ClickAt(f, f->BClose->mapTo(f, f->BClose->rect().center()));
        });
        EXPECT_EQ(QFile::exists(exePath("DefaultColors.dat")), c.writes);
    }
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
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.line;
        }
    }
}

// "Paste" from the grid's popup menu, on the cell clicked in the open dialog: down the column, on
// into the next one from the first row, and no further than column 20.
TEST_F(PaletteTest, PasteFromThePopupFillsDownTheClickedColumnAndStopsAfterTheLast)
{
    writeColors("Colors.dat", numbered(1000));
    TPaletteTable after{};
    TColor last = 0, undone = 0;
    runPalette(1000, [&](TESelColor *f) {
        clickCell(f->GCulori, 0, 19);
        EXPECT_EQ(f->CurrentRow(), 0);
        EXPECT_EQ(f->CurrentCol(), 19);
        QStringList lines;
        for (int i = 1; i <= 15; ++i)
            lines << QString::number(i * 10);
        lines.insert(3, "not a number");
        QApplication::clipboard()->setText(lines.join("\r\n"));
        command(f->PopupCulori, "Paste")->trigger();
        last = f->LastCuloare;

        clickCell(f->GCulori, 11, 2);
        QApplication::clipboard()->setText("#FF0000\n\n  #F00  ");
        command(f->PopupCulori, "Paste")->trigger();
        after = f->Colors();
        clickCell(f->GCulori, 0, 3);
        command(f->PopupCulori, "Undo")->trigger();
        undone = f->CellColor(0, 3);
        f->BClose->click();
    });
    for (int r = 0; r < 12; ++r)
        EXPECT_EQ(after[r][19], (r + 1) * 10) << r;
    EXPECT_EQ(after[0][0], 1000); // nothing wrapped into another column
    EXPECT_EQ(last, 1000 + 11 * 20 + 19);
    EXPECT_EQ(after[11][2], 0x0000FF);
    EXPECT_EQ(after[0][3], 0x000F00);
    EXPECT_EQ(undone, 1000 + 3);
    TPaletteTable saved{};
    ASSERT_TRUE(readColors(exePath("Colors.dat"), saved));
    EXPECT_EQ(saved[11][19], 120);
    EXPECT_EQ(saved[11][2], 0x0000FF);
}

// Moving with the keys in the real grid: the value edit follows the column's field, the hex edit, the
// form and the colour button the cell, and both edits stay readable on it.
TEST_F(PaletteTest, MovingWithTheKeysFollowsTheCurrentCell)
{
    TPaletteTable t = numbered(300);
    t[4][6] = 0x101010; // dark
    t[4][7] = 0xF0F0F0; // light
    t[5][7] = 0x00FF00;
    writeColors("Colors.dat", t);
    QStringList seen;
    const auto look = [&](TESelColor *f) {
        QStringList parts{QString::number(f->CurrentRow()), QString::number(f->CurrentCol()), f->eCuloare->GetDataField(),
                          f->eCuloare->text(), f->Hex->text(), QString::number(f->FormColor(), 16),
                          QString::number(f->BColor->Glyph_MaskColor(), 16)};
        for (QLineEdit *e : std::initializer_list<QLineEdit *>{f->eCuloare, f->Hex}) {
            const QPalette p = e->palette();
            parts << QStringLiteral("%1 on %2").arg(p.color(QPalette::Text).name(), p.color(QPalette::Base).name());
        }
        seen << parts.join(' ');
    };
    const TColor chosen = runPalette(0x101010, [&](TESelColor *f) {
        look(f);
        // The grid has the form's focus when it shows: the keys go to it.
        ASSERT_EQ(f->focusWidget(), f->GCulori);
        QTest::keyClick(f->focusWidget(), Qt::Key_Right);
        look(f);
        QTest::keyClick(f->focusWidget(), Qt::Key_Down);
        look(f);
        f->BColor->click();
    });
    EXPECT_EQ(seen, (QStringList{"4 6 C7 1052688 101010 101010 101010 #ffffff on #101010 #ffffff on #101010",
                                 "4 7 C8 15790320 F0F0F0 f0f0f0 f0f0f0 #000000 on #f0f0f0 #000000 on #f0f0f0",
                                 QStringLiteral("5 7 C8 65280 00FF00 ff00 ff00 %1 on #00ff00 %1 on #00ff00")
                                     .arg(ToQColor(BlackOrWhiteTextColor(0x00FF00)).name())}));
    EXPECT_EQ(chosen, 0x00FF00);
}

// A starting colour of 0 finds the first black cell (held as 1) and choosing it gives 0 back; a
// colour not in the palette stands on the last row's first cell.
TEST_F(PaletteTest, BlackStartsOnTheFirstBlackCellAndComesBackAsZero)
{
    TPaletteTable t = numbered(300);
    t[4][6] = 0;
    t[7][1] = 0;
    writeColors("Colors.dat", t);
    QString caption;
    int row = -1, col = -1, lastX = 0;
    const TColor chosen = runPalette(
        0,
        [&](TESelColor *f) {
            row = f->CurrentRow();
            col = f->CurrentCol();
            lastX = f->LastX;
            caption = f->Caption();
            EXPECT_EQ(f->CellColor(4, 6), 1);
            f->BColor->click();
        },
        "Fundal");
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(row, 4);
    EXPECT_EQ(col, 6);
    EXPECT_EQ(lastX, 7);
    EXPECT_TRUE(caption.startsWith("Fundal - Alege culoare din paleta")) << caption.toStdString();

    runPalette(0x123456, [&](TESelColor *f) {
        row = f->CurrentRow();
        col = f->CurrentCol();
        f->BClose->click();
    });
    EXPECT_EQ(row, 11);
    EXPECT_EQ(col, 0);
}

// Typing into the hex edit stores the cell (bad text is ignored); typing a number into the value
// edit writes the field, and the hex edit follows.
TEST_F(PaletteTest, TheTwoEditsWriteTheCurrentCell)
{
    writeColors("Colors.dat", numbered(500));
    TColor afterHex = 0, afterBad = 0, afterValue = 0;
    QString hexAfterValue;
    runPalette(500 + 2 * 20 + 5, [&](TESelColor *f) {
        f->Hex->setFocus();
        f->Hex->selectAll();
        QTest::keyClicks(f->Hex, "00FF00");
        afterHex = f->CellColor(2, 5);
        QTest::keyClicks(f->Hex, "zz");
        afterBad = f->CellColor(2, 5);
        f->eCuloare->setFocus();
        f->eCuloare->selectAll();
        QTest::keyClicks(f->eCuloare, "255");
        QTest::keyClick(f->eCuloare, Qt::Key_Enter);
        f->GCulori->setFocus(); // leaving the edit writes its text
        QApplication::processEvents();
        afterValue = f->CellColor(2, 5);
        hexAfterValue = f->Hex->text();
        f->BClose->click();
    });
    EXPECT_EQ(afterHex, 0x00FF00);
    EXPECT_EQ(afterBad, 0x00FF00);
    EXPECT_EQ(afterValue, 255);
    EXPECT_EQ(hexAfterValue, "0000FF");
    TPaletteTable saved{};
    ASSERT_TRUE(readColors(exePath("Colors.dat"), saved));
    EXPECT_EQ(saved[2][5], 255);
}

// Enter typed into either edit of the palette keeps the palette open, and what was typed is the
// cell's: no button of the dialog stands in as its default.
TEST_F(PaletteTest, EnterInTheEditsKeepsThePaletteOpen)
{
    writeColors("Colors.dat", numbered(500));
    QStringList failures;
    TColor afterHex = 0;
    const TColor chosen = runPalette(500 + 2 * 20 + 5, [&](TESelColor *f) {
        for (QLineEdit *e : std::initializer_list<QLineEdit *>{f->Hex, f->eCuloare}) {
            const QString name = e == f->Hex ? QStringLiteral("Hex") : QStringLiteral("eCuloare");
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, e == f->Hex ? "00FF00" : "255");
            if (e == f->Hex)
                afterHex = f->CellColor(2, 5);
            const TEnterTyped typed = TypeEnterInto(e);
            if (typed.focused != e)
                failures << name + QStringLiteral(": the key went elsewhere");
            if (!f->isVisible() || f->result() != 0)
                failures << name + QStringLiteral(": the palette closed");
            if (!typed.opened.isEmpty())
                failures << name + QStringLiteral(": opened ") + typed.opened.join(',');
        }
        f->GCulori->setFocus(); // leaving the edit writes its text
        QApplication::processEvents();
        f->BClose->click();
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_EQ(afterHex, 0x00FF00);
    EXPECT_EQ(chosen, 500 + 2 * 20 + 5);
    TPaletteTable saved{};
    ASSERT_TRUE(readColors(exePath("Colors.dat"), saved));
    EXPECT_EQ(saved[2][5], 255);
}

// The standard colour dialog opens on a double-clicked cell and on "Edit culoare".
TEST_F(PaletteTest, DoubleClickOnACellOrEditChangesTheCellOrOnlyTheFormColour)
{
    writeColors("Colors.dat", numbered(900));
    TColor cell = 0, last = 0, button = 0, form = 0, untouched = 0;
    runPalette(900, [&](TESelColor *f) {
        answerColorDialog(0x00C0FF);
        IVexlPaletteGrid *g = f->ColorGrid();
        QTest::mouseDClick(g->Viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(g, 1, 1));
        cell = f->CellColor(1, 1);
        last = f->LastCuloare;
        button = f->BColor->Glyph_MaskColor();
        answerColorDialog(0x112233);
        clickCell(f->GCulori, 2, 2);
        f->BEdit->click();
        form = f->FormColor();
        untouched = f->CellColor(2, 2);
        f->BClose->click();
    });
    EXPECT_EQ(cell, 0x00C0FF);
    EXPECT_EQ(last, 921);
    EXPECT_EQ(button, 0x00C0FF);
    EXPECT_EQ(form, 0x112233);
    EXPECT_EQ(untouched, 942);
}

// "Reset paleta" asks through the central message dialog; answered Yes unattended it keeps the
// palette in "LastColors.dat" and puts the defaults in, and "Undo reset" brings it back. Without
// "LastColors.dat", "Undo reset" does nothing.
TEST_F(PaletteTest, ResetAsksAndUndoResetRestores)
{
    writeColors("Colors.dat", numbered(500));
    TPaletteTable noFile{}, refused{}, reset{}, undone{};
    QStringList asked;
    runPalette(500, [&](TESelColor *f) {
        command(f->PopupCulori, "Undo reset")->trigger();
        noFile = f->Colors();
        answer = mrNo;
        command(f->PopupCulori, "Reset paleta")->trigger();
        refused = f->Colors();
        asked = textsOf(mtConfirmation);
        // The central dialog's own unattended answer: Yes.
        StopRecordingMessages();
        UnattendedDialogs.AutoAnswer = true;
        command(f->PopupCulori, "Reset paleta")->trigger();
        reset = f->Colors();
        command(f->PopupCulori, "Undo reset")->trigger();
        undone = f->Colors();
        f->BClose->click();
    });
    EXPECT_EQ(noFile, numbered(500));
    EXPECT_EQ(asked, QStringList{"Resetez paleta?"});
    EXPECT_EQ(refused, numbered(500));
    EXPECT_EQ(reset, DefaultPaletteColors());
    EXPECT_EQ(undone, numbered(500));
    TPaletteTable kept{};
    ASSERT_TRUE(readColors(exePath("LastColors.dat"), kept));
    EXPECT_EQ(kept, numbered(500));
}

TEST_F(PaletteTest, ShadeColumnsFillFromAColourAndResetFromTheBase)
{
    TPaletteTable pasted{}, undone{}, reset{}, chosen{};
    TColor copied = 0;
    QString clip;
    QStringList asked;
    runPalette(1, [&](TESelColor *f) {
        clickCell(f->gPaleta, 4, 2);
        QApplication::clipboard()->setText("junk\n#0000FF\n#00FF00");
        command(f->PopupPaleta, "Paste")->trigger();
        pasted = f->Shades();
        command(f->PopupPaleta, "Undo")->trigger();
        undone = f->Shades();
        answer = mrYes;
        command(f->PopupPaleta, "Reset culori")->trigger();
        asked = textsOf(mtConfirmation);
        reset = f->Shades();
        clickCell(f->gPaleta, 6, 5);
        answerColorDialog(0x00FF00);
        command(f->PopupPaleta, "Culoare")->trigger();
        chosen = f->Shades();
        command(f->PopupPaleta, "Copy")->trigger();
        clip = QApplication::clipboard()->text();
        clickCell(f->GCulori, 0, 0);
        IVexlPaletteGrid *g = f->ShadeGrid();
        QTest::mouseDClick(g->Viewport(), Qt::LeftButton, Qt::NoModifier, cellCenter(g, 1, 2));
        copied = f->CellColor(0, 0);
        f->BClose->click();
    });
    EXPECT_EQ(pasted[0][2], 0xFF0000);
    EXPECT_EQ(pasted[1][2], LightenColor(0xFF0000, 30));
    EXPECT_EQ(undone[0][2], ShadeColumn(ShadeBaseColors[2])[4]);
    EXPECT_EQ(asked, QStringList{"Resetez nuantele?"});
    for (int c = 0; c < 20; ++c)
        EXPECT_EQ(reset[0][c], ShadeBaseColors[c]) << c;
    EXPECT_EQ(copied, LightenColor(ShadeBaseColors[2], 30));
    // "Culoare" fills the shade column from the colour chosen in the standard dialog.
    EXPECT_EQ(chosen[0][5], 0x00FF00);
    EXPECT_EQ(chosen[11][5], ShadeColumn(0x00FF00)[11]);
    EXPECT_EQ(chosen[0][4], ShadeBaseColors[4]);
    EXPECT_EQ(clip, QString::number(ShadeColumn(0x00FF00)[6]));
}

// A colour the palette does not hold is still the dialog's colour once it shows (form, button, title
// bar), though the grid stands on the last row's first cell: "Culoare curenta" gives it back unchanged.
TEST_F(PaletteTest, AColourThePaletteLacksStaysTheDialogColourAndComesBackUnchanged)
{
    writeColors("Colors.dat", numbered(300));
    const TColor given = 0x123456;
    TColor form = 0, button = 0, barStart = 0, barEnd = 0;
    int row = -1, col = -1;
    QString hex;
    const TColor chosen = runPalette(given, [&](TESelColor *f) {
        row = f->CurrentRow();
        col = f->CurrentCol();
        form = f->FormColor();
        button = f->BColor->Glyph_MaskColor();
        barStart = f->TitleBar()->StartColor();
        barEnd = f->TitleBar()->EndColor();
        hex = f->Hex->text();
        QTest::mouseClick(f->BColor, Qt::LeftButton);
    });
    EXPECT_EQ(row, 11);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(form, given);
    EXPECT_EQ(button, given);
    EXPECT_EQ(barStart, given);
    EXPECT_EQ(barEnd, given);
    EXPECT_EQ(hex, QStringLiteral("%1").arg(300 + 11 * 20, 6, 16, QLatin1Char('0')).toUpper()); // the cell's value
    EXPECT_EQ(chosen, given);
}

// The close button is the glass button that Esc clicks: the dialog ends with mrClose and the colour
// given comes back, whatever cell the user stood on.
TEST_F(PaletteTest, EscOrTheCloseButtonEndsWithCloseAndTheGivenColour)
{
    writeColors("Colors.dat", numbered(300));
    {
        TESelColor form;
        EXPECT_TRUE(qobject_cast<TVexlGlassButton *>(form.BClose));
        EXPECT_TRUE(form.BClose->Cancel());
        QTimer::singleShot(0, &form, [&] { form.BClose->click(); });
        QTimer::singleShot(3000, &form, [&] { form.done(99); }); // never waits for a person
        EXPECT_EQ(form.exec(), mrClose);
    }
    const TColor chosen = runPalette(305, [&](TESelColor *f) {
        clickCell(f->GCulori, 2, 3);
        ASSERT_EQ(f->focusWidget(), f->GCulori);
        QTest::keyClick(f->focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->result(), mrClose);
    });
    EXPECT_EQ(chosen, 305);
    EXPECT_FALSE(SelColorForm);
}

// A palette that cannot be written when the dialog closes (the disk is full) leaves the colour file
// it had where the next opening finds it, not the defaults nor a cut file; the defaults text too.
TEST_F(PaletteTest, AColourFileThatCannotBeWrittenOnClosingStaysInPlace)
{
    writeColors("Colors.dat", numbered(300));
    writeExeFile("Colors.dat$$", "older backup");
    writeExeFile("DefaultColors.dat", "1,2,3,\r\n\n");
    const QByteArray before = readExeFile("Colors.dat");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    runPalette(300, [&](TESelColor *f) {
        clickCell(f->GCulori, 1, 1);
        QApplication::clipboard()->setText("77");
        command(f->PopupCulori, "Paste")->trigger();
        // From here on no file grows beyond a few bytes.
        rlimit tiny = saved;
        tiny.rlim_cur = 16;
        setrlimit(RLIMIT_FSIZE, &tiny);
        QTest::mouseDClick(f->PButt, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
        f->BClose->click();
    });
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(readExeFile("Colors.dat"), before);
    EXPECT_EQ(readExeFile("DefaultColors.dat"), QByteArray("1,2,3,\r\n\n"));
    TESelColor form;
    EXPECT_EQ(form.Colors(), numbered(300));
}

TEST_F(PaletteTest, DialogReturnsTheChosenCellOrTheGivenColourAndOpensOnce)
{
    writeColors("Colors.dat", numbered(700));
    EXPECT_EQ(runPalette(705,
                         [](TESelColor *f) {
                             clickCell(f->GCulori, 2, 3);
                             f->BColor->click();
                         },
                         "T"),
              700 + 2 * 20 + 3);
    EXPECT_FALSE(SelColorForm);
    EXPECT_EQ(runPalette(705,
                         [](TESelColor *f) {
                             EXPECT_EQ(ChooseColorDialog(1), 1); // a second palette never opens over the first
                             clickCell(f->GCulori, 2, 3);
                             f->BClose->click();
                         }),
              705);
    EXPECT_FALSE(SelColorForm);
    EXPECT_TRUE(QFile::exists(exePath("Colors.dat$$")));
}

TEST_F(PaletteTest, RightClickOpensThePaletteOnlyInColourMode)
{
    // Installed when the application started.
    ASSERT_TRUE(VexlButtonHooks::ChooseColorOnRightClick);
    writeColors("Colors.dat", numbered(700));
    NormalRightClick = true;
    EXPECT_EQ(VexlButtonHooks::ChooseColorOnRightClick(42), 42);
    EXPECT_TRUE(NormalRightClick);

    // A colour button's right click in colour mode; closing the palette (a data-entry form) turns the
    // mode off, and the entry turns it back on.
    TVexlButton button(nullptr, mkCustom);
    button.IsColorButton = true;
    button.SetColor(42);
    button.resize(80, 30);
    button.show();
    NormalRightClick = false;
    bool closedSetsNormal = false;
    QTimer::singleShot(0, qApp, [&] {
        ASSERT_TRUE(SelColorForm);
        clickCell(SelColorForm->GCulori, 0, 1);
        QObject::connect(SelColorForm, &QObject::destroyed, [&] { closedSetsNormal = NormalRightClick; });
        SelColorForm->BColor->click();
    });
    QTest::mouseClick(&button, Qt::RightButton);
    EXPECT_EQ(button.Color(), 701);
    EXPECT_TRUE(closedSetsNormal);
    EXPECT_FALSE(NormalRightClick);
    NormalRightClick = true;
}

// The palette square of an edit form's title bar: a right click opens the palette on the cell's
// colour whatever the right-click mode, and the colour chosen there recolours the form and is kept
// in that cell of the forms' palette.
TEST_F(PaletteTest, ARightClickOnTheTitleBarsPaletteSquareOpensThePalette)
{
    writeColors("Colors.dat", numbered(700));
    NormalRightClick = true;
    TVexlTitleForm form;
    form.resize(400, 200);
    form.SetColor(0x112233);
    form.TitleBar()->SetEditForm(&form);
    form.show();
    QApplication::processEvents();
    const QPoint cell = form.TitleBar()->PaletteCellRect(3, 1).center();
    const TColor cellColour = form.TitleBar()->PickColor(cell.x(), cell.y());
    TColor opened = -1;
    QTimer::singleShot(0, qApp, [&] {
        ASSERT_TRUE(SelColorForm);
        opened = SelColorForm->Culoare;
        clickCell(SelColorForm->GCulori, 0, 1);
        SelColorForm->BColor->click();
    });
    QTest::mouseClick(form.TitleBar(), Qt::RightButton, {}, cell);
    EXPECT_EQ(opened, cellColour) << "the palette opens on the cell's colour";
    EXPECT_EQ(form.Color(), 701);
    EXPECT_EQ(form.TitleBar()->PickColor(cell.x(), cell.y()), 701);
    EXPECT_TRUE(NormalRightClick);
}

// The columns spread over each grid's width at open and after every resize, and each cell is painted
// in its own colour. The screenshot is taken with the image library loaded, as the program shows it.
TEST_F(PaletteTest, CellsShowTheirOwnColourOverTheWholeGridWidth)
{
    CreateImageLibrary();
    ASSERT_TRUE(LibraryLoaded("libQt6Gui"));
    TPaletteTable t = DefaultPaletteColors();
    t[2][3] = 0x0000FF; // red
    t[4][15] = 0x00FF00; // green
    writeColors("Colors.dat", t);
    QStringList problems;
    runPalette(t[0][0], [&](TESelColor *f) {
        f->resize(820, 560);
        QApplication::processEvents();
        for (int pass = 0; pass < 2; ++pass) {
            for (QWidget *w : {f->GCulori, f->gPaleta}) {
                IVexlPaletteGrid *g = PaletteGrid(w);
                int sum = 0;
                for (int c = 0; c < g->ColumnCount(); ++c)
                    sum += g->ColumnWidth(c) + 1;
                if (std::abs(w->width() - sum) > 8)
                    problems << QStringLiteral("%1: columns %2 wide in %3").arg(w->objectName()).arg(sum).arg(w->width());
            }
            f->resize(1000, 600);
            QApplication::processEvents();
        }
        QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
        QApplication::processEvents();
        const QImage shot = f->grab().toImage();
        shot.save(QStringLiteral(VX_SCREENSHOT_DIR "/palette.png"));
        // The value edits stand on the current colour (the first cell), readable on it.
        for (QLineEdit *e : std::initializer_list<QLineEdit *>{f->eCuloare, f->Hex}) {
            const QPoint inside = e->mapTo(f, QPoint(e->width() - 5, e->height() / 2));
            if (ColorDistance(shot.pixelColor(inside), ToQColor(t[0][0])) > 6)
                problems << QStringLiteral("%1 stands on %2").arg(e->objectName(), shot.pixelColor(inside).name());
            const TextColors ink = TextColorsIn(shot, QRect(e->mapTo(f, QPoint(0, 0)), e->size()).adjusted(2, 2, -2, -2));
            if (ContrastRatio(ink.ink, ink.back) < 3)
                problems << QStringLiteral("%1 is not readable").arg(e->objectName());
        }
        IVexlPaletteGrid *g = f->ColorGrid();
        const QImage cells = g->Viewport()->grab().toImage();
        for (QPoint rc : {QPoint(2, 3), QPoint(4, 15), QPoint(9, 9)}) {
            const QPoint at = cellCenter(g, rc.x(), rc.y());
            const QColor want = ToQColor(t[rc.x()][rc.y()]);
            if (ColorDistance(cells.pixelColor(at), want) > 6)
                problems << QStringLiteral("cell %1,%2 shows %3, holds %4")
                                .arg(rc.x()).arg(rc.y()).arg(cells.pixelColor(at).name(), want.name());
        }
        IVexlPaletteGrid *s = f->ShadeGrid();
        const QImage shades = s->Viewport()->grab().toImage();
        const QPoint at = s->CellRect(5, 3).topLeft() + QPoint(2, 2);
        if (ColorDistance(shades.pixelColor(at), ToQColor(ShadeColumn(ShadeBaseColors[5])[2])) > 6)
            problems << QStringLiteral("shade cell shows %1").arg(shades.pixelColor(at).name());
        f->BClose->click();
    });
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
}

// The pick button is a glass button: its caption breaks at "#" into "Pick" and "colors" beside the
// kind's colour-picker picture. The colour button is a glass button whose face shows the current
// colour across it, and follows the cell the user moves to.
TEST_F(PaletteTest, PickButtonBreaksItsCaptionAndTheColourButtonShowsTheColourAcrossIt)
{
    CreateImageLibrary();
    ASSERT_TRUE(LibraryLoaded("libQt6Gui"));
    TPaletteTable t = numbered(300);
    t[0][0] = 0x2050C0; // a warm red, far from the panel's grey
    t[0][1] = 0xC08020; // a blue
    writeColors("Colors.dat", t);
    QStringList problems;
    runPalette(t[0][0], [&](TESelColor *f) {
        ASSERT_NE(qobject_cast<TVexlGlassButton *>(f->BPick), nullptr);
        ASSERT_NE(qobject_cast<TVexlGlassButton *>(f->BColor), nullptr);
        QApplication::processEvents();
        QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
        f->PButt->grab().save(QStringLiteral(VX_SCREENSHOT_DIR "/palette_buttons.png"));

        // The colour button: its face, away from its picture and caption, is the current colour.
        const auto faceShows = [&](TColor want, const char *when) {
            const QImage b = f->BColor->grab().toImage();
            for (const QPoint at : {QPoint(6, b.height() - 7), QPoint(b.width() - 7, b.height() - 7)})
                if (ColorDistance(b.pixelColor(at), ToQColor(want)) > 24)
                    problems << QStringLiteral("%1: the colour button shows %2 at %3,%4, not %5")
                                    .arg(QLatin1String(when), b.pixelColor(at).name()).arg(at.x()).arg(at.y())
                                    .arg(ToQColor(want).name());
        };
        EXPECT_EQ(f->BColor->Glyph_MaskColor(), t[0][0]);
        EXPECT_TRUE(f->BColor->Glyph_UseColor());
        faceShows(t[0][0], "shown");
        ASSERT_EQ(f->focusWidget(), f->GCulori);
        QTest::keyClick(f->focusWidget(), Qt::Key_Right);
        EXPECT_EQ(f->BColor->Glyph_MaskColor(), t[0][1]);
        faceShows(t[0][1], "moved");

        // The pick button: the kind's picture, and to its right two lines of caption.
        const QImage b = f->BPick->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage *graphic = ImageLibrary->BtnGraf()->BtnGetGraphic(mkRubic2);
        ASSERT_TRUE(graphic && !graphic->isNull());
        EXPECT_NE(*graphic, *ImageLibrary->BtnGraf()->BtnGetGraphic(mkLorand));
        const int cw = graphic->width() / 3;
        const QImage cell = graphic->copy(0, 0, cw, graphic->height()).convertToFormat(QImage::Format_ARGB32);
        QPoint found(-1, -1);
        for (int y = 0; y + cell.height() <= b.height() && found.x() < 0; ++y)
            for (int x = 0; x + cell.width() <= b.width() && found.x() < 0; ++x) {
                bool same = true;
                for (int cy = 0; cy < cell.height() && same; ++cy)
                    for (int cx = 0; cx < cell.width() && same; ++cx)
                        if (qAlpha(cell.pixel(cx, cy)) == 255 && b.pixel(x + cx, y + cy) != cell.pixel(cx, cy))
                            same = false;
                if (same)
                    found = QPoint(x, y);
            }
        ASSERT_GE(found.x(), 0) << "the colour-picker picture is not on the pick button";
        const QColor back = b.pixelColor(1, 1);
        QList<int> inkRows;
        for (int y = 0; y < b.height(); ++y)
            for (int x = found.x() + cell.width() + 2; x < b.width() - 2; ++x)
                if (ColorDistance(b.pixelColor(x, y), back) > 60) {
                    inkRows << y;
                    break;
                }
        int bands = inkRows.isEmpty() ? 0 : 1;
        for (int i = 1; i < inkRows.size(); ++i)
            if (inkRows[i] > inkRows[i - 1] + 1)
                ++bands;
        EXPECT_EQ(bands, 2) << "caption rows " << inkRows.size();
        f->BClose->click();
    });
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
}

TEST_F(PaletteTest, PickButtonPicksColoursFromTheScreenThatPasteIntoThePalette)
{
    writeColors("Colors.dat", numbered(0x203040));
    TESelColor form;
    form.move(0, 0);
    form.resize(780, 560);
    form.show();
    QApplication::processEvents();
    ASSERT_TRUE(form.BPick->isEnabled());
    ASSERT_TRUE(form.BPick->isVisible());
    QApplication::clipboard()->clear();
    answer = mrYes; // copy the collected colours when the picker asks

    // Two cells of the palette as they stand on the screen (not the current one, which is marked),
    // away from the grid lines and any text in them.
    IVexlPaletteGrid *g = form.ColorGrid();
    const QList<QPoint> cells = {{2, 3}, {4, 15}};
    QList<QPoint> onScreen;
    for (QPoint rc : cells) {
        const QRect cell = g->CellRect(rc.y(), rc.x() + 1);
        ASSERT_TRUE(g->Viewport()->rect().contains(cell)) << rc.x() << "," << rc.y();
        onScreen << g->Viewport()->mapToGlobal(cell.topLeft() + QPoint(4, 4));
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
    clickCell(form.GCulori, 5, 7);
    command(form.PopupCulori, "Paste")->trigger();
    EXPECT_EQ(form.CellColor(5, 7), picked[0]);
    EXPECT_EQ(form.CellColor(6, 7), picked[1]);
}

} // namespace
