// Data bindings of designed controls and the field-dictionary rules, against a small in-memory
// dictionary (fields at the positions the rules read) and value lists.
#include "DesignTestSupport.h"

#include "DataSources.h"
#include "DbUtils.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlDBDataConnection.h"
#include "VexlDBLookup.h"

namespace {

// Checks how stored design values turn into live bindings: source names into source objects, field
// names into used marks, decimals, fixed values and formats, and lookup fields into handlers.
// SetUp fills the dictionary, value list and invoice tables, then points the global hooks at them,
// so the rules under test read these tables instead of a database. The tests then pass names to
// the tool or to the free functions and compare the result with the rows that were added. The
// hooks are global and hold pointers into the fixture, so TearDown must clear them before its
// tables go.
class DesignToolBindings : public DesignFixture {
protected:
    void SetUp() override
    {
        DesignFixture::SetUp();
        // The dictionary: TABELA, NUMECAMP, then fields by position (8 text, the others integers).
        QVector<TFieldDef> defs = {{QStringLiteral("TABELA"), TFieldType::String, 40},
                                   {QStringLiteral("NUMECAMP"), TFieldType::String, 40}};
        // Positions matter here, not names: F2 to F22 follow the two named fields, so Fields(i) is
        // Fi and the last position addDict writes, 22, exists. Dropping or inserting a definition
        // would shift all the later ones.
        for (int i = 2; i <= 22; ++i)
            defs.append({QStringLiteral("F%1").arg(i), i == 8 ? TFieldType::String : TFieldType::Integer, 10});
        dict.FieldDefs = defs;
        dict.CreateDataSet();
        dict.IndexDefs.append({QStringLiteral("TBL_FLD"), QStringLiteral("TABELA;NUMECAMP"), false});
        dict.IndexDefs.append({QStringLiteral("Alt"), QStringLiteral("NUMECAMP"), false});
        // The tests start with this order current, so a rule that switches to another index to
        // find a table and field must put this one back. FixedValuesOfAField checks that.
        dict.SetIndexName(QStringLiteral("Alt"));
        //            field         shown decimals ro18 ro20 values
        addDict("FACTURI", "VALOARE", "N", 3, 0, 0, 0);
        addDict("FACTURI", "TOTAL", "N", 2, 0, 1, 0);
        addDict("FACTURI", "STARE", "T", 0, 0, 0, 1);  // translated values
        addDict("FACTURI", "TIP", "N", 0, 0, 0, 1);    // values shown as stored
        addDict("FACTURI", "BLOCAT", "N", 0, 1, 0, 0);
        lists.FieldDefs = {{QStringLiteral("TABELA"), TFieldType::String, 40},
                           {QStringLiteral("CAMP"), TFieldType::String, 40},
                           {QStringLiteral("Valoare"), TFieldType::String, 100}};
        lists.CreateDataSet();
        lists.SetIndexFieldNames(QStringLiteral("TABELA;CAMP"));
        // The middle entry is a setting mixed in among the values. FixedValuesOfAField expects it
        // to be missing from the resulting text, which keeps the other two lines.
        for (const char *v : {"1==Deschis", "READONLY=FALSE", "2==Inchis"})
            addValue("FACTURI", "STARE", v);
        for (const char *v : {"A", "B"})
            addValue("FACTURI", "TIP", v);
        // Both hooks return the address of a fixture member, so what a rule writes through them,
        // such as a used mark, can be read back by the test.
        GetFieldDictionary = [this](bool) { return &dict; };
        GetFieldValueLists = [this] { return &lists; };
        // The document's record: its work table names the master table.
        invoice.FieldDefs = {{QStringLiteral("ID"), TFieldType::Integer},  {QStringLiteral("COD"), TFieldType::Integer},
                             {QStringLiteral("VALOARE"), TFieldType::Float}, {QStringLiteral("TOTAL"), TFieldType::Integer},
                             {QStringLiteral("DATA"), TFieldType::Date},    {QStringLiteral("STARE"), TFieldType::String, 5}};
        invoice.CreateDataSet();
        source.setObjectName(QStringLiteral("DSFactura"));
        // The document's work table (VADUVIDUR.TMP_FACTURI) edits the master table FACTURI.
        source.SetNumeTablaMaster(QStringLiteral("FACTURI"));
        source.SetDataSet(&invoice);
        // Names are searched for in this list, so a source left out of it would not be found by
        // its stored name.
        form->DSDesignList << form->MainSource() << &source;
    }
    void TearDown() override
    {
        // Tests assign some of these hooks with lambdas that capture their own locals. Clearing
        // them here covers a test that leaves early on a failed assertion too, so the next one
        // starts without stale captures.
        GetFieldDictionary = nullptr;
        GetFieldValueLists = nullptr;
        GetDesignAccessModeHook = nullptr;
        GetDataConnectionByNumber = nullptr;
        DesignLookupClickHandler = nullptr;
        DesignLookupComebackHandler = nullptr;
        DesignFixture::TearDown();
    }
    // Writes one dictionary row by position. ro18 and ro20 are two separate read-only flags, and a
    // nonzero value in either makes SetUsedField answer true: BLOCAT has the first, TOTAL the
    // second.
    void addDict(const char *table, const char *field, const char *shown, int decimals, int ro18, int ro20, int values)
    {
        dict.Append();
        dict.Fields(0)->SetValue(QString::fromLatin1(table));
        dict.Fields(1)->SetValue(QString::fromLatin1(field));
        dict.Fields(8)->SetValue(QString::fromLatin1(shown));
        dict.Fields(10)->SetValue(decimals);
        dict.Fields(18)->SetValue(ro18);
        // The used mark starts at 0, so a 1 found later can come only from the code under test.
        dict.Fields(19)->SetValue(0);
        dict.Fields(20)->SetValue(ro20);
        dict.Fields(22)->SetValue(values);
        dict.Post();
    }
    // Values of one field share the same TABELA;CAMP key, and the expected texts list them in the
    // order they are added here.
    void addValue(const char *table, const char *field, const char *value)
    {
        lists.Append();
        lists.Fields(0)->SetValue(QString::fromLatin1(table));
        lists.Fields(1)->SetValue(QString::fromLatin1(field));
        lists.Fields(2)->SetValue(QString::fromLatin1(value));
        lists.Post();
    }
    // Searches by field name alone, so the names in the dictionary must stay unique across tables.
    // It also moves the dictionary's current record. A missing name is reported but does not stop
    // the test, and the mark returned then belongs to whatever record is current.
    int usedMark(const char *field)
    {
        EXPECT_TRUE(dict.Locate(QStringLiteral("NUMECAMP"), QString::fromLatin1(field)));
        return dict.Fields(19)->AsInteger();
    }
    TVexlMemTable dict, lists, invoice;
    // Declared after the tables, so it is destroyed before the invoice table it points to.
    TVexlDBDataSource source;
};

// A match ignores case and also rewrites the stored name in the source's own spelling: "dsfactura"
// finds the source and leaves "DSFactura" in the row. An unknown name gives null and leaves the
// row alone.
TEST_F(DesignToolBindings, StoredSourceNamesFindTheFormsSources)
{
    auto tool = collector(dest);
    struct Case {
        QString name;
        TVexlDataSource *expected;
        QString stored;
    } cases[] = {{"BaseDS", form->MainSource(), "BaseDS"}, {"baseds", form->MainSource(), "BaseDS"},
                 {"dsfactura", &source, "DSFactura"}, {"Nicaieri", nullptr, "ramane"}};
    for (const Case &k : cases) {
        dest.Append();
        // This marker text tells a field that was left untouched from one that was emptied or
        // rewritten.
        dest.Fields(dfDataSource)->SetValue(QStringLiteral("ramane"));
        EXPECT_EQ(tool->ExtDatasource(dfDataSource, k.name), k.expected) << k.name.toStdString();
        EXPECT_EQ(dest.Fields(dfDataSource)->AsString(), k.stored) << k.name.toStdString();
        // Dropping the appended row lets the next name start from a fresh one.
        dest.Cancel();
    }
}

// A standard name maps to a fixed connection number and is stored back in its standard spelling. A
// DCCUST_ name carries its number in the text, so DCCUST_105 asks for 105 and the stored field
// stays as it was. A suffix that is no number, or an empty name, gives null.
TEST_F(DesignToolBindings, LookupSourcesByStandardNameOrCustomNumber)
{
    std::map<int, std::unique_ptr<TVexlDBDataConnection>> made;
    // Connections are made on first request and kept by number, so asking twice gives the same
    // pointer and the test can compare identities.
    GetDataConnectionByNumber = [&made](int n) {
        auto &c = made[n];
        if (!c)
            c = std::make_unique<TVexlDBDataConnection>();
        return c.get();
    };
    auto tool = collector(dest);
    struct Case {
        QString name;
        int number; // 0: none
        QString stored;
    } cases[] = {{"dcpart", 2, "DcPart"}, {"DCPART", 2, "DcPart"}, {"DcSubunit", 15, "DcSubunit"},
                 {"DCCUST_105", 105, "ramane"}, {"DCCUST_ABC", 0, "ramane"}, {"", 0, "ramane"}};
    for (const Case &k : cases) {
        dest.Append();
        dest.Fields(dfLookupSource)->SetValue(QStringLiteral("ramane"));
        TVexlDBDataConnection *got = tool->LookupDatasource(dfLookupSource, k.name);
        // The map is read after the call. Had the tool asked for another number, the entry for
        // k.number would still be empty and the pointers would differ.
        EXPECT_EQ(got, k.number ? made[k.number].get() : nullptr) << k.name.toStdString();
        EXPECT_EQ(dest.Fields(dfLookupSource)->AsString(), k.stored) << k.name.toStdString();
        dest.Cancel();
    }
}

// SetUsedField does three things at once: it marks the dictionary row, returns whether the field
// is read-only, and leaves the number of decimals in ZECIMALE. For "valoare" that gives mark 1,
// false and 3.
TEST_F(DesignToolBindings, UsedFieldsAreMarkedAndTellReadOnlyAndDecimals)
{
    TDesignTool tool = maker();
    EXPECT_FALSE(tool.SetUsedField(&source, QStringLiteral("valoare")));
    EXPECT_EQ(tool.ZECIMALE, 3);
    EXPECT_EQ(usedMark("VALOARE"), 1);
    EXPECT_TRUE(tool.SetUsedField(&source, QStringLiteral("TOTAL")));   // field 20
    EXPECT_TRUE(tool.SetUsedField(&source, QStringLiteral("BLOCAT")));  // field 18
    EXPECT_FALSE(tool.SetUsedField(&source, QStringLiteral("ALTUL")));  // not in the dictionary
    // Without a source or a field name there is nothing to look up, and the answer is "not
    // read-only".
    EXPECT_FALSE(tool.SetUsedField(nullptr, QStringLiteral("TOTAL")));
    EXPECT_FALSE(tool.SetUsedField(&source, QString()));
    // STARE has not been touched yet, so the 1 expected after the grid call is the grid's doing.
    EXPECT_EQ(usedMark("STARE"), 0);
    // A grid marks every field it shows but the first two.
    tool.SetUsedGridFields(&source);
    EXPECT_EQ(usedMark("STARE"), 1);
    EXPECT_EQ(usedMark("TOTAL"), 1);
    // The answer comes from position 22 of the dictionary row, whatever the case of the name. An
    // empty name counts as having no fixed values.
    EXPECT_EQ(tool.GetFieldValPredef(QStringLiteral("tip")), 1);
    EXPECT_EQ(tool.GetFieldValPredef(QStringLiteral("VALOARE")), 0);
    EXPECT_EQ(tool.GetFieldValPredef(QString()), 0);
}

// ReadOnly has three outcomes: -1 when the field has no fixed values, 1 when the user may not type
// others, 0 when he may. TIP shows the access mode deciding: mode 2 gives 0, mode 0 gives 1.
// Values written as "1==Deschis" turn translation on.
TEST_F(DesignToolBindings, FixedValuesOfAField)
{
    struct Case {
        const char *field;
        int accessMode;
        QString text;
        bool translate;
        int readOnly;
    } cases[] = {
        {"STARE", 0, "1==Deschis\r\n2==Inchis", true, 1}, // translation forces read-only
        {"TIP", 2, "A\r\nB", false, 0},
        {"TIP", 0, "A\r\nB", false, 1},
        {"VALOARE", 0, "", false, -1}, // no values in the dictionary
        {"NIMIC", 0, "", false, -1},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.field);
        GetDesignAccessModeHook = [&k] { return k.accessMode; };
        const TFieldPredefinedValues v = GetFieldPredefinedValues(&source, QString::fromLatin1(k.field));
        EXPECT_EQ(v.Text, k.text);
        EXPECT_EQ(v.TranslateValue, k.translate);
        EXPECT_EQ(v.ReadOnly, k.readOnly);
        EXPECT_EQ(dict.IndexName(), QStringLiteral("Alt")); // the dictionary's order comes back
    }
    // Without a dictionary nothing is found and nothing fails.
    GetFieldDictionary = nullptr;
    const TFieldPredefinedValues none = GetFieldPredefinedValues(&source, QStringLiteral("STARE"));
    EXPECT_TRUE(none.Text.isEmpty());
    EXPECT_EQ(none.ReadOnly, -1);
    TDesignTool tool = maker();
    EXPECT_FALSE(tool.SetUsedField(&source, QStringLiteral("TOTAL")));
    EXPECT_EQ(tool.GetFieldValPredef(QStringLiteral("TIP")), 0);
}

// The field's type picks the rule. A float gets a thousands separator and one # per decimal, so 3
// gives "#,##0.###" and 0 drops the point. An integer ignores the decimals asked for, a date gets
// an edit mask instead of a format, and a string gets neither.
TEST_F(DesignToolBindings, DisplayFormatsByFieldType)
{
    TDesignTool tool = maker();
    struct Case {
        const char *field;
        int decimals;
        QString format, mask;
    } cases[] = {{"VALOARE", 3, "#,##0.###", ""}, {"VALOARE", 0, "#,##0", ""}, {"VALOARE", 2, "#,##0.##", ""},
                 {"TOTAL", 2, "###0", ""}, {"DATA", 0, "", "99.99.9999"}, {"STARE", 2, "", ""}};
    for (const Case &k : cases) {
        TVexlField *f = invoice.FieldByName(QString::fromLatin1(k.field));
        // VALOARE comes up three times, so both properties are emptied first and the format
        // checked is the one this pass set.
        f->DisplayFormat.clear();
        f->EditMask.clear();
        tool.SetDisplayFormat(&source, QString::fromLatin1(k.field), k.decimals);
        EXPECT_EQ(f->DisplayFormat, k.format) << k.field << " " << k.decimals;
        EXPECT_EQ(f->EditMask, k.mask) << k.field;
        // Despite its name, the call must empty the display format as well as the mask.
        tool.ClearEditMask(&source, QString::fromLatin1(k.field));
        EXPECT_TRUE(f->DisplayFormat.isEmpty() && f->EditMask.isEmpty()) << k.field;
    }
    tool.SetDisplayFormat(&source, QStringLiteral("LIPSA"), 2); // no such field: nothing happens
    tool.SetDisplayFormat(nullptr, QStringLiteral("VALOARE"), 2);
}

// A tag without a document kind gives an empty name, and so does the base tag 100 itself.
TEST_F(DesignToolBindings, DocumentKindsAndLookupDisplays)
{
    const std::pair<int, const char *> views[] = {{100, ""},         {101, "Intrari"}, {108, "Comanda"}, {111, ""},
                                                  {127, "Contract"}, {136, "mifix"},   {250, ""},        {300, ""},
                                                  {503, "Certif"},   {998, "Inventar"}, {999, ""}};
    for (const auto &[tag, view] : views)
        EXPECT_EQ(DocKindViewName(tag), QString::fromLatin1(view)) << tag;
    EXPECT_EQ(DocTemplateTagBase, 100);
    // Display fields are renamed one by one, but only when the lookup is on CODPART, in any case:
    // Localitate becomes IDSEDIU and Adresa becomes OBS. With codagenda the same Localitate comes
    // back unchanged.
    EXPECT_EQ(MapLookupDisplayFields(QStringLiteral("CodPart"), QStringLiteral("Denumire;Localitate;Adresa")),
              QStringLiteral("DENUMIRE;IDSEDIU;OBS"));
    EXPECT_EQ(MapLookupDisplayFields(QStringLiteral("codagenda"), QStringLiteral("Localitate")),
              QStringLiteral("Localitate"));
    EXPECT_EQ(MapLookupDisplayFields(QStringLiteral("CODPART"), QStringLiteral("DENSEDIU")), QStringLiteral("OBS"));
}

// Which handlers a lookup gets depends on its source's tag and on its field. The source tagged 150
// gives a click handler for COD. On the untagged one, CODPART gets both handlers, CODPERS the
// click alone and CODART none.
TEST_F(DesignToolBindings, DesignedLookupsGetTheHostsHandlers)
{
    QStringList calls;
    TVexlDBDataConnection templ, partners;
    SetWidgetTag(&templ, 150);
    ASSERT_EQ(WidgetTag(&templ), 150);
    struct Case {
        TVexlDBDataConnection *source;
        const char *field;
        bool click, comeback;
    } cases[] = {{&templ, "COD", true, false},     {&partners, "CodPart", true, true},
                 {&partners, "CODPERS", true, false}, {&partners, "CODART", false, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.field);
        TVexlDBLookup lookup(panel);
        lookup.SetLookupSource(k.source);
        lookup.SetLookupField(QString::fromLatin1(k.field));
        // Unassigned hooks give no handler.
        SetDesignLookupHandlers(&lookup);
        EXPECT_FALSE(lookup.OnClick);
        DesignLookupClickHandler = [&calls](QObject *) { calls << QStringLiteral("click"); };
        DesignLookupComebackHandler = [&calls](QObject *) { calls << QStringLiteral("comeback"); };
        // The second call on the same lookup shows that handlers are attached once the host has
        // assigned its hooks.
        SetDesignLookupHandlers(&lookup);
        EXPECT_EQ(bool(lookup.OnClick), k.click);
        EXPECT_EQ(bool(lookup.OnComeback), k.comeback);
        // The next pass checks the case without hooks first, so they must be empty again by then.
        DesignLookupClickHandler = nullptr;
        DesignLookupComebackHandler = nullptr;
    }
}

} // namespace
