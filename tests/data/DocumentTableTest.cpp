// Document tables on server work tables, through the recording driver: procedure names, the open
// statement, the Net protocol and the batches that write cached rows into the work table.
#include "DbTestSupport.h"
#include "VexlDBStoredProc.h"
#include "VexlDBMasterTable.h"
#include "VexlDBModule.h"
#include "VexlGlobalException.h"
#include "ProcAnaliza.h"

#include <QCursor>
#include <QRegularExpression>
#include <QGuiApplication>

namespace {
// Each inner list gives cod first and den second. An empty outer list makes a table that has its
// columns but no rows, which the Oracle half of the first test opens.
TableFileData workRows(const QVector<QVariantList> &rows)
{
    TableFileData t;
    t.fields = {{"cod", TableFieldType::Integer, 0}, {"den", TableFieldType::String, 0}};
    t.rows = rows;
    return t;
}
} // namespace

class DocumentTableTest : public RecordingTest {
protected:
    // Builds the names the way each server spells them. PostgreSQL joins package and procedure
    // with an underscore, FIRMA1.PKG_FACT_SP_GOTORECORD, and Oracle with a dot,
    // FIRMA1.PKG_FACT.SP_GOTORECORD. SP_CLEARTABLE stands outside the package, so its name is the
    // same on both. Call it before the table is opened, because the open needs the descriptions.
    void describeProcs(const QString &prefix, bool pg, bool withClear = true)
    {
        const QString sep = pg ? "_" : ".";
        const struct { const char *name; QStringList args; } procs[] = {
            {"SP_GOTORECORD", {"P_COD"}}, {"SP_LOCKRECORD", {"P_COD"}}, {"SP_DELETERECORD", {"P_COD"}},
            {"SP_INSERTRECORD", {}},      {"SP_POSTRECORDS", {"P_INSERT", "P_ID"}}};
        for (const auto &p : procs) {
            TProcDescription d;
            d.QualifiedName = prefix + "PKG_FACT" + sep + p.name;
            // P_ID is the one parameter that also brings a value back: a scripted P_ID of 55 is
            // what LastRecId() returns after a post.
            for (const QString &a : p.args)
                d.Params.Add(a, {}, a == "P_ID" ? TParamType::ptInputOutput : TParamType::ptInput);
            script->AddProc(d);
        }
        // Leaving SP_CLEARTABLE undescribed is how a test gets an open that throws.
        if (!withClear)
            return;
        TProcDescription clear;
        clear.QualifiedName = prefix + "SP_CLEARTABLE";
        clear.Params.Add("P_TABLE");
        script->AddProc(clear);
    }
    // Returns the table still closed, so a test can change its fields or add handlers before Open.
    // The source lambda reads master at each call rather than keeping a copy, and it holds the
    // fixture's pointer, so the table must not outlive the test. The connection is a plain pointer
    // too, which is why tests create it before the table.
    std::unique_ptr<TVexlDBTable> table(TVexlSQLConnection *c)
    {
        auto t = std::make_unique<TVexlDBTable>();
        t->SetConnection(c);
        t->SetTableName("TMP_FACT");
        t->PackageName = "PKG_FACT";
        t->KeyFields = "cod";
        t->MasterRecordSource = [this] { return master; };
        return t;
    }
    // The document table on a work table of these rows, its procedures described as the server names them, opened.
    std::unique_ptr<TVexlDBTable> opened(TVexlSQLConnection *c, bool pg, const QVector<QVariantList> &rows)
    {
        describeProcs("FIRMA1.", pg);
        script->AddRows("TMP_FACT", workRows(rows), false);
        auto t = table(c);
        t->Open();
        return t;
    }
    // A master table set on the same document as table() is.
    static void onTheDocument(TVexlDBMasterTable &m, TVexlSQLConnection *c)
    {
        // KeyFields and MasterRecordSource are left to the test. The choice of key fields matters:
        // with them changed rows go to the work table in batches, without them one statement per
        // row.
        m.SetConnection(c);
        m.SetTableName("TMP_FACT");
        m.PackageName = "PKG_FACT";
    }
    // The calls other than descriptions, as "kind: text".
    QStringList seen() const
    {
        // Keeps the order of the calls, so positions in the list can be compared to prove what ran
        // first. Descriptions are dropped so that expected sequences hold only statements and
        // procedure calls; a test about descriptions has to read script->Calls() itself.
        QStringList out;
        for (const TRecordedCall &c : script->Calls())
            if (c.Kind != "describe")
                out << c.Kind + ": " + c.Sql;
        return out;
    }
    // The document key that GOTO, lock and unlock receive. It stays 7 through a test, even after a
    // post returns another id.
    qint64 master = 7;
};

// Covers one open on each server, then the naming rule alone on a table without a connection.
TEST_F(DocumentTableTest, NamesAndTheOpenStatementFollowTheServer)
{
    auto c = connect();
    describeProcs("FIRMA1.", true);
    script->AddRows("TMP_FACT", workRows({{1, "a"}}), false);
    auto t = table(c.get());
    EXPECT_EQ(t->NumeTabla(), "FACT");
    t->Open();
    EXPECT_EQ(t->StoredProc(tspGOTO)->ProcName(), "FIRMA1.PKG_FACT_SP_GOTORECORD");
    EXPECT_EQ(t->StoredProc(tspCLEAR)->ProcName(), "FIRMA1.SP_CLEARTABLE");
    EXPECT_EQ(t->NetState(), TVexlDBNetState::dsNetBrowse);
    // The work table is opened, then emptied and filled by the server inside one transaction, then
    // opened again to read what GOTO put there. Only CLEAR runs under the savepoint: in PostgreSQL
    // a failed statement blocks the rest of its transaction, and a savepoint limits how much must
    // be rolled back.
    EXPECT_EQ(seen(), QStringList({"open: SELECT * FROM TMP_FACT", "direct: BEGIN", "direct: SAVEPOINT VX_SP_1",
                                   "call: FIRMA1.SP_CLEARTABLE", "direct: RELEASE SAVEPOINT VX_SP_1",
                                   "call: FIRMA1.PKG_FACT_SP_GOTORECORD", "direct: COMMIT", "open: SELECT * FROM TMP_FACT"}));
    for (const TRecordedCall &call : script->Calls())
        if (call.Kind == "call" && call.Sql.endsWith("GOTORECORD")) {
            ASSERT_EQ(call.Params.size(), 1);
            EXPECT_EQ(call.Params[0].second.toLongLong(), 7); // GOTO gets the document key
        }
    EXPECT_EQ(t->RecordCount(), 1);

    useServer(TServerKind::Oracle);
    auto o = connect();
    describeProcs("FIRMA1.", false);
    script->AddRows("TMP_FACT", workRows({}), false);
    auto ot = table(o.get());
    ot->Open();
    EXPECT_EQ(ot->StoredProc(tspGOTO)->ProcName(), "FIRMA1.PKG_FACT.SP_GOTORECORD");
    // On Oracle the schema is put before the table name for the time the table is open. Close
    // gives back the name as it was set, so the next open starts from the same unqualified name.
    EXPECT_TRUE(script->Statements({"open"}).contains("SELECT * FROM FIRMA1.TMP_FACT"));
    EXPECT_EQ(ot->TableName(), "FIRMA1.TMP_FACT");
    ot->Close();
    EXPECT_EQ(ot->TableName(), "TMP_FACT");
    EXPECT_EQ(ot->NetState(), TVexlDBNetState::dsNetInactive);

    // NumeTabla() works from the table name alone. A name without TMP_ is no work table and gives
    // an empty string; firma1.tmp_fact loses its schema and its prefix and comes back in capitals
    // as FACT.
    TVexlDBTable plain;
    plain.SetTableName("FACT");
    EXPECT_EQ(plain.NumeTabla(), "");
    plain.SetTableName("firma1.tmp_fact");
    EXPECT_EQ(plain.NumeTabla(), "FACT");
}

TEST_F(DocumentTableTest, AppendEditPostAndCancel)
{
    auto c = connect();
    describeProcs("FIRMA1.", true);
    script->AddRows("TMP_FACT", workRows({{0, QVariant()}}), false); // INSERT leaves one new row
    // Plays the server's answer to the post: the id given to the new document.
    script->AddOutValues("SP_POSTRECORDS", {{"P_ID", 55}}, false);
    auto t = table(c.get());
    QVector<TVexlDBNetState> states;
    // Keeps just the state being entered, so the list reads as the path through the protocol.
    t->OnNetStateChange = [&](TVexlDBTable *, TVexlDBNetState, TVexlDBNetState s) { states << s; };

    // The table is still closed here. NetAppend opens it first, which is why the recorded states
    // begin with browse before insert.
    t->NetAppend();
    EXPECT_EQ(t->NetState(), TVexlDBNetState::dsNetInsert);
    EXPECT_TRUE(t->IsLocked);
    QStringList s = seen();
    EXPECT_FALSE(s.join('\n').contains("GOTORECORD")); // opened for append: no document loaded
    EXPECT_TRUE(s.contains("call: FIRMA1.PKG_FACT_SP_INSERTRECORD"));
    EXPECT_FALSE(s.join('\n').contains("LOCKDOCEDITAT")); // the lock of a new document is only marked

    t->FieldByName("cod")->SetValue(1);
    t->FieldByName("den")->SetAsString("Factura 1");
    script->ClearCalls();
    t->NetPost();
    EXPECT_EQ(t->LastRecId(), 55);
    EXPECT_EQ(t->NetState(), TVexlDBNetState::dsNetBrowse);
    s = seen();
    // The new row is written with an UPDATE because the INSERT procedure has already put it in the
    // work table. $1 and $2 carry cod and den, and $3 is the key that finds the row. The search is
    // for the exact text, so the spacing and the carriage returns count.
    const int upd = s.indexOf("array: UPDATE TMP_FACT SET   (  cod,den) = (SELECT $1,$2 )\rWHERE \rcod=$3");
    const int post = s.indexOf("call: FIRMA1.PKG_FACT_SP_POSTRECORDS");
    // indexOf gives -1 for a statement that was not sent. Checking upd against 0 first makes the
    // next comparison prove both that the post was sent and that it came after the update.
    EXPECT_GE(upd, 0) << s.join('\n').toStdString();
    EXPECT_GT(post, upd);
    // The unlock names the document by NumeTabla() and by the key from MasterRecordSource. That
    // key is still 7, although the post returned 55, since the fixture's master does not move.
    EXPECT_TRUE(s.contains("direct:  DO LANGUAGE plpgsql $$ \rBEGIN PERFORM UNLOCKDOCEDITAT('FACT',7,0); END;\r $$; "));
    EXPECT_GT(s.lastIndexOf("call: FIRMA1.PKG_FACT_SP_GOTORECORD"), post); // the posted document is read again
    EXPECT_EQ(t->ChangeCount(), 0);

    script->ClearCalls();
    t->NetEdit();
    EXPECT_EQ(t->NetState(), TVexlDBNetState::dsNetEdit);
    EXPECT_TRUE(seen().contains("direct:  DO LANGUAGE plpgsql $$ \rBEGIN PERFORM LOCKDOCEDITAT( 'FACT','cod',7,0); END;\r $$; "));
    script->ClearCalls();
    t->NetEdit(); // already editing: nothing
    EXPECT_TRUE(seen().isEmpty());

    // The edit lives in the row cache until a post, so cancelling has only to drop it and release
    // the lock; no batch may appear in the record.
    t->FieldByName("den")->SetAsString("schimbat");
    t->NetCancel();
    EXPECT_EQ(t->NetState(), TVexlDBNetState::dsNetBrowse);
    EXPECT_FALSE(t->IsLocked);
    EXPECT_FALSE(seen().join('\n').contains("array:")); // nothing of the cancelled edit was written
    // Five changes for two edits: the second NetEdit, made while already editing, adds none.
    EXPECT_EQ(states, QVector<TVexlDBNetState>({TVexlDBNetState::dsNetBrowse, TVexlDBNetState::dsNetInsert, TVexlDBNetState::dsNetBrowse,
                                                 TVexlDBNetState::dsNetEdit, TVexlDBNetState::dsNetBrowse}));
    // A post needs an edit or an insert under way; in browse it is refused.
    EXPECT_THROW(t->NetPost(), VexlException);
}

TEST_F(DocumentTableTest, FailuresKeepTheDocumentInItsState)
{
    auto c = connect();
    auto t = opened(c.get(), true, {{1, "a"}});
    t->NetEdit();
    t->FieldByName("den")->SetAsString("b");
    // The error is raised by the next statement whose text contains the given part, so here the
    // row is written without trouble and the post procedure is what fails.
    script->AddError("SP_POSTRECORDS", TDriverError("ERROR:  stoc insuficient", "P0001"));
    EXPECT_THROW(t->NetPost(), TDriverError);
    // Two states must survive the failure: that of the document in the Net protocol and that of
    // the current record in the dataset.
    EXPECT_EQ(t->NetState(), TVexlDBNetState::dsNetEdit);
    EXPECT_EQ(t->State(), TDataSetState::dsEdit);
    EXPECT_EQ(seen().last(), "direct: ROLLBACK");

    // Locked by another user.
    auto other = table(c.get());
    // A second table on the same connection, so the first one's open edit does not affect it; the
    // refusal comes from the scripted lock error.
    other->Open();
    script->AddError("LOCKDOCEDITAT", TDriverError("ERROR:  document blocat", "P0001"));
    try {
        other->NetEdit();
        FAIL() << "no failure";
    } catch (const VexlException &e) {
        // The server's own text is replaced by a fixed message, saying that the record is being
        // edited by another user.
        EXPECT_EQ(e.message(), "Inregistrarea este editata de un alt utilizator");
    }
    EXPECT_EQ(other->NetState(), TVexlDBNetState::dsNetBrowse);
}

// A save whose edited row the work table refuses fails as a refused post does, on both servers and
// whichever way the rows go: the record stays in edit, so that the form keeps offering to save or to
// give up.
TEST_F(DocumentTableTest, ASaveWhoseRowTheWorkTableRefusesStaysInEdit)
{
    const struct {
        TServerKind server;
        const char *keyFields; // empty: row by row
        // A part of the statement is enough. Batches on Oracle name the table with its schema,
        // while the row by row statements do not, so those cases match on UPDATE alone.
        const char *refused;   // the statement the server refuses
    } cases[] = {{TServerKind::PostgreSQL, "cod", "UPDATE TMP_FACT"}, {TServerKind::PostgreSQL, "", "UPDATE"},
                 {TServerKind::Oracle, "cod", "UPDATE FIRMA1.TMP_FACT"}, {TServerKind::Oracle, "", "UPDATE"}};
    GuiApplication = true; // the messages answer through the recorder
    for (const auto &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.server == TServerKind::Oracle ? "Oracle" : "PostgreSQL", c.keyFields).toStdString());
        useServer(c.server);
        auto conn = connect();
        describeProcs("FIRMA1.", c.server == TServerKind::PostgreSQL);
        script->AddRows("TMP_FACT", workRows({{1, "a"}}), false);
        auto t = table(conn.get());
        t->KeyFields = c.keyFields;
        t->Open();
        t->NetEdit();
        t->FieldByName("den")->SetAsString("b");
        // One error serves both servers: the text code is the form PostgreSQL uses, the number the
        // form Oracle uses.
        script->AddError(c.refused, TDriverError("refuzat", "P0001", 20001));
        clearMessages();
        try {
            t->NetPost();
            // ADD_FAILURE notes the failure and goes on. FAIL would return from the test and leave
            // the remaining cases untried.
            ADD_FAILURE() << "saved";
        } catch (const VexlException &e) {
            EXPECT_EQ(e.message(), "NetUpdateRecord error");
        }
        // The post procedure works on the rows of the work table, so it must not run when one of
        // them was refused.
        EXPECT_FALSE(seen().filter("SP_POSTRECORDS").size()) << seen().join('\n').toStdString();
        EXPECT_EQ(t->NetState(), TVexlDBNetState::dsNetEdit);
        EXPECT_EQ(t->State(), TDataSetState::dsEdit);
        // Row by row the refused row is told and undone; in batches the change waits in the log.
        EXPECT_EQ(messages.size(), *c.keyFields ? 0 : 1) << messages.join(" | ").toStdString();
        // With key fields the typed value "b" is still in the record. Row by row the refused
        // change is undone and the record shows "a" again, though it stays in edit.
        EXPECT_EQ(t->FieldByName("den")->AsString(), *c.keyFields ? "b" : "a");
        t->NetCancel();
        t->Close();
    }
    GuiApplication = false;
}

// A work table without key fields finds an edited row by the values it was read with: on Oracle a
// moment is read to the second, so it is compared to the second, and the save goes on to its POST.
TEST_F(DocumentTableTest, OnOracleARowWithoutKeysIsFoundByItsMomentToTheSecond)
{
    useServer(TServerKind::Oracle);
    auto c = connect();
    describeProcs("FIRMA1.", false);
    TableFileData rows;
    rows.fields = {{"cod", TableFieldType::Integer, 0}, {"den", TableFieldType::String, 0}, {"moment", TableFieldType::DateTime, 0}};
    // A moment with seconds, so that the comparison in the WHERE has a time part to keep.
    rows.rows = {{1, "a", QDateTime(QDate(2026, 12, 24), QTime(9, 30, 15))}};
    script->AddRows("TMP_FACT", rows, false);
    auto t = table(c.get());
    t->KeyFields.clear(); // row by row
    t->Open();
    t->NetEdit();
    t->FieldByName("den")->SetAsString("b");
    script->ClearCalls();
    t->NetPost();
    const QStringList sent = seen();
    const QStringList update = sent.filter(QRegularExpression("^execute: UPDATE"));
    ASSERT_EQ(update.size(), 1) << sent.join('\n').toStdString();
    // Only the changed column is set, but each column read is compared: K0 is cod, K1 the old den
    // "a", K2 the moment. An Oracle DATE holds hours, minutes and seconds, so the cast drops just
    // the fraction of a second. With a fraction left in the comparison the row might not be found
    // and the edit would be lost.
    EXPECT_EQ(update[0], "execute: UPDATE TMP_FACT SET \"DEN\" = :V1 WHERE \"COD\" = :K0 AND \"DEN\" = :K1 AND CAST(\"MOMENT\" AS DATE) = :K2");
    // A missing post would give position -1 and fail here too, since the update is known to be in
    // the list.
    EXPECT_GT(sent.indexOf(QRegularExpression("^call: FIRMA1.PKG_FACT.SP_POSTRECORDS.*")), sent.indexOf(update[0]));
    EXPECT_EQ(t->NetState(), TVexlDBNetState::dsNetBrowse);
    t->Close();
}

// Naming the procedures ends with CLEAR made ready: a server without it refuses the open before any
// document is read, and CLEAR is ready (named, prepared, given its table) when the first one is.
TEST_F(DocumentTableTest, TheOpenPreparesClearAndFailsWithoutIt)
{
    auto c = connect();
    auto t = opened(c.get(), true, {{1, "a"}});
    // seen() leaves descriptions out, and the place of CLEAR's description is the point here, so
    // the full record is listed.
    QStringList all;
    for (const TRecordedCall &call : script->Calls())
        all << call.Kind + ": " + call.Sql;
    const int described = all.indexOf("describe: FIRMA1.SP_CLEARTABLE");
    EXPECT_GE(described, 0) << all.join('\n').toStdString();
    EXPECT_LT(described, all.indexOf("direct: BEGIN")) << "ready before the first document is read";
    // The parameter carries the work table's name, which tells the shared procedure what to empty.
    EXPECT_EQ(t->StoredProc(tspCLEAR)->ParamByName("P_TABLE").Value.toString(), "TMP_FACT");
    t->Close();

    // The last check looks for no GOTORECORD at all, and the first half has called it. It can hold
    // only because choosing the server and connecting again start an empty record.
    useServer(TServerKind::PostgreSQL);
    auto other = connect();
    describeProcs("FIRMA1.", true, false); // a CLEAR of another make: it takes no table
    script->AddRows("TMP_FACT", workRows({{1, "a"}}), false);
    auto broken = table(other.get());
    EXPECT_THROW(broken->Open(), VexlException);
    EXPECT_FALSE(broken->Active());
    EXPECT_FALSE(seen().join('\n').contains("GOTORECORD")) << "no document is read";
}

TEST_F(DocumentTableTest, CachedRowsGoInBatchesDeletesFirst)
{
    auto c = connect();
    auto t = opened(c.get(), true, {{1, "a"}, {2, "b"}});
    t->NetEdit();
    t->First();
    t->Delete();
    // Enough rows to fill two batches of 1000 and leave 500 for a third.
    for (int i = 0; i < 2500; ++i) {
        t->Append();
        t->FieldByName("cod")->SetValue(100 + i);
        t->Post();
    }
    // The appends moved the current row, so the row to edit has to be found again by its key.
    t->Locate("cod", 2);
    t->Edit();
    t->FieldByName("den")->SetAsString("x");
    t->Post();
    script->ClearCalls();
    t->ApplyCachedUpdates();
    QStringList arrays;
    QVector<int> counts;
    for (const TRecordedCall &call : script->Calls())
        if (call.Kind == "array") {
            arrays << call.Sql.left(6);
            counts << call.Params[0].second.toInt();
        }
    // The order does not follow the order of the edits. With the deletes first, a new row can take
    // the key of a deleted one without a duplicate in the work table.
    EXPECT_EQ(arrays, QStringList({"DELETE", "INSERT", "INSERT", "INSERT", "UPDATE"}));
    EXPECT_EQ(counts, QVector<int>({1, 1000, 1000, 500, 1}));
    EXPECT_EQ(t->ChangeCount(), 0);

    // A failing delete batch stops the apply before any insert.
    t->First();
    t->Delete();
    t->Append();
    t->FieldByName("cod")->SetValue(9999);
    t->Post();
    script->ClearCalls();
    script->AddError("DELETE FROM", TDriverError("ERROR:  blocat", "55P03"));
    try {
        t->ApplyCachedUpdates();
        FAIL() << "no failure";
    } catch (const VexlException &e) {
        EXPECT_EQ(e.message(), "NetUpdateRecord error");
    }
    EXPECT_FALSE(script->Statements({"array"}).join('\n').contains("INSERT"));
    EXPECT_EQ(t->ChangeCount(), 2); // the changes wait for the next try
    EXPECT_TRUE(trace.lines.join('\n').contains("Eroare Apply updates"));
}

// Three changes are pending: row 1 deleted, row 3 added, row 2 edited. The insert batch fails, so
// the apply stops between what is written and what is not.
TEST_F(DocumentTableTest, AnOracleApplyThatFailsPartWayLeavesOnlyWhatItDidNotWrite)
{
    useServer(TServerKind::Oracle);
    auto c = connect();
    auto t = opened(c.get(), false, {{1, "a"}, {2, "b"}});
    t->NetEdit();
    t->First();
    t->Delete();
    t->Append();
    t->FieldByName("cod")->SetValue(3);
    t->Post();
    ASSERT_TRUE(t->Locate("cod", 2));
    t->Edit();
    t->FieldByName("den")->SetAsString("x");
    t->Post();
    // Reads the record when called, so after each ClearCalls it shows the batches of the latest
    // apply.
    const auto arrays = [&] {
        QStringList out;
        for (const TRecordedCall &call : script->Calls())
            if (call.Kind == "array")
                out << call.Sql.left(6);
        return out;
    };

    // The deletes went through, the inserts failed and are taken back; the updates never ran.
    script->ClearCalls();
    script->AddError("INSERT INTO", TDriverError("ORA-00001: unique constraint violated", QString(), 1));
    EXPECT_THROW(t->ApplyCachedUpdates(), VexlException);
    EXPECT_EQ(arrays(), QStringList({"DELETE", "INSERT"}));
    const QStringList sent = seen();
    const int failed = int(sent.indexOf(QRegularExpression("^array: INSERT.*")));
    // Must be above 0, not just found, because the statement before it is read next.
    ASSERT_GT(failed, 0) << sent.join('\n').toStdString();
    // A savepoint set just before the batch lets the failure take back the inserts while the
    // deletes stay written. The deletes can then leave the change log, which brings it from 3 to
    // 2; sending them again would look for rows that are gone.
    EXPECT_EQ(sent.value(failed - 1), "direct: SAVEPOINT VX_APPLY_BATCH");
    EXPECT_EQ(sent.value(failed + 1), "direct: ROLLBACK TO SAVEPOINT VX_APPLY_BATCH");
    EXPECT_EQ(t->ChangeCount(), 2);

    // The next save sends what is left, once.
    script->ClearCalls();
    // The scripted error was used up by the first apply, so the same insert now goes through.
    t->ApplyCachedUpdates();
    EXPECT_EQ(arrays(), QStringList({"INSERT", "UPDATE"}));
    EXPECT_EQ(t->ChangeCount(), 0);
    EXPECT_FALSE(t->Locate("cod", 1));
}

// A module's document tables marked to open with it are open once the module is allocated: they are
// made by the descendant's constructor, after the base's.
class TFactModule : public TVexlDBModule {
public:
    TFactModule(QObject *owner, TVexlSQLConnection *connection) : TVexlDBModule(owner, connection)
    {
        Fact = new TVexlDBTable(this);
        Fact->SetConnection(connection);
        Fact->SetTableName("TMP_FACT");
        Fact->PackageName = "PKG_FACT";
        Fact->KeyFields = "cod";
        Fact->MasterRecordSource = [] { return 7; };
        // Only Fact is marked. Closed keeps the default, so the test can tell opening the marked
        // tables from opening them all.
        Fact->ModuleOpen = true;
        Closed = new TVexlDBTable(this);
        Closed->SetConnection(connection);
        Closed->SetTableName("TMP_FACT");
    }
    TVexlDBTable *Fact = nullptr;
    TVexlDBTable *Closed = nullptr;
};

TEST_F(DocumentTableTest, AnAllocatedModuleOpensItsTablesMarkedToOpenWithIt)
{
    auto c = connect();
    describeProcs("FIRMA1.", true);
    script->AddRows("TMP_FACT", workRows({{7, "antet"}}), false);
    TFactModule *module = nullptr;
    // The type of the pointer decides which module is made, and the pointer itself is filled in.
    // ReleaseModule later sets it back to null, so it cannot be used after the module is gone.
    TVexlDBModule::AllocModule(module, c.get());
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->Fact->Active());
    EXPECT_FALSE(module->Closed->Active());
    TVexlDBModule::ReleaseModule(module);
    EXPECT_EQ(module, nullptr);
}

// Adds nothing to the fixture; it groups the master and detail tests under a suite name of their
// own.
class MasterDetailTest : public DocumentTableTest {};

TEST_F(MasterDetailTest, DetailsFollowTheMasterWithTemporaryKeys)
{
    auto c = connect();
    describeProcs("FIRMA1.", true);
    script->AddRows("TMP_FACT", workRows({{7, "antet"}}), false);
    TableFileData lines;
    lines.fields = {{"cod", TableFieldType::Integer, 0}, {"codfact", TableFieldType::Integer, 0}, {"nrcrt", TableFieldType::Integer, 0}};
    // The line tables have columns and no rows, so whatever is written to them later comes from
    // this test's appends.
    script->AddRows("TMP_LINII", lines, false);
    script->AddRows("TMP_TAXE", lines, false);
    TVexlDBMasterTable m;
    onTheDocument(m, c.get());
    m.KeyFields = "cod";
    m.MasterRecordSource = [] { return 7; };
    QStringList tablesInEdit;
    // Points to a list local to the test, so it has to be set back to null before the test ends.
    TablesInEdit = &tablesInEdit;
    TVexlDataSource masterSource;
    masterSource.SetDataSet(&m);
    TVexlDBDetailTable linii, taxe;
    for (TVexlDBDetailTable *d : {&linii, &taxe}) {
        d->SetMasterTable(&m);
        d->MasterSource = &masterSource;
        // Links cod of the master to codfact of the detail, which is how a new line gets the
        // master's key without the test setting it.
        d->MasterFields = "cod";
        d->KeyFields = "cod";
        d->SetIndexFieldNames("codfact");
    }
    linii.SetTableName("TMP_LINII");
    taxe.SetTableName("TMP_TAXE");
    // The level orders the details: with 2, taxe comes before linii although it was attached
    // second.
    taxe.SetLevel(2);
    linii.SetAutoNumberingFieldName("nrcrt");
    m.Open();
    EXPECT_EQ(m.GetDetail(0), &taxe); // the deeper detail comes first
    EXPECT_TRUE(linii.Active());

    // Details take rows only while their document is being edited, so the master must enter edit
    // first.
    EXPECT_THROW(linii.Append(), VexlException); // the master browses
    script->ClearCalls();
    m.NetEdit();
    EXPECT_EQ(tablesInEdit, QStringList({"TMP_FACT"}));
    EXPECT_EQ(linii.NetState(), TVexlDBNetState::dsNetEdit);
    for (int i = 0; i < 3; ++i) {
        linii.Append();
        linii.Post();
    }
    QVector<int> keys, masters, numbers;
    EXPECT_TRUE(m.GlobalChanged());
    m.Post(); // a plain post of the master is the whole document post
    EXPECT_TRUE(tablesInEdit.isEmpty());
    const QStringList s = seen();
    // The line tables are emptied in one block, in the order of GetDetail: the deeper table first,
    // then the one above it.
    EXPECT_TRUE(s.contains("direct:  DO LANGUAGE plpgsql $$ \rBegin\rDelete FROM TMP_TAXE;\rDelete FROM TMP_LINII;\rEnd;\r $$; "))
        << s.join('\n').toStdString();
    int inserted = -1;
    for (const TRecordedCall &call : script->Calls())
        if (call.Kind == "array" && call.Sql.startsWith("INSERT INTO TMP_LINII")) {
            // Index 0 is the row count, then come cod, codfact and nrcrt. The test set none of
            // them: the key and the link are filled on append, the number on post.
            inserted = call.Params[0].second.toInt();
            EXPECT_EQ(call.Params[1].second.toInt(), -1);  // temporary key
            EXPECT_EQ(call.Params[2].second.toInt(), 7);   // the master's key
            EXPECT_EQ(call.Params[3].second.toInt(), 1);   // numbered on post
        }
    EXPECT_EQ(inserted, 3);
    // The post procedure takes the lines from the work table, so they must be there before it is
    // called.
    EXPECT_LT(s.indexOf("array: INSERT INTO TMP_LINII VALUES ($1,$2,$3)"), s.indexOf("call: FIRMA1.PKG_FACT_SP_POSTRECORDS"));

    m.NetEdit();
    linii.Append();
    EXPECT_EQ(linii.FieldByName("cod")->AsInteger(), -1); // keys start again for the next edit
    linii.Cancel();
    // Makes the cancel question answer itself with yes for this one time.
    m.SkipCancelMess = true;
    GuiApplication = true;
    EXPECT_TRUE(AskCancelMasterChanges(&m));
    EXPECT_TRUE(shown.isEmpty()); // answered once without asking
    EXPECT_EQ(m.NetState(), TVexlDBNetState::dsNetBrowse);
    // The master is back in browse, so asking from one of its details finds nothing to save.
    EXPECT_FALSE(AskSaveMasterChanges(&linii));
    TablesInEdit = nullptr;
    m.Close();
    EXPECT_FALSE(linii.Active());
}

// On Oracle the session keeps what it wrote until a commit: a master whose own rows fail to apply
// takes back only those, so the lines its details wrote (and took out of their change logs) stay.
TEST_F(MasterDetailTest, OnOracleAMasterApplyThatFailsKeepsTheLinesItsDetailsWrote)
{
    useServer(TServerKind::Oracle);
    auto c = connect();
    describeProcs("FIRMA1.", false);
    script->AddRows("TMP_FACT", workRows({{7, "antet"}}), false);
    TableFileData lines;
    lines.fields = {{"cod", TableFieldType::Integer, 0}, {"codfact", TableFieldType::Integer, 0}};
    script->AddRows("TMP_LINII", lines, false);
    TVexlDBMasterTable m; // no key fields: its rows go one by one
    onTheDocument(m, c.get());
    m.MasterRecordSource = [] { return 7; };
    TVexlDBDetailTable linii;
    linii.SetMasterTable(&m);
    linii.KeyFields = "cod";
    linii.SetTableName("TMP_LINII");
    m.Open();
    m.NetEdit();
    linii.Append();
    // Set by hand, because this detail has no MasterSource or MasterFields to take the key from.
    linii.FieldByName("codfact")->SetValue(7);
    linii.Post();
    m.FieldByName("den")->SetAsString("schimbat");
    script->ClearCalls();
    // Matches the master's changed row only: the detail has just a new line and sends an INSERT.
    script->AddError("UPDATE", TDriverError("ORA-02291: integrity constraint violated", QString(), 2291));
    GuiApplication = true; // the refused row is told through the recorder
    clearMessages();
    EXPECT_THROW(m.NetPost(), VexlException);
    GuiApplication = false;
    const QStringList sent = seen();
    const int line = int(sent.indexOf(QRegularExpression("^array: INSERT INTO FIRMA1.TMP_LINII.*")));
    ASSERT_GE(line, 0) << sent.join('\n').toStdString();
    // contains() compares whole entries, so the rollback to a savepoint checked next does not
    // count as a full ROLLBACK. A full one would wipe the line from the session while its change
    // log is already empty, and no later save would send it again.
    EXPECT_FALSE(sent.mid(line).contains("direct: ROLLBACK")) << sent.join('\n').toStdString();
    EXPECT_TRUE(sent.mid(line).contains("direct: ROLLBACK TO SAVEPOINT VX_SP_1")) << sent.join('\n').toStdString();
    EXPECT_EQ(linii.ChangeCount(), 0);
    EXPECT_EQ(messages.size(), 1) << messages.join(" | ").toStdString();
    EXPECT_EQ(m.NetState(), TVexlDBNetState::dsNetEdit);
    // The failed apply must leave no transaction level open on the connection, or the next save
    // would start nested in it.
    EXPECT_FALSE(c->InTransaction());
    m.SkipCancelMess = true;
    m.NetCancel();
    m.Close();
}

TEST_F(MasterDetailTest, MovesShowTheHourglassWhileTheNextDocumentLoads)
{
    auto c = connect();
    describeProcs("FIRMA1.", true);
    script->AddRows("TMP_FACT", workRows({{7, "antet"}}), false);
    TVexlDBMasterTable m;
    onTheDocument(m, c.get());
    int shape = -1;
    // Serves as a probe: the table asks for the key while it loads a document, so the cursor is
    // read in the middle of the move. -1 stands for no override cursor.
    m.MasterRecordSource = [&shape] {
        shape = QGuiApplication::overrideCursor() ? int(QGuiApplication::overrideCursor()->shape()) : -1;
        return 7;
    };
    m.Open();
    // Opening outside a GUI application leaves the cursor alone.
    EXPECT_EQ(shape, -1);
    GuiApplication = true;
    m.NetNext();
    GuiApplication = false;
    EXPECT_EQ(shape, int(Qt::WaitCursor));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr); // the cursor before the move is back
}

TEST_F(MasterDetailTest, ADetailThatLostItsPlaceIsTracedAndTheNextOneIsStillRead)
{
    // Keeps the two parts of a headed line apart, as the trace window shows them.
    struct HeadRecorder : TraceRecorder {
        QStringList heads;
        void HeadLine(const QString &head, const QString &text, bool) override { heads << head + "|" + text; }
    } headed;
    // The recorder is local, so the usual sink is put back before the test returns.
    SetTraceSink(&headed);
    auto c = connect();
    describeProcs("FIRMA1.", true);
    script->AddRows("TMP_FACT", workRows({{7, "antet"}}), false);
    TableFileData lines;
    lines.fields = {{"cod", TableFieldType::Integer, 0}, {"codfact", TableFieldType::Integer, 0}};
    script->AddRows("TMP_LINII", lines, false);
    script->AddRows("TMP_TAXE", lines, false);
    TVexlDBMasterTable m;
    onTheDocument(m, c.get());
    m.MasterRecordSource = [] { return 7; };
    TVexlDBDetailTable linii, taxe;
    linii.setObjectName("Linii");
    taxe.setObjectName("Taxe");
    linii.SetTableName("TMP_LINII");
    taxe.SetTableName("TMP_TAXE");
    for (TVexlDBDetailTable *d : {&linii, &taxe})
        d->SetMasterTable(&m);
    m.Open();
    ASSERT_TRUE(linii.Active() && taxe.Active());

    // Both scripted failures are driver errors that differ only in their text, so it is the
    // bookmark message that makes this one traced and passed over.
    script->AddError("FROM TMP_LINII", TDriverError("Bookmark is not found for dataset Linii"));
    script->ClearCalls();
    m.RefreshRows();
    EXPECT_TRUE(headed.heads.contains("Linii : Bookmark is not found for dataset Linii|Eroare RefreshDetails"))
        << headed.heads.join('\n').toStdString();
    bool taxeRead = false;
    for (const QString &sql : statements({"open"}))
        taxeRead = taxeRead || sql.contains("TMP_TAXE");
    EXPECT_TRUE(taxeRead); // the next detail follows

    // Any other failure of a detail's refresh reaches the caller.
    script->AddError("FROM TMP_LINII", TDriverError("conexiune pierduta"));
    EXPECT_THROW(m.RefreshRows(), VexlException);
    SetTraceSink(&trace);
    m.Close();
}

#include "SqlProperty.h"

// NotifyModif takes its rows, user and connection from the pointers and names set here, not from
// arguments; they are cleared afterwards because they refer to locals of the test.
TEST_F(DocumentTableTest, AuditRowsOfTheTableAreWrittenWithBoundValues)
{
    auto c = connect();
    MainConnection = c.get();
    TVexlMemTable audit;
    audit.FieldDefs = {{"pers", TFieldType::Integer}, {"tabela", TFieldType::String}, {"camp", TFieldType::String},
                       {"vechi", TFieldType::String}, {"nou", TFieldType::String},    {"motiv", TFieldType::String}};
    audit.Open();
    // The quote, the semicolon and the $$ would each break a statement if the value were pasted
    // into its text. As a bound parameter it must arrive unchanged.
    const struct { const char *table, *field, *old, *now; } rows[] = {
        {"FACT", "DEN", "a", "b'; drop table x; --$$"}, {"ALTA", "X", "1", "2"}, {"FACT", "SUMA", "1", "3"}};
    for (const auto &r : rows) {
        audit.Append();
        audit.Fields(0)->SetValue(4);
        audit.Fields(1)->SetValue(r.table);
        audit.Fields(2)->SetValue(r.field);
        audit.Fields(3)->SetValue(r.old);
        audit.Fields(4)->SetValue(r.now);
        audit.Fields(5)->SetValue("corectie");
        audit.Post();
    }
    PendingAuditRows = &audit;
    CurrentUserName = "ion";
    // FIRMA1.TMP_FACT is matched to the rows whose tabela is FACT, and 7 is the document's key.
    NotifyModif("FIRMA1.TMP_FACT", 7);
    PendingAuditRows = nullptr;
    CurrentUserName.clear();
    const QVector<TRecordedCall> calls = script->Calls();
    ASSERT_EQ(calls.size(), 3);
    EXPECT_EQ(calls[0].Sql, "BEGIN");
    EXPECT_EQ(calls[1].Sql, "INSERT INTO Pass_MODIF (datamodif, persmodif, codmaster, tablename, fieldname, oldvalue, newvalue, explic) "
                            "VALUES (CURRENT_TIMESTAMP, $1, $2, $3, $4, $5, $6, $7)");
    // With the row count at index 0, parameter $n is found at index n: $6 is the new value, $7 the
    // explanation with the user's name in front.
    EXPECT_EQ(calls[1].Params[0].second.toInt(), 2); // two rows of this table
    EXPECT_EQ(calls[1].Params[6].second.toString(), "b'; drop table x; --$$");
    EXPECT_EQ(calls[1].Params[7].second.toString(), "[ion]corectie");
    EXPECT_EQ(calls[2].Sql, "COMMIT");
    EXPECT_EQ(audit.RecordCount(), 1); // the other table's row waits
    MainConnection = nullptr;
}

TEST_F(DocumentTableTest, AClosedTableRefusesDataAccessAndItsExtensionsGoWithTheClose)
{
    auto c = connect();
    describeProcs("FIRMA1.", true);
    script->AddRows("TMP_FACT", workRows({{1, "a"}}), false);
    auto t = table(c.get());
    try {
        t->First();
        FAIL() << "no failure";
    } catch (const VexlException &e) {
        EXPECT_EQ(e.message(), "NetDatasetClosed");
    }
    EXPECT_EQ(t->ParentFormIdent(), 1); // no view
    EXPECT_EQ(t->CurrentEditForm(), nullptr);

    TVexlDBTable first, second;
    t->SetTblExtensie(&first);
    EXPECT_TRUE(first.isCustomTable);
    // The table refers to its extension without owning it, and isCustomTable marks one in use.
    // Replacing it frees first, which can then serve as the secondary extension.
    t->SetTblExtensie(&second); // the previous one serves no more
    EXPECT_FALSE(first.isCustomTable);
    EXPECT_TRUE(second.isCustomTable);
    t->SetTblExtensieSec(&first);
    TProcProfiler profiler;
    ProcProfiler = &profiler;
    t->Open();
    ProcProfiler = nullptr;
    // One open counts as one call, although it sends several statements.
    EXPECT_EQ(profiler.Items.value("TVexlDBTable.Open").Apeluri, 1);
    t->First(); // open: data access works
    t->Close();
    // Close drops both references. Here that happens while the two local tables still exist.
    EXPECT_EQ(t->TblExtensie(), nullptr);
    EXPECT_EQ(t->TblExtensieSec(), nullptr);
    EXPECT_FALSE(first.isCustomTable);
    EXPECT_FALSE(second.isCustomTable);
}

TEST_F(DocumentTableTest, LevelFollowsTheMasterSourceUnlessSet)
{
    TVexlDBTable top, middle, bottom;
    TVexlDataSource topSource, middleSource;
    topSource.SetDataSet(&top);
    middleSource.SetDataSet(&middle);
    middle.MasterSource = &topSource;
    bottom.MasterSource = &middleSource;
    // An unset level with no master is -1, and each step down a MasterSource adds one: top -1,
    // middle 0, bottom 1. With top set to 2 the chain gives 3 and 4. A level set on the table
    // itself ends the search. No connection or open is needed.
    EXPECT_EQ(top.Level(), -1);
    EXPECT_EQ(bottom.Level(), 1);
    top.SetLevel(2);
    EXPECT_EQ(bottom.Level(), 4);
    bottom.SetLevel(1);
    EXPECT_EQ(bottom.Level(), 1);
}

TEST_F(DocumentTableTest, AddedFieldsLiveInMemoryOnly)
{
    auto c = connect();
    describeProcs("FIRMA1.", true);
    script->AddRows("TMP_FACT", workRows({{1, "a"}}), false);
    auto t = table(c.get());
    t->OnAddFields = [](TFieldDefList &list) {
        list.AddField("Nota", TFieldType::String, 20, 0);
        list.AddField("Suma", TFieldType::Float, 0, 0);
        list.AddField("Bifat", TFieldType::Boolean, 0, 0); // no field of this kind
    };
    t->Open();
    // Two columns from the server and two added after them; the Boolean makes no field.
    ASSERT_EQ(t->FieldCount(), 4);
    EXPECT_EQ(t->Fields(2)->FieldName(), "Nota");
    EXPECT_EQ(t->FindField("Bifat"), nullptr);
    t->NetEdit();
    t->FieldByName("Nota")->SetValue("doar aici");
    // Append first posts the pending edit of row 1, so the log holds one update and one insert.
    t->Append();
    t->FieldByName("cod")->SetValue(2);
    t->FieldByName("Suma")->SetValue(1.5);
    t->Post();
    script->ClearCalls();
    t->ApplyCachedUpdates();
    const QStringList sent = script->Statements({"array"});
    // The INSERT names no columns, so its values must match the server's columns exactly. Sending
    // Nota and Suma as well would give four values for a table of two.
    EXPECT_TRUE(sent.contains("INSERT INTO TMP_FACT VALUES ($1,$2)")) << sent.join('\n').toStdString();
    EXPECT_TRUE(sent.contains("UPDATE TMP_FACT SET   (  cod,den) = (SELECT $1,$2 )\rWHERE \rcod=$3"));
    t->NetRefresh();
    EXPECT_EQ(t->FieldCount(), 4); // read again, the added fields stay (empty)
    EXPECT_TRUE(t->FieldByName("Nota")->IsNull());
}
