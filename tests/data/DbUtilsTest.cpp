// Shared routines of grids and forms: pick lists, indexes, typed-text clean-up, data sources and
// state links, and the configuration upload's statements.
#include "ControlHelpers.h"
#include "DataSources.h"
#include "DbTestSupport.h"
#include "DbUtils.h"
#include "VexlDBMasterTable.h"
#include "VexlDBSQLTable.h"
#include "LocalSql.h"
#include "VexlDBStoredProc.h"

#include <QImage>
#include <QPainter>
#include <QPushButton>

namespace {
std::unique_ptr<TVexlMemTable> table(TFieldType type, const QVariant &value, int precision = 0, int scale = 0)
{
    auto t = std::make_unique<TVexlMemTable>();
    TFieldDef d{"V", type};
    d.precision = precision;
    d.scale = scale;
    t->FieldDefs = {d};
    t->Open();
    t->Append();
    t->Fields(0)->SetValue(value);
    t->Post();
    return t;
}
} // namespace

TEST(PickLists, TextsCodesAndFields)
{
    EXPECT_EQ(PickListText("1==Da"), "Da");
    EXPECT_EQ(PickListText("Da"), "Da");
    EXPECT_EQ(PickListCode("1==Da"), "1");
    const QStringList yn{"1==Da", "2==Nu", "!=Necunoscut"};
    EXPECT_EQ(IndexOfPickListCode("2", yn), 1);
    EXPECT_EQ(IndexOfPickListText(" Nu ", yn), 1);
    EXPECT_EQ(IndexOfPickListText("Nimic", yn), -1);
    QStringList parts;
    SplitText("a==", "==", parts);
    EXPECT_EQ(parts, QStringList({"a"}));

    QString text;
    auto five = table(TFieldType::Integer, 5);
    FieldToPickListText(five->Fields(0), text, yn);
    EXPECT_EQ(text, "Necunoscut");
    auto two = table(TFieldType::Integer, 2);
    EXPECT_EQ(FieldToPickListText(two->Fields(0), text, yn), 1);
    EXPECT_EQ(text, "Nu");
    auto nul = table(TFieldType::Integer, QVariant());
    FieldToPickListText(nul->Fields(0), text, yn);
    EXPECT_EQ(text, " ");
    FieldToPickListText(nullptr, text, yn);
    EXPECT_EQ(text, "?!");

    two->Edit();
    PickListTextToField(two->Fields(0), "Da", 0, yn);
    EXPECT_EQ(two->Fields(0)->AsInteger(), 1);
    auto s = table(TFieldType::String, "x");
    s->Edit();
    PickListTextToField(s->Fields(0), "Nu", "zz", yn);
    EXPECT_EQ(s->Fields(0)->AsString(), "2");
    PickListTextToField(s->Fields(0), "Altceva", "zz", yn);
    EXPECT_EQ(s->Fields(0)->AsString(), "zz");
}

TEST(DataSetRoutines, IndexesSortAndTypedText)
{
    FormatSettings = TFormatSettings();
    TVexlMemTable t;
    t.FieldDefs = {{"Cod", TFieldType::Integer}, {"Suma", TFieldType::Decimal, 0, 6, 2}, {"Cand", TFieldType::Date},
                   {"Cant", TFieldType::Float}};
    t.Open();
    for (int i : {3, 1, 2}) {
        t.Append();
        t.Fields(0)->SetValue(i);
        t.Post();
    }
    EXPECT_TRUE(EnsureFieldIndex(&t, "Cod", true, false));
    EXPECT_TRUE(EnsureFieldIndex(&t, "cod", true, false));
    EXPECT_EQ(t.IndexDefs.size(), 1);
    EXPECT_FALSE(EnsureFieldIndex(&t, "Nimic", true, false));
    SortDataSetByField(&t, "Cod", true);
    EXPECT_EQ(t.IndexName(), "Cod__IdxD");
    EXPECT_EQ(t.RecNo(), 1);
    EXPECT_EQ(t.Fields(0)->AsInteger(), 3);
    FindNearestText(&t, "2");
    EXPECT_EQ(t.Fields(0)->AsInteger(), 2);

    QString text = "1.234,50";
    NormalizeFieldEditText(t.Fields(3), text);
    EXPECT_EQ(text, "1234,50");
    text = "1.234,5";
    NormalizeFieldEditText(t.Fields(1), text);
    EXPECT_EQ(text, "1234,5");
    text = "12.345,6";
    EXPECT_THROW(NormalizeFieldEditText(t.Fields(1), text), VexlException);
    EXPECT_EQ(text, "");
    t.Fields(2)->EditMask = "99/99/9999;1;_";
    text = "  /  /    ";
    NormalizeFieldEditText(t.Fields(2), text);
    EXPECT_EQ(text, "");

    ReopenKeepRecNo(&t); // a memory table opens empty again
    EXPECT_EQ(t.RecordCount(), 0);
}

TEST(DataSourcesAndLinks, RecordChangesMasterNameAndStateLinks)
{
    TVexlMemTable t;
    t.FieldDefs = {{"Cod", TFieldType::Integer}};
    TVexlDBDataSource src;
    int changes = 0;
    src.OnRecordChanged = [&](TVexlDBDataSource *) { ++changes; };
    src.SetDataSet(&t);
    t.Open();
    t.Append();
    t.Fields(0)->SetValue(1);
    t.Post();
    EXPECT_GE(changes, 2);
    EXPECT_EQ(src.GetNumeTablaMaster(), "") << "a memory table has no work table";
    // The master table is the one the work table (TMP_) of a server table stands for.
    TVexlDBMasterTable work;
    work.SetTableName(QStringLiteral("FIRMA1.TMP_FACTURI"));
    TVexlDBDataSource workSource;
    workSource.SetDataSet(&work);
    EXPECT_EQ(workSource.GetNumeTablaMaster(), "FACTURI");
    TVexlDBMasterTable plain;
    plain.SetTableName(QStringLiteral("FACTURI"));
    TVexlDBNotPersistentDataSource other;
    other.SetDataSet(&plain);
    EXPECT_EQ(other.GetNumeTablaMaster(), "");
    EXPECT_FALSE(other.Persistent());

    QPushButton save, edit;
    TVexlDBButtonStateDataLink saveLink(&save), editLink(&edit, true);
    saveLink.SetDataSource(&src);
    editLink.SetDataSource(&src);
    EXPECT_FALSE(save.isEnabled());
    EXPECT_TRUE(edit.isEnabled());
    bool gridEditing = true;
    QWidget grid;
    TVexlDBGridStateDataLink gridLink(&grid, [&](bool e) { gridEditing = e; });
    gridLink.SetDataSource(&src);
    EXPECT_FALSE(gridEditing);
    t.Edit();
    EXPECT_TRUE(save.isEnabled());
    EXPECT_FALSE(edit.isEnabled());
    EXPECT_TRUE(gridEditing);
    t.Post();
    EXPECT_FALSE(save.isEnabled());
    EXPECT_FALSE(gridEditing);
    src.SetDataSet(nullptr);
    EXPECT_FALSE(save.isEnabled());
}

TEST(CellPainting, MaskedTextAndTheSharedBitmap)
{
    EXPECT_FALSE(CellBitmapExists());
    AcquireCellBitmap();
    AcquireCellBitmap();
    ReleaseCellBitmap();
    EXPECT_TRUE(CellBitmapExists());
    QImage a(120, 20, QImage::Format_ARGB32), b(120, 20, QImage::Format_ARGB32);
    for (QImage *img : {&a, &b}) {
        QPainter p(img);
        p.setBrush(Qt::white);
        p.setPen(Qt::black);
        DrawCellText(p, QRect(0, 0, 120, 20), 2, 2, img == &a ? "parola" : "******", Qt::AlignLeft, img == &a);
    }
    EXPECT_EQ(a, b); // the masked text paints as stars
    ReleaseCellBitmap();
    EXPECT_FALSE(CellBitmapExists());
}

class ConfigUploadTest : public RecordingTest {};

TEST_F(ConfigUploadTest, StoresTheFileAndTellsTheServer)
{
    auto c = connect();
    TProcDescription seq;
    seq.QualifiedName = "VADUVIDUR.PKG_LIST_UTILS_GET_SEQ_NEXTVAL";
    seq.Params.Add("RESULT", {}, TParamType::ptResult);
    seq.Params.Add("P_SCHEMA");
    seq.Params.Add("P_SEQ");
    script->AddProc(seq);
    TProcDescription user;
    user.QualifiedName = "VADUVIDUR.PKG_USERFIRME_SET_CFG_USER";
    user.Params.Add("P_USER");
    user.Params.Add("P_COD");
    script->AddProc(user);
    script->AddOutValues("GET_SEQ_NEXTVAL", {{"RESULT", 41.0}});
    TableFileData empty;
    empty.fields = {{"codcfg", TableFieldType::LargeInt, 0}, {"modul", TableFieldType::Integer, 0},
                    {"tip", TableFieldType::Integer, 0},     {"fname", TableFieldType::String, 0},
                    {"doc", TableFieldType::Blob, 0}};
    script->AddRows("VXLCFG", empty);
    QFile f(ConfigFolder + "grid.lay");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("layout");
    f.close();
    CurrentUserCode = 12;
    StoreConfigFileOnServer("grid.lay", 0, 3, c.get());
    CurrentUserCode = 0;
    const QVector<TRecordedCall> calls = script->Calls();
    QStringList seen;
    for (const TRecordedCall &call : calls)
        if (call.Kind != "describe")
            seen << call.Kind + ": " + call.Sql;
    EXPECT_EQ(seen, QStringList({"call: VADUVIDUR.PKG_LIST_UTILS_GET_SEQ_NEXTVAL",
                                 "open: SELECT * FROM VADUVIDUR.VXLCFG WHERE CodCfg = $1", "direct: BEGIN",
                                 "execute: INSERT INTO VADUVIDUR.VXLCFG (\"codcfg\", \"modul\", \"tip\", \"fname\", \"doc\") VALUES ($1, $2, $3, $4, $5)",
                                 "direct: COMMIT", "call: VADUVIDUR.PKG_USERFIRME_SET_CFG_USER"}));
    EXPECT_EQ(calls[4].Params[4].second.toByteArray(), QByteArray("layout"));
    EXPECT_EQ(calls.last().Params[0].second.toInt(), 12);
    EXPECT_EQ(calls.last().Params[1].second.toLongLong(), 41);

    // A missing file sends nothing.
    script->ClearCalls();
    StoreConfigFileOnServer("nimic.lay", 0, 3, c.get());
    EXPECT_TRUE(script->Calls().isEmpty());
}

TEST(LocalSql, QueriesRegisteredRowsWithSqlite)
{
    TVexlMemTable lines;
    lines.FieldDefs = {{"Cod", TFieldType::Integer}, {"Pret", TFieldType::Float}, {"Den", TFieldType::String, 20}, {"Zi", TFieldType::Date}};
    lines.Open();
    const struct { int cod; QVariant pret; const char *den; } rows[] = {{1, 2.5, "a"}, {2, QVariant(), "b"}, {3, 4.0, "c"}};
    for (const auto &r : rows) {
        lines.Append();
        lines.Fields(0)->SetValue(r.cod);
        lines.Fields(1)->SetValue(r.pret);
        lines.Fields(2)->SetValue(r.den);
        lines.Fields(3)->SetValue(QDate(2026, 1, r.cod));
        lines.Post();
    }
    TLocalSQLMod mod;
    mod.AddCursor(&lines, "LINII");
    mod.RunSql("select sum(coalesce(Pret, 10)) as total, max(Zi) as ultima from LINII", false);
    EXPECT_DOUBLE_EQ(mod.Query.FieldByName("total")->AsFloat(), 16.5);
    mod.RunSql("select Cod, Zi from LINII where Den > 'a' order by Cod", false);
    EXPECT_EQ(mod.Query.RecordCount(), 2);
    EXPECT_EQ(mod.Query.FieldByName("Zi")->AsDate(), QDate(2026, 1, 2));

    lines.SetRecNo(3);
    mod.CloneCursor(&lines, "CURENT");
    mod.RunSql("select Den from CURENT", false);
    EXPECT_EQ(mod.Query.RecordCount(), 1);
    EXPECT_EQ(mod.Query.FieldByName("Den")->AsString(), "c");
    // The later of two tables of one name is the one queried.
    mod.CloneCursor(&lines, "LINII");
    mod.RunSql("select count(*) as n from LINII", false);
    EXPECT_EQ(mod.Query.FieldByName("n")->AsInteger(), 1);
    EXPECT_THROW(mod.RunSql("select nimic from NICIUNA", false), VexlException);
    mod.ClearCursors();
    EXPECT_EQ(mod.CursorCount(), 0);
}

#include "VexlDBModule.h"

namespace {
TVexlDBModule *sharedModule = nullptr;
}

TEST(DataModule, SharedByUseAndVariablesPerConnection)
{
    TVexlDBModule *a = TVexlDBModule::AllocModule(sharedModule);
    TVexlDBModule *b = TVexlDBModule::AllocModule(sharedModule);
    EXPECT_EQ(a, b);
    EXPECT_EQ(sharedModule->UseCount(), 2);
    TVexlSQLConnection one, two;
    one.setObjectName("VexlConn_1");
    two.setObjectName("VexlConn_2");
    auto *q = new TVexlDBSQLTable(sharedModule);
    sharedModule->SetSQLConnection(&one);
    EXPECT_EQ(q->Connection(), &one);
    sharedModule->SetIntVar("CodDoc", 5);
    sharedModule->SetSQLConnection(&two);
    EXPECT_EQ(sharedModule->GetIntVar("CodDoc"), 0);
    sharedModule->SetIntVar("CodDoc", 6);
    sharedModule->SetSQLConnection(&one);
    EXPECT_EQ(sharedModule->GetIntVar("CodDoc"), 5);
    EXPECT_EQ(sharedModule->MasterTable(), nullptr);
    TVexlDBModule::ReleaseModule(sharedModule);
    EXPECT_NE(sharedModule, nullptr);
    TVexlDBModule::ReleaseModule(sharedModule);
    EXPECT_EQ(sharedModule, nullptr);
}
