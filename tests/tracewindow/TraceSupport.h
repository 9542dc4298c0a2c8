#pragma once
// Shared by the trace and progress window tests: a program folder, both windows registered as the
// process's sinks, the trace options in a known state and messages answered without showing.
#include "Globals.h"
#include "MessageDialog.h"
#include "Progress.h"
#include "RecorderHook.h"
#include "TestFolders.h"
#include "Trace.h"
#include "VexlMsgHolder.h"
#include "VexlProgress.h"
#include "ViewOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QWidget>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << "[" << l.join(QStringLiteral(" | ")).toStdString() << "]";
}

struct ShownMessage {
    QString text;
    TMsgDlgType type;
};

class WindowsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        InstallTraceWindow();
        InstallProgressWindow();
        GuiApplication = true;
        TestMode = false;
        ScriptRecording = false;
        HideTechnicalDetails = false;
        MessageHolderTrace = true;
        MessageHolderQuiet = false;
        MessageHolderBeep = false;
        MessageHolderAutoSave = true;
        MessageHolderAlpha = 150;
        MessageHolderWidth = 600;
        MessageHolderHeight = 200;
        MessageHolderTop = 100;
        MessageHolderLeft = 100;
        TraceSwitches = {true, false};
        CronoStartTime = CronoStepTime = SqlStartTime = 0;
        LastMessageFile.clear();
        SetMessageDialogHandler([this](const QString &msg, const QString &, TMsgDlgType type, TMsgDlgButtons, TMsgDlgBtn,
                                       int, bool) {
            shown.append({msg, type});
            return int(mrOk);
        });
    }
    void TearDown() override
    {
        CloseProgress();
        if (MessageHolder)
            delete MessageHolder.data();
        MessageHolderActive = false;
        flushDeletes();
        SetMsgHolderInputHook(nullptr);
        SetProgressPump(nullptr);
        SetMessageDialogHandler(nullptr);
        SetTraceSink(nullptr);
        SetProgressSink(nullptr);
        RecorderMemo = nullptr;
        ScriptRecording = false;
        GuiApplication = false;
        TestMode = false;
        LastMessageFile.clear();
        ProgramFolderTest::TearDown();
    }
    static void flushDeletes()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Opens the trace window with tracing and SQL tracing on.
    TMsgHolder *open()
    {
        ShowMsgHolder();
        // What the window traced of its own opening (layout read, show) is not the test's business.
        if (MessageHolder) {
            MessageHolder->FlushLines();
            MessageHolder->MsgMemo->clear();
        }
        return MessageHolder.data();
    }
    // Saves a picture of the window for a person to look at.
    static void screenshot(QWidget *w, const QString &name)
    {
        QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
        w->grab().save(QDir(QStringLiteral(VX_SCREENSHOT_DIR)).filePath(name + QStringLiteral(".png")));
    }

    QList<ShownMessage> shown;
};
