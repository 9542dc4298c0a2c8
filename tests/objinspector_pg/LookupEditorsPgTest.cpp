// The lookup editors of the inspector over a user document on a throwaway database, clicked in the
// surface's own modal loop: the document type is found in the host's dictionary by its number, and the
// list of the document's fields, named in lower case by the server, preselects the current field.
// A missing server fails.
#include "InspectorWindowSupport.h"
#include "ObjInspectorSupport.h"

#include "DbUtils.h"
#include "TestServer.h"
#include "VexlDBDataConnection.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlDBLookup.h"
#include "VexlSqlConnection.h"

namespace {

const char *const kSchema = R"(
CREATE SCHEMA vaduvidur;
CREATE TABLE vaduvidur.maketeproprii (iddocument integer PRIMARY KEY, codfirma integer, caption varchar(60),
  c3 integer, c4 integer, c5 integer, c6 integer, c7 integer, tabela varchar(200));
CREATE SCHEMA vxinsp;
CREATE TABLE vxinsp.facturi (cod integer, den varchar(40), valoare numeric(12,2));
CREATE TABLE vxinsp.tmp_machete (codmacheta integer, numeext varchar(60));
INSERT INTO vaduvidur.maketeproprii (iddocument, codfirma, caption, tabela) VALUES
  (1002, 1, 'Facturi', 'VXINSP.Facturi'), (1003, 2, 'Alta firma', 'VXINSP.Facturi');
)";

class LookupEditorsPgTest : public ObjInspectorFixture {
protected:
    void SetUp() override
    {
        ObjInspectorFixture::SetUp();
        PostgresMode = true;
        ASSERT_TRUE(TestServerIsSet());
        db = std::make_unique<TestDatabase>(QStringLiteral("vxinsplookup"));
        server = db->connect();
        server->ExecuteDirect(QString::fromLatin1(kSchema), true);
        // The owner's schema is on the search path.
        server->ExecuteDirect(QStringLiteral("SET search_path TO vxinsp, public"), true);
        server->Admin = QStringLiteral("vxinsp");
        server->VS.g_FirmaCurenta = 1;
        server->VS.g_DenFirmaPresc = QStringLiteral("ALFA");
        MainConnection = server.get();
        // The host's document types: keyed by the type number, under a name of the host's own.
        types.FieldDefs = {{QStringLiteral("IDTIP"), TFieldType::Integer},
                           {QStringLiteral("DENUMIRE"), TFieldType::String, 40},
                           {QStringLiteral("TBLMASTER"), TFieldType::String, 40}};
        types.CreateDataSet();
        for (const auto &[id, table] : {std::pair{1001, "Avize"}, std::pair{1002, "Facturi"}}) {
            types.Append();
            types.Fields(0)->SetValue(id);
            types.Fields(1)->SetValue(QString::fromLatin1(table));
            types.Fields(2)->SetValue(QString::fromLatin1(table));
            types.Post();
        }
        GetDocTypeDictionary = [this](bool) -> TVexlDataSet * { return &types; };
        document.setObjectName(QStringLiteral("DCCUST_1002"));
        GetDataConnectionByNumber = [this](int n) -> TVexlDBDataConnection * { return n == 1002 ? &document : nullptr; };
    }
    void TearDown() override
    {
        GetDocTypeDictionary = nullptr;
        GetDataConnectionByNumber = nullptr;
        ObjInspectorFixture::TearDown();
        server.reset();
        db.reset();
    }
    static void clickValue(TFrmObjInspector &i, const char *row)
    {
        QTreeWidgetItem *item = i.ObjectInspector->Row(QLatin1String(row));
        ASSERT_NE(item, nullptr) << row;
        const QRect cell = i.ObjectInspector->ValueCellRect(item);
        clickThroughWindow(i.ObjectInspector->viewport(), QPoint(cell.left() + 4, cell.center().y()));
    }
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TVexlSQLConnection> server;
    TVexlMemTable types;
    TVexlDBDataConnection document;
};

TEST_F(LookupEditorsPgTest, AUserDocumentFillsTheLookupFieldAndItsListPreselectsTheCurrentField)
{
    auto f = liveForm();
    f->data.Append();
    designModally(f.get(), [&](TDesignForm &s, TFrmObjInspector &i) {
        QPushButton *lookupKind = nullptr;
        for (QPushButton *b : i.Palette)
            if (b->text() == QLatin1String("LookupButton"))
                lookupKind = b;
        ASSERT_NE(lookupKind, nullptr);
        clickThroughWindow(lookupKind);
        clickThroughWindow(&s, QPoint(520, 330));
        auto *lookup = qobject_cast<TVexlDBLookup *>(s.Current());
        ASSERT_NE(lookup, nullptr);

        // The firm's own document is offered; chosen, its type's master table names the lookup field.
        listAnswer = [](const QString &, const QStringList &items) { return int(items.indexOf(QStringLiteral("Facturi"))); };
        clickValue(i, "LookupSource");
        ASSERT_FALSE(lists.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(lists.last().caption, QStringLiteral("DC"));
        EXPECT_FALSE(lists.last().items.contains(QStringLiteral("Alta firma")));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(i.ObjectInspector->Value(QStringLiteral("LookupSource")).toString(), QStringLiteral("DCCUST_1002"));
        EXPECT_EQ(i.ObjectInspector->Value(QStringLiteral("LookupField")).toString(), QStringLiteral("CodFacturi"));
        EXPECT_EQ(lookup->GetLookupSource(), &document);

        // The document's fields, as the server names them; the one chosen is preselected next time,
        // whatever the case it is shown in.
        lists.clear();
        listAnswer = [](const QString &, const QStringList &items) { return int(items.indexOf(QStringLiteral("den"))); };
        clickValue(i, "LookupField");
        ASSERT_EQ(lists.size(), 1);
        EXPECT_EQ(lists[0].caption, QStringLiteral("Fields"));
        EXPECT_EQ(lists[0].items, (QStringList{"cod", "den", "valoare"}));
        EXPECT_EQ(lookup->GetLookupField().toUpper(), QStringLiteral("DEN"));
        for (const QString &shown : {QStringLiteral("den"), QStringLiteral("DEN")}) {
            SCOPED_TRACE(shown.toStdString());
            if (shown == QLatin1String("DEN")) {
                // Shown again from the lookup itself, which keeps its field in upper case.
                clickThroughWindow(&s, QPoint(600, 300));
                clickThroughWindow(lookup, QPoint(5, 5));
                ASSERT_EQ(s.Current(), lookup);
            }
            ASSERT_EQ(i.ObjectInspector->Value(QStringLiteral("LookupField")).toString(), shown);
            lists.clear();
            listAnswer = nullptr;
            clickValue(i, "LookupField");
            ASSERT_EQ(lists.size(), 1);
            EXPECT_EQ(lists[0].preselected, 1);
        }
    });
}

} // namespace
