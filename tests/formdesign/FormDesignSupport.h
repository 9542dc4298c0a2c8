/*
 * Gives the design tests their common fixture and input files. WriteDesignFile turns a list of
 * DesignRow values into a table saved on disk, and DesignTestBase installs a factory that hands
 * out FakeDesignTool objects. Those tools append to the fixture's log, where a test reads what was
 * asked and in which order. SetUp and TearDown change process-wide state (hooks, GuiApplication,
 * MainConnection), so a derived fixture must call both.
 */
#pragma once
// Shared by the run-time design tests: a fake design tool that records what it is asked to do, a
// message recorder, and design files written as the designer would.
#include "DesignToolHooks.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "VexlEditForm.h"
#include "VexlEditFormDesign.h"
#include "VexlException.h"
#include "VexlSqlConnection.h"

#include <QPointer>
#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << s.toStdString(); }
inline void PrintTo(const QStringList &l, std::ostream *os) { *os << "[" << l.join(QStringLiteral(" | ")).toStdString() << "]"; }

// A design row as the designer writes it.
struct DesignRow {
    int custom = 0;
    int kind = 0;
    QString tree;
    QString name;
    QString parent;
    QString caption;
};

inline void AppendDesignRow(TVexlMemTable &t, const DesignRow &r)
{
    t.Append();
    t.FieldByName(QStringLiteral("Custom"))->SetValue(r.custom);
    t.FieldByName(QStringLiteral("Tip"))->SetValue(r.kind);
    t.FieldByName(QStringLiteral("Tree"))->SetValue(r.tree);
    t.FieldByName(QStringLiteral("Name"))->SetValue(r.name);
    // Follows from custom and cannot be set by the caller: custom 1 stores 536870911, anything
    // else, such as the default 0, stores 4.
    t.FieldByName(QStringLiteral("NULL"))->SetValue(r.custom == 1 ? 536870911 : 4);
    t.FieldByName(QStringLiteral("ParentName"))->SetValue(r.parent);
    t.FieldByName(QStringLiteral("Caption"))->SetValue(r.caption);
    t.Post();
}

inline void WriteDesignFile(const QString &path, const QVector<DesignRow> &rows)
{
    TVexlMemTable t;
    TVexlDBEditForm::MakeTblDesign(t);
    for (const DesignRow &r : rows)
        AppendDesignRow(t, r);
    QString error;
    // A failed ASSERT returns from this helper only; the calling test is marked failed but runs
    // on.
    ASSERT_TRUE(t.SaveToFile(path, &error)) << error.toStdString();
}

// Records "new <kind> <name-of-parent>" and "init <kind> <control> <caption>"; a row whose caption is
// "boom" raises in its handler.
class FakeDesignTool : public IVexlDesignTool {
public:
    // args is copied, log is only borrowed and must outlive the tool.
    explicit FakeDesignTool(const TDesignToolArgs &args, QStringList *log) : m_args(args), m_log(log) {}
    QWidget *NewControl(int kind, QWidget *parent) override
    {
        m_log->append(QStringLiteral("new %1 %2").arg(kind).arg(parent->objectName()));
        auto *w = new QWidget(parent);
        w->setProperty("Kind", kind);
        return w;
    }
    void InitControl(int kind, QWidget *control) override
    {
        // Reads the current row of SourceTbl, so the caller must stand on the control's row before
        // calling.
        const QString caption = m_args.SourceTbl->FieldByName(QStringLiteral("Caption"))->AsString();
        // trimmed() drops the space an empty caption would leave: kind 3 on "Edit1" logs "init 3
        // Edit1".
        m_log->append(QStringLiteral("init %1 %2 %3").arg(kind).arg(control->objectName(), caption).trimmed());
        // Thrown after logging and before "Applied" is set, so the log shows the attempt while the
        // control stays unmarked.
        if (caption == QLatin1String("boom"))
            throw VexlException(QStringLiteral("cannot apply"));
        control->setProperty("Applied", caption);
    }
    void CreateGridColums(QWidget *grid) override { m_log->append(QStringLiteral("columns ") + grid->objectName()); }

private:
    TDesignToolArgs m_args;
    QStringList *m_log;
};

class DesignTestBase : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        TestMode = false;
        GuiApplication = true;
        RecordMessages();
        // The lambda holds this and hands out a pointer to log, which is why TearDown takes the
        // factory out again.
        SetDesignToolFactory([this](const TDesignToolArgs &args) -> std::unique_ptr<IVexlDesignTool> {
            ++toolsMade;
            return std::make_unique<FakeDesignTool>(args, &log);
        });
        connection = std::make_unique<TVexlSQLConnection>();
        connection->VS.g_DenFirmaPresc = QStringLiteral("ALFA");
        MainConnection = connection.get();
    }
    void TearDown() override
    {
        // Cleared before the reset so that the global never points at a destroyed connection.
        MainConnection = nullptr;
        connection.reset();
        SetDesignToolFactory(nullptr);
        SetChooseFormHook(nullptr);
        SetDesignSqlCursorHook(nullptr);
        StopRecordingMessages();
        GuiApplication = false;
        ProgramFolderTest::TearDown();
    }
    QStringList log;
    int toolsMade = 0;
    std::unique_ptr<TVexlSQLConnection> connection;
};
