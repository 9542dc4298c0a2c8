// The SQL result window: column formats by field type, save names per action (so each action keeps
// its own layout), handed-over rows owned by the window, and the modal show that frees the window.
#include "FormDesignSupport.h"
#include "TestButtonPixels.h"
#include "TestScreenshots.h"

#include "VexlDBTable.h"
#include "VexlActiveLabel.h"
#include "VexlPanels.h"
#include "VexlSqlOnGrid.h"
#include "VexlDBButtons.h"
#include "VexlTitleBar.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

// Makes an open table whose first field counts 1 to count; other fields stay unset. With count 0
// it has fields but no rows. The caller owns the result until it hands it on.
TVexlMemTable *rowsOf(const QVector<TFieldDef> &fields, int count)
{
    auto *t = new TVexlMemTable();
    t->FieldDefs = fields;
    t->CreateDataSet();
    for (int i = 0; i < count; ++i) {
        t->Append();
        t->Fields(0)->SetValue(i + 1);
        t->Post();
    }
    return t;
}

class SqlOnGridTest : public DesignTestBase {};

TEST_F(SqlOnGridTest, ColumnsTakeTheirFormatFromTheFieldType)
{
    // No rows are needed, as the expected columns depend on the field definitions alone.
    std::unique_ptr<TVexlMemTable> t(rowsOf({{"cod", TFieldType::Integer},
                                             {"mic", TFieldType::SmallInt},
                                             {"nume", TFieldType::String, 40},
                                             {"pret", TFieldType::Float},
                                             {"valoare", TFieldType::Decimal},
                                             {"data", TFieldType::Date},
                                             {"moment", TFieldType::DateTime},
                                             {"mare", TFieldType::LargeInt},
                                             {"nota", TFieldType::Memo},
                                             {"activ", TFieldType::Boolean}},
                                            0));
    struct Expected {
        const char *title;
        int type;
        const char *format;
    };
    // Three groups get a format: whole numbers and fractions share type 1 with different masks,
    // text is type 0 with none, and Date takes the same mask with hours as DateTime. LargeInt,
    // Memo and Boolean are expected as -1 with an empty format.
    const Expected expected[] = {{"COD", 1, "#,##0"},          {"MIC", 1, "#,##0"},
                                 {"NUME", 0, ""},              {"PRET", 1, "#,##0.0##"},
                                 {"VALOARE", 1, "#,##0.0##"},  {"DATA", 2, "dd.MM.yyyy,ora hh:mm"},
                                 {"MOMENT", 2, "dd.MM.yyyy,ora hh:mm"}, {"MARE", -1, ""},
                                 {"NOTA", -1, ""},             {"ACTIV", -1, ""}};
    const QVector<TSqlGridColumn> cols = SqlGridColumns(t.get());
    // Stops here on a wrong count, since the loop indexes cols up to 9.
    ASSERT_EQ(cols.size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(cols[i].Title, QLatin1String(expected[i].title));
        EXPECT_EQ(cols[i].DataType, expected[i].type) << expected[i].title;
        EXPECT_EQ(cols[i].DisplayFormat, QLatin1String(expected[i].format)) << expected[i].title;
    }
}

TEST_F(SqlOnGridTest, EachActionOfADocumentTypeKeepsItsOwnLayout)
{
    TVexlDBTable document;
    document.TipDocTbl = 12;
    QList<int> asked;
    // Stands in for the document layer: it notes which action was asked for, sets the title
    // through the reference and returns new rows on each call.
    SetDesignSqlCursorHook([&](TVexlDataSet *m, int id, QString &title) -> TVexlDataSet * {
        EXPECT_EQ(m, &document);
        asked << id;
        title = QStringLiteral("Actiunea %1").arg(id);
        return rowsOf({{"cod", TFieldType::Integer}}, 2);
    });
    QStringList saveNames, configNames;
    // Each action gets a new window, so nothing carries over from the first to the second.
    for (int action : {3, 4}) {
        TFrmSQLOnGrid frm;
        frm.DoSQL(&document, action);
        frm.show();
        // Built from the document's TipDocTbl and the action: 12 and 3 give "SQLOnGrid_12_3".
        saveNames << frm.SaveName;
        configNames << frm.ResultGrid()->ConfigName();
        EXPECT_EQ(frm.pnl2->text(), QStringLiteral("Actiunea %1").arg(action));
        EXPECT_EQ(frm.DSBaza->DataSet(), frm.Info());
        EXPECT_TRUE(frm.ResultGrid()->FilterVisible());
        frm.close();
    }
    EXPECT_EQ(asked, QList<int>({3, 4}));
    EXPECT_EQ(saveNames, QStringList({"SQLOnGrid_12_3", "SQLOnGrid_12_4"}));
    // The grid's configuration name has to differ as well, or the two actions would share one
    // stored layout.
    EXPECT_NE(configNames[0], configNames[1]);
}

TEST_F(SqlOnGridTest, HandedOverRowsBelongToTheWindow)
{
    // QPointer turns null when the table is deleted, which lets the last check see that the window
    // freed it.
    QPointer<TVexlMemTable> rows = rowsOf({{"cod", TFieldType::Integer}}, 1);
    {
        TFrmSQLOnGrid frm;
        frm.SetInfoTbl(QStringLiteral("Stocuri"), rows, 5, 2, true);
        frm.show();
        EXPECT_EQ(frm.SaveName, QStringLiteral("SQLOnGrid_5_2"));
        // Rows handed over this way come without the filter row, whereas the DoSQL windows in the
        // test above show it.
        EXPECT_FALSE(frm.ResultGrid()->FilterVisible());
        EXPECT_EQ(frm.windowTitle(), QStringLiteral("Detaliere informatii"));
        frm.close();
    }
    // Checked after the inner block, because the table has to go with the window at the latest.
    EXPECT_TRUE(rows.isNull());
}

// The title bar's caption "Informatii" as the bar paints it: nothing of the window lies over it, with
// the calculator strip closed or open, and the title panel follows the strip down.
TEST_F(SqlOnGridTest, TheCaptionStandsClearOfTheCalculatorStrip)
{
    ScreenshotLibrary library; // glyphs and faces as the program shows them
    TFrmSQLOnGrid frm;
    frm.SetInfoTbl(QStringLiteral("Stocuri"), rowsOf({{"cod", TFieldType::Integer}}, 2), 5, 2, true);
    frm.show();
    // Lets pending layout and paint events run, so the geometry measured below is final.
    QApplication::processEvents();
    auto *strip = qobject_cast<TVexlNetscapeToolbar *>(frm.SComp.data());
    ASSERT_NE(strip, nullptr); // a resizable window of rows has one
    // The title panel's print button is the data-aware glass button, "Print" with the hint "Listare".
    EXPECT_NE(qobject_cast<TVexlDBGlassButton *>(frm.findChild<QWidget *>(QStringLiteral("BPrint"))), nullptr);
    EXPECT_EQ(frm.BPrint->Caption(), QStringLiteral("Print"));
    EXPECT_EQ(frm.BPrint->toolTip(), QStringLiteral("Listare"));
    TVexlTitleBar *bar = frm.TitleBar();
    for (bool open : {false, true}) {
        SCOPED_TRACE(open);
        // SetHidden closes or opens the strip as the user would; the plain hide() further down
        // takes the whole widget away for the comparison.
        strip->SetHidden(!open);
        QApplication::processEvents();
        // Only direct children are compared, because geometry() is relative to the parent and
        // deeper widgets would use other coordinates. The bar itself and LabelInfo are exempt.
        for (QWidget *w : frm.findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            if (w != bar && w != frm.LabelInfo() && w->isVisible()) {
                EXPECT_FALSE(w->geometry().intersects(bar->geometry())) << w->objectName().toStdString();
            }
        // QRect::bottom() is the last row inside the rectangle: a strip at y 30 with height 20
        // ends at 49, so the panel must start at 50.
        EXPECT_EQ(frm.PTitlu->y(), strip->geometry().bottom() + 1);
        // The bar's place looks the same with the strip taken away.
        const QImage with = ButtonPixels::Shot(&frm).copy(bar->geometry());
        strip->hide();
        const QImage without = ButtonPixels::Shot(&frm).copy(bar->geometry());
        // Restored so that the next round starts with the strip present.
        strip->show();
        int differing = 0;
        ButtonPixels::Differences(with, without, &differing);
        EXPECT_EQ(differing, 0);
    }
    frm.close();
}

TEST_F(SqlOnGridTest, RowsShowModallyAndTheWindowGoesAfterwards)
{
    SetDesignSqlCursorHook([&](TVexlDataSet *, int, QString &) -> TVexlDataSet * { return rowsOf({{"cod", TFieldType::Integer}}, 3); });
    // Stays -1 if the timer never reaches the window, which tells that case from a window with 0
    // rows.
    int rowsShown = -1;
    QTimer::singleShot(0, [&] {
        ASSERT_FALSE(FrmSQLOnGrid.isNull());
        rowsShown = FrmSQLOnGrid->Info()->RecordCount();
        FrmSQLOnGrid->close();
    });
    // Returns only once the timer has closed the window, so rowsShown is set by the next line.
    ShowDesignSQLResult(nullptr, 7);
    EXPECT_EQ(rowsShown, 3);
    EXPECT_TRUE(FrmSQLOnGrid.isNull());
    EXPECT_TRUE(shown.isEmpty());

    SetDesignSqlCursorHook(nullptr); // no document layer: no rows
    // No closing timer is queued this time: a window opened here would block the test, and only
    // the message is expected.
    ShowDesignSQLResult(nullptr, 7);
    EXPECT_EQ(captioned(), QStringList({"CustomSQL: Nu sunt date de afisat.."}));
    EXPECT_EQ(shown[0].type, mtInformation);
}

TEST_F(SqlOnGridTest, AQueryNeedsAConnection)
{
    // Takes away the connection that SetUp installed; the object itself stays owned by the
    // fixture.
    MainConnection = nullptr;
    EXPECT_FALSE(ShowSqlOnGrid(QStringLiteral("select 1"), QStringLiteral("SQL")));
    // Guards shown[0], which must not be read when nothing was recorded.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].type, mtError);
}

} // namespace
