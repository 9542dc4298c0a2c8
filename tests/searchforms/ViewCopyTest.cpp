// A view definition copied from another one keeps the designed columns: the copy's search form shows
// them, and they stay when the definition they were copied from is gone.
#include "SearchViewFixture.h"
#include "VexlDBColumn.h"
#include "VexlDBGrid.h"
#include "VexlDBSearchGrid.h"
#include "GridInstall.h"
#include "VexlSForm.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
class ViewCopyTest : public SearchViewTest {
protected:
    void SetUp() override
    {
        SearchViewTest::SetUp();
        ApplicationTag = 999; // a host without rights: the view lets everything
    }
    void TearDown() override
    {
        ApplicationTag = 0;
        SearchViewTest::TearDown();
    }
};
} // namespace

TEST_F(ViewCopyTest, ACopiedDefinitionShowsTheDesignedColumns)
{
    InstallGrid(); // the search forms as start-up registers them
    TVexlDBDataViewInfo *info = makeQueryView("DmDoc", "VwDoc", "SELECT * FROM DOC", "Documente");
    TableFileData rows;
    rows.fields = {{"COD", TableFieldType::LargeInt, 0}, {"DEN", TableFieldType::String, 20}, {"OBS", TableFieldType::String, 20}};
    rows.rows = {{qint64(1), QStringLiteral("unu"), QStringLiteral("-")}, {qint64(2), QStringLiteral("doi"), QStringLiteral("-")}};
    script->AddRows("DOC", rows, false);
    // The designed columns: the name, then the code; neither takes part in the filter row.
    TVexlDBGrid design;
    for (auto [field, width] : {std::pair{"DEN", 160}, std::pair{"COD", 40}}) {
        auto *c = new TVexlDBColumn(&design);
        c->SetFieldName(QLatin1String(field));
        c->SetWidth(width);
        c->IsFiltered = false;
        info->Columns()->Add(c);
    }

    auto *copy = new TVexlDBDataViewInfo(module);
    copy->setObjectName("VwDocCopie");
    copy->Assign(*info);
    ASSERT_EQ(copy->Columns()->Count(), 2);
    EXPECT_NE(copy->Columns()->Items(0), info->Columns()->Items(0)) << "the copy has columns of its own";
    delete info;

    // Opened as the program opens it: the companion makes the search form and shows it modally; a
    // timer reads the list and closes it.
    QWidget host;
    host.resize(900, 600);
    host.show();
    QPointer<TVexlDBSQLTable> shown(copy->GetView(1));
    ASSERT_TRUE(shown);
    TVexlDBDataViewProps *companion = DataViewPropsOf(shown);
    QStringList fields;
    bool seen = false, filtered = true;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto *form = qobject_cast<TVexlSForm *>(modal); form && !seen) {
            seen = true;
            for (int i = 0; i < form->Grid->ColumnCount(); ++i) {
                fields << form->Grid->Column(i)->FieldName();
            }
            filtered = form->Grid->ColumnCount() > 0 && form->Grid->Column(0)->IsFiltered;
        }
        modal->close();
    });
    closer.start(20);
    QChar key(13);
    companion->ShowSearch(key, &host, -1, -1, -1);
    closer.stop();
    ASSERT_TRUE(seen) << "no search form was shown";
    EXPECT_EQ(fields, (QStringList{"DEN", "COD"})) << "the designed columns, not one per field of the view";
    EXPECT_FALSE(filtered);
}
