#pragma once
// Shared by the trace and progress window tests: a program folder, both windows registered as the
// process's sinks, the trace options in a known state and messages answered without showing.
#include "Globals.h"
#include "MessageDialog.h"
#include "Progress.h"
#include "RecorderHook.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "TestPixels.h"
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

class WindowsTest : public ProgramFolderTest, protected MessageRecorder {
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
        RecordMessages();
    }
    void TearDown() override
    {
        CloseProgress();
        if (MessageHolder)
            delete MessageHolder.data();
        MessageHolderActive = false;
        flushDeletes();
        SetProgressPump(nullptr);
        StopRecordingMessages();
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
    // Saves a picture of the window for a person to look at, and gives it to the test's probes.
    static QImage screenshot(QWidget *w, const QString &name)
    {
        QDir().mkpath(QStringLiteral(VX_SCREENSHOT_DIR));
        const QImage shot = w->grab().toImage();
        shot.save(QDir(QStringLiteral(VX_SCREENSHOT_DIR)).filePath(name + QStringLiteral(".png")));
        return shot;
    }
    // Pixels of a part of the window (in the window's coordinates) that stand out from the colour
    // behind them: drawn text or a filled bar.
    static int inkPixels(const QImage &shot, const QWidget *window, const QWidget *part, const QColor &behind)
    {
        const QRect r = QRect(part->mapTo(window, QPoint(0, 0)), part->size()).intersected(shot.rect());
        int ink = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (ColorDistance(shot.pixelColor(x, y), behind) > 120)
                    ++ink;
        return ink;
    }
};
