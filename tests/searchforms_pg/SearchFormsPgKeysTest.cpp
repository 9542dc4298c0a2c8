// Both search forms as the program builds them (through the view's ShowSearch or on the view like
// the companion does), over a view of the throwaway PostgreSQL whose code is a decimal, with the
// image library loaded. Keys are typed into the grid widget itself, never into the form: what the
// grid does not use must reach the form. A missing server is a failure.
#include "ArtViewPgFixture.h"
#include "VexlDBColumn.h"
#include "VexlDBSearchGrid.h"
#include "VexlImageSource.h"
#include "VexlSForm.h"
#include "VexlSFormExt.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// The code is a decimal, as the views of this system have it ("101.00"); 102 may not be deleted.
const char *const Schema = R"SQL(
CREATE SCHEMA firma1;
CREATE TABLE firma1.art (cod numeric(14,2) primary key, den varchar(40), cannotbedeleted integer default 0);
CREATE TABLE firma1.tmp_art (LIKE firma1.art);
INSERT INTO firma1.art VALUES (101, 'mar', 0), (102, 'para', 1), (103, 'prun', 0), (104, 'pom', 0), (105, 'cais', 0);
CREATE PROCEDURE firma1.pkg_art_sp_postrecords(p_insert numeric, INOUT p_id numeric) LANGUAGE plpgsql AS $$
BEGIN p_id := 0; END $$;
)SQL";

QString shotDir()
{
    QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
    return QStringLiteral(VX_SCREENSHOT_DIR);
}
} // namespace

class SearchFormsPgKeysTest : public ArtViewPgTest {
protected:
    void SetUp() override
    {
        RegisterSearchForms();
        RegisterExtSearchForm();
        CreateImageLibrary(); // the buttons' faces, as the program shows them
        SetUpArtView(QStringLiteral("vxsfkeys"), Schema);
        if (HasFatalFailure())
            return;
        info->SQL()->SetText("SELECT cod, den, cannotbedeleted FROM <owner>.art ORDER BY cod");
    }
    void TearDown() override
    {
        ArtViewPgTest::TearDown();
        FreeImageLibrary();
    }
    void openView()
    {
        view.reset(info->GetView(1));
        props = DataViewPropsOf(view.get());
        view->Open();
        ASSERT_TRUE(view->Active());
        ASSERT_EQ(view->RecordCount(), 5);
    }
    // The extended form on the view, shown beside others as the main window shows it.
    TVexlSFormExt *openExt()
    {
        info->Detailed = true;
        openView();
        auto *ext = new TVexlSFormExt;
        form.reset(ext);
        ext->SetView(props);
        ext->show();
        QApplication::processEvents();
        return ext;
    }
    // Runs the view's modal search with the steps played on the shown form's grid; the result.
    int search(const std::function<void(TVexlDBSearchBaseForm *, TVexlDBSearchGrid *)> &steps)
    {
        bool played = false;
        QTimer::singleShot(0, [&] {
            auto *f = qobject_cast<TVexlDBSearchBaseForm *>(props->SearchForm());
            if (!f || !f->isVisible())
                return;
            played = true;
            steps(f, f->BaseGrid());
            // A step that left the form open (it should have closed it) does not hang the test.
            if (f->isVisible())
                QTimer::singleShot(0, f, [f] { f->done(99); });
        });
        QChar key(13);
        const int result = props->ShowSearch(key, nullptr, -1, -1, -1);
        EXPECT_TRUE(played);
        return result;
    }
    QString code() const { return QString::number(view->FieldByName("cod")->AsLargeInt()); }
};

// The search form opened by a lookup: Enter typed in its list chooses the current record and the
// caller reads it from the view; Esc closes it with Cancel; F3 opens and closes the information panel.
TEST_F(SearchFormsPgKeysTest, TheSearchFormChoosesOnEnterClosesOnEscAndTogglesItsPanelOnF3)
{
    info->UseInfo = true; // the information button, which F3 stands for
    openView();
    int chosenByHost = 0;
    props->OnChoose = [&](QChar &, TVexlDataSet *, bool &) { ++chosenByHost; };

    const int chose = search([&](TVexlDBSearchBaseForm *, TVexlDBSearchGrid *grid) {
        ASSERT_TRUE(view->Locate("cod", 103));
        QTest::keyClick(grid, Qt::Key_Return);
    });
    EXPECT_EQ(chose, 1);
    EXPECT_EQ(chosenByHost, 1);
    EXPECT_EQ(code(), "103");

    bool panelOpened = false, panelClosed = false;
    const int escaped = search([&](TVexlDBSearchBaseForm *f, TVexlDBSearchGrid *grid) {
        auto *sf = qobject_cast<TVexlSForm *>(f);
        ASSERT_NE(sf, nullptr);
        ASSERT_FALSE(sf->InfoPanelOpen());
        QTest::keyClick(grid, Qt::Key_F3);
        panelOpened = sf->InfoPanelOpen();
        QTest::keyClick(grid, Qt::Key_F3);
        panelClosed = !sf->InfoPanelOpen();
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    EXPECT_TRUE(panelOpened);
    EXPECT_TRUE(panelClosed);
    EXPECT_EQ(escaped, 2); // the close button's Cancel
    EXPECT_EQ(chosenByHost, 1);

    // Keys the list uses stay with it: Down moves, a letter searches; neither chooses nor closes.
    const int moved = search([&](TVexlDBSearchBaseForm *f, TVexlDBSearchGrid *grid) {
        ASSERT_TRUE(view->Locate("cod", 101));
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(code(), "102");
        QTest::keyClick(grid, Qt::Key_C);
        EXPECT_TRUE(f->isVisible());
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    EXPECT_EQ(moved, 2);
    EXPECT_EQ(chosenByHost, 1);
}

// The extended form: Enter in the list opens the current record's details; shown modally, Esc
// closes it through its close button (Cancel), while inside the main window Esc leaves it open.
TEST_F(SearchFormsPgKeysTest, TheExtendedFormOpensTheRecordOnEnterAndClosesOnEscOnlyWhenModal)
{
    TVexlSFormExt *ext = openExt();
    ASSERT_TRUE(view->Locate("cod", 104));
    ext->EnableButtons();
    ASSERT_TRUE(ext->BEdit->isEnabled());
    QTimer::singleShot(0, [&] {
        if (editor)
            editor->close();
    });
    QTest::keyClick(ext->Grid, Qt::Key_Return);
    EXPECT_EQ(editorsMade, 1);
    EXPECT_TRUE(trace.contains("==edit:cod:104")) << trace.all().toStdString();

    QTest::keyClick(ext->Grid, Qt::Key_Escape);
    EXPECT_TRUE(ext->isVisible());
    closeForm(); // the form took its view along
    openView();

    const int escaped = search([&](TVexlDBSearchBaseForm *f, TVexlDBSearchGrid *grid) {
        EXPECT_NE(qobject_cast<TVexlSFormExt *>(f), nullptr);
        QTest::keyClick(grid, Qt::Key_Escape);
    });
    EXPECT_EQ(escaped, 2);
}

// Moving onto a record that may not be deleted switches delete off at once (button and menu), and a
// delete started anyway (the menu's step, a stale state) asks nothing and deletes nothing.
TEST_F(SearchFormsPgKeysTest, TheDeleteGuardFollowsTheRecordAndIsCheckedAgainWhenDeleting)
{
    TVexlSFormExt *ext = openExt();
    ASSERT_TRUE(view->Locate("cod", 101));
    ext->EnableButtons();
    ASSERT_TRUE(ext->BDelete->isEnabled());
    ext->Grid->setFocus();

    QTest::keyClick(ext->Grid, Qt::Key_Down);
    ASSERT_EQ(code(), "102");
    EXPECT_FALSE(ext->BDelete->isEnabled());
    EXPECT_FALSE(ext->Sterg1->isEnabled());
    trace.dialogs.clear();
    ext->DeleteClick();
    EXPECT_TRUE(trace.dialogs.isEmpty()) << trace.dialogs.join('\n').toStdString();
    EXPECT_EQ(scalar("select count(*) from firma1.art where cod = 102"), "1");

    // Edit rights not enforced: a move still follows the rule alone.
    EditRightsEnabled = false;
    QTest::keyClick(ext->Grid, Qt::Key_Down);
    ASSERT_EQ(code(), "103");
    EXPECT_TRUE(ext->BDelete->isEnabled());
    EditRightsEnabled = true;

    QTest::keyClick(ext->Grid, Qt::Key_Up);
    QTest::keyClick(ext->Grid, Qt::Key_Down);
    ASSERT_EQ(code(), "103");
    EXPECT_TRUE(ext->BDelete->isEnabled());
    EXPECT_TRUE(ext->Sterg1->isEnabled());
    ext->BDelete->click();
    ASSERT_EQ(trace.dialogs.size(), 1) << trace.dialogs.join('\n').toStdString();
    EXPECT_EQ(scalar("select string_agg(cod::int::text, ',' order by cod) from firma1.art"), "101,102,104,105");
}

// Selected rows are held by the decimal code read as the field reads it: Shift+End selects from the
// current row to the last, those rows paint as selected, Shift+Enter toggles one; deleting the
// selection skips the protected record.
TEST_F(SearchFormsPgKeysTest, ShiftRangesOverDecimalCodesSelectTheRightRows)
{
    TVexlSFormExt *ext = openExt();
    TVexlDBSearchGrid *grid = ext->Grid;
    ASSERT_TRUE(view->Locate("cod", 102));
    QTest::keyClick(grid, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(grid->MultiSelectField(), 0); // the first field is a decimal: on without being asked
    ASSERT_NE(grid->MultiSelectColl(), nullptr);
    EXPECT_EQ(*grid->MultiSelectColl(), (QList<qint64>{102, 103, 104, 105}));
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(grid->RowSelectedAt(r), r >= 2) << r;
    QTest::keyClick(grid, Qt::Key_Return, Qt::ShiftModifier); // still on 102: out again
    EXPECT_EQ(*grid->MultiSelectColl(), (QList<qint64>{103, 104, 105}));
    EXPECT_FALSE(grid->RowSelectedAt(2));

    // The painted indicator of a selected row differs from that of a plain one.
    QApplication::processEvents();
    const QImage img = grid->viewport()->grab().toImage();
    const QRect plain = grid->GetCellRect(0, 1), selected = grid->GetCellRect(0, 3); // 101 and 103
    ASSERT_EQ(plain.size(), selected.size());
    EXPECT_NE(img.copy(plain), img.copy(selected));

    QTest::keyClick(grid, Qt::Key_Home, Qt::ShiftModifier); // from 102 back to 101: both in
    EXPECT_EQ(*grid->MultiSelectColl(), (QList<qint64>{103, 104, 105, 102, 101}));
    ext->DeleteClick();
    EXPECT_EQ(scalar("select string_agg(cod::int::text, ',' order by cod) from firma1.art"), "102");
}

// A fill of the column's auto-complete that fails shows its message, and the grid still takes keys:
// the data set's controls are back on.
TEST_F(SearchFormsPgKeysTest, AFailingAutoCompleteLeavesAGridThatStillTakesKeys)
{
    TVexlSFormExt *ext = openExt();
    TVexlDBSearchGrid *grid = ext->Grid;
    TVexlDBColumn *den = grid->ColumnByFieldName("den");
    ASSERT_NE(den, nullptr);
    ASSERT_TRUE(view->Locate("cod", 101));
    int filled = 0;
    grid->OnCheckAutoCompleteCol = [&](TVexlDBColumn *, bool &) {
        ++filled;
        throw std::runtime_error("completarea a esuat");
    };
    trace.dialogs.clear();
    den->AutoCompleteColls(nullptr);
    EXPECT_EQ(filled, 1);
    EXPECT_FALSE(view->ControlsDisabled());
    EXPECT_EQ(view->State(), TDataSetState::dsBrowse);
    EXPECT_TRUE(trace.dialogs.join('\n').contains("completarea a esuat")) << trace.dialogs.join('\n').toStdString();
    EXPECT_EQ(code(), "101"); // back where it started
    QTest::keyClick(grid, Qt::Key_Down);
    EXPECT_EQ(code(), "102");
}

// Both forms with the image library loaded: glyphs on their buttons.
TEST_F(SearchFormsPgKeysTest, PicturesOfBothFormsWithTheirGlyphs)
{
    info->UseInfo = true;
    openView();
    auto *sform = new TVexlSForm;
    form.reset(sform);
    sform->SetView(props);
    sform->resize(760, 420);
    sform->show();
    QApplication::processEvents();
    ASSERT_TRUE(view->Locate("cod", 103));
    QApplication::processEvents();
    const QImage s = sform->grab().toImage();
    ASSERT_TRUE(s.save(shotDir() + "/sform_keys.png"));
    EXPECT_FALSE(sform->BEdit->grab().toImage().isNull());
    form.reset();

    TVexlSFormExt *ext = openExt();
    ext->resize(900, 420);
    ASSERT_TRUE(view->Locate("cod", 102));
    ext->EnableButtons();
    QApplication::processEvents();
    const QImage e = ext->grab().toImage();
    ASSERT_TRUE(e.save(shotDir() + "/sformext_keys.png"));
    // The add button's face carries its green glyph.
    const QImage face = ext->BAdaug->grab().toImage();
    int green = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) {
            const QColor c = face.pixelColor(x, y);
            if (c.green() > c.red() + 60 && c.green() > c.blue() + 60)
                ++green;
        }
    EXPECT_GT(green, 20);
}
