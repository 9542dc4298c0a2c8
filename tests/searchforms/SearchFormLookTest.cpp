// The look both search forms take from the module look of the user's list kind: the panels, the
// filter row, the grid and the title bar, as properties and as painted pixels.
#include "TestButtonPixels.h"
#include "TestScreenshots.h"
#include "SearchViewFixture.h"
#include "ColorNumbers.h"
#include "Globals.h"
#include "ViewOptions.h"
#include "VexlDBColumn.h"
#include "VexlDBSearchGrid.h"
#include "VexlDesignObj.h"
#include "VexlPanels.h"
#include "VexlSForm.h"
#include "VexlSFormExt.h"
#include "VexlSearchFormLook.h"
#include "VexlStringGrid.h"
#include "VexlTitleBar.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTimer>

namespace {
TableFileData rowsOf(int n)
{
    TableFileData t;
    t.fields = {{"COD", TableFieldType::LargeInt, 0}, {"DEN", TableFieldType::String, 20}};
    for (int i = 1; i <= n; ++i)
        t.rows << QVariantList{qint64(100 + i), QStringLiteral("rand %1").arg(i)};
    return t;
}

// A panel's own colour, or the colour a plain panel shows.
TColor colorOf(const QWidget *w)
{
    if (const auto *colored = dynamic_cast<const IVexlColored *>(w))
        return colored->Color();
    return FromQColor(w->palette().color(QPalette::Window));
}

TColor pixelAt(const QImage &shot, const QWidget *form, const QWidget *w, QPoint p)
{
    return FromQColor(shot.pixelColor(w->mapTo(form, p)));
}
} // namespace

class SearchFormLookTest : public SearchViewTest {
protected:
    void SetUp() override
    {
        SearchViewTest::SetUp();
        ApplicationTag = 999; // a host without rights
        qaMode = DeveloperQaMode;
        DeveloperQaMode = false;
        saved = ModuleDesigns;
        look.ViewColor = RgbColor(40, 90, 140);
        look.ViewGColor = RgbColor(225, 238, 205);
        look.ViewSelColor = RgbColor(200, 60, 60);
        look.VTitleFontColor = RgbColor(255, 230, 0);
        look.VTitleFontName = QStringLiteral("DejaVu Sans");
        look.VTitleFontSIZE = 11;
        look.VTitleFontBold = 0;
        ModuleDesigns.fill(nullptr);
        ModuleDesigns[mDate] = &look;
        QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    }
    void TearDown() override
    {
        ModuleDesigns = saved;
        DeveloperQaMode = qaMode;
        ApplicationTag = 0;
        SearchViewTest::TearDown();
    }
    // The program loads the image library first and reads the user's looks into its designs after;
    // the look of this test is taken the same way, so the library does not replace it.
    void takeLookAfterLoading()
    {
        ASSERT_TRUE(ModuleDesigns[mDate]);
        *ModuleDesigns[mDate] = look;
    }
    // The filter bar's buttons each draw their own glyph, not a plain face, and no two the same.
    static void expectFilterBarGlyphs(const QList<QAbstractButton *> &buttons, const char *what)
    {
        for (QAbstractButton *b : buttons)
            EXPECT_TRUE(ButtonPixels::DrawsGlyph(b)) << what << ' ' << b->objectName().toStdString();
        for (int i = 0; i < buttons.size(); ++i)
            for (int j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(ButtonPixels::SameGlyph(buttons[i], buttons[j]))
                    << what << ' ' << buttons[i]->objectName().toStdString() << " and "
                    << buttons[j]->objectName().toStdString();
    }
    TVexlDataSet *openView(const char *table)
    {
        script->AddRows(table, rowsOf(3), false);
        info->EditMode = 0; // these views have no table to edit
        view.reset(info->GetView(1));
        props = DataViewPropsOf(view.get());
        return view.get();
    }
    // Every colour the look gives the grid and the title bar.
    void expectGridAndTitle(TVexlDBCustomGrid *grid, TVexlTitleBar *bar, const char *what)
    {
        EXPECT_EQ(grid->Color, look.ViewGColor) << what;
        EXPECT_EQ(grid->FixedColor, LightenColor(look.ViewGColor, 40)) << what;
        EXPECT_EQ(grid->SelColor, look.ViewSelColor) << what;
        ASSERT_TRUE(bar) << what;
        EXPECT_EQ(bar->StartColor(), look.ViewColor) << what;
        EXPECT_EQ(bar->EndColor(), look.ViewColor) << what;
        EXPECT_EQ(bar->TitleColor(), look.VTitleFontColor) << what;
        EXPECT_EQ(bar->FontColor, look.VTitleFontColor) << what;
        EXPECT_EQ(bar->FontName, QStringLiteral("DejaVu Sans")) << what;
        EXPECT_EQ(bar->FontSize, 11) << what;
        EXPECT_FALSE(bar->FontStyle & TVexlTitleBar::fsBold) << what;
    }
    TDesignObj look;
    std::array<TDesignObj *, ModuleKindCount> saved{};
    bool qaMode = false;
    TVexlDBDataViewInfo *info = nullptr;
    TVexlDBDataViewProps *props = nullptr;
};

TEST_F(SearchFormLookTest, TheExtendedFormTakesTheListLook)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    takeLookAfterLoading();
    info = makeQueryView("DmDoc", "VwDoc", "SELECT * FROM DOC", "Documente");
    openView("DOC");
    const TColor lighter = LightenColor(look.ViewColor, 40);
    const TColor filter = LightenColor(lighter, 20);

    QWidget host;
    host.resize(900, 520);
    host.show();
    auto *form = new TVexlSFormExt;
    form->SetView(props);
    form->SetCaption(QStringLiteral("Documente"));
    EXPECT_EQ(form->Color(), look.ViewColor);
    for (QWidget *w : {form->PTitle, form->Toolbar})
        EXPECT_EQ(colorOf(w), look.ViewColor) << w->objectName().toStdString();
    EXPECT_EQ(qobject_cast<TVexlPushButtonBase *>(form->BDelete)->Color(), look.ViewColor);
    EXPECT_EQ(colorOf(form->PAll), lighter);
    EXPECT_EQ(colorOf(form->PFindText), lighter);
    EXPECT_EQ(form->FilterColor, filter);
    EXPECT_EQ(colorOf(form->PFilter), filter);
    expectGridAndTitle(form->Grid, form->TitleBar(), "extended");

    // Shown: the columns take the grid colour; the filter row searches locally in its own colour.
    form->ShowForm(&host, 880, 500);
    QApplication::processEvents();
    ASSERT_GT(form->Grid->ColumnCount(), 0);
    for (int i = 0; i < form->Grid->ColumnCount(); ++i) {
        EXPECT_EQ(form->Grid->Column(i)->Color, look.ViewGColor) << i;
        EXPECT_EQ(form->Grid->Column(i)->Title()->Color, LightenColor(look.ViewGColor, 40)) << i;
    }
    EXPECT_EQ(form->GFilter->RowColor, FilterRowLocalColor);
    const QImage shot = form->grab().toImage();
    shot.save(QStringLiteral(VX_SCREENSHOT_DIR) + "/sformext_look.png");
    EXPECT_EQ(pixelAt(shot, form, form->PTitle, {form->PTitle->width() / 2, 3}), look.ViewColor);
    EXPECT_EQ(pixelAt(shot, form, form->Grid, {form->Grid->width() / 2, form->Grid->height() - 30}), look.ViewGColor)
        << "the grid below its rows";
    EXPECT_EQ(pixelAt(shot, form, form->GFilter, {form->GFilter->width() - 10, 8}), FilterRowLocalColor);
    expectFilterBarGlyphs({form->BFindText, form->BFindTextNext, form->BSearch}, "extended");
    // "Detalii" reads on the look's dark toolbar, whose colour the user picks: greyed while the form
    // holds its buttons (an edit form is open), with the greyed title, and enabled.
    auto *edit = qobject_cast<TVexlTouchButton *>(form->BEdit);
    ASSERT_TRUE(edit);
    form->DisableButtons();
    QApplication::processEvents();
    ASSERT_FALSE(edit->isEnabled());
    ASSERT_TRUE(form->TitleBar()->Grayed());
    const QImage greyed = form->grab().toImage();
    greyed.save(QStringLiteral(VX_SCREENSHOT_DIR) + "/sformext_greyed.png");
    const QRect greyCaption = ButtonPixels::CaptionRect(edit);
    ASSERT_FALSE(greyCaption.isEmpty());
    EXPECT_GE(TextContrast(greyed, greyCaption.translated(edit->mapTo(form, QPoint(0, 0)))), 3.0) << "greyed Detalii";
    TVexlTitleBar *title = form->TitleBar();
    EXPECT_GE(TextContrast(greyed, title->TextRect().translated(title->mapTo(form, QPoint(0, 0)))), 3.0) << "greyed title";
    form->EnableButtons();
    edit->setEnabled(true);
    const QRect caption = ButtonPixels::CaptionRect(edit);
    ASSERT_FALSE(caption.isEmpty());
    EXPECT_GE(TextContrast(ButtonPixels::Shot(edit), caption), 3.0);

    // The other filter mode colours the row in the filter colour; a row that cannot be used is grey.
    info->SQLFiltered = true;
    form->SearchModeClick();
    EXPECT_FALSE(form->Grid->UseFilter());
    EXPECT_EQ(form->GFilter->RowColor, filter);
    info->SQLFiltered = false;
    form->FilterModeClick();
    EXPECT_FALSE(form->GFilter->isEnabled());
    EXPECT_EQ(form->GFilter->RowColor, FilterRowDisabledColor);
    form->CloseTraced();
    delete form;

    // Modal over the screen width: its own three colours.
    info->SQLFiltered = false;
    std::unique_ptr<TVexlSFormExt> modal(new TVexlSFormExt);
    modal->SetView(props);
    TColor speed = 0, bar = 0, grid = 0;
    QTimer::singleShot(0, modal.get(), [&] {
        speed = colorOf(modal->PSpeedBtn);
        bar = colorOf(modal->Toolbar);
        grid = modal->Grid->Color;
        modal->BClose->click();
    });
    modal->ShowForm(nullptr, 300, 400);
    EXPECT_EQ(speed, RgbColor(226, 216, 203));
    EXPECT_EQ(bar, RgbColor(188, 194, 197));
    EXPECT_EQ(grid, RgbColor(118, 146, 163));
}

TEST_F(SearchFormLookTest, ThePlainFormTakesTheListLook)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    takeLookAfterLoading();
    info = makeQueryView("DmArt", "VwArt", "SELECT COD, DEN FROM ART", "Articole");
    info->SQLFiltered = true;
    info->UseSelectAll = true;
    info->SQL()->SetText("SELECT COD, DEN FROM ART <where_filter>");
    openView("ART");
    const TColor lighter = LightenColor(look.ViewColor, 40);
    const TColor filter = LightenColor(lighter, 20);

    std::unique_ptr<TVexlSForm> form(new TVexlSForm);
    form->SetView(props);
    form->SetCaption(QStringLiteral("Articole"));
    EXPECT_EQ(form->Color(), look.ViewColor);
    EXPECT_EQ(colorOf(form->PTitle), look.ViewColor);
    EXPECT_EQ(colorOf(form->PSys), look.ViewColor);
    EXPECT_EQ(form->FilterColor, filter);
    EXPECT_EQ(colorOf(form->PFilter), filter);
    expectGridAndTitle(form->Grid, form->TitleBar(), "plain");

    // The status strip, the find buttons' panel and the date panel take their shades too.
    EXPECT_EQ(colorOf(form->PSpeedBtn), lighter);
    EXPECT_EQ(colorOf(form->PFindText), lighter);
    EXPECT_EQ(colorOf(form->PDate), filter);
    EXPECT_EQ(form->BFindText->parentWidget(), form->PFindText);

    // An SQL-filtered view: the filter row in the filter colour, usable; the developers' mode shows
    // the view test button.
    DeveloperQaMode = true;
    form->resize(640, 420);
    form->show();
    QApplication::processEvents();
    EXPECT_TRUE(form->GFilter->isEnabled());
    EXPECT_EQ(form->GFilter->RowColor, filter);
    ASSERT_GT(form->Grid->ColumnCount(), 0);
    EXPECT_EQ(form->Grid->Column(0)->Color, look.ViewGColor);
    const QImage shot = form->grab().toImage();
    shot.save(QStringLiteral(VX_SCREENSHOT_DIR) + "/sform_look.png");
    EXPECT_EQ(pixelAt(shot, form.get(), form->PTitle, {form->PTitle->width() / 3, 3}), look.ViewColor);
    EXPECT_EQ(pixelAt(shot, form.get(), form->Grid, {form->Grid->width() / 2, form->Grid->height() - 30}),
              look.ViewGColor);
    EXPECT_EQ(pixelAt(shot, form.get(), form->Grid, {5, form->Grid->TitleRowHeight() + form->Grid->DefaultRowHeight + 9}),
              LightenColor(look.ViewGColor, 40))
        << "the indicator column of the second row in the fixed colour";
    EXPECT_EQ(pixelAt(shot, form.get(), form->GFilter, {form->GFilter->width() - 10, 8}), filter);
    expectFilterBarGlyphs({form->BFindText, form->BFindTextNext, form->BSearch, form->BFilter, form->BSelectAll}, "plain");
    // The view test button stands whole on the title's left with its glyph, apart from the title-bar buttons.
    QAbstractButton *test = form->BTestViews;
    ASSERT_TRUE(test->isVisibleTo(form.get()));
    EXPECT_TRUE(form->PTitle->rect().contains(test->geometry()));
    EXPECT_FALSE(test->geometry().intersects(form->PSys->geometry()));
    EXPECT_GE(test->width(), test->fontMetrics().horizontalAdvance(test->text()) + 24);
    EXPECT_TRUE(ButtonPixels::DrawsGlyph(test));
    form->close();
}

TEST_F(SearchFormLookTest, TheLookFollowsTheOptionsListKindAndNeedsTheLooksLoaded)
{
    info = makeQueryView("DmDoc", "VwDoc", "SELECT * FROM DOC", "Documente");
    TDesignObj lists;
    lists.ViewColor = RgbColor(10, 120, 60);
    ModuleDesigns[mListe] = &lists;
    const bool translation = TranslationActive;
    const QString language = CurrentLanguage;
    {
        TOptObj options;
        OptionsObject = &options;
        struct Case {
            int dateSauListe;
            TDesignObj *expected;
        } cases[] = {{0, &look}, {1, &lists}, {0x81, &lists}, {0x80, &look}};
        for (const Case &c : cases) {
            options.DateSauListe = c.dateSauListe;
            EXPECT_EQ(SearchFormLook(), c.expected) << c.dateSauListe;
        }
        options.DateSauListe = 1;
        TVexlSFormExt form;
        EXPECT_EQ(form.Color(), lists.ViewColor);
        OptionsObject = nullptr;
    }
    TranslationActive = translation;
    CurrentLanguage = language;

    // Before the looks are loaded the forms keep their designed colours.
    ModuleDesigns.fill(nullptr);
    TVexlSFormExt plain;
    EXPECT_EQ(plain.FilterColor, clWindow);
    EXPECT_FALSE(plain.PTitle->property("Color").isValid());
}
