#pragma once
// The trace window: the framework's one diagnostic window. It takes trace lines, SQL statements with
// their durations, stopwatch laps, copies of the dialog messages and the refused rights while it is
// open, and saves them under "Mesaje" when it closes with autosave on. Every routine here is a no-op
// while no window is open, so code traces unconditionally at no cost.
// The window is the process's trace sink (core Trace.h): InstallTraceWindow() registers it, after
// which TraceLine, TraceSql, TraceSqlTime, TraceLineForced and TraceDialogMessage land in it.
#include "RecorderHook.h"
#include "Trace.h"
#include "VexlActiveControls.h"
#include "VexlForms.h"

#include <QPointer>
#include <functional>

class TVexlActiveCheckBox;
class TVexlActiveMemo;
class QLabel;
class QPlainTextEdit;
class TVexlPanel;
class TVexlTouchButton;
class TVexlGlassButton;
class TVexlSplitter;

using TOnTraceMessage = std::function<void(const QString &Mesaj)>;
using TOnDblClickKMemo = std::function<void(const QString &Mesaj)>;

class TMsgHolder : public TVexlTitleForm, public IVexlRecorderMemo {
    Q_OBJECT
public:
    explicit TMsgHolder(QWidget *owner = nullptr);
    ~TMsgHolder() override;

    QString SearchText;
    int SelIndex = 0; // 1-based position in the main memo text after which find-next searches
    TOnTraceMessage OnTraceMessage;
    TOnDblClickKMemo OnDblClickKMemo;
    bool FirmaLunaDone = false; // the session header was written since the last trace line
    bool SkipHolder = false;    // opened while recording a test script: takes no trace lines
    QString KeySaveName;
    QString SaveName;

    // One entry of the main memo (a text with line breaks shows as several lines); also the recorder's memo.
    // The memo shows it when the event loop next runs (FlushLines).
    void AddLine(const QString &S) override;
    // Hands the gathered lines to the main memo now.
    void FlushLines();
    // "<S>" in the K memo unless it is there already; "FLAG:" entries are framed.
    void AddLineK(const QString &S);
    // S and a closing line in the P memo (refused rights).
    void AddLineP(const QString &S);
    void MakeNoise();
    void ForceTraceMode();
    bool TraceMode() const;
    bool TraceModeSQL() const;
    // Check boxes, alpha, size and position into the permanent options (and the window no longer active).
    void GetPermanentOptions();
    void SetPermanentOptions();
    void HideMsgHolder() { close(); }
    // A size the layout holds no value for stays; a window that has no height of its own yet (its
    // first opening) is made at least FirstHeight() tall.
    void ReadChild();
    void WriteChild();
    // The height at which the right-hand column's constants box shows two whole lines (and the
    // refused rights' box as many, unless its panel has a height of its own).
    int FirstHeight() const;

    // The buttons' work.
    void Find();
    void FindNext();
    void ClearWithFilter();
    void ToggleMemo();
    void MoreTransparent();
    void MoreOpaque();
    void DumpComponents();
    // The text between "<" and ">" around the caret of the K memo, handed to OnDblClickKMemo.
    void KMemoDoubleClick();

    // Lines of the memos, for the routines and for tests.
    QString MainText();
    QStringList MainLines();
    QStringList KLines() const;
    QStringList PLines() const;
    int AlphaBlendValue() const { return m_alpha; }
    void SetAlphaBlendValue(int value);

    TVexlPanel *PStart = nullptr;
    TVexlActiveCheckBox *BTrace = nullptr;
    TVexlActiveCheckBox *Beep = nullptr;
    TVexlActiveCheckBox *NoMsg = nullptr;
    TVexlActiveCheckBox *AutoSalvare = nullptr;
    TVexlActiveCheckBox *SQL = nullptr;
    TVexlPanel *PDate = nullptr;
    TVexlTouchButton *BFind = nullptr;
    TVexlTouchButton *BFindNext = nullptr;
    TVexlTouchButton *BHide = nullptr;
    TVexlTouchButton *BPlus = nullptr;
    TVexlTouchButton *BMinus = nullptr;
    TVexlTouchButton *oBtCancel = nullptr;
    TVexlGlassButton *BComponents = nullptr;
    TVexlActiveMemo *MsgMemo = nullptr; // the framework's memo; it records no script lines
    TVexlPanel *Panel4 = nullptr; // right-hand column
    TVexlSplitter *Splitter1 = nullptr; // left of Panel4: its drag sets the column's width
    TVexlPanel *Panel3 = nullptr; // refused rights
    QPlainTextEdit *PMemo = nullptr;
    QPlainTextEdit *KMemo = nullptr;
    QPlainTextEdit *Keep = nullptr;
    TVexlTouchButton *BClear = nullptr;

protected:
    void DoShow() override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void placeControls();
    void closing();
    void autoSave();
    void selectHit(int start, int length);

    QString m_pending; // lines not yet in the main memo
    bool m_flushQueued = false;
    int m_alpha = 150;
    bool m_closed = false;
};

// The window last made by ShowMsgHolder (null once it is freed).
extern QPointer<TMsgHolder> MessageHolder;
// A window is open and takes lines.
extern bool MessageHolderActive;
// The start of the last traced statement (milliseconds since the epoch; 0 = none). The stopwatch's
// times are the trace routines' own (Trace.h).
extern qint64 SqlStartTime;
// Full name of the last autosaved main-memo file.
extern QString LastMessageFile;
// Unit-wide K-memo handler (nothing in this program sets it).
extern TOnDblClickKMemo KMemoHandler;

// Registers the trace window as the process's trace sink; the main routine calls it at start.
void InstallTraceWindow();
// The sink itself (registered by InstallTraceWindow).
ITraceSink *TraceWindowSink();

// A line in the refused-rights memo while tracing.
void TraceLineP(const QString &Head, const QString &Text);
// "Firma: <firm>, <month>" (or the administration line) once after each trace line.
void TraceSessionHeader(const QString &Firm, const QString &Month);
// Removes the formatted label's codes from S in place and returns it.
QString StripLabelMarkup(QString &S);
QString StripLabelMarkup(const QString &S);
// Opens the window unless one is active.
void ShowMsgHolder(const TOnDblClickKMemo &Handler = {});
// Closes (with autosave) and frees the open window, then opens a new one with the last saved content.
void ReopenMsgHolder();
// Closes the open window, if any.
void HideMsgHolder();

// The "<name>" entry around a caret position of the K memo text ("" when there is none).
QString KMemoEntryAt(const QString &text, int caret);
// The autosave file name of a window opened at the date-time caption.
QString MessageFileName(const QString &dateCaption);
