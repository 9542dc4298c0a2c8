// The board read from the administration table on Oracle: the exact call that reaches the recording
// driver (user code and module index as numbers), and the rows taken by position.
#include "../data/DbTestSupport.h"
#include "BoardTestSupport.h"

#include "Globals.h"
#include "TextModules.h"

#include <gtest/gtest.h>

namespace {

// Plays the board's load against a scripted driver: the routine and its rows are set up first, the
// board loads, then the recorded call is checked.
class ActionBoardOracleTest : public RecordingTest {};

TEST_F(ActionBoardOracleTest, LoadCallsTheRoutineWithUserAndModuleAndTakesRowsByPosition)
{
    useServer(TServerKind::Oracle);
    auto connection = connect();
    // A plain pointer to what the local connection owns, so that local has to outlive the load
    // below.
    MainConnection = connection.get();
    TProcDescription d;
    d.QualifiedName = QStringLiteral("VADUVIDUR.PKG_USERFIRME.GET_ABO_USER");
    d.IsProcedure = true;
    // The output cursor takes position 0, which puts the user code at 1 and the module at 2 in the
    // recorded call.
    d.Params.Add(QStringLiteral("P_CURSOR"), {}, TParamType::ptOutput);
    d.Params.Add(QStringLiteral("P_CODUTILIZATOR"));
    d.Params.Add(QStringLiteral("P_MODUL"));
    script->AddProc(d);
    TableFileData rows = TABO_Obj::CreateAboStruct();
    for (TableFileField &f : rows.fields)
        f.name = f.name + QStringLiteral("_X"); // names differ: copied by position
    // The values 40, 30, 120 and 50 come back as the tile's geometry; 0x00FF00 stands between the
    // first two, so a shifted column would show there.
    rows.rows = {{3, QStringLiteral("2"), QStringLiteral("Din tabela"), QString(), 40, 0x00FF00, 30, 120, 50,
                  QStringLiteral("MS Sans Serif"), 17, 10, 0, 1, 2, QVariant(), QVariant(), QVariant()}};
    script->AddRows(QStringLiteral("GET_ABO_USER"), rows);
    // Both globals must be set before the load, which passes them on as parameters.
    CurrentUserCode = 42;
    CurrentModule = 2;
    {
        BoardHost h(mListe); // module index 1 + 8 x 2
        h.board->LoadIcons(aboOracle, QStringLiteral("?"), true);
        ASSERT_EQ(h.board->IconsColl.size(), 1);
        TVexlGraph *t = h.board->IconsColl[0];
        EXPECT_EQ(t->geometry(), QRect(40, 30, 120, 50));
        EXPECT_EQ(t->Text(), QStringLiteral("Din tabela"));
        EXPECT_EQ(t->Action(), h.wnd->Actions[1]);
        EXPECT_EQ(t->Tag(), 2);
        // The row names "MS Sans Serif", yet the tile must end up with Tahoma.
        EXPECT_EQ(t->Font().family(), QStringLiteral("Tahoma"));
        // 17 & 15 = 1, which leaves bold alone set.
        EXPECT_TRUE(t->Font().bold()); // style 17: low four bits
        EXPECT_FALSE(t->Font().strikeOut());
        EXPECT_EQ(t->FShape, tsCircular);
    }
    CurrentUserCode = 0;
    CurrentModule = 0;
    QVector<TRecordedCall> calls;
    // Other kinds of recorded entries are left out, so the count below covers routine calls only.
    for (const TRecordedCall &c : script->Calls())
        if (c.Kind == QLatin1String("call"))
            calls << c;
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].Sql, QStringLiteral("VADUVIDUR.PKG_USERFIRME.GET_ABO_USER"));
    ASSERT_EQ(calls[0].Params.size(), 3);
    EXPECT_EQ(calls[0].Params[1].second.toInt(), 42);
    // This 17 is 1 + 8 x 2 from the module, unrelated to the font style 17 in the row.
    EXPECT_EQ(calls[0].Params[2].second.toInt(), 17);
}

} // namespace
