// A stored procedure on the worker thread while the GUI thread, pumping messages, changes what the
// worker might otherwise read: the trace sink, the trace window, the connection pool, the
// connection's secrets and password. The procedure sleeps on the server, and each action is taken
// only once the server shows the worker's session inside that sleep.
#include "ConnectionPool.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "TestFolders.h"
#include "TestServer.h"
#include "TestTrace.h"
#include "Trace.h"
#include "VexlDBStoredProc.h"
#include "VexlMsgHolder.h"
#include "VexlSqlConnection.h"
#include "ViewOptions.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace {

QString scalar(TVexlSQLConnection &c, const QString &sql)
{
    auto rows = c.OpenSQL(sql);
    return rows->rowCount() && !rows->isNull(0, 0) ? rows->value(0, 0).toString() : QString();
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class WorkerRaceTest : public ProgramFolderTest {
public:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        ASSERT_FALSE(TestServerEnv("VX_TEST_PGPORT").isEmpty()) << "VX_TEST_PG* not set: start the test server first";
        password = TestServerEnv("VX_TEST_PGPASSWORD");
        ASSERT_GE(password.size(), 3);
        PostgresMode = true;
        schema = QStringLiteral("vxworker_%1").arg(QRandomGenerator::global()->generate64(), 0, 16);
        admin = ConnectTestServer(TestServerEnv("VX_TEST_PGDATABASE"));
        admin->ExecuteDirect(
            "CREATE SCHEMA " + schema + ";"
            "CREATE PROCEDURE " + schema + ".create_vx_temps() LANGUAGE plpgsql AS $$ BEGIN NULL; END $$;"
            "CREATE FUNCTION " + schema + ".vx_lent(p_sec float8, p_text text, p_fail int) RETURNS text"
            " LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_sleep(p_sec);"
            " IF p_fail = 1 THEN RAISE EXCEPTION 'Refuzat: %', p_text; END IF;"
            " RETURN 'gata ' || p_text; END $$;",
            true);
        work = ConnectTestServer(TestServerEnv("VX_TEST_PGDATABASE"));
        work->Admin = schema;
        SetTraceSink(&first);
    }

    void TearDown() override
    {
        if (ConnectionPool)
            ConnectionPool->Emptylist();
        MainConnection = nullptr;
        GuiApplication = false;
        SetTraceSink(nullptr);
        if (MessageHolder)
            delete MessageHolder.data();
        MessageHolderActive = false;
        flushDeletes();
        work.reset();
        if (admin)
            admin->ExecuteDirect("DROP SCHEMA IF EXISTS " + schema + " CASCADE", true);
        admin.reset();
        ProgramFolderTest::TearDown();
    }

    // A call of vx_lent on the worker thread, through the given connection.
    std::unique_ptr<TVexlDBStoredProc> slowCall(TVexlSQLConnection *c, double seconds, const QString &text, bool fail)
    {
        auto p = std::make_unique<TVexlDBStoredProc>();
        p->SetSqlConnection(c);
        p->SetProcName(QStringLiteral("vx_lent"));
        p->RunOnThread = true;
        p->ParamByName(QStringLiteral("p_sec")).Value = seconds;
        p->ParamByName(QStringLiteral("p_text")).Value = text;
        p->ParamByName(QStringLiteral("p_fail")).Value = fail ? 1 : 0;
        return p;
    }

    // Runs action on the GUI thread, from the message pump of the call that follows, once the
    // connection's server session is inside pg_sleep.
    void duringCall(TVexlSQLConnection &c, std::function<void()> action)
    {
        const QString pid = scalar(c, QStringLiteral("select pg_backend_pid()"));
        sawSleep = false;
        QTimer::singleShot(0, [this, pid, action] {
            const QString sql = QStringLiteral("select count(*) from pg_stat_activity where pid = %1 and wait_event = 'PgSleep'").arg(pid);
            // An upper bound only so that a call that never reaches the server fails instead of hanging.
            for (int i = 0; i < 6000 && !sawSleep; ++i) {
                sawSleep = scalar(*admin, sql) == QLatin1String("1");
                if (!sawSleep)
                    QThread::msleep(5);
            }
            action();
        });
    }

    // Opens the trace window with SQL tracing on, without what it traced of its own opening.
    TMsgHolder *openTraceWindow()
    {
        ShowMsgHolder();
        if (MessageHolder) {
            MessageHolder->FlushLines();
            MessageHolder->MsgMemo->clear();
        }
        return MessageHolder.data();
    }

    void useTraceWindow()
    {
        InstallTraceWindow();
        HideTechnicalDetails = false;
        ScriptRecording = false;
        MessageHolderTrace = true;
        MessageHolderAutoSave = false;
        // The smallest window: Qt's raster engine hands tall fills to a thread pool of its own, whose
        // hand-offs a thread checker built over this Qt cannot follow.
        MessageHolderWidth = 300;
        MessageHolderHeight = 100;
        TraceSwitches = {true, false};
        SqlStartTime = 0;
        LastMessageFile.clear();
        ASSERT_TRUE(openTraceWindow());
    }

    // Hands out a pooled connection cloned from the work connection.
    TConnectionInstance *pooled()
    {
        MainConnection = work.get();
        GuiApplication = true; // the clone takes the session record from MainConnection
        return ConnectionPool->GetaFreeConnection(false);
    }

    QString password;
    QString schema;
    std::unique_ptr<TVexlSQLConnection> admin, work;
    TraceRecorder first, second;
    bool sawSleep = false;
};

// Where the call's trace lines land is decided on the GUI thread when it takes them, after the change.
TEST_F(WorkerRaceTest, TraceChangesDuringTheCall)
{
    enum class Goes { Second, Nowhere, NewWindow };
    struct Case {
        const char *name;
        bool window;
        std::function<void(WorkerRaceTest &)> action;
        Goes goes;
    };
    const Case cases[] = {
        {"sink swapped", false, [](WorkerRaceTest &t) { SetTraceSink(&t.second); }, Goes::Second},
        {"sink removed", false, [](WorkerRaceTest &) { SetTraceSink(nullptr); }, Goes::Nowhere},
        {"window reopened", true, [](WorkerRaceTest &) { ReopenMsgHolder(); }, Goes::NewWindow},
        {"window closed, freed and opened again", true,
         [](WorkerRaceTest &t) {
             // No message pumping in between: lines taken while no window is open are rightly dropped.
             TMsgHolder *old = MessageHolder;
             HideMsgHolder();
             delete old;
             t.openTraceWindow();
         },
         Goes::NewWindow},
        {"window closed and freed", true,
         [](WorkerRaceTest &) {
             HideMsgHolder();
             flushDeletes();
         },
         Goes::Nowhere},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        first.lines.clear();
        second.lines.clear();
        SetTraceSink(&first);
        QPointer<TMsgHolder> before;
        if (k.window) {
            useTraceWindow();
            before = MessageHolder;
        }
        auto p = slowCall(work.get(), 0.3, password, false);
        duringCall(*work, [&] { k.action(*this); });
        p->ExecProc();
        EXPECT_TRUE(sawSleep);
        EXPECT_EQ(p->Params[0].Value.toString(), "gata " + password);
        QCoreApplication::processEvents(); // the lines still queued

        QString landed;
        if (k.window) {
            flushDeletes();
            EXPECT_TRUE(before.isNull()) << "the first window is freed";
            if (MessageHolder) {
                MessageHolder->FlushLines();
                landed = MessageHolder->MainText();
            }
            EXPECT_EQ(!landed.isEmpty(), k.goes == Goes::NewWindow) << landed.toStdString();
        } else {
            landed = second.all();
            EXPECT_EQ(!landed.isEmpty(), k.goes == Goes::Second) << landed.toStdString();
        }
        EXPECT_TRUE(first.lines.isEmpty()) << first.all().toStdString();
        if (k.goes != Goes::Nowhere) {
            EXPECT_TRUE(landed.contains(QLatin1String("VX_LENT("), Qt::CaseInsensitive)) << landed.toStdString();
            EXPECT_TRUE(landed.contains(QLatin1String("RESULT = gata ***"))) << landed.toStdString();
        }
        EXPECT_FALSE(landed.contains(password)) << landed.toStdString();

        SetTraceSink(&first);
        if (MessageHolder)
            delete MessageHolder.data();
        MessageHolderActive = false;
        flushDeletes();
    }
}

// A secret added or the password changed during the call: the call masks with what it was given at
// its start, so the failure and its trace never show the password.
TEST_F(WorkerRaceTest, SecretsChangedDuringTheCall)
{
    struct Case {
        const char *name;
        std::function<void(TVexlSQLConnection &)> action;
    };
    const Case cases[] = {
        {"secrets added",
         [](TVexlSQLConnection &c) {
             // Enough to make the list grow and move several times.
             for (int i = 0; i < 2000; ++i)
                 c.AddSecret(QStringLiteral("cheie-%1").arg(i));
         }},
        {"password changed", [](TVexlSQLConnection &c) { c.Params.SetValue(QStringLiteral("Password"), QStringLiteral("alta-parola")); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        work = ConnectTestServer(TestServerEnv("VX_TEST_PGDATABASE"));
        work->Admin = schema;
        first.lines.clear();
        auto p = slowCall(work.get(), 0.3, password, true);
        duringCall(*work, [&] { k.action(*work); });
        QString message, state;
        try {
            p->ExecProc();
        } catch (const TDriverError &e) {
            message = e.message();
            state = e.SqlState;
        }
        EXPECT_TRUE(sawSleep);
        EXPECT_EQ(state, "P0001");
        EXPECT_TRUE(message.contains(QLatin1String("Refuzat: ***"))) << message.toStdString();
        EXPECT_FALSE(message.contains(password)) << message.toStdString();
        QCoreApplication::processEvents();
        EXPECT_TRUE(first.all().contains(QLatin1String("VX_LENT("), Qt::CaseInsensitive)) << first.all().toStdString();
        EXPECT_FALSE(first.all().contains(password)) << first.all().toStdString();
        // The connection is ours again.
        EXPECT_EQ(scalar(*work, "select 1"), "1");
    }
}

// Emptying the pool stops the call on the server and frees the connection only once the worker has
// left it; the call fails with the server's cancel.
TEST_F(WorkerRaceTest, EmptyingThePoolDuringTheCall)
{
    TConnectionInstance *c = pooled();
    QPointer<TConnectionInstance> alive(c);
    auto p = slowCall(c, 60, password, false);
    bool emptied = false, freed = false;
    duringCall(*c, [&] {
        ConnectionPool->Emptylist();
        emptied = ConnectionPool->IsEmpty();
        freed = alive.isNull();
    });
    QString state;
    try {
        p->ExecProc();
        ADD_FAILURE() << "the call was not stopped";
    } catch (const TDriverError &e) {
        state = e.SqlState;
        EXPECT_FALSE(e.message().contains(password));
    }
    EXPECT_TRUE(sawSleep);
    EXPECT_EQ(state, "57014");
    EXPECT_TRUE(emptied);
    EXPECT_TRUE(freed);
    EXPECT_TRUE(ConnectionPool->IsEmpty());
}

// Releasing the busy connection keeps it listed until its call ends; then it goes, and the call's
// result is whole.
TEST_F(WorkerRaceTest, ReleasingTheBusyConnectionDuringTheCall)
{
    TConnectionInstance *c = pooled();
    QPointer<TConnectionInstance> alive(c);
    auto p = slowCall(c, 0.3, password, false);
    int countAfterRelease = -1;
    bool stillThere = false;
    TConnectionInstance *handedOut = nullptr;
    duringCall(*c, [&] {
        ConnectionPool->ReleaseConection(c);
        countAfterRelease = ConnectionPool->Count();
        stillThere = !alive.isNull();
        // Its holder let it go: it must not be handed out again while it is being released.
        c->Busy = false;
        handedOut = ConnectionPool->GetaFreeConnection(false);
    });
    p->ExecProc();
    EXPECT_TRUE(sawSleep);
    EXPECT_EQ(p->Params[0].Value.toString(), "gata " + password);
    EXPECT_EQ(countAfterRelease, 1);
    EXPECT_TRUE(stillThere);
    ASSERT_NE(handedOut, nullptr);
    EXPECT_NE(handedOut, c);
    EXPECT_TRUE(alive.isNull()) << "freed once its call ended";
    ASSERT_EQ(ConnectionPool->Count(), 1);
    EXPECT_EQ(ConnectionPool->Items(0), handedOut);
}
