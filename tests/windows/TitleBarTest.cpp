// The title bar: caption placement and colours, widths of the icon area, gradients, and the forms
// palette whose colours come back in the cell where they were saved.
#include "ControlHelpers.h"
#include "FormsPalette.h"
#include "Globals.h"
#include "IniFile.h"
#include "TestFolders.h"
#include "VexlDesignObj.h"
#include "VexlDrawText.h"
#include "VexlForms.h"
#include "VexlTitleBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// Plays one whole click on a widget. sendEvent runs the handlers before it returns, so a test can
// check the result on the next line. The release carries no held buttons because by then the
// button is up.
void click(QWidget *w, QPoint p, Qt::MouseButton button)
{
    QMouseEvent press(QEvent::MouseButtonPress, p, w->mapToGlobal(p), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, w->mapToGlobal(p), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Copies the defaults over the global palette. Its indexes start at 0 while the title bar counts
// cells from 1, so column 3 of row 1 is FormsPalette[0][2].
void resetPalette()
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            FormsPalette[r][c] = DefaultFormsPalette[r][c];
}

// Gives each test a form wired to its own title bar as the form being edited. The palette and the
// ChooseColor callback are shared by the whole program, so both are put back afterwards.
class PaletteTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        resetPalette();
        form = std::make_unique<TVexlTitleForm>();
        form->resize(400, 200);
        // None of the colours the tests expect from a click, so an unchanged form can be told from
        // a recoloured one.
        form->SetColor(0x112233);
        form->TitleBar()->SetEditForm(form.get());
        saved = TVexlTitleBar::ChooseColor;
    }
    void TearDown() override
    {
        // The callback goes back first, then the form is destroyed, and the base class cleans up
        // last, mirroring the order of SetUp.
        TVexlTitleBar::ChooseColor = saved;
        form.reset();
        resetPalette();
        ProgramFolderTest::TearDown();
    }
    QPoint cellCentre(int column, int row) const { return form->TitleBar()->PaletteCellRect(column, row).center(); }

    std::unique_ptr<TVexlTitleForm> form;
    std::function<TColor(TColor)> saved;
};

} // namespace

// A left click only applies the cell's colour to the form. It chooses no new colour, so nothing is
// written to DESIGN.INI.
TEST_F(PaletteTest, LeftClickInTheMiddleCellRecoloursTheForm)
{
    const int width = form->width();
    click(form->TitleBar(), cellCentre(2, 2), Qt::LeftButton);
    EXPECT_EQ(form->Color(), 0x8A9597);
    EXPECT_EQ(form->width(), width + 1) << "the form is widened to lay itself out again";
    EXPECT_FALSE(QFile::exists(exePath(QStringLiteral("DESIGN.INI"))));
}

TEST_F(PaletteTest, CellsAreFoundRowFirst)
{
    // Column 3 of row 1 holds the third default colour; row 3 of column 1 the seventh.
    TVexlTitleBar *bar = form->TitleBar();
    // The two cells mirror each other across the diagonal, so swapping row and column anywhere in
    // the lookup would exchange these two colours.
    EXPECT_EQ(bar->PickColor(cellCentre(3, 1).x(), cellCentre(3, 1).y()), 0x686FF0);
    EXPECT_EQ(bar->PickColor(cellCentre(1, 3).x(), cellCentre(1, 3).y()), 0xA98B58);
    EXPECT_EQ(bar->PickColor(200, 10), 0) << "outside the palette";
    EXPECT_EQ(bar->PaletteCellAt(QPoint(0, 0)), QPoint(0, 0)) << "the square's border is no cell";
}

TEST_F(PaletteTest, RightClickWithTheSameColourChangesNothing)
{
    // The chooser hands back the colour it was given. The bar takes that as no choice made, and
    // neither recolours the form nor writes the file.
    TVexlTitleBar::ChooseColor = [](TColor c) { return c; };
    click(form->TitleBar(), cellCentre(1, 1), Qt::RightButton);
    EXPECT_EQ(form->Color(), 0x112233);
    EXPECT_FALSE(QFile::exists(exePath(QStringLiteral("DESIGN.INI"))));
}

TEST_F(PaletteTest, SavedColourComesBackInTheSameCell)
{
    TVexlTitleBar::ChooseColor = [](TColor) { return TColor(0x00C0FF); };
    click(form->TitleBar(), cellCentre(3, 1), Qt::RightButton); // column 3, row 1
    EXPECT_EQ(form->Color(), 0x00C0FF);
    IniFile ini(exePath(QStringLiteral("DESIGN.INI")));
    // The key is row, then column, both counted from 1. The value is the colour in decimal:
    // 0x00C0FF is 192 * 256 + 255 = 49407.
    EXPECT_EQ(ini.readString(QStringLiteral("VXL_FORMS_PALETTE"), QStringLiteral("1.3")), QStringLiteral("49407"));
    EXPECT_FALSE(ini.hasKey(QStringLiteral("VXL_FORMS_PALETTE"), QStringLiteral("3.1")));

    // The look settings read the palette back at the next start.
    resetPalette();
    // The palette in memory was just reset, so the new colour can now come only from the file. The
    // mirrored cell keeps its default, which shows that reading does not swap the indexes either.
    LoadFormsPalette();
    EXPECT_EQ(form->TitleBar()->PickColor(cellCentre(3, 1).x(), cellCentre(3, 1).y()), 0x00C0FF);
    EXPECT_EQ(form->TitleBar()->PickColor(cellCentre(1, 3).x(), cellCentre(1, 3).y()), 0xA98B58);
}

TEST(TitleBar, CaptionColourAndPlace)
{
    TVexlTitleBar bar;
    bar.resize(300, 25);
    bar.SetEndColor(0x8A4507);
    const QRect plain = bar.TextRect();
    // The caption starts after the icon space and stops ScaledPixel[15] short of the right edge.
    // Vertically it runs from 5 to the bottom of the 25-pixel bar.
    EXPECT_EQ(plain, QRect(ScaledPixel[20], 5, 300 - ScaledPixel[20] - ScaledPixel[15], 20));

    // Each row is one branch of the colour choice. Tag 999 is odd, yet with isHoriz it gives
    // white, so the odd-Tag black does not reach that row.
    struct Case {
        int tag;
        bool special, grayed;
        TVexlIconStyle style;
        TColor expected;
    } cases[] = {
        {0, false, false, isNone, clWhite},
        {3, false, false, isNone, clBlack},                                  // odd Tag
        {0, false, false, isMain, 0xEFA33A},
        {0, false, true, isHoriz, ContrastColor(0x8A4507, 20, 2)},
        {999, false, true, isHoriz, clPaper},
        {999, false, false, isHoriz, clWhite},
        {0, true, false, isHoriz, 0x123456},                                 // FontColor
        {0, true, true, isHoriz, clGray},                                    // GrayedFontColor
    };
    // One bar serves all rows, so every property is set again each time and nothing carries over
    // from the row before.
    for (const Case &c : cases) {
        bar.SetTag(c.tag);
        bar.Special = c.special;
        bar.FontColor = 0x123456;
        bar.SetIconStyle(c.style);
        bar.SetGrayed(c.grayed);
        EXPECT_EQ(bar.CaptionColor(), c.expected) << c.tag << c.special << c.grayed << c.style;
    }

    bar.Special = false;
    bar.SetIconStyle(isNone);
    bar.SetTag(999);
    EXPECT_EQ(bar.TextRect(), plain.translated(2, 2)) << "Tag 999 draws the caption 2 pixels lower and further right";
}

TEST(TitleBar, IconSpaceByStyle)
{
    TVexlTitleBar bar;
    bar.resize(300, 25);
    EXPECT_EQ(bar.IconSpace(), ScaledPixel[20]);
    QWidget form;
    bar.SetEditForm(&form);
    EXPECT_EQ(bar.IconSpace(), ScaledPixel[50]) << "room for the palette";
    // The horizontal style takes its narrow icon space even though an edit form is still set; the
    // style outweighs the palette.
    bar.SetIconStyle(isHoriz);
    EXPECT_EQ(bar.IconSpace(), ScaledPixel[10]);
    EXPECT_EQ(bar.CaptionWidth(), 300 - ScaledPixel[10] - ScaledPixel[15]);
    bar.resize(200, 25);
    EXPECT_EQ(bar.CaptionWidth(), 200 - ScaledPixel[10] - ScaledPixel[15]);
}

TEST(TitleBar, GreyedOnlyWhenAllowed)
{
    TVexlTitleBar bar;
    bar.SetGrayed(true);
    EXPECT_TRUE(bar.Grayed());
    // Grey is taken off before it is forbidden, so the final false means that the new request was
    // refused.
    bar.SetGrayed(false);
    bar.AllowGrayed = false;
    bar.SetGrayed(true);
    EXPECT_FALSE(bar.Grayed());
}

TEST(TitleBar, GradientRunsFromStartToEnd)
{
    EXPECT_EQ(TVexlTitleBar::GradientColorAt(0x000000, 0xFFFFFF, 0, 100), 0x000000);
    EXPECT_EQ(TVexlTitleBar::GradientColorAt(0x000000, 0xFFFFFF, 50, 100), 0x7F7F7F);
    // TColor keeps red in the low byte. Red falls by 255 * 25 / 100 = 63.75, cut to 63, leaving
    // 192 (0xC0); blue rises by 63 (0x3F). Truncating the result instead of the share would give
    // 0xBF for red.
    EXPECT_EQ(TVexlTitleBar::GradientColorAt(0x0000FF, 0xFF0000, 25, 100), 0x3F00C0) << "each channel moves by a truncated share";

    TVexlTitleBar bar;
    bar.resize(200, 25);
    bar.SetIconStyle(isHoriz);
    bar.SetStartColor(0x0000FF);
    bar.SetEndColor(0xFF0000);
    QImage img = bar.grab().toImage();
    EXPECT_EQ(img.pixelColor(0, 5), QColor(255, 0, 0));
    // A limit instead of an exact value, as the last column may fall a little short of the end
    // colour.
    EXPECT_GT(img.pixelColor(199, 5).blue(), 240);
    EXPECT_EQ(img.pixelColor(100, 24), QColor(Qt::white)) << "white line along the bottom";

    // Now the colours run downwards, so the top row has the start colour at any x. Row 21 is
    // sampled because the white line takes the bottom.
    bar.SetIconStyle(isVert);
    img = bar.grab().toImage();
    EXPECT_EQ(img.pixelColor(150, 0), QColor(255, 0, 0));
    EXPECT_GT(img.pixelColor(150, 21).blue(), 150);

    // With the global switch off the bar is filled with its plain Color. The switch is set back at
    // the end because later tests share it.
    GradientPainting = false;
    bar.SetColor(0x00FF00);
    img = bar.grab().toImage();
    EXPECT_EQ(img.pixelColor(150, 5), QColor(0, 255, 0));
    GradientPainting = true;
}
