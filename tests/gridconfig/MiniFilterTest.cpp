// The filter-cell editor: the composed text per kind, operator, values and null choice, and the
// dialog driven by keys from a timer, its result appended to the filter cell.
#include "TestScreenshots.h"
#include "DataSet.h"
#include "EditMiniFilterForm.h"
#include "GridInstall.h"
#include "TestFolders.h"
#include "TextModules.h"
#include "VexlDBGrid.h"
#include "VexlStringGrid.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

TEST(MiniFilter, ComposedTexts)
{
    struct C {
        int kind, op;
        const char *v, *e;
        int nullChoice;
        const char *expected;
    } cases[] = {
        {1, 0, "", "", 1, "!?"},      {1, 0, "5", "", 0, "?;=5"},   {1, 4, "1", "10", 1, "1/10"}, {1, 4, "1", "", 1, "1/"},
        {2, 3, "31.12.2024", "", 1, "/31.12.2024"},                  {3, 0, "", "", 1, "d"},       {3, 1, "", "", 0, "?;n"},
        {0, 2, "ION", "", 1, "!ION"}, {0, 1, "AB", "", -1, "AB/"},  {1, 1, "5", "", 1, "!=5"},    {0, 0, "", "", -1, ""},
    };
    for (const C &c : cases)
        EXPECT_EQ(TEditMiniFilterForm::ComposeText(c.kind, c.op, QString::fromLatin1(c.v), QString::fromLatin1(c.e), c.nullChoice),
                  QString::fromLatin1(c.expected))
            << c.kind << "/" << c.op << "/" << c.v;
}

namespace {
class MiniFilterDialogTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        InstallGrid();
        t.FieldDefs = {{"DEN", TFieldType::String, 20}, {"PRET", TFieldType::Float}};
        t.CreateDataSet();
        src.SetDataSet(&t);
        form = new QWidget;
        auto *lay = new QVBoxLayout(form);
        row = new TVexlStringGrid(form);
        grid = new TVexlDBGrid(form);
        lay->addWidget(row);
        lay->addWidget(grid);
        grid->SetDataSource(&src);
        grid->Column(1)->DataType = 1;
        grid->Column(1)->Title()->SetCaption(QStringLiteral("Pret"));
        form->resize(400, 250);
        form->show();
        grid->SetFilterGrid(row);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        delete form;
        ProgramFolderTest::TearDown();
    }
    TVexlMemTable t;
    TVexlDataSource src;
    QWidget *form = nullptr;
    TVexlStringGrid *row = nullptr;
    TVexlDBGrid *grid = nullptr;
};
} // namespace

TEST_F(MiniFilterDialogTest, KeysBuildTheTextAndItIsAppended)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    row->SetCells(grid->FilterColOfColumn(1), QStringLiteral("=5"));
    row->SetCol(grid->FilterColOfColumn(1));
    bool seen = false;
    QTimer::singleShot(50, [&] {
        auto *dlg = qobject_cast<TEditMiniFilterForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        seen = true;
        EXPECT_EQ(dlg->Pozitie->count(), 5);
        EXPECT_TRUE(dlg->EEgal->isVisible());
        EXPECT_FALSE(dlg->EEnd->isVisible());
        QTest::keyClicks(dlg->EEgal, QStringLiteral("7x"));
        EXPECT_EQ(dlg->EEgal->text(), QStringLiteral("7"));
        QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
        dlg->grab().save(QStringLiteral(VX_SCREENSHOT_DIR) + QStringLiteral("/filter_editor.png"));
        QTest::keyClick(dlg->EEgal, Qt::Key_Return);
    });
    grid->FilterPopupPopup();
    EXPECT_TRUE(seen);
    EXPECT_EQ(row->Cells(grid->FilterColOfColumn(1)), QStringLiteral("=5;=7"));

    // a range: Enter in the start edit moves on to the end edit
    row->SetCells(grid->FilterColOfColumn(1), QString());
    QTimer::singleShot(50, [&] {
        auto *dlg = qobject_cast<TEditMiniFilterForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        dlg->Pozitie->setCurrentRow(4);
        QTest::keyClicks(dlg->EStart, QStringLiteral("1"));
        QTest::keyClick(dlg->EStart, Qt::Key_Return);
        QTest::keyClicks(dlg->EEnd, QStringLiteral("10"));
        QTest::keyClick(dlg->EEnd, Qt::Key_Return);
    });
    grid->FilterPopupPopup();
    EXPECT_EQ(row->Cells(grid->FilterColOfColumn(1)), QStringLiteral("1/10"));

    // Esc: nothing appended
    QTimer::singleShot(50, [&] {
        auto *dlg = qobject_cast<TEditMiniFilterForm *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        QTest::keyClicks(dlg->EEgal, QStringLiteral("3"));
        QTest::keyClick(dlg->EEgal, Qt::Key_Escape);
    });
    grid->FilterPopupPopup();
    EXPECT_EQ(row->Cells(grid->FilterColOfColumn(1)), QStringLiteral("1/10"));
}
