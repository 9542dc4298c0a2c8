// The trace window: what each routine writes and when, label markup, the stopwatch, the session
// header, autosave under "Mesaje" with its file names, reopening, find and find-next, clear with a
// filter, the layout, statements from the connection (masked) and from a worker thread.
#include "ConnectionPool.h"
#include "RecordingDriver.h"
#include "TestButtonPixels.h"
#include "TraceSupport.h"
#include "TestEnterKey.h"
#include "InputText.h"
#include "LayoutStore.h"
#include "VexlButtons.h"
#include "VexlMainWnd.h"
#include "VexlEditForm.h"
#include "VexlMenuTree.h"
#include "VexlDBModule.h"
#include "VexlDBSQLTable.h"
#include "VexlDBStoredProc.h"
#include "VexlEditForm.h"
#include "VexlImageSource.h"
#include "VexlPanels.h"
#include "TranslationStore.h"
#include "VexlSqlConnection.h"
#include "WizardReplay.h"
#include "WorkerCall.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QClipboard>
#include "TestDoubleClick.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QThread>
#include <QTest>
#include <QTimer>
#include <QGuiApplication>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

#include <atomic>
#include <gtest/gtest.h>

namespace {


QString macrons(int n)
{
    return QString(n, QChar(0x00AF));
}

QString readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing>");
    return QString::fromUtf8(f.readAll());
}

} // namespace

class TraceWindowTest : public WindowsTest {};

TEST_F(TraceWindowTest, WithoutAWindowEveryRoutineDoesNothing)
{
    EXPECT_FALSE(TracingActive());
    // Only an outside receiver hears lines and statements, whole, even with no window.
    QStringList outside;
    SetOutsideTraceSink([&](const QString &text) { outside << text; });
    TraceLine(QStringLiteral("a"));
    TraceLine(QStringLiteral(" "), QStringLiteral("b&"));
    TraceLineForced(QStringLiteral("c"));
    TraceLineP(QStringLiteral("Denied:"), QStringLiteral("X"));
    TraceSql(QStringLiteral("SELECT 1"));
    TraceSqlTime(QString(), 5);
    TraceDialogMessage(QStringLiteral("T"), QStringLiteral("x"));
    CronoStart(QStringLiteral("x"));
    CronoStep(QStringLiteral("l"), QStringLiteral("x"));
    TraceSessionHeader(QStringLiteral("F"), QStringLiteral("01"));
    HideMsgHolder();
    SetOutsideTraceSink(nullptr);
    EXPECT_EQ(outside, (QStringList{QStringLiteral("a"), QStringLiteral(" b&"), QStringLiteral("SELECT 1")}));
    EXPECT_EQ(MessageHolder.data(), nullptr);
    EXPECT_EQ(CronoStartTime, 0);
    EXPECT_EQ(SqlStartTime, 0);
}

TEST_F(TraceWindowTest, LinesStatementsAndTimesFollowTheirCheckBoxes)
{
    TMsgHolder *w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(MessageHolderActive);
    EXPECT_TRUE(MessageHolderWasOpen);
    EXPECT_TRUE(TracingActive());
    EXPECT_TRUE(w->TraceMode());
    EXPECT_TRUE(w->TraceModeSQL());

    TraceSqlTime(QStringLiteral("early"), 3); // no statement yet: nothing
    TraceLine(QStringLiteral(" crono=1"));
    TraceLine(QStringLiteral(" "), QStringLiteral("a%b&c~d$1e@12f^3g$9h"));
    TraceLine(QStringLiteral("100% "), QStringLiteral("gata&")); // the head keeps its characters
    TraceSql(QStringLiteral("SELECT 100% FROM dual"));
    EXPECT_GT(SqlStartTime, 0);
    // The time is the window's own: since the statement was written, whatever the caller measured.
    SqlStartTime -= 61000;
    TraceSqlTime(QStringLiteral("RESULT = 1"), 5);

    w->BTrace->SetChecked(false);
    w->SQL->SetChecked(false);
    TraceLine(QStringLiteral("hidden"));
    TraceSql(QStringLiteral("SELECT hidden"));
    TraceLineForced(QStringLiteral("forced&"));
    TraceLineP(QStringLiteral("Denied:"), QStringLiteral("hidden"));

    QStringList lines = w->MainLines();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("TIME=01:01:0"))) << lines[4].toStdString();
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral(" RESULT = 1")));
    lines.removeAt(4);
    const QStringList expected{QStringLiteral(" crono=1"),
                               QStringLiteral(" abcdefg$9h"),
                               QStringLiteral("100% gata"),
                               QStringLiteral("SELECT 100% FROM dual"),
                               macrons(30),
                               QStringLiteral("forced")};
    EXPECT_EQ(lines, expected);
    EXPECT_TRUE(w->PLines().isEmpty());

    w->BTrace->SetChecked(true);
    TraceLineP(QStringLiteral("Denied:"), QStringLiteral("CONFIGVIEW (VX)"));
    EXPECT_EQ(w->PLines(), (QStringList{QStringLiteral("Denied:CONFIGVIEW (VX)"), macrons(13)}));
}

TEST_F(TraceWindowTest, TraceMessageHandlerGetsEveryTracedLine)
{
    TMsgHolder *w = open();
    QStringList got;
    w->OnTraceMessage = [&](const QString &s) { got << s; };
    TraceLine(QStringLiteral("one~"));
    TraceLineForced(QStringLiteral("two"));
    CronoStart(QStringLiteral("three"));
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got[0], QStringLiteral("one"));
    EXPECT_EQ(got[1], QStringLiteral("two"));
    EXPECT_TRUE(got[2].startsWith(QStringLiteral("Start CRONO: ")));
    EXPECT_TRUE(got[2].endsWith(QStringLiteral("->three")));
}

TEST(StripLabelMarkup, RemovesTheLabelCodes)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"plain text", "plain text"},
        {"$1rosu$5", "rosu"},
        {"$6 stays $ too", "$6 stays $ too"},
        {"end$", "end$"},
        {"end%", "end"},
        {"end&", "end"},
        {"end~", "end"},
        {"%%&&~~x", "x"},
        {"@12big", "big"},
        {"@123", "3"},
        {"@x and ^y", "@x and ^y"},
        {"^3under", "under"},
        {"a@", "a@"},
        {"$%1", "$1"}, // one pass: the "$" was looked at before "%" went
    };
    for (const auto &c : cases) {
        QString s = QString::fromUtf8(c.in);
        const QString r = StripLabelMarkup(s);
        EXPECT_EQ(r, QString::fromUtf8(c.out)) << c.in;
        EXPECT_EQ(s, r) << "in place: " << c.in;
    }
}

TEST_F(TraceWindowTest, StopwatchStartsStepsAndRestarts)
{
    TMsgHolder *w = open();
    CronoStartTime = CronoStepTime = 0; // the window's own opening ran the stopwatch
    CronoStep(QStringLiteral("Lbl"), QStringLiteral("first"));
    ASSERT_EQ(w->MainLines().size(), 1);
    EXPECT_TRUE(w->MainLines().last().startsWith(QStringLiteral("Start CRONO: ")));
    EXPECT_TRUE(w->MainLines().last().endsWith(QStringLiteral("->Lbl first")));
    EXPECT_GT(CronoStartTime, 0);

    CronoStep(QStringLiteral("Lbl"), QStringLiteral("second"));
    const QString step = w->MainLines().last();
    EXPECT_TRUE(step.startsWith(QStringLiteral("__ Total=00:00:"))) << step.toStdString();
    EXPECT_TRUE(step.contains(QStringLiteral("(Last step=00:00:")));
    EXPECT_TRUE(step.endsWith(QStringLiteral(")->Lbl second")));

    CronoStart(QStringLiteral("again"));
    const QStringList lines = w->MainLines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[2].startsWith(QStringLiteral(" Total=")));
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral("->Stop prev CRONO")));
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral("->again")));

    // The permanent trace option gates the stopwatch.
    MessageHolderTrace = false;
    CronoStep(QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_EQ(w->MainLines().size(), 4);
}

// The framework's callers reach the one stopwatch: a button's click starts it with the caption, a
// titled form shown writes a step with its caption, the layout reader starts it with its file.
TEST_F(TraceWindowTest, ButtonClicksShownFormsAndReadersWriteTheOneStopwatch)
{
    TMsgHolder *w = open();
    TVexlNiceButton ok(nullptr, mkOK);
    ok.SetCaption(QStringLiteral("&Salvez"));
    ok.show();
    ok.setFocus();
    QTest::keyClick(&ok, Qt::Key_Return);
    QStringList lines = w->MainLines();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("Start CRONO: "))) << lines.last().toStdString();
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("->&Salvez"))) << "the caption as written";
    const qint64 started = CronoStartTime;
    EXPECT_GT(started, 0);

    TVexlTitleForm form(nullptr);
    form.SetCaption(QStringLiteral("Facturi"));
    form.show();
    QCoreApplication::processEvents();
    lines = w->MainLines();
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("__ Total=00:00:"))) << lines.last().toStdString();
    EXPECT_TRUE(lines.last().contains(QStringLiteral("(Last step=00:00:")));
    EXPECT_TRUE(lines.last().contains(QStringLiteral(")->Facturi")));
    EXPECT_EQ(CronoStartTime, started) << "a step keeps the start";

    // A button that is not timed leaves the stopwatch alone.
    const int count = int(w->MainLines().size());
    TVexlNiceButton quiet(nullptr, mkCancel);
    quiet.VoodooButton = true;
    quiet.show();
    quiet.setFocus();
    QTest::keyClick(&quiet, Qt::Key_Return);
    EXPECT_EQ(int(w->MainLines().size()), count);

    // The layout reader starts it with the file it reads.
    TVexlPersistenceConfig::SetPersistencePath(ConfigFolder + QStringLiteral("Formular"));
    TVexlPersistenceConfig::GetReader();
    TVexlPersistenceConfig::ReleaseReader();
    lines = w->MainLines();
    bool reader = false;
    for (const QString &l : lines)
        reader = reader || (l.startsWith(QStringLiteral("Start CRONO: ")) && l.contains(QStringLiteral("-> Reader: SetFilename ")));
    EXPECT_TRUE(reader) << lines.join(QLatin1Char('\n')).toStdString();
    form.hide();
}

// A form opened in another language reads its translation store: the reader starts the window's
// stopwatch with its file and, once released, writes its step on the same stopwatch.
TEST_F(TraceWindowTest, TranslatedFormReadsItsStoreOnTheWindowsStopwatch)
{
    TMsgHolder *w = open();
    const QString language = CurrentLanguage;
    CurrentLanguage = QStringLiteral("EN");
    TranslationActive = true;
    {
        TVexlTitleForm form(nullptr);
        form.setObjectName(QStringLiteral("FrmTradus"));
        form.show();
        QCoreApplication::processEvents();
        form.hide();
    }
    TranslationActive = false;
    CurrentLanguage = language;
    const QString file = TVexlPersistenceTrad::GetPersistencePath();
    ASSERT_TRUE(file.endsWith(QStringLiteral("EN/FrmTradus.FDS"))) << file.toStdString();
    const QStringList lines = w->MainLines();
    int start = -1, step = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (start < 0 && lines[i].startsWith(QStringLiteral("Start CRONO: ")) && lines[i].endsWith(QStringLiteral("-> Reader: SetFilename ") + file))
            start = i;
        if (start >= 0 && step < 0 && lines[i].startsWith(QStringLiteral("__ Total=")) && lines[i].contains(QStringLiteral("(Last step=")) &&
            lines[i].contains(QStringLiteral(")->DESTROY reader ") + file))
            step = i;
    }
    EXPECT_GE(start, 0) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(step, start) << lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(TraceWindowTest, SessionHeaderOnceAfterEachTraceLine)
{
    TMsgHolder *w = open();
    TraceSessionHeader(QStringLiteral("ALFA SRL"), QStringLiteral("Martie 2026"));
    TraceSessionHeader(QStringLiteral("ALFA SRL"), QStringLiteral("Martie 2026"));
    TraceLine(QStringLiteral("x"));
    TraceSessionHeader(QString(), QString());
    EXPECT_EQ(w->MainLines(), (QStringList{QStringLiteral("Firma: ALFA SRL, Martie 2026"), macrons(44), QStringLiteral("x"),
                                           QStringLiteral("Administrare VXEnterprise"), macrons(44)}));
}

TEST_F(TraceWindowTest, TheMainWindowWritesTheSessionHeaderWhenTheWindowOpens)
{
    // The program's main form is a main window: opening the trace window writes its header.
    QPointer<QWidget> before = MainForm;
    MainForm = nullptr;
    {
        TVexlMainWnd main(nullptr, mDate);
        ASSERT_EQ(MainForm.data(), &main);
        main.FirmaLabel = QStringLiteral("Alfa srl");
        main.LunaLabel = QStringLiteral("01.2026");
        ShowMsgHolder();
        TMsgHolder *w = MessageHolder;
        EXPECT_TRUE(w->MainText().contains(QStringLiteral("Firma: ALFA SRL, 01.2026\n") + macrons(44))) << w->MainText().toStdString();
        HideMsgHolder();
        delete MessageHolder.data();

        // The installer's window has no firm: the administration line.
        main.FirmaLabel.clear();
        ShowMsgHolder();
        EXPECT_TRUE(MessageHolder->MainText().contains(QStringLiteral("Administrare VXEnterprise\n") + macrons(44)));
        HideMsgHolder();
        delete MessageHolder.data();
    }
    // Without a main window as the main form nothing is written.
    MainForm = nullptr;
    ShowMsgHolder();
    EXPECT_FALSE(MessageHolder->MainText().contains(QStringLiteral("Administrare")));
    MainForm = before;
}

TEST_F(TraceWindowTest, DialogMessagesAreCopiedWithSeparatorAndDate)
{
    TMsgHolder *w = open();
    w->BTrace->SetChecked(false); // copies do not depend on the trace box
    TraceDialogMessage(QStringLiteral("Eroare"), QStringLiteral("unu\r\rdoi\rtrei"));
    TraceDialogMessage(QString(), QString());
    QStringList lines = w->MainLines();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], macrons(23));
    EXPECT_FALSE(lines[1].isEmpty());
    EXPECT_EQ(lines.mid(2), (QStringList{QStringLiteral("Eroare"), QStringLiteral("unu"), QStringLiteral("doi"),
                                         QStringLiteral("trei")}));
    TraceSwitches[1] = true;
    TraceDialogMessage(QString(), QStringLiteral("fara antet"));
    TraceSwitches[1] = false;
    EXPECT_EQ(w->MainLines().mid(6), QStringList{QStringLiteral("fara antet")});
}

// The options are the framework's check boxes: a user's click on "Debug" ticks it and the trace takes
// lines. The main memo is the framework's memo that records no script lines: with a script being
// recorded, leaving it after typing adds no line for it.
TEST_F(TraceWindowTest, TheOptionsAndTheMainMemoAreTheFrameworksControls)
{
    TMsgHolder *w = open();
    for (QWidget *box : {static_cast<QWidget *>(w->BTrace), static_cast<QWidget *>(w->Beep), static_cast<QWidget *>(w->NoMsg),
                         static_cast<QWidget *>(w->AutoSalvare), static_cast<QWidget *>(w->SQL)})
        EXPECT_NE(qobject_cast<TVexlActiveCheckBox *>(box), nullptr) << box->objectName().toStdString();
    EXPECT_EQ(w->BTrace->Caption(), QStringLiteral("Debug"));
    ASSERT_NE(qobject_cast<TVexlActiveMemo *>(static_cast<QWidget *>(w->MsgMemo)), nullptr);
    EXPECT_TRUE(w->MsgMemo->FaraAddWiz);

    w->BTrace->SetChecked(false);
    TraceLine(QStringLiteral("hidden"));
    QTest::mouseClick(w->BTrace, Qt::LeftButton);
    EXPECT_TRUE(w->BTrace->Checked());
    EXPECT_TRUE(w->TraceMode());
    TraceLine(QStringLiteral("seen"));
    EXPECT_EQ(w->MainLines(), QStringList{QStringLiteral("seen")});
    w->close();

    // The recorder as start-up installs it.
    InstallWizardReplay();
    ScriptRecording = true;
    w = open();
    // The user works in the window: it is active, so its controls may write script lines.
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(w->MsgMemo, &in);
    w->MsgMemo->appendPlainText(QStringLiteral("a note"));
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(w->MsgMemo, &out);
    EXPECT_EQ(w->MainLines(), QStringList{QStringLiteral("a note")}) << "no script line for the memo";
    w->close();
    ScriptRecording = false;
    UninstallWizardReplay();
}

TEST_F(TraceWindowTest, QuietAndRecordingModes)
{
    MessageHolderQuiet = true;
    ScriptRecording = true;
    TMsgHolder *w = open();
    EXPECT_TRUE(w->SkipHolder);
    EXPECT_EQ(RecorderMemo, static_cast<IVexlRecorderMemo *>(w));
    // A window that records a test script takes no trace lines but the forced ones.
    EXPECT_FALSE(TracingActive());
    TraceLine(QStringLiteral("no"));
    TraceSql(QStringLiteral("no"));
    TraceLineForced(QStringLiteral("yes"));
    RecorderMemo->AddLine(QStringLiteral("Aliases.VXL.Form.Btn.Click();"));
    EXPECT_EQ(w->MainLines(), (QStringList{QStringLiteral("yes"), QStringLiteral("Aliases.VXL.Form.Btn.Click();")}));
    w->close();
    EXPECT_EQ(RecorderMemo, nullptr);
    ScriptRecording = false;

    w = open();
    EXPECT_TRUE(TraceWindowSink()->Quiet());
    w->NoMsg->SetChecked(false);
    EXPECT_FALSE(TraceWindowSink()->Quiet());
}

TEST_F(TraceWindowTest, ClosingSavesOptionsAndFreesTheWindow)
{
    TMsgHolder *w = open();
    QPointer<TMsgHolder> first = w;
    EXPECT_FALSE(w->Beep->isChecked());
    EXPECT_TRUE(w->AutoSalvare->isChecked());
    w->BTrace->SetChecked(false);
    w->NoMsg->SetChecked(true);
    w->SQL->SetChecked(false);
    w->Beep->SetChecked(true);
    w->AutoSalvare->SetChecked(false);
    w->MoreOpaque();
    w->setGeometry(120, 130, 640, 220);
    w->close();
    EXPECT_FALSE(MessageHolderActive);
    EXPECT_FALSE(MessageHolderWasOpen);
    EXPECT_FALSE(MessageHolderTrace);
    EXPECT_TRUE(MessageHolderQuiet);
    EXPECT_FALSE(TraceSwitches[0]);
    EXPECT_TRUE(MessageHolderBeep);
    EXPECT_FALSE(MessageHolderAutoSave);
    EXPECT_EQ(MessageHolderAlpha, 200);
    EXPECT_EQ(MessageHolderWidth, 640);
    EXPECT_EQ(MessageHolderHeight, 220);
    flushDeletes();
    EXPECT_TRUE(first.isNull()) << "a closed trace window is freed";

    // A new window takes the options back.
    w = open();
    EXPECT_NE(w, nullptr);
    EXPECT_FALSE(w->BTrace->isChecked());
    EXPECT_TRUE(w->NoMsg->isChecked());
    EXPECT_TRUE(w->Beep->isChecked());
    EXPECT_EQ(w->AlphaBlendValue(), 200);
}

TEST_F(TraceWindowTest, AutosaveWritesTheThreeMemosUnderMesaje)
{
    EXPECT_EQ(MessageFileName(QStringLiteral("15.12.2026 10:20:30")), QStringLiteral("M15122026_10_20_30.txt"));
    EXPECT_EQ(MessageFileName(QStringLiteral("15/12/2026 10:20:30")), QStringLiteral("M15122026_10_20_30.txt"));

    TMsgHolder *w = open();
    w->PDate->SetCaption(QStringLiteral("15.12.2026 10:20:30"));
    TraceLine(QStringLiteral("linia 1"));
    TraceSql(QStringLiteral("SELECT * FROM T"));
    TraceLineP(QStringLiteral("Denied:"), QStringLiteral("CONFIGVIEW"));
    w->AddLineK(QStringLiteral("K1"));
    w->AddLineK(QStringLiteral("K1"));
    w->AddLineK(QStringLiteral("FLAG:2"));
    w->close();

    const QString file = exePath(QStringLiteral("Mesaje/M15122026_10_20_30.txt"));
    EXPECT_EQ(LastMessageFile, file);
    EXPECT_EQ(readAll(file), QStringLiteral("linia 1\nSELECT * FROM T"));
    EXPECT_EQ(readAll(file + QStringLiteral("K")),
              QStringLiteral("<K1>\n") + QString(24, QLatin1Char('_')) + QStringLiteral("\n<FLAG:2>\n") + macrons(24));
    EXPECT_EQ(readAll(file + QStringLiteral("P")), QStringLiteral("Denied:CONFIGVIEW\n") + macrons(13));
}

TEST_F(TraceWindowTest, AutosaveSkipsEmptyMemosAndReportsAFolderItCannotMake)
{
    TMsgHolder *w = open();
    w->PDate->SetCaption(QStringLiteral("01.01.2026 00:00:01"));
    TraceLine(QStringLiteral("only main"));
    w->close();
    EXPECT_TRUE(QFile::exists(LastMessageFile));
    EXPECT_FALSE(QFile::exists(LastMessageFile + QStringLiteral("K")));
    EXPECT_FALSE(QFile::exists(LastMessageFile + QStringLiteral("P")));

    // An empty main memo writes nothing and keeps the last file.
    const QString last = LastMessageFile;
    w = open();
    w->PDate->SetCaption(QStringLiteral("02.01.2026 00:00:01"));
    w->close();
    EXPECT_EQ(LastMessageFile, last);
    EXPECT_FALSE(QFile::exists(exePath(QStringLiteral("Mesaje/M02012026_00_00_01.txt"))));
    EXPECT_TRUE(shown.isEmpty());

    // "Mesaje" taken by a file: reported, nothing saved.
    QDir(exePath(QStringLiteral("Mesaje"))).removeRecursively();
    writeExeFile(QStringLiteral("Mesaje"), "x");
    w = open();
    TraceLine(QStringLiteral("lost"));
    w->close();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].type, mtInformation);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("Nu pot crea directorul")));
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("Mesaje")));
    EXPECT_EQ(LastMessageFile, last);
}

TEST_F(TraceWindowTest, ReopenRestoresTheLastSavedContent)
{
    // Nothing was ever saved: an empty window.
    ReopenMsgHolder();
    ASSERT_TRUE(MessageHolder);
    for (const QString &line : MessageHolder->MainLines()) // only what the window traced of its own opening
        EXPECT_TRUE(line.startsWith(QStringLiteral("Start CRONO: ")) || line.startsWith(QStringLiteral("__ Total=")) ||
                    line.startsWith(QStringLiteral(" Total=")))
            << line.toStdString();
    EXPECT_TRUE(MessageHolder->KLines().isEmpty());
    EXPECT_TRUE(MessageHolder->PLines().isEmpty());
    MessageHolder->MsgMemo->clear();

    TMsgHolder *w = MessageHolder;
    const QString firstCaption = QStringLiteral("03.02.2026 11:12:13");
    w->PDate->SetCaption(firstCaption);
    int handled = 0;
    w->OnDblClickKMemo = [&](const QString &) { ++handled; };
    TraceLine(QStringLiteral("inainte"));
    TraceLineP(QStringLiteral("Denied:"), QStringLiteral("X"));
    w->AddLineK(QStringLiteral("CONST"));
    QPointer<TMsgHolder> old = w;

    ReopenMsgHolder();
    EXPECT_TRUE(old.isNull());
    ASSERT_TRUE(MessageHolder);
    EXPECT_TRUE(MessageHolderActive);
    w = MessageHolder;
    EXPECT_EQ(w->MainLines(), QStringList{QStringLiteral("inainte")});
    EXPECT_EQ(w->KLines(), QStringList{QStringLiteral("<CONST>")});
    EXPECT_EQ(w->PLines().value(0), QStringLiteral("Denied:X"));
    EXPECT_TRUE(w->MsgMemo->isVisibleTo(w));
    EXPECT_EQ(w->MsgMemo->textCursor().position(), w->MsgMemo->document()->characterCount() - 1);
    ASSERT_TRUE(w->OnDblClickKMemo) << "the K-memo handler goes to the new window";
    w->OnDblClickKMemo(QStringLiteral("x"));
    EXPECT_EQ(handled, 1);
}

// Answers the one-line input dialog the real Find opens: notes its caption and the text offered,
// types the answer and presses Enter (or Escape).
struct InputTextAnswerer {
    QStringList asked;
    QString answer;
    bool accept = true;
    QRect dialogGeometry;
    bool activeEdit = false;
    bool editForm = false;
    QString saveName;
    TColor editColor = 0;
    QTimer timer;
    QPointer<TEInputText> last;
    InputTextAnswerer()
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto *d = qobject_cast<TEInputText *>(QApplication::activeModalWidget());
            if (!d || d == last || !d->isVisible())
                return;
            last = d;
            asked << d->PLabel->Caption() + QLatin1Char('|') + d->AE->text();
            dialogGeometry = d->frameGeometry();
            activeEdit = qobject_cast<TVexlActiveEdit *>(static_cast<QWidget *>(d->AE)) != nullptr;
            editForm = qobject_cast<TVexlDBEditForm *>(static_cast<QWidget *>(d)) != nullptr;
            saveName = d->SaveName;
            editColor = FromQColor(d->AE->palette().color(QPalette::Base));
            d->AE->setText(answer);
            QTest::keyClick(d->AE, accept ? Qt::Key_Return : Qt::Key_Escape);
        });
        timer.start();
    }
};

// Enter typed on an option box or into the memo asks for no text to find: the window has no default
// button, and a box does not change on Enter. In the filter memo Enter stays with the memo.
TEST_F(TraceWindowTest, EnterOnTheOptionsAsksNothing)
{
    InputTextAnswerer input;
    TMsgHolder *w = open();
    for (TVexlActiveCheckBox *box : {w->BTrace, w->Beep, w->NoMsg, w->AutoSalvare, w->SQL}) {
        SCOPED_TRACE(box->objectName().toStdString());
        const bool checked = box->Checked();
        const TEnterTyped typed = TypeEnterInto(box);
        ASSERT_EQ(typed.focused, box);
        EXPECT_EQ(box->Checked(), checked);
        EXPECT_TRUE(typed.opened.isEmpty()) << typed.opened.join(',').toStdString();
        EXPECT_TRUE(w->isVisible());
    }
    // In the filter memo Enter starts the next line the user types.
    w->Keep->clear();
    QTest::keyClicks(w->Keep, QStringLiteral("select"));
    const TEnterTyped typed = TypeEnterInto(w->Keep);
    ASSERT_TRUE(typed.focused == w->Keep || w->Keep->isAncestorOf(typed.focused));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("commit"));
    EXPECT_EQ(w->Keep->toPlainText(), QStringLiteral("select\ncommit"));
    EXPECT_TRUE(typed.opened.isEmpty()) << typed.opened.join(',').toStdString();
    EXPECT_TRUE(input.asked.isEmpty()) << input.asked.join(',').toStdString();
    w->close();
}

TEST_F(TraceWindowTest, FindAndFindNextThroughTheInputDialog)
{
    InputTextAnswerer input;
    QStringList &asked = input.asked;
    QString &answer = input.answer;
    bool &accept = input.accept;
    answer = QStringLiteral("select");
    TMsgHolder *w = open();
    TraceLine(QStringLiteral("x SELECT a"));      // 0..9
    TraceLine(QStringLiteral("update"));          // 11..16
    TraceLine(QStringLiteral("select b; Select")); // 18..

    // F4 asks and finds the first hit, whatever its case.
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    QApplication::sendEvent(w, &f4);
    EXPECT_EQ(asked, QStringList{QStringLiteral("Cauta:|")});
    // The framework's input dialog with its active edit, under the option strip.
    EXPECT_TRUE(input.activeEdit);
    EXPECT_EQ(input.editColor, TEInputText::NormalColor);
    const QRect strip(w->PStart->mapToGlobal(QPoint(0, 0)), w->PStart->size());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint expected = TEInputText::Placement(strip, input.dialogGeometry.size(), screen);
    EXPECT_EQ(input.dialogGeometry.topLeft(), expected);
    EXPECT_EQ(w->MsgMemo->textCursor().selectionStart(), 2);
    EXPECT_EQ(w->MsgMemo->textCursor().selectedText(), QStringLiteral("SELECT"));
    EXPECT_EQ(w->SelIndex, 9); // 1-based, right after the hit

    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(w, &f5);
    EXPECT_EQ(w->MsgMemo->textCursor().selectionStart(), 18);
    w->FindNext();
    EXPECT_EQ(w->MsgMemo->textCursor().selectionStart(), 28);
    EXPECT_EQ(w->MsgMemo->textCursor().selectedText(), QStringLiteral("Select"));
    // After the last hit nothing is found and the selection stays.
    w->FindNext();
    EXPECT_EQ(w->MsgMemo->textCursor().selectionStart(), 28);
    EXPECT_EQ(asked.size(), 1);

    // Adjacent hits are all found.
    w->MsgMemo->setPlainText(QStringLiteral("abab"));
    answer = QStringLiteral("ab");
    w->Find();
    EXPECT_EQ(asked.last(), QStringLiteral("Cauta:|select")) << "the last search text is offered";
    EXPECT_EQ(w->MsgMemo->textCursor().selectionStart(), 0);
    w->FindNext();
    EXPECT_EQ(w->MsgMemo->textCursor().selectionStart(), 2);

    // Nothing found, or a cancelled dialog: SelIndex stays 0.
    answer = QStringLiteral("zzz");
    w->Find();
    EXPECT_EQ(w->SelIndex, 0);
    accept = false;
    w->Find();
    EXPECT_EQ(w->SelIndex, 0);

    // With no search text, find-next asks.
    accept = true;
    answer = QStringLiteral("ba");
    w->SearchText.clear();
    w->FindNext();
    EXPECT_EQ(w->MsgMemo->textCursor().selectionStart(), 1);

    // Alt+F4 does not close the window.
    QKeyEvent altF4(QEvent::KeyPress, Qt::Key_F4, Qt::AltModifier);
    QApplication::sendEvent(w, &altF4);
    EXPECT_TRUE(MessageHolderActive);
    EXPECT_EQ(asked.size(), 5);
}

// The search's dialog is a data-entry form: it keeps its layout under its save name in the
// configuration folder. Its activation leaves the trace window that asked as it is (the same window,
// its lines kept), and a place stored with its layout does not move it from under the option strip.
TEST_F(TraceWindowTest, TheSearchDialogIsADataEntryFormThatLeavesTheTraceWindowOpen)
{
    InputTextAnswerer input;
    input.answer = QStringLiteral("update");
    TMsgHolder *w = open();
    w->show();
    TraceLine(QStringLiteral("select 1"));
    TraceLine(QStringLiteral("update t"));
    QCoreApplication::processEvents();
    const QPoint at = w->BFind->mapToGlobal(w->BFind->rect().center());
    QWidget *under = QApplication::widgetAt(at);
    ASSERT_EQ(under, w->BFind);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        input.last = nullptr;
        QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(at));
        ASSERT_EQ(input.asked.size(), round + 1);
        EXPECT_TRUE(input.editForm);
        EXPECT_EQ(MessageHolder, w) << "the trace window was opened anew";
        EXPECT_TRUE(MessageHolderActive);
        // The lines stand as they were (the dialog's own show adds its stopwatch lines after them).
        EXPECT_EQ(w->MainLines().mid(0, 2), (QStringList{QStringLiteral("select 1"), QStringLiteral("update t")}));
        EXPECT_EQ(w->MsgMemo->textCursor().selectedText(), QStringLiteral("update"));
        EXPECT_TRUE(QFile::exists(ConfigFolder + input.saveName)) << input.saveName.toStdString();
        const QRect strip(w->PStart->mapToGlobal(QPoint(0, 0)), w->PStart->size());
        EXPECT_EQ(input.dialogGeometry.topLeft(),
                  TEInputText::Placement(strip, input.dialogGeometry.size(), QGuiApplication::primaryScreen()->geometry()));
    }
    delete w;
}

// While a test script is recorded, the value typed into the search's dialog and confirmed with Enter
// writes the edit's one line: the dialog closing is leaving its edit.
TEST_F(TraceWindowTest, TheValueTypedIntoTheSearchDialogIsRecordedOnceOnEnter)
{
    InstallWizardReplay();
    ScriptRecording = true;
    TMsgHolder *w = open();
    ASSERT_EQ(RecorderMemo, static_cast<IVexlRecorderMemo *>(w));
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QPointer<TEInputText> seen;
    QTimer typist;
    typist.setInterval(5);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto *d = qobject_cast<TEInputText *>(QApplication::activeModalWidget());
        if (!d || d == seen || !d->isVisible() || QApplication::focusWidget() != d->AE)
            return;
        seen = d;
        QWidget *edit = QApplication::focusWidget();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("update"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    typist.start();
    const QPoint at = w->BFind->mapToGlobal(w->BFind->rect().center());
    QWidget *under = QApplication::widgetAt(at);
    ASSERT_EQ(under, w->BFind);
    QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(at));
    typist.stop();
    ASSERT_TRUE(seen.isNull() || !seen->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(w->SearchText, QStringLiteral("update"));
    const QStringList edit = w->MainLines().filter(QStringLiteral("'AE'"));
    ASSERT_EQ(edit.size(), 1) << w->MainLines().join('\n').toStdString();
    EXPECT_TRUE(edit[0].contains(QStringLiteral("'AE', 'update'"))) << edit[0].toStdString();
    ScriptRecording = false;
    UninstallWizardReplay();
    delete w;
}

TEST_F(TraceWindowTest, ClearKeepsOnlyTheLinesOfTheFilter)
{
    TMsgHolder *w = open();
    for (const char *l : {"SELECT a", "update b", "insert c", "Select d", "commit"})
        TraceLine(QString::fromLatin1(l));
    w->AddLineK(QStringLiteral("K"));
    TraceLineP(QStringLiteral("P"), QString());
    w->Keep->setPlainText(QStringLiteral("select\n\nCOMMIT"));
    w->BClear->Click();
    EXPECT_EQ(w->MainLines(), (QStringList{QStringLiteral("SELECT a"), QStringLiteral("Select d"), QStringLiteral("commit")}));
    EXPECT_TRUE(w->KLines().isEmpty());
    EXPECT_TRUE(w->PLines().isEmpty());
    EXPECT_TRUE(w->MsgMemo->isVisibleTo(w));

    // A filter that matches nothing empties the memo; no filter empties it as well.
    w->Keep->setPlainText(QStringLiteral("\n"));
    w->ClearWithFilter();
    EXPECT_TRUE(w->MainLines().isEmpty());
    TraceLine(QStringLiteral("again"));
    w->Keep->clear();
    w->ClearWithFilter();
    EXPECT_TRUE(w->MainLines().isEmpty());
}

TEST_F(TraceWindowTest, HiddenMemoStillTakesLinesAndTransparencySteps)
{
    TMsgHolder *w = open();
    w->BHide->Click();
    EXPECT_FALSE(w->MsgMemo->isVisibleTo(w));
    TraceLine(QStringLiteral("kept"));
    w->BHide->Click();
    EXPECT_TRUE(w->MsgMemo->isVisibleTo(w));
    EXPECT_EQ(w->MainLines(), QStringList{QStringLiteral("kept")});

    const struct {
        int from;
        bool opaque;
        int to;
    } steps[] = {{150, true, 200}, {156, true, 255}, {206, true, 255}, {150, false, 100}, {149, false, 50}, {60, false, 50}};
    for (const auto &s : steps) {
        w->SetAlphaBlendValue(s.from);
        s.opaque ? w->MoreOpaque() : w->MoreTransparent();
        EXPECT_EQ(w->AlphaBlendValue(), s.to) << s.from << (s.opaque ? " opaque" : " transparent");
    }
}

// The transparency steps as the user takes them: a click on the date or on "Transparent" and a
// double click on the option strip make the window more transparent by one step, a click on
// "Opac" more opaque; a double click on the date is its one click.
TEST_F(TraceWindowTest, ClicksOnTheStripStepTheTransparency)
{
    TMsgHolder *w = open();
    w->show();
    QApplication::processEvents();
    const auto spot = [w](QWidget *c) { return c->mapTo(w, c->rect().center()); };
    // A point of the strip itself, off its children.
    QPoint strip(-1, -1);
    for (int y = 0; y < w->PStart->height() && strip.x() < 0; ++y)
        for (int x = 0; x < w->PStart->width(); ++x)
            if (w->PStart->childAt(x, y) == nullptr) {
                strip = w->PStart->mapTo(w, QPoint(x, y));
                break;
            }
    ASSERT_GE(strip.x(), 0);
    struct Step {
        const char *name;
        QPoint at;
        bool twice;
        int to;
    };
    const Step steps[] = {
        {"click on the date", spot(w->PDate), false, 150},
        {"double click on the date", spot(w->PDate), true, 150},
        {"click on Transparent", spot(w->BPlus), false, 150},
        {"double click on Transparent", spot(w->BPlus), true, 150},
        {"double click on the strip", strip, true, 150},
        {"click on the strip", strip, false, 200},
        {"click on Opac", spot(w->BMinus), false, 250},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        w->SetAlphaBlendValue(200);
        s.twice ? DoubleClickAt(w, s.at) : ClickAt(w, s.at);
        QApplication::processEvents();
        EXPECT_EQ(w->AlphaBlendValue(), s.to == 250 ? 255 : s.to);
    }
}

TEST_F(TraceWindowTest, DoubleClicksCopyAndNameTheConstant)
{
    TMsgHolder *w = open();
    TraceLine(QStringLiteral("unu"));
    TraceLine(QStringLiteral("doi"));
    auto doubleClick = [](QWidget *viewport, QPoint at) {
        QMouseEvent e(QEvent::MouseButtonDblClick, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    };
    doubleClick(w->MsgMemo->viewport(), QPoint(5, 5));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("unu\ndoi"));
    EXPECT_EQ(w->MsgMemo->textCursor().selectedText().size(), 7);

    QStringList named;
    w->OnDblClickKMemo = [&](const QString &s) { named << s; };
    w->AddLineK(QStringLiteral("VX_CONST"));
    QTextCursor c = w->KMemo->textCursor();
    c.setPosition(3);
    w->KMemo->setTextCursor(c);
    w->KMemoDoubleClick();
    EXPECT_EQ(named, QStringList{QStringLiteral("VX_CONST")});
}

TEST_F(TraceWindowTest, LiveObjectsDumpGoesOnTop)
{
    TMsgHolder *w = open();
    TraceLine(QStringLiteral("ultima"));
    QObject plain(qApp);
    plain.setObjectName(QStringLiteral("Obiect1"));
    TVexlForm form;
    form.setWindowTitle(QStringLiteral("Facturi"));
    QWidget window;
    window.setWindowTitle(QStringLiteral("Simpla"));
    TVexlDBModule module;
    module.setObjectName(QStringLiteral("ModFacturi"));
    // Queries show their text, procedures their name; a query marked 999 is left out.
    TVexlDBSQLTable query, hidden;
    query.SetSQL(QStringLiteral("SELECT COD FROM FACTURI"));
    hidden.SetSQL(QStringLiteral("SELECT 1 FROM ASCUNS"));
    hidden.Tag = 999;
    TVexlDBStoredProc proc;
    proc.SetProcName(QStringLiteral("PKG_FACTURI.INCHIDE"));
    for (QObject *o : {static_cast<QObject *>(&query), static_cast<QObject *>(&hidden), static_cast<QObject *>(&proc)})
        o->setParent(qApp);
    w->BComponents->Click();
    const QStringList lines = w->MainLines();
    EXPECT_EQ(lines.last(), QStringLiteral("ultima"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Active component[QObject=Obiect1]"))) << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Active component[Form TVexlForm=Facturi]")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Active component[Form QWidget=Simpla]")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Active component[Module TVexlDBModule=ModFacturi] + UseCount=0")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Active component[Table TVexlDBSQLTable=SELECT COD FROM FACTURI]")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Active component[StoredProc TVexlDBStoredProc=PKG_FACTURI.INCHIDE]")));
    for (const QString &l : lines)
        EXPECT_FALSE(l.contains(QStringLiteral("ASCUNS")));
    for (const QString &l : lines)
        EXPECT_FALSE(l.contains(QStringLiteral("MsgHolder"))) << "the trace window leaves itself out";
}

TEST_F(TraceWindowTest, HiddenTechnicalDetailsTakeTheSqlBoxAway)
{
    HideTechnicalDetails = true;
    TMsgHolder *w = open();
    EXPECT_FALSE(w->SQL->isChecked());
    EXPECT_FALSE(w->SQL->isVisibleTo(w));
    TraceSql(QStringLiteral("SELECT 1"));
    EXPECT_TRUE(w->MainLines().isEmpty());
    w->close();
    EXPECT_FALSE(TraceSwitches[0]);
    HideTechnicalDetails = false;
}

TEST(KMemoEntry, TheNameAroundTheCaret)
{
    const QString text = QStringLiteral("<ALFA>\n<BETA_2>\n<open");
    EXPECT_EQ(KMemoEntryAt(text, 0), QStringLiteral("ALFA"));
    EXPECT_EQ(KMemoEntryAt(text, 3), QStringLiteral("ALFA"));
    EXPECT_EQ(KMemoEntryAt(text, 6), QStringLiteral("ALFA"));
    EXPECT_EQ(KMemoEntryAt(text, 7), QStringLiteral("BETA_2")) << "at a line start that line counts";
    EXPECT_EQ(KMemoEntryAt(text, 10), QStringLiteral("BETA_2"));
    EXPECT_EQ(KMemoEntryAt(text, int(text.size())), QString()) << "no closing >";
    EXPECT_EQ(KMemoEntryAt(QStringLiteral("no entries"), 3), QString());
    EXPECT_EQ(KMemoEntryAt(QString(), 0), QString());
}

TEST_F(TraceWindowTest, LayoutIsWrittenOnCloseAndReadOnOpen)
{
    TMsgHolder *w = open();
    w->resize(700, 260);
    w->close();
    flushDeletes();
    const QString store = readAll(ConfigFolder + QStringLiteral("stiva"));
    EXPECT_TRUE(store.contains(QStringLiteral("MSGHOLDER_WIDTH"))) << store.toStdString();
    EXPECT_TRUE(store.contains(QStringLiteral("700")));

    // The options say otherwise; the layout wins for the size.
    MessageHolderWidth = 400;
    MessageHolderHeight = 150;
    w = open();
    EXPECT_EQ(w->width(), 700);
    EXPECT_EQ(w->height(), 260);
    w->close();
    flushDeletes();

    // Test mode: fixed place, no layout, at least 300 x 100.
    TestMode = true;
    w = open();
    EXPECT_EQ(w->geometry(), QRect(55, 825, 600, 180));
}

// A trace window saved at a place off this screen (another screen's, a larger one's) comes back whole
// on the screen's available area, with its saved size where that fits, else shrunk to the area.
TEST_F(TraceWindowTest, ASavedPlaceOffTheScreenComesBackOnTheAvailableArea)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const QRect avail = screen->availableGeometry();
    // The program's options as the program keeps them: read at start, written at the end.
    const auto closeSaveAndRead = [&](TMsgHolder *w) {
        {
            TOptObj opts;
            opts.Initializare(QStringLiteral("ION"), QStringLiteral("_D"));
            ASSERT_TRUE(opts.InitializareOk);
            w->close(); // the place goes to the options, the size to the layout
            flushDeletes();
            opts.Salvare(QStringLiteral("ION"), QStringLiteral("_D"));
        }
        MessageHolderLeft = MessageHolderTop = 0;
        TOptObj opts;
        opts.Initializare(QStringLiteral("ION"), QStringLiteral("_D"));
    };

    TMsgHolder *w = open();
    w->setGeometry(avail.right() - 100, avail.bottom() - 40, 500, 240);
    closeSaveAndRead(w);
    ASSERT_EQ(QPoint(MessageHolderLeft, MessageHolderTop), QPoint(avail.right() - 100, avail.bottom() - 40));
    w = open();
    ASSERT_TRUE(w);
    EXPECT_TRUE(avail.contains(w->frameGeometry())) << w->frameGeometry().x() << "," << w->frameGeometry().y();
    EXPECT_EQ(w->size(), QSize(500, 240));
    EXPECT_EQ(w->frameGeometry().bottomRight(), avail.bottomRight()) << "moved in no further than needed";

    // Left of and above the screen, and larger than it.
    w->setGeometry(avail.left() - 300, avail.top() - 200, avail.width() + 200, avail.height() + 100);
    closeSaveAndRead(w);
    w = open();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->frameGeometry(), avail);

    // Reopening takes the window's last place again: kept on the screen as well.
    w->setGeometry(avail.right() - 50, avail.bottom() - 20, 400, 200);
    ReopenMsgHolder();
    ASSERT_TRUE(MessageHolder);
    EXPECT_TRUE(avail.contains(MessageHolder->frameGeometry()));
}

TEST_F(TraceWindowTest, StatementsOfTheConnectionReachTheAutosaveMasked)
{
    const QString password = QStringLiteral("Parola#Secreta9");
    const QString typed = QStringLiteral("AdminPw77!");
    auto script = std::make_shared<TRecordingScript>();
    const TDriverFactory saved = TVexlSQLConnection::DriverFactory();
    TVexlSQLConnection::SetDriverFactory([script](TServerKind k) { return std::make_shared<TRecordingDriver>(k, script); });
    PostgresMode = true;
    {
        TVexlSQLConnection c;
        c.Params.SetValue(QStringLiteral("DataBase"), QStringLiteral("vx"));
        c.Params.SetValue(QStringLiteral("User_Name"), QStringLiteral("admin"));
        c.Params.SetValue(QStringLiteral("Password"), password);
        c.SetConnected(true);

        TMsgHolder *w = open();
        w->PDate->SetCaption(QStringLiteral("04.04.2026 09:08:07"));
        c.ExecuteDirect(QStringLiteral("ALTER USER admin PASSWORD '%1'").arg(password));
        c.ExecuteDirect(QStringLiteral("CREATE USER VXLAPPUSER PASSWORD '%1'").arg(typed), false, {typed});
        script->AddError(QStringLiteral("FAIL"), TDriverError(QStringLiteral("syntax error near '%1'").arg(password)));
        EXPECT_THROW(c.ExecuteDirect(QStringLiteral("FAIL '%1'").arg(password)), TDriverError);
        AddMaskedSecret(typed);
        TraceLine(QStringLiteral(" typed "), typed);
        TraceDialogMessage(QStringLiteral("Parola"), QStringLiteral("noua: ") + typed);
        RemoveMaskedSecret(typed);
        QCoreApplication::processEvents();
        const QString memo = w->MainText();
        EXPECT_TRUE(memo.contains(QStringLiteral("ALTER USER admin PASSWORD '***'"))) << memo.toStdString();
        EXPECT_TRUE(memo.contains(QStringLiteral("syntax error near '***'ExecuteDirect ")));
        EXPECT_TRUE(memo.contains(QStringLiteral("TIME=")));
        w->close();
    }
    TVexlSQLConnection::SetDriverFactory(saved);
    const QString saved1 = readAll(LastMessageFile);
    EXPECT_TRUE(saved1.contains(QStringLiteral("CREATE USER VXLAPPUSER PASSWORD '***'"))) << saved1.toStdString();
    EXPECT_FALSE(saved1.contains(password));
    EXPECT_FALSE(saved1.contains(typed));
}

// A failing statement traces the server's message as it came: only the label after it is the
// trace's own text. "$1", "%", "&" and "~" are not markup there.
TEST_F(TraceWindowTest, AFailedStatementTracesTheServersMessageWhole)
{
    auto script = std::make_shared<TRecordingScript>();
    const TDriverFactory saved = TVexlSQLConnection::DriverFactory();
    TVexlSQLConnection::SetDriverFactory([script](TServerKind k) { return std::make_shared<TRecordingDriver>(k, script); });
    const struct {
        TServerKind kind;
        const char *statement;
        const char *message;
    } cases[] = {
        {TServerKind::PostgreSQL, "SELECT $1", "there is no parameter $1"},
        {TServerKind::PostgreSQL, "CALL x(100)", "100% & more ~ @1 ^2 $5 failed"},
        {TServerKind::Oracle, "BEGIN x; END;", "ORA-06550: line 1, column 7: PLS-00201: identifier 'X' & $2"},
    };
    TMsgHolder *w = open();
    for (const auto &k : cases) {
        SCOPED_TRACE(k.message);
        PostgresMode = k.kind == TServerKind::PostgreSQL;
        TVexlSQLConnection c;
        c.Params.SetValue(QStringLiteral("DataBase"), QStringLiteral("vx"));
        c.Params.SetValue(QStringLiteral("User_Name"), QStringLiteral("admin"));
        c.Params.SetValue(QStringLiteral("Password"), QStringLiteral("pw"));
        c.SetConnected(true);
        script->AddError(QLatin1String(k.statement).left(6), TDriverError(QLatin1String(k.message)));
        try {
            c.ExecuteDirect(QLatin1String(k.statement));
            ADD_FAILURE() << "the failure was not passed on";
        } catch (const TDriverError &e) {
            EXPECT_EQ(e.message(), QLatin1String(k.message)) << "the caller gets the message unchanged";
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->MainText().contains(QLatin1String(k.message) + QStringLiteral("ExecuteDirect "))) << w->MainText().toStdString();
    }
    // A line of the trace's own still loses its markup after the head.
    TraceLine(QStringLiteral("$1 head "), QStringLiteral("$1text"));
    EXPECT_TRUE(w->MainText().contains(QStringLiteral("$1 head text"))) << w->MainText().toStdString();
    w->close();
    TVexlSQLConnection::SetDriverFactory(saved);
    PostgresMode = true;
}

TEST_F(TraceWindowTest, LinesFromAWorkerThreadArriveOnTheGuiThread)
{
    TMsgHolder *w = open();
    QThread *t = QThread::create([] {
        DbTraceLine(QStringLiteral("din fir"));
        DbTraceSql(QStringLiteral("SELECT 2"));
    });
    t->start();
    t->wait();
    delete t;
    EXPECT_TRUE(w->MainLines().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(w->MainLines(), (QStringList{QStringLiteral("din fir"), QStringLiteral("SELECT 2")}));
}

TEST_F(TraceWindowTest, TheRightHandColumnKeepsItsBoxesApartAtTheInstallersSize)
{
    TMsgHolder *w = open();
    w->resize(600, 200);
    QCoreApplication::processEvents();
    // Every label and box of the column stands inside the column, and none covers another.
    QList<QWidget *> parts;
    for (QWidget *child : w->Panel4->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(w))
            parts << child;
    ASSERT_GE(parts.size(), 5);
    for (int i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(parts[i]->objectName().toStdString() + " " +
                     (qobject_cast<QLabel *>(parts[i]) ? qobject_cast<QLabel *>(parts[i])->text().toStdString() : std::string()));
        EXPECT_TRUE(w->Panel4->rect().contains(parts[i]->geometry()));
        EXPECT_GT(parts[i]->height(), 8);
        for (int j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(parts[i]->geometry().intersects(parts[j]->geometry())) << parts[j]->objectName().toStdString();
    }
    delete w;
}

// The bar between the main memo and the right-hand column: a drag to the left widens the column by
// the drag, the memo gives the room, and the width is what the layout keeps.
TEST_F(TraceWindowTest, DraggingSplitter1ResizesTheRightHandColumn)
{
    TMsgHolder *w = open();
    w->resize(700, 260);
    QCoreApplication::processEvents();
    const int before = w->Panel4->width(), memoBefore = w->MsgMemo->width();
    const QPoint onBar(w->Panel4->x() - 1, w->Panel4->y() + w->Panel4->height() / 2);
    QWidget *bar = w->childAt(onBar);
    ASSERT_NE(qobject_cast<TVexlSplitter *>(bar), nullptr) << (bar ? bar->objectName().toStdString() : "none");
    EXPECT_EQ(bar, w->findChild<TVexlSplitter *>(QStringLiteral("Splitter1")));
    const QPoint at = bar->mapFrom(w, onBar);
    QTest::mousePress(bar, Qt::LeftButton, {}, at);
    QTest::mouseMove(bar, at - QPoint(40, 0));
    QTest::mouseMove(bar, at - QPoint(80, 0));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, at - QPoint(80, 0));
    EXPECT_EQ(w->Panel4->width(), before + 80);
    EXPECT_EQ(w->MsgMemo->width(), memoBefore - 80);
    EXPECT_EQ(w->Panel4->geometry().right(), w->ClientArea().right());
    EXPECT_FALSE(w->MsgMemo->geometry().intersects(w->Panel4->geometry()));
    const int dragged = w->Panel4->width();
    w->close();
    flushDeletes();
    const QString store = readAll(ConfigFolder + QStringLiteral("stiva"));
    EXPECT_TRUE(store.contains(QStringLiteral("Panel4_Width"), Qt::CaseInsensitive)) << store.toStdString();
    w = open();
    EXPECT_EQ(w->Panel4->width(), dragged) << "the next window opens with the dragged width";
}

// A window manager takes Alt+F4 for itself and asks the window to close: the trace window stays.
// A close request without Alt (the manager's close button) still closes it.
TEST_F(TraceWindowTest, AltF4StaysSwallowedWhenTheWindowManagerAsksForTheClose)
{
    TMsgHolder *w = open();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QWindow *window = w->windowHandle();
    ASSERT_NE(window, nullptr);
    // The close request as the window system delivers it to the window.
    const auto managerClose = [window] {
        QCloseEvent request;
        QSpontaneKeyEvent::setSpontaneous(&request);
        QCoreApplication::sendEvent(window, &request);
        return request.isAccepted();
    };
    QTest::keyPress(window, Qt::Key_Alt, Qt::AltModifier);
    EXPECT_FALSE(managerClose());
    QTest::keyRelease(window, Qt::Key_Alt);
    flushDeletes();
    ASSERT_TRUE(MessageHolder);
    EXPECT_TRUE(MessageHolderActive);
    EXPECT_TRUE(w->isVisible());

    EXPECT_TRUE(managerClose());
    flushDeletes();
    EXPECT_FALSE(MessageHolderActive);
    EXPECT_FALSE(MessageHolder);
}

// Without autosave a data-entry form's first activation opens the trace window again with the lines
// it held: a failed install's server error is still there after the palette opened.
TEST_F(TraceWindowTest, ADataEntryFormReopensTheWindowWithItsLinesWhenNothingWasSaved)
{
    MessageHolderAutoSave = false;
    GuiApplication = true;
    TMsgHolder *w = open();
    ASSERT_FALSE(w->AutoSalvare->isChecked());
    const QString serverError = QStringLiteral("ERROR: relation \"vx_firme\" does not exist");
    TraceLine(QStringLiteral("CREATE TABLE vx_luni ..."));
    TraceLine(serverError);
    w->AddLineK(QStringLiteral("VX_SCHEMA"));
    TraceLineP(QStringLiteral("Denied:"), QStringLiteral("Firme"));
    QPointer<TMsgHolder> old = w;

    TVexlDBEditForm form(nullptr);
    form.SetCaption(QStringLiteral("Alege culoare"));
    form.resize(400, 200);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    flushDeletes(); // the form opens the trace window again once its activation is through
    EXPECT_TRUE(old.isNull()) << "the window was opened again";
    ASSERT_TRUE(MessageHolder);
    EXPECT_TRUE(MessageHolderActive);
    // The lines it held come first; the form's own show traced its stopwatch after them.
    EXPECT_EQ(MessageHolder->MainLines().mid(0, 2), (QStringList{QStringLiteral("CREATE TABLE vx_luni ..."), serverError}));
    EXPECT_EQ(MessageHolder->KLines(), QStringList{QStringLiteral("<VX_SCHEMA>")});
    EXPECT_EQ(MessageHolder->PLines().value(0), QStringLiteral("Denied:Firme"));
    EXPECT_TRUE(LastMessageFile.isEmpty());
}

TEST_F(TraceWindowTest, ScreenshotOfATracedSession)
{
    CreateImageLibrary(); // the buttons' glyphs
    TMsgHolder *w = open();
    w->resize(760, 300);
    QCoreApplication::processEvents();
    // The memos' probe tells text from the empty memo.
    const QColor paper = w->MsgMemo->palette().color(QPalette::Base);
    EXPECT_EQ(inkPixels(w->grab().toImage(), w, w->MsgMemo->viewport(), paper), 0);

    TraceSessionHeader(QString(), QString());
    CronoStart(QStringLiteral("Start"));
    TraceSql(QStringLiteral("CREATE USER VXLAPPUSER PASSWORD '***'"));
    TraceSqlTime(QString(), 42);
    TraceLine(QStringLiteral(" *  Schema service si roluri initiale..."));
    TraceLineP(QStringLiteral("Denied:"), QStringLiteral("CONFIGVIEW (VX)"));
    w->AddLineK(QStringLiteral("VX_CONST"));
    w->Keep->setPlainText(QStringLiteral("CREATE"));
    QCoreApplication::processEvents();
    const QImage shot = screenshot(w, QStringLiteral("trace_window"));
    EXPECT_TRUE(w->MainLines().contains(QStringLiteral("CREATE USER VXLAPPUSER PASSWORD '***'"))) << w->MainText().toStdString();
    EXPECT_EQ(w->KLines(), QStringList{QStringLiteral("<VX_CONST>")});
    // What was traced shows on the window: text in the main memo and in each memo of the right-hand column.
    for (const QPlainTextEdit *memo : {static_cast<QPlainTextEdit *>(w->MsgMemo), w->PMemo, w->KMemo, w->Keep}) {
        ASSERT_TRUE(memo->isVisibleTo(w)) << memo->objectName().toStdString();
        EXPECT_GT(inkPixels(shot, w, memo->viewport(), memo->palette().color(QPalette::Base)), 30)
            << memo->objectName().toStdString();
    }
    // Every button draws its glyph, beside its caption where it has one, and no two kinds look alike.
    const QList<TVexlTouchButton *> buttons = {w->BFind, w->BFindNext, w->BHide, w->BPlus, w->BMinus, w->BClear,
                                               w->oBtCancel, w->BComponents};
    for (TVexlTouchButton *b : buttons) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(ButtonPixels::DrawsGlyph(b));
        if (b->CaptionVisible()) {
            const QRect caption = ButtonPixels::CaptionRect(b);
            EXPECT_FALSE(caption.intersects(ButtonPixels::GlyphRect(b)));
            EXPECT_TRUE(b->rect().contains(caption));
        }
    }
    for (int i = 0; i < buttons.size(); ++i)
        for (int j = i + 1; j < buttons.size(); ++j)
            EXPECT_FALSE(ButtonPixels::SameGlyph(buttons[i], buttons[j]))
                << buttons[i]->objectName().toStdString() << " and " << buttons[j]->objectName().toStdString();
    delete w;
    FreeImageLibrary();
}

namespace {
// The trace window's sink, noting every question asked of the window's state from another thread
// than the GUI thread.
class ThreadNotingSink : public ITraceSink {
public:
    bool Active() const override { return note(), TraceWindowSink()->Active(); }
    bool Quiet() const override { return note(), TraceWindowSink()->Quiet(); }
    void Line(const QString &text, bool forced) override { note(), TraceWindowSink()->Line(text, forced); }
    void Sql(const QString &sql) override { note(), TraceWindowSink()->Sql(sql); }
    void SqlTime(const QString &text, qint64 ms) override { note(), TraceWindowSink()->SqlTime(text, ms); }
    void DialogMessage(const QString &c, const QString &t) override { note(), TraceWindowSink()->DialogMessage(c, t); }
    mutable std::atomic<int> offGuiThread{0};

private:
    void note() const
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++offGuiThread;
    }
};
} // namespace

// The loader's statement runs on a worker while the GUI thread, turning its event loop, closes and
// frees the trace window: the worker never asks about the window's state, the statement ends whole
// and its lines, arriving after the window went, go nowhere.
TEST_F(TraceWindowTest, ClosingTheWindowWhileAStatementRunsOnTheWorker)
{
    auto script = std::make_shared<TRecordingScript>();
    const TDriverFactory saved = TVexlSQLConnection::DriverFactory();
    TVexlSQLConnection::SetDriverFactory([script](TServerKind k) { return std::make_shared<TRecordingDriver>(k, script); });
    ThreadNotingSink noting;
    SetTraceSink(&noting);
    struct Case {
        const char *name;
        bool freeAtOnce; // freed in the same turn, or closed and left to the deferred delete
    };
    for (const Case &k : {Case{"closed and freed", true}, Case{"closed", false}}) {
        SCOPED_TRACE(k.name);
        script->ClearCalls();
        script->AddDelay(QStringLiteral("INCARCARE"), 300);
        TVexlSQLConnection c;
        c.SetConnected(true);
        QPointer<TMsgHolder> w = open();
        ASSERT_TRUE(w);
        bool closedDuringCall = false;
        QTimer::singleShot(50, [&] {
            closedDuringCall = c.Busy();
            HideMsgHolder();
            if (k.freeAtOnce)
                delete w.data();
        });
        ExecuteDirectOnWorker(&c, QStringLiteral("CALL incarcare_struct()"));
        EXPECT_TRUE(closedDuringCall);
        flushDeletes();
        EXPECT_TRUE(w.isNull());
        EXPECT_FALSE(MessageHolderActive);
        EXPECT_FALSE(c.Busy());
        EXPECT_TRUE(script->Statements({QStringLiteral("direct")}).contains(QStringLiteral("CALL incarcare_struct()")));
        EXPECT_EQ(noting.offGuiThread.load(), 0);
    }
    SetTraceSink(TraceWindowSink());
    TVexlSQLConnection::SetDriverFactory(saved);
}
