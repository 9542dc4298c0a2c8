// The rights checks answered from the loaded table, and the loading itself through the recording driver.
#include "../data/DbTestSupport.h"
#include "TextModules.h"
#include "UserRights.h"
#include "UserRightsLoader.h"

#include <QLabel>
#include <QRegularExpression>

#include <climits>
#include <memory>

namespace {

// Builds the table a loader hands to FillRightsTable. Each row is a positional list, so its values
// must follow the field order set here: function code, access value, option text, function name.
TableFileData rightsRows(const QVector<QVariantList> &rows)
{
    TableFileData t;
    t.fields = {{QStringLiteral("codexternfunctie"), TableFieldType::String, 30},
                {QStringLiteral("acces"), TableFieldType::Integer, 0},
                {QStringLiteral("prot"), TableFieldType::String, 60},
                {QStringLiteral("denfunctie"), TableFieldType::String, 60}};
    t.rows = rows;
    return t;
}

// One row per access value worth telling apart.
TableFileData sampleRights()
{
    // A2 has an empty option text, for the label test. AN has a null access value, which must read
    // as 0 and therefore refuse.
    return rightsRows({{QStringLiteral("A0"), 0, QStringLiteral("Zero"), QStringLiteral("Functia zero")},
                       {QStringLiteral("A1"), 1, QStringLiteral("Unu"), QStringLiteral("Functia unu")},
                       {QStringLiteral("A2"), 2, QString(), QStringLiteral("Functia doi")},
                       {QStringLiteral("A3"), 3, QStringLiteral("Trei"), QStringLiteral("Functia trei")},
                       {QStringLiteral("AN"), QVariant(), QStringLiteral("Nul"), QStringLiteral("Functia nula")}});
}

// Every test starts with user 17, no rights table and a counting loader. The first check that
// needs the table calls that loader, so the tests can tell from the loads counter whether a lookup
// happened at all. The table, loader, hook and labels are globals, which is why both SetUp and
// TearDown put them back.
class UserRightsTest : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        CreateTextModules();
        GuiApplication = true; // the access-denied message reaches the recording handler
        // Checks load only when there is no table, so one left by an earlier test would answer
        // with its own rows and keep the counter at 0.
        FreeUserRights();
        // Has to be nonzero: with code 0 every check is granted and the loader is not reached.
        CurrentUserCode = 17;
        loads = 0;
        // The lambda reads the member when it is called, not now, so a test may assign other rows
        // and the next load picks them up.
        SetUserRightsLoader([this](int code) {
            ++loads;
            loadedFor = code;
            FillRightsTable(rows);
        });
    }
    void TearDown() override
    {
        FreeUserRights();
        // The loader holds a pointer to this fixture, which is destroyed after the test, so it
        // must not stay in the global.
        SetUserRightsLoader(nullptr);
        SetRightsTraceHook(nullptr);
        RightsModuleLabel = nullptr;
        RightsOptionLabel = nullptr;
        CurrentUserCode = 0;
        GuiApplication = false;
        RecordingTest::TearDown();
    }

    TableFileData rows = sampleRights();
    int loads = 0;
    int loadedFor = 0;
};

TEST_F(UserRightsTest, NoUserGrantsEveryCodeWithoutLoading)
{
    CurrentUserCode = 0;
    for (const QString &code : {QStringLiteral("A0"), QStringLiteral("A2"), QStringLiteral("NOSUCH"), QString()}) {
        EXPECT_FALSE(RightDenied(code, QStringLiteral("VX"))) << code.toStdString();
        EXPECT_TRUE(RightGranted(code, QStringLiteral("VX"))) << code.toStdString();
    }
    // INT_MAX is odd, so even a caller that tests bit 0 of the raw value sees a granted right.
    EXPECT_EQ(GetAccessRight(QStringLiteral("A0"), true, QStringLiteral("VX")), INT_MAX);
    EXPECT_EQ(loads, 0);
    EXPECT_EQ(UserRightsTable, nullptr);
    EXPECT_TRUE(shown.isEmpty());
}

// A nonzero value alone does not grant: 2 is binary 10 and is refused, 3 is binary 11 and is
// granted. Surrounding blanks, tabs and line ends are dropped before the lookup, so " A1\t\n"
// finds A1, while "a1" finds nothing.
TEST_F(UserRightsTest, BitZeroOfTheAccessValueDecides)
{
    const struct {
        const char *code;
        int access;
        bool granted;
    } cases[] = {
        {"A0", 0, false},       {"A1", 1, true},       {"A2", 2, false},
        {"A3", 3, true},        {"AN", 0, false},      {"NOSUCH", 0, false},
        {" A1\t\n", 1, true},   {"  A2 ", 2, false},   {"a1", 0, false}, // the index matches case exactly
        {"   ", 0, false},
    };
    for (const auto &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        SCOPED_TRACE(c.code);
        // A null access value and a code without a row both come back as 0, so callers cannot tell
        // them apart here.
        EXPECT_EQ(GetAccessRight(code, false, QStringLiteral("VX")), c.access);
        EXPECT_EQ(RightGranted(code, QStringLiteral("VX")), c.granted);
        // Counted after the RightGranted call, so that the difference below is what RightDenied
        // alone shows: one message on refusal, none on a grant.
        const int before = shown.size();
        EXPECT_EQ(RightDenied(code, QStringLiteral("VX")), !c.granted);
        // Asserted rather than expected because last() needs a list that is not empty.
        ASSERT_EQ(shown.size(), before + (c.granted ? 0 : 1));
        if (!c.granted) {
            EXPECT_EQ(shown.last().text, QStringLiteral("ACCES INTERZIS !#________________________##Nu ai dreptul la aceasta optiune."));
            EXPECT_EQ(shown.last().caption, QStringLiteral("Sistem de securitate"));
            EXPECT_EQ(shown.last().type, mtInformation);
        }
    }
    // Ten cases with three checks each share a single load; codes that are not found must not
    // cause another one.
    EXPECT_EQ(loads, 1) << "loaded once, kept for the rest of the run";
    EXPECT_EQ(loadedFor, 17);
}

// An empty code is granted even with a user set, whereas a code of three blanks is refused in the
// cases above. The two are not interchangeable.
TEST_F(UserRightsTest, EmptyCodeIsAnsweredWithoutLookup)
{
    EXPECT_FALSE(RightDenied(QString(), QStringLiteral("VX")));
    EXPECT_TRUE(RightGranted(QString(), QStringLiteral("VX")));
    EXPECT_EQ(loads, 0);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(UserRightsTest, DenialsAreTracedWithFunctionNameAndModule)
{
    QStringList traced;
    // The hook gets the line in two parts, and the bar marks where they meet. It refers to a local
    // list, so it must not be called after this test ends.
    SetRightsTraceHook([&](const QString &head, const QString &text) { traced << head + QLatin1Char('|') + text; });
    EXPECT_FALSE(RightGranted(QStringLiteral("A2"), QStringLiteral("DWH")));
    EXPECT_TRUE(RightDenied(QStringLiteral(" A0 "), QStringLiteral("DWH")));
    EXPECT_FALSE(RightGranted(QStringLiteral("NOSUCH"), QStringLiteral("@")));
    // For the same DWH, RightGranted traces the module as passed and RightDenied traces its longer
    // text. An unknown code leaves the function name empty but is still traced.
    EXPECT_EQ(traced, (QStringList{QStringLiteral("Denied:Functia doi| (DWH)"),
                                   QStringLiteral("Denied:Functia zero| (VXLBuilder(BLD))"),
                                   QStringLiteral("Denied:| (@)")}));
    EXPECT_EQ(FunctionName(QStringLiteral("A3")), QStringLiteral("Functia trei"));
    EXPECT_EQ(FunctionName(QStringLiteral("NOSUCH")), QString());

    // Without a hook the line reaches the ordinary trace.
    SetRightsTraceHook(nullptr);
    // Emptied so that a match can only come from the next call. Without a hook the two parts are
    // joined: "Denied:Functia doi" and " (VX)".
    trace.lines.clear();
    RightGranted(QStringLiteral("A2"), QStringLiteral("VX"));
    EXPECT_TRUE(trace.lines.contains(QStringLiteral("Denied:Functia doi (VX)"))) << trace.all().toStdString();
}

// The cases run on the same two labels and build on each other, so their order matters. "Optiune
// Trei" is written by the third case and must survive the fourth and fifth; "ST" from the fourth
// must survive the fifth.
TEST_F(UserRightsTest, StatusLabelsFollowModuleAndOption)
{
    QLabel module, option;
    RightsModuleLabel = &module;
    RightsOptionLabel = &option;
    const struct {
        const char *code, *module;
        const char *moduleText, *optionText;
    } cases[] = {
        {"A1", "VX", "VX", "Optiune Unu"},
        {"A2", "DWH", "VXLBuilder(BLD)", ""},     // an empty option text stays empty
        {"A3", "?", "", "Optiune Trei"},
        {"NOSUCH", "ST", "ST", "Optiune Trei"},   // no row: the option label keeps its text
        {"A1", "@", "ST", "Optiune Trei"},        // "@" leaves both labels alone
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.code) + "/" + c.module);
        RightGranted(QString::fromLatin1(c.code), QString::fromLatin1(c.module));
        EXPECT_EQ(module.text(), QString::fromLatin1(c.moduleText));
        EXPECT_EQ(option.text(), QString::fromLatin1(c.optionText));
    }
    // The false flag holds back only the option label: the module label changes to MD, but
    // "Optiune Unu" is not written.
    GetAccessRight(QStringLiteral("A1"), false, QStringLiteral("MD"));
    EXPECT_EQ(module.text(), QStringLiteral("MD"));
    EXPECT_EQ(option.text(), QStringLiteral("Optiune Trei")) << "labels are updated only when asked";
}

// Nothing resets the two globals between the deletion and the check, so they must notice the
// deletion themselves. A plain pointer would be written through after the label is gone.
TEST_F(UserRightsTest, AFreedLabelIsNoLongerWritten)
{
    auto label = std::make_unique<QLabel>();
    RightsModuleLabel = label.get();
    RightsOptionLabel = label.get();
    label.reset();
    EXPECT_TRUE(RightGranted(QStringLiteral("A1"), QStringLiteral("VX")));
}

TEST_F(UserRightsTest, AFailedLoadRaisesAndIsTriedAgain)
{
    bool fail = true;
    SetUserRightsLoader([&](int) {
        ++loads;
        // The flag is captured by reference, so the same loader fails on the first check and
        // succeeds on the second.
        if (fail)
            throw TDriverError(QStringLiteral("relation \"grupfunctie\" does not exist"), QStringLiteral("42P01"));
        FillRightsTable(rows);
    });
    try {
        RightGranted(QStringLiteral("A1"), QStringLiteral("VX"));
        FAIL() << "the failure must reach the caller";
    } catch (const TDriverError &e) {
        EXPECT_EQ(e.SqlState, QStringLiteral("42P01"));
    }
    // A table left here would stop the next check from loading again, and each code would be
    // refused for lack of a row.
    EXPECT_EQ(UserRightsTable, nullptr) << "no empty table that would refuse everything";
    fail = false;
    EXPECT_TRUE(RightGranted(QStringLiteral("A1"), QStringLiteral("VX")));
    EXPECT_EQ(loads, 2);
}

TEST_F(UserRightsTest, LoadingWithoutLoaderOrFunctionCodeFieldRaises)
{
    SetUserRightsLoader(nullptr);
    EXPECT_THROW(RightGranted(QStringLiteral("A1"), QStringLiteral("VX")), VexlException);
    EXPECT_EQ(UserRightsTable, nullptr);

    SetUserRightsLoader([](int) {
        TableFileData t = sampleRights();
        // Takes away the column that codes are looked up by. The load must raise and leave no
        // table behind, just as with no loader set.
        t.fields[0].name = QStringLiteral("cod");
        FillRightsTable(t);
    });
    EXPECT_THROW(RightDenied(QStringLiteral("A1"), QStringLiteral("VX")), VexlException);
    EXPECT_EQ(UserRightsTable, nullptr);
}

// Unlike the checks, LoadUserRights loads even when a table already exists, and for the code it is
// given: the loader sees 18 while CurrentUserCode is still 17.
TEST_F(UserRightsTest, EveryLoadReplacesThePreviousTable)
{
    LoadUserRights(17);
    ASSERT_NE(UserRightsTable, nullptr);
    EXPECT_EQ(UserRightsTable->RecordCount(), 5);
    EXPECT_EQ(UserRightsTable->FieldNames(), (QStringList{QStringLiteral("codexternfunctie"), QStringLiteral("acces"),
                                                          QStringLiteral("prot"), QStringLiteral("denfunctie")}));
    // Both rows of the repeated code are kept, hence the count of 2. The first has access 3 and
    // grants, the second has 0 and would refuse.
    rows = rightsRows({{QStringLiteral("A2"), 3, QString(), QStringLiteral("Doi")},
                       {QStringLiteral("A2"), 0, QString(), QStringLiteral("Repetat")}});
    LoadUserRights(18);
    EXPECT_EQ(loadedFor, 18);
    EXPECT_EQ(UserRightsTable->RecordCount(), 2);
    EXPECT_TRUE(RightGranted(QStringLiteral("A2"), QStringLiteral("VX"))) << "the first row of a code wins";
    EXPECT_FALSE(RightGranted(QStringLiteral("A1"), QStringLiteral("VX")));
    FreeUserRights();
    EXPECT_EQ(UserRightsTable, nullptr);
    // Freeing when there is no table must be harmless, since SetUp and TearDown do it too.
    FreeUserRights();
}

TEST(IntToShortStrTest, DecimalTextOfAnyInteger)
{
    const struct {
        int value;
        const char *text;
    } cases[] = {{0, "0"}, {17, "17"}, {-5, "-5"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
    for (const auto &c : cases) {
        // Starts with other text to show that the result replaces it and is not appended.
        QString dest = QStringLiteral("old");
        IntToShortStr(c.value, dest);
        EXPECT_EQ(dest, QString::fromLatin1(c.text));
        // The longest result is "-2147483648": ten digits and a sign.
        EXPECT_LE(dest.size(), 11);
        EXPECT_EQ(IntToShortStr(c.value), dest);
    }
}

// ---- the server side

class UserRightsServerTest : public UserRightsTest {
protected:
    void SetUp() override
    {
        UserRightsTest::SetUp();
        // Must follow the base SetUp, which installs the counting loader that this one replaces.
        // Here loads and loadedFor stay untouched, and the tests read the recorded statements and
        // calls instead.
        InstallUserRightsLoader();
    }
    void connectMain(TServerKind kind)
    {
        useServer(kind);
        connection = connect();
        // MainConnection only borrows the object; the fixture member owns it. A second call in one
        // test replaces the earlier connection.
        MainConnection = connection.get();
    }
    std::unique_ptr<TVexlSQLConnection> connection;
};

TEST_F(UserRightsServerTest, PostgresReadsTheGroupFunctionsOfTheUser)
{
    connectMain(TServerKind::PostgreSQL);
    script->AddRows(QStringLiteral("grupfunctie"), sampleRights());
    EXPECT_TRUE(RightGranted(QStringLiteral("A1"), QStringLiteral("VX")));
    EXPECT_TRUE(RightDenied(QStringLiteral("A2"), QStringLiteral("VX")));
    EXPECT_EQ(FunctionName(QStringLiteral("A2")), QStringLiteral("Functia doi"));
    // Comparing with a one-element list also proves that the three lookups above ran a single
    // query. The 17 is the user code set by the fixture.
    EXPECT_EQ(statements({QStringLiteral("open")}),
              QStringList{QStringLiteral("SELECT\n"
                                         "gf.codexternfunctie,\n"
                                         "gf.acces,\n"
                                         "f.Prot,\n"
                                         "f.denfunctie,\n"
                                         "f.ordine,\n"
                                         "f.modul,\n"
                                         "f.tipfunctie,\n"
                                         "f.obs,\n"
                                         "f.date_liste\n"
                                         "FROM utilizator u\n"
                                         "INNER JOIN grupfunctie gf ON u.codgruputilizator = gf.codgrupuser\n"
                                         "LEFT JOIN functie f ON gf.codfunctie = f.codfunctie\n"
                                         "WHERE u.codutilizator = 17")});
}

TEST_F(UserRightsServerTest, OracleCallsThePackageProcedureWithTheUserCode)
{
    connectMain(TServerKind::Oracle);
    TProcDescription d;
    d.QualifiedName = QStringLiteral("VADUVIDUR.PKG_USERFIRME.GET_DREPTURI_USER");
    d.IsProcedure = true;
    d.Params.Add(QStringLiteral("P_CURSOR"), {}, TParamType::ptOutput);
    d.Params.Add(QStringLiteral("P_CODUTILIZATOR"));
    script->AddProc(d);
    script->AddRows(QStringLiteral("GET_DREPTURI_USER"), sampleRights());
    // Differs from the fixture's 17, so the parameter checked below must come from the value
    // current when the load runs.
    CurrentUserCode = 42;
    // The load notes its start where the other timed operations do; a stale start would be measured from.
    TraceStartTime = QTime::currentTime().addSecs(-3600);
    const QTime beforeCheck = QTime::currentTime();
    EXPECT_TRUE(RightGranted(QStringLiteral("A3"), QStringLiteral("VX")));
    EXPECT_GE(beforeCheck.msecsTo(TraceStartTime), 0) << "the start is noted when the load begins";
    // The upper bound matters shortly after midnight, when the stale start wraps to the previous
    // evening. At 00:30 it is 23:30, which is 82,800,000 ms ahead and would pass the first check.
    EXPECT_LT(beforeCheck.msecsTo(TraceStartTime), 60000);
    // Answered from the table already loaded, so the count below must still be one call.
    EXPECT_FALSE(RightGranted(QStringLiteral("A0"), QStringLiteral("VX")));

    QVector<TRecordedCall> calls;
    for (const TRecordedCall &c : script->Calls())
        if (c.Kind == QLatin1String("call"))
            calls << c;
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].Sql, QStringLiteral("VADUVIDUR.PKG_USERFIRME.GET_DREPTURI_USER"));
    ASSERT_EQ(calls[0].Params.size(), 2);
    EXPECT_EQ(calls[0].Params[1].first, QStringLiteral("P_CODUTILIZATOR"));
    EXPECT_EQ(calls[0].Params[1].second.toInt(), 42);
    // The cursor is an output parameter, so no value is sent for it.
    EXPECT_FALSE(calls[0].Params[0].second.isValid());
    bool timed = false;
    // The elapsed time differs from run to run, so the pattern fixes only its leading digits and
    // the text around it.
    for (const QString &line : trace.lines)
        timed = timed || QRegularExpression(QStringLiteral("^crono=00:0\\d:\\d\\d\\d End GetDrepturi $")).match(line).hasMatch();
    EXPECT_TRUE(timed) << trace.all().toStdString();
}

TEST_F(UserRightsServerTest, ServerFailuresReachTheCaller)
{
    connectMain(TServerKind::PostgreSQL);
    script->AddError(QStringLiteral("grupfunctie"), TDriverError(QStringLiteral("permission denied"), QStringLiteral("42501")));
    EXPECT_THROW(RightDenied(QStringLiteral("A1"), QStringLiteral("VX")), TDriverError);
    EXPECT_EQ(UserRightsTable, nullptr);
    // A failed load is not a refusal: the caller gets the exception and the user sees no
    // access-denied message.
    EXPECT_TRUE(shown.isEmpty());

    // An Oracle procedure without the user's parameter cannot be asked.
    connectMain(TServerKind::Oracle);
    EXPECT_THROW(RightGranted(QStringLiteral("A1"), QStringLiteral("VX")), VexlException);

    // With user 17 still set and no table loaded, the check has to load, and without a main
    // connection that must raise instead of granting or refusing.
    MainConnection = nullptr;
    EXPECT_THROW(RightGranted(QStringLiteral("A1"), QStringLiteral("VX")), VexlException);
}

} // namespace
