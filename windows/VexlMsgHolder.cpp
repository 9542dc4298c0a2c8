#include "VexlMsgHolder.h"

#include "Globals.h"
#include "InputText.h"
#include "LayoutStore.h"
#include "MessageDialog.h"
#include "ProgramFolder.h"
#include "TextFiles.h"
#include "TextModules.h"
#include "VexlButtons.h"
#include "VexlDBModule.h"
#include "VexlDBSQLTable.h"
#include "VexlDBStoredProc.h"
#include "VexlException.h"
#include "VexlMainWnd.h"
#include "VexlMenuTree.h"
#include "VexlPanels.h"
#include "VexlTitleBar.h"
#include "ViewOptions.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>

QPointer<TMsgHolder> MessageHolder;
bool MessageHolderActive = false;
qint64 SqlStartTime = 0;
QString LastMessageFile;
TOnDblClickKMemo KMemoHandler;

namespace {

const QChar Macron(0x00AF);

QString macronLine(int n)
{
    return QString(n, Macron);
}

// A time difference as "nn:ss:zzz".
QString elapsedText(qint64 ms)
{
    return CronoElapsedText(ms);
}

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// The open window that takes lines, whatever its check boxes say.
TMsgHolder *openWindow()
{
    return MessageHolderActive ? MessageHolder.data() : nullptr;
}

// The open window when it takes traced lines (not while a test script is recorded into it).
TMsgHolder *tracingWindow()
{
    TMsgHolder *w = openWindow();
    return w && !w->SkipHolder ? w : nullptr;
}

QString fromMemoLines(const QString &text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString s = text;
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

// The option strip's height above the memos.
constexpr int StripHeight = 56;

QStringList memoLines(const QPlainTextEdit *memo)
{
    if (memo->document()->isEmpty())
        return {};
    return memo->toPlainText().split(QLatin1Char('\n'));
}

void appendTo(QPlainTextEdit *memo, const QString &text)
{
    memo->appendPlainText(fromMemoLines(MaskKnownSecrets(text)));
}

// Writes a memo through QSaveFile; raises when it cannot.
void saveMemo(const QPlainTextEdit *memo, const QString &path)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(memo->toPlainText().toUtf8()) < 0 || !f.commit())
        throw VexlException(QStringLiteral("%1: %2").arg(path, f.errorString()));
}

void loadMemo(QPlainTextEdit *memo, const QString &path)
{
    QString text;
    if (!ReadTextFile(path, text))
        return;
    memo->setPlainText(fromMemoLines(text));
    memo->moveCursor(QTextCursor::End);
}

class TMsgHolderSink : public ITraceSink {
public:
    bool Active() const override { return tracingWindow() != nullptr; }
    bool Quiet() const override
    {
        TMsgHolder *w = tracingWindow();
        return w && w->NoMsg->isChecked();
    }
    void Line(const QString &text, bool forced) override { AddTraced(StripLabelMarkup(text), forced); }
    void HeadLine(const QString &head, const QString &text, bool forced) override { AddTraced(head + StripLabelMarkup(text), forced); }
    // A line already freed of its markup.
    void AddTraced(const QString &line, bool forced)
    {
        TMsgHolder *w = forced ? openWindow() : tracingWindow();
        if (!w || (!forced && !w->TraceMode()))
            return;
        w->AddLine(line);
        w->FirmaLunaDone = false;
        if (w->OnTraceMessage)
            w->OnTraceMessage(line);
    }
    void Sql(const QString &sql) override
    {
        TMsgHolder *w = tracingWindow();
        if (!w || !w->TraceModeSQL())
            return;
        SqlStartTime = nowMs();
        w->AddLine(sql);
        w->FirmaLunaDone = false;
    }
    void SqlTime(const QString &text, qint64 elapsedMs) override
    {
        // Nothing before the first statement.
        // The time since the statement was written, as the window saw it.
        Q_UNUSED(elapsedMs);
        TMsgHolder *w = tracingWindow();
        if (!w || !TraceSwitches[0] || SqlStartTime <= 0)
            return;
        w->AddLine(QStringLiteral("TIME=") + elapsedText(nowMs() - SqlStartTime) + QLatin1Char(' ') + text);
        w->AddLine(macronLine(30));
    }
    void DialogMessage(const QString &caption, const QString &text) override
    {
        TMsgHolder *w = tracingWindow();
        if (!w || (caption.isEmpty() && text.isEmpty()))
            return;
        if (!TraceSwitches[1]) {
            w->AddLine(macronLine(23));
            w->AddLine(QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
        }
        if (!caption.isEmpty())
            w->AddLine(caption);
        QString s = text;
        s.replace(QStringLiteral("\r\r"), QStringLiteral("\r"));
        if (!s.isEmpty())
            w->AddLine(s);
        w->MakeNoise();
        w->FirmaLunaDone = false;
    }
    // The stopwatch's lines keep their text as written (a button's caption with its "&").
    void CronoLine(const QString &line, TCronoLine kind) override
    {
        TMsgHolder *w = tracingWindow();
        if (!w)
            return;
        w->AddLine(line);
        if (kind == TCronoLine::Step)
            w->FirmaLunaDone = false;
        if (kind == TCronoLine::Start && w->OnTraceMessage)
            w->OnTraceMessage(line);
    }
};

TMsgHolderSink &sink()
{
    static TMsgHolderSink s;
    return s;
}

} // namespace

ITraceSink *TraceWindowSink()
{
    return &sink();
}

void InstallTraceWindow()
{
    SetTraceSink(&sink());
}

// ---- TMsgHolder

TMsgHolder::TMsgHolder(QWidget *owner) : TVexlTitleForm(owner)
{
    setObjectName(QStringLiteral("MsgHolder"));
    SetCaption(QStringLiteral("Stiva de mesaje"));
    // A window of its own: disabling the main window for a long request must not disable the trace.
    setParent(nullptr, windowFlags());
    SetVisibleLabelInfo(false);
    buildControls();
    EnsureLoaded();
}

TMsgHolder::~TMsgHolder()
{
    // A window freed without its close still leaves the process with no active trace window.
    if (MessageHolder == this)
        MessageHolderActive = false;
    if (RecorderMemo == static_cast<IVexlRecorderMemo *>(this))
        RecorderMemo = nullptr;
}

void TMsgHolder::buildControls()
{
    auto checkBox = [this](const char *name, const QString &text) {
        auto *c = new TVexlActiveCheckBox(PStart);
        c->setObjectName(QLatin1String(name));
        c->SetCaption(text);
        return c;
    };
    auto touch = [this](QWidget *parent, const char *name, TVexlButtonKind kind, const QString &hint) {
        auto *b = new TVexlTouchButton(parent, kind);
        b->setObjectName(QLatin1String(name));
        b->SetCaptionVisible(false);
        b->setToolTip(hint);
        b->setFixedSize(28, 24);
        return b;
    };
    auto setUpMemo = [this](QPlainTextEdit *m, const char *name) {
        m->setObjectName(QLatin1String(name));
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->viewport()->installEventFilter(this);
        return m;
    };
    auto memo = [setUpMemo](QWidget *parent, const char *name) { return setUpMemo(new QPlainTextEdit(parent), name); };

    PStart = new TVexlPanel(this);
    PStart->setObjectName(QStringLiteral("PStart"));
    PStart->installEventFilter(this);
    // Two rows: the options with the opening date, then the buttons.
    auto *rows = new QVBoxLayout(PStart);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    auto *options = new QHBoxLayout;
    auto *buttons = new QHBoxLayout;
    options->setSpacing(6);
    buttons->setSpacing(4);
    rows->addLayout(options);
    rows->addLayout(buttons);
    BTrace = checkBox("BTrace", QStringLiteral("Debug"));
    Beep = checkBox("Beep", QStringLiteral(" Beep"));
    NoMsg = checkBox("NoMsg", QStringLiteral("NoMsg"));
    AutoSalvare = checkBox("AutoSalvare", QStringLiteral(" AutoSalvare"));
    SQL = checkBox("SQL", QStringLiteral("SQL"));
    PDate = new TVexlPanel(PStart);
    PDate->setObjectName(QStringLiteral("PDate"));
    PDate->setMinimumWidth(150);
    PDate->installEventFilter(this);
    BFind = touch(PStart, "BFind", mkFind, QStringLiteral("Cauta text"));
    BFindNext = touch(PStart, "BFindNext", mkFindNext, QStringLiteral("Repeta cautarea"));
    BHide = touch(PStart, "BHide", mkView, QStringLiteral("Memorare fara afisare#ascunde/arata text"));
    BPlus = touch(PStart, "BPlus", mkPlusAdd, QStringLiteral("Transparent"));
    BMinus = touch(PStart, "BMinus", mkMinusDel, QStringLiteral("Opac"));
    BComponents = new TVexlGlassButton(PStart, mkDetalii);
    BComponents->setObjectName(QStringLiteral("BComponents"));
    BComponents->SetCaption(QStringLiteral("Application active componets"));
    BComponents->SetModalResult(mrNone);
    BComponents->SetTipBulina(14); // a light glass face
    BComponents->setFixedHeight(24);
    // Room for the glyph beside the whole caption.
    BComponents->setMinimumWidth(QFontMetrics(BComponents->font()).horizontalAdvance(BComponents->text()) + 28 + 24);
    oBtCancel = new TVexlTouchButton(PStart, mkCancel);
    oBtCancel->setObjectName(QStringLiteral("oBtCancel"));
    oBtCancel->SetCaption(QStringLiteral("&Renunt"));
    oBtCancel->setFixedHeight(24);
    for (QWidget *w : {static_cast<QWidget *>(BTrace), static_cast<QWidget *>(Beep), static_cast<QWidget *>(NoMsg),
                       static_cast<QWidget *>(AutoSalvare), static_cast<QWidget *>(SQL)})
        options->addWidget(w);
    options->addStretch(1);
    options->addWidget(oBtCancel);
    for (QWidget *w : {static_cast<QWidget *>(BFind), static_cast<QWidget *>(BFindNext), static_cast<QWidget *>(BHide),
                       static_cast<QWidget *>(BPlus), static_cast<QWidget *>(BMinus)})
        buttons->addWidget(w);
    buttons->addStretch(1);
    // The date in the second row: beside the options it was covered by "Renunt" in a window of the
    // usual width.
    buttons->addWidget(PDate);
    buttons->addWidget(BComponents);

    MsgMemo = new TVexlActiveMemo(this);
    setUpMemo(MsgMemo, "MsgMemo");
    MsgMemo->setUndoRedoEnabled(false);

    Panel4 = new TVexlPanel(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->resize(170, 100);
    auto *column = new QVBoxLayout(Panel4);
    column->setContentsMargins(2, 0, 0, 0);
    column->setSpacing(1);
    Panel3 = new TVexlPanel(Panel4);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    // The column shares its height: at the installer's small window each memo keeps at least a line and
    // no label slides into the box above it.
    Panel3->setMinimumHeight(34);
    Panel3->setMaximumHeight(60);
    auto *p3 = new QVBoxLayout(Panel3);
    p3->setContentsMargins(0, 0, 0, 0);
    p3->setSpacing(0);
    p3->addWidget(new QLabel(QStringLiteral("Acces respins"), Panel3));
    PMemo = memo(Panel3, "PMemo");
    // Its lines wrap: a scroll bar would take all of the little height the box may have.
    PMemo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    p3->addWidget(PMemo, 1);
    column->addWidget(Panel3, 1);
    column->addWidget(new QLabel(QStringLiteral("Constante utilizate"), Panel4));
    KMemo = memo(Panel4, "KMemo");
    column->addWidget(KMemo, 1);
    column->addWidget(new QLabel(QStringLiteral("Raman liniile care contin:"), Panel4));
    auto *keepRow = new QHBoxLayout;
    Keep = memo(Panel4, "Keep");
    Keep->setMaximumHeight(48);
    for (QPlainTextEdit *m : {PMemo, KMemo, Keep})
        m->setMinimumHeight(16);
    // The two boxes share the column's height by their stretch alone, whatever their natural sizes.
    for (QWidget *w : {static_cast<QWidget *>(Panel3), static_cast<QWidget *>(KMemo)})
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    keepRow->addWidget(Keep, 1);
    BClear = touch(Panel4, "BClear", mkDelete, QStringLiteral("Sterge textul"));
    keepRow->addWidget(BClear, 0, Qt::AlignTop);
    column->addLayout(keepRow);
    Splitter1 = new TVexlSplitter(this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->SetRightAligned();
    Splitter1->Control = Panel4;
    Splitter1->MinSize = 60;
    Splitter1->OnMoved = [this] { placeControls(); };

    BFind->OnClick = [this] { Find(); };
    BFindNext->OnClick = [this] { FindNext(); };
    BHide->OnClick = [this] { ToggleMemo(); };
    BPlus->OnClick = [this] { MoreTransparent(); };
    BMinus->OnClick = [this] { MoreOpaque(); };
    BClear->OnClick = [this] { ClearWithFilter(); };
    BComponents->OnClick = [this] { DumpComponents(); };
    oBtCancel->OnClick = [this] { close(); };
    placeControls();
}

void TMsgHolder::placeControls()
{
    const QRect area = ClientArea();
    if (area.isEmpty() || !PStart || !Splitter1)
        return;
    PStart->setGeometry(area.left(), area.top(), area.width(), StripHeight);
    const int top = area.top() + StripHeight;
    const int height = qMax(0, area.bottom() + 1 - top);
    const int bar = Splitter1->width();
    const int columnWidth = qMin(Panel4->width(), qMax(0, area.width() - 60 - bar));
    MsgMemo->setGeometry(area.left(), top, area.width() - columnWidth - bar, height);
    Panel4->setGeometry(area.right() + 1 - columnWidth, top, columnWidth, height);
    Splitter1->FollowControl();
}

void TMsgHolder::resizeEvent(QResizeEvent *event)
{
    TVexlTitleForm::resizeEvent(event);
    placeControls();
}

void TMsgHolder::AddLine(const QString &S)
{
    // Lines are gathered and handed to the memo in one piece when the event loop next runs: a memo
    // that lays itself out for every one of a hundred thousand statements keeps the program waiting.
    if (!m_pending.isEmpty())
        m_pending += QLatin1Char('\n');
    m_pending += fromMemoLines(MaskKnownSecrets(S));
    if (!m_flushQueued) {
        m_flushQueued = true;
        QMetaObject::invokeMethod(this, &TMsgHolder::FlushLines, Qt::QueuedConnection);
    }
}

void TMsgHolder::FlushLines()
{
    m_flushQueued = false;
    if (m_pending.isEmpty())
        return;
    const QString text = std::move(m_pending);
    m_pending.clear();
    MsgMemo->appendPlainText(text);
}

void TMsgHolder::AddLineK(const QString &S)
{
    if (KMemo->toPlainText().contains(S))
        return;
    const bool flag = S.contains(QStringLiteral("FLAG:"));
    if (flag)
        appendTo(KMemo, QString(24, QLatin1Char('_')));
    appendTo(KMemo, QLatin1Char('<') + S + QLatin1Char('>'));
    if (flag)
        appendTo(KMemo, macronLine(24));
}

void TMsgHolder::AddLineP(const QString &S)
{
    appendTo(PMemo, S);
    appendTo(PMemo, macronLine(13));
}

void TMsgHolder::MakeNoise()
{
    if (Beep->isChecked())
        QApplication::beep();
}

void TMsgHolder::ForceTraceMode()
{
    BTrace->SetChecked(true);
    MessageHolderTrace = true;
}

bool TMsgHolder::TraceMode() const
{
    return BTrace->isChecked();
}

bool TMsgHolder::TraceModeSQL() const
{
    return SQL->isChecked();
}

void TMsgHolder::GetPermanentOptions()
{
    MessageHolderTrace = BTrace->isChecked();
    MessageHolderQuiet = NoMsg->isChecked();
    TraceSwitches[0] = !HideTechnicalDetails && SQL->isChecked();
    MessageHolderBeep = Beep->isChecked();
    MessageHolderAutoSave = AutoSalvare->isChecked();
    MessageHolderActive = false;
    MessageHolderAlpha = m_alpha;
    MessageHolderWidth = width();
    MessageHolderHeight = height();
    MessageHolderTop = y();
    MessageHolderLeft = x();
}

void TMsgHolder::SetPermanentOptions()
{
    BTrace->SetChecked(MessageHolderTrace);
    NoMsg->SetChecked(MessageHolderQuiet);
    SQL->SetChecked(TraceSwitches[0]);
    Beep->SetChecked(MessageHolderBeep);
    AutoSalvare->SetChecked(MessageHolderAutoSave);
}

void TMsgHolder::SetAlphaBlendValue(int value)
{
    m_alpha = qBound(0, value, 255);
    setWindowOpacity(m_alpha / 255.0);
}

void TMsgHolder::MoreOpaque()
{
    int a = m_alpha + 50;
    if (a >= 206)
        a = 255;
    SetAlphaBlendValue(a);
}

void TMsgHolder::MoreTransparent()
{
    int a = m_alpha - 50;
    if (a < 100)
        a = 50;
    SetAlphaBlendValue(a);
}

void TMsgHolder::ToggleMemo()
{
    MsgMemo->setVisible(MsgMemo->isHidden());
}

QString TMsgHolder::MainText()
{
    FlushLines();
    return MsgMemo->toPlainText();
}

QStringList TMsgHolder::MainLines()
{
    FlushLines();
    return memoLines(MsgMemo);
}

QStringList TMsgHolder::KLines() const
{
    return memoLines(KMemo);
}

QStringList TMsgHolder::PLines() const
{
    return memoLines(PMemo);
}

void TMsgHolder::ReadChild()
{
    TVexlPersistenceConfig::SetPersistencePath(ConfigFolder + SaveName);
    IVexlReader *r = TVexlPersistenceConfig::GetReader();
    auto readInt = [&](const char *prop, int current) {
        QString v;
        r->ReadProperty(KeySaveName, QLatin1String(prop), v);
        bool ok = false;
        const int n = v.trimmed().toInt(&ok);
        return ok ? n : current;
    };
    const int w = readInt("MsgHolder_Width", width());
    Panel4->resize(readInt("Panel4_Width", Panel4->width()), Panel4->height());
    Panel3->setFixedHeight(readInt("Panel3_Height", Panel3->height()));
    // At the options' 200 pixels the constants' box would be a sliver under its caption.
    const int h = readInt("MsgHolder_Height", qMax(height(), FirstHeight()));
    TVexlPersistenceConfig::ReleaseReader();
    resize(qMax(300, w), qMax(100, h));
    placeControls();
}

int TMsgHolder::FirstHeight() const
{
    const auto twoLines = [](const QPlainTextEdit *m) {
        return 2 * m->fontMetrics().lineSpacing() + 2 * m->frameWidth() + 2 * int(m->document()->documentMargin());
    };
    const QLayout *column = Panel4->layout();
    if (!column)
        return height();
    // The captions and the filter row take their natural heights (the two boxes' own sizes do not
    // count in the column's); the boxes share the rest in equal parts, unless the refused rights'
    // panel has a height of its own.
    const int fixed = column->sizeHint().height();
    const int kBox = twoLines(KMemo);
    int boxes = 0;
    if (Panel3->minimumHeight() == Panel3->maximumHeight()) {
        boxes = Panel3->maximumHeight() + kBox;
    } else {
        const int pBox = Panel3->layout()->minimumSize().height() - PMemo->minimumHeight() + twoLines(PMemo);
        boxes = 2 * qMax(kBox, qMin(Panel3->maximumHeight(), pBox));
    }
    return height() - ClientArea().height() + StripHeight + fixed + boxes;
}

void TMsgHolder::WriteChild()
{
    TVexlPersistenceConfig::SetPersistencePath(ConfigFolder + SaveName);
    IVexlWriter *w = TVexlPersistenceConfig::GetWriter();
    w->WriteProperty(KeySaveName, QStringLiteral("MsgHolder_Height"), QString::number(height()));
    w->WriteProperty(KeySaveName, QStringLiteral("MsgHolder_Width"), QString::number(width()));
    w->WriteProperty(KeySaveName, QStringLiteral("Panel4_Width"), QString::number(Panel4->width()));
    w->WriteProperty(KeySaveName, QStringLiteral("Panel3_Height"), QString::number(Panel3->height()));
    w->Flush();
    TVexlPersistenceConfig::ReleaseWriter();
}

void TMsgHolder::DoShow()
{
    for (TVexlPushButtonBase *b : {static_cast<TVexlPushButtonBase *>(BPlus), static_cast<TVexlPushButtonBase *>(BMinus),
                                   static_cast<TVexlPushButtonBase *>(BHide), static_cast<TVexlPushButtonBase *>(BFind),
                                   static_cast<TVexlPushButtonBase *>(BFindNext), static_cast<TVexlPushButtonBase *>(BClear),
                                   static_cast<TVexlPushButtonBase *>(BComponents)})
        b->VoodooButton = true;
    MsgMemo->FaraAddWiz = true;
    if (HideTechnicalDetails) {
        SQL->SetChecked(false);
        SQL->hide();
    }
    TVexlTitleForm::DoShow();
}

QString MessageFileName(const QString &dateCaption)
{
    QString s = dateCaption;
    s.remove(QLatin1Char('/'));
    s.remove(QLatin1Char('.'));
    s.replace(QLatin1Char(':'), QLatin1Char('_'));
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    return QLatin1Char('M') + s + QStringLiteral(".txt");
}

void TMsgHolder::autoSave()
{
    FlushLines();
    if (!AutoSalvare->isChecked() || MsgMemo->document()->isEmpty())
        return;
    const QString folder = FindFileNoCase(ProgramFolder(), QStringLiteral("Mesaje"));
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        if (!MLCtrl32)
            CreateTextModules();
        QString shown = QDir::toNativeSeparators(folder);
        shown.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        MessageDialog(MLCtrl32->format(QStringLiteral("mlNuPotCreaDirectorulS"), {shown}), QString(), mtInformation,
                      btn(mbOK), mbOK);
        return;
    }
    const QString name = QDir(folder).filePath(MessageFileName(PDate->Caption()));
    LastMessageFile = name;
    saveMemo(MsgMemo, name);
    if (!KMemo->document()->isEmpty())
        saveMemo(KMemo, name + QLatin1Char('K'));
    if (!PMemo->document()->isEmpty())
        saveMemo(PMemo, name + QLatin1Char('P'));
}

void TMsgHolder::closing()
{
    OnDblClickKMemo = nullptr;
    MessageHolderWasOpen = false;
    if (RecorderMemo == static_cast<IVexlRecorderMemo *>(this))
        RecorderMemo = nullptr;
    GetPermanentOptions();
    autoSave();
    WriteChild();
}

void TMsgHolder::closeEvent(QCloseEvent *event)
{
    // Alt+F4 does not close the window, also when a window manager takes the key and asks for the close.
    if (event->spontaneous() && (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier)) {
        event->ignore();
        return;
    }
    // The close is always allowed; a closed window is never shown again, so it is freed.
    event->accept();
    if (m_closed)
        return;
    m_closed = true;
    try {
        closing();
    } catch (const VexlException &e) {
        // Qt cannot carry an exception out of its event handler: the failure is shown instead.
        MessageDialog(e.message(), QString(), mtError, btn(mbOK), mbOK);
    }
    TVexlTitleForm::closeEvent(event);
    deleteLater();
}

void TMsgHolder::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier)) {
        event->accept(); // Alt+F4 does not close the trace window
        return;
    }
    if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier) {
        Find();
        return;
    }
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        FindNext();
        return;
    }
    TVexlTitleForm::keyPressEvent(event);
}

bool TMsgHolder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == MsgMemo->viewport() || watched == PMemo->viewport()) {
            FlushLines();
            auto *memo = watched == MsgMemo->viewport() ? MsgMemo : PMemo;
            memo->selectAll();
            QApplication::clipboard()->setText(memo->toPlainText());
            return true;
        }
        if (watched == KMemo->viewport()) {
            // The memo places its caret first; the entry under it is read afterwards.
            QMetaObject::invokeMethod(this, &TMsgHolder::KMemoDoubleClick, Qt::QueuedConnection);
            return TVexlTitleForm::eventFilter(watched, event);
        }
        if (watched == PStart) {
            MoreTransparent();
            return true;
        }
        // The date's click came with the first press; its second press is no double click of the
        // strip around it.
        if (watched == PDate)
            return true;
    } else if (event->type() == QEvent::MouseButtonPress && watched == PDate) {
        MoreTransparent();
    }
    return TVexlTitleForm::eventFilter(watched, event);
}

QString KMemoEntryAt(const QString &text, int caret)
{
    if (text.isEmpty())
        return {};
    // 1-based position of the character before the caret.
    int p = caret <= 0 ? 1 : caret;
    if (p <= text.size() && text.at(p - 1) == QLatin1Char('\n'))
        ++p;
    p = qMin(p, int(text.size()));
    int i = p;
    while (i >= 1 && text.at(i - 1) != QLatin1Char('<'))
        --i;
    if (i < 1)
        return {};
    const QString rest = text.mid(i, 255);
    const int end = rest.indexOf(QLatin1Char('>'));
    return end < 0 ? QString() : rest.left(end);
}

void TMsgHolder::KMemoDoubleClick()
{
    if (KMemoHandler)
        OnDblClickKMemo = KMemoHandler;
    if (!OnDblClickKMemo || KMemo->document()->isEmpty())
        return;
    const QString entry = KMemoEntryAt(KMemo->toPlainText(), KMemo->textCursor().position());
    if (!entry.isEmpty())
        OnDblClickKMemo(entry);
}

void TMsgHolder::selectHit(int start, int length)
{
    MsgMemo->setFocus();
    QTextCursor c(MsgMemo->document());
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    MsgMemo->setTextCursor(c);
}

void TMsgHolder::Find()
{
    SelIndex = 0;
    QString text = SearchText;
    // The one-line input dialog, placed under the option strip.
    if (ExecuteInputText(QStringLiteral("Cauta:"), PStart, text, false, false, false) != mrOk)
        return;
    SearchText = text;
    if (SearchText.isEmpty())
        return;
    const int at = MainText().indexOf(SearchText, 0, Qt::CaseInsensitive);
    if (at < 0)
        return;
    selectHit(at, int(SearchText.size()));
    // 1-based: the position right after the hit, where find-next goes on.
    SelIndex = at + 1 + int(SearchText.size());
}

void TMsgHolder::FindNext()
{
    if (SearchText.isEmpty()) {
        Find();
        return;
    }
    const int at = MainText().indexOf(SearchText, qMax(0, SelIndex - 1), Qt::CaseInsensitive);
    if (at < 0)
        return;
    selectHit(at, int(SearchText.size()));
    SelIndex = at + 1 + int(SearchText.size());
}

void TMsgHolder::ClearWithFilter()
{
    FlushLines();
    KMemo->clear();
    PMemo->clear();
    if (Keep->document()->isEmpty()) {
        MsgMemo->clear();
        return;
    }
    const QStringList keep = memoLines(Keep);
    QStringList kept;
    for (const QString &line : MainLines()) {
        for (const QString &k : keep) {
            if (!k.isEmpty() && line.contains(k, Qt::CaseInsensitive)) {
                kept << line;
                break;
            }
        }
    }
    const bool visible = !MsgMemo->isHidden();
    MsgMemo->hide();
    MsgMemo->clear();
    if (!kept.isEmpty())
        MsgMemo->setPlainText(kept.join(QLatin1Char('\n')));
    MsgMemo->setVisible(visible);
}

void TMsgHolder::DumpComponents()
{
    QList<QObject *> components = qApp->children();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!components.contains(w))
            components << w;
    for (TVexlDBModule *m : TVexlDBModule::LiveModules())
        if (!components.contains(m))
            components << m;
    QStringList lines;
    for (QObject *o : components) {
        const QString cls = QString::fromLatin1(o->metaObject()->className());
        if (cls.startsWith(QLatin1String("TMl")) || cls.startsWith(QLatin1String("TML")) ||
            cls == QLatin1String("TVexlHintWindow") || cls == QLatin1String("QAction"))
            continue;
        if (auto *table = qobject_cast<TVexlDBSQLTable *>(o)) {
            if (table->Tag == 999)
                continue;
            lines << QStringLiteral("Active component[Table %1=%2]").arg(cls, table->SQL());
        } else if (auto *proc = qobject_cast<TVexlDBStoredProc *>(o)) {
            lines << QStringLiteral("Active component[StoredProc %1=%2]").arg(cls, proc->ProcName());
        } else if (auto *w = qobject_cast<QWidget *>(o); w && w->isWindow()) {
            if (w == this || w == MainForm)
                continue;
            lines << QStringLiteral("Active component[Form %1=%2]").arg(cls, w->windowTitle());
        } else if (auto *m = qobject_cast<TVexlDBModule *>(o)) {
            lines << QStringLiteral("Active component[Module %1=%2] + UseCount=%3").arg(cls, m->objectName()).arg(m->UseCount());
        } else {
            lines << QStringLiteral("Active component[%1=%2]").arg(cls, o->objectName());
        }
    }
    // Each line goes on top, as the list is walked.
    FlushLines();
    QTextCursor c(MsgMemo->document());
    for (const QString &line : lines) {
        c.movePosition(QTextCursor::Start);
        c.insertText(line + (MsgMemo->document()->isEmpty() ? QString() : QStringLiteral("\n")));
    }
}

// ---- free routines

void TraceLineP(const QString &Head, const QString &Text)
{
    TMsgHolder *w = tracingWindow();
    if (w && w->TraceMode())
        w->AddLineP(Head + Text);
}

void TraceSessionHeader(const QString &Firm, const QString &Month)
{
    TMsgHolder *w = tracingWindow();
    if (!w || w->FirmaLunaDone)
        return;
    w->AddLine(Firm.isEmpty() ? QStringLiteral("Administrare VXEnterprise")
                              : QStringLiteral("Firma: ") + Firm + QStringLiteral(", ") + Month);
    w->AddLine(macronLine(44));
    w->FirmaLunaDone = true;
}

QString StripLabelMarkup(QString &S)
{
    int i = 0;
    while (i < S.size()) {
        const QChar c = S.at(i);
        const QChar next = i + 1 < S.size() ? S.at(i + 1) : QChar();
        if (c == QLatin1Char('$') && next >= QLatin1Char('1') && next <= QLatin1Char('5')) {
            S.remove(i, 2);
        } else if (c == QLatin1Char('%') || c == QLatin1Char('&') || c == QLatin1Char('~')) {
            S.remove(i, 1);
        } else if ((c == QLatin1Char('@') || c == QLatin1Char('^')) && next.isDigit()) {
            const bool two = i + 2 < S.size() && S.at(i + 2).isDigit();
            S.remove(i, two ? 3 : 2);
        } else {
            ++i;
        }
    }
    return S;
}

QString StripLabelMarkup(const QString &S)
{
    QString s = S;
    return StripLabelMarkup(s);
}

namespace {
QString dateCaptionNow()
{
    const QString sep = QString(FormatSettings.DateSeparator);
    return QDateTime::currentDateTime().toString(QStringLiteral("dd'%1'MM'%1'yyyy hh:mm:ss").arg(sep));
}
} // namespace

void ShowMsgHolder(const TOnDblClickKMemo &Handler)
{
    if (MessageHolderActive)
        return;
    QPointer<QWidget> before = QApplication::activeWindow();
    auto *w = new TMsgHolder(nullptr);
    MessageHolder = w;
    if (ScriptRecording) {
        RecorderMemo = w;
        w->SkipHolder = true;
    }
    MessageHolderActive = true;
    w->SaveName = QStringLiteral("stiva");
    w->KeySaveName = QStringLiteral("Form@") + w->SaveName;
    w->OnDblClickKMemo = Handler;
    w->SetPermanentOptions();
    MessageHolderWasOpen = true;
    w->PDate->SetCaption(dateCaptionNow());
    w->SetAlphaBlendValue(MessageHolderAlpha);
    if (TestMode) {
        MessageHolderWidth = 600;
        MessageHolderHeight = 180;
        MessageHolderTop = 825;
        MessageHolderLeft = 55;
    }
    w->setGeometry(MessageHolderLeft, MessageHolderTop, MessageHolderWidth, MessageHolderHeight);
    if (!TestMode)
        w->ReadChild();
    w->resize(qMax(300, w->width()), qMax(100, w->height()));
    // The saved place and size may belong to another screen: the whole window, buttons included,
    // goes on this one. Test mode keeps its fixed place.
    if (!TestMode)
        KeepWindowOnScreen(w);
    w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    RecorderMemo = w;
    ShowOverModalForm(w);
    // The application's main window writes the session header through its firm-and-month routine.
    if (auto *main = qobject_cast<TVexlMainWnd *>(MainForm.data()))
        main->TraceFirmaLuna();
    if (before && before->isVisible() && before != w)
        before->activateWindow();
}

void HideMsgHolder()
{
    if (MessageHolder)
        MessageHolder->HideMsgHolder();
}

void ReopenMsgHolder()
{
    TOnDblClickKMemo handler;
    // A close that saved nothing hands its lines on as they stand: reloading would leave the new
    // window empty, or with an older file, and a failed step's server error would be lost.
    bool carried = false;
    QString mainText, kText, pText;
    if (MessageHolderActive && MessageHolder) {
        MessageHolderActive = false;
        TMsgHolder *old = MessageHolder;
        handler = old->OnDblClickKMemo;
        const QString savedBefore = LastMessageFile;
        old->FlushLines();
        old->close();
        if (LastMessageFile == savedBefore) {
            carried = true;
            mainText = old->MsgMemo->toPlainText();
            kText = old->KMemo->toPlainText();
            pText = old->PMemo->toPlainText();
        }
        delete old;
        MessageHolder = nullptr;
    }
    ShowMsgHolder(handler);
    TMsgHolder *w = MessageHolder;
    if (w && carried) {
        w->FlushLines(); // the old lines replace what the new window traced of its own opening
        for (auto [memo, text] : {std::pair<QPlainTextEdit *, const QString &>{w->MsgMemo, mainText},
                                  {w->KMemo, kText}, {w->PMemo, pText}}) {
            memo->setPlainText(text);
            memo->moveCursor(QTextCursor::End);
        }
        return;
    }
    if (!w || LastMessageFile.isEmpty())
        return;
    w->setGeometry(MessageHolderLeft, MessageHolderTop, qMax(300, MessageHolderWidth), qMax(100, MessageHolderHeight));
    if (!TestMode)
        KeepWindowOnScreen(w);
    w->MsgMemo->hide();
    w->FlushLines(); // the saved content replaces what the new window traced of its own opening
    loadMemo(w->MsgMemo, LastMessageFile);
    if (QFileInfo::exists(LastMessageFile + QLatin1Char('K')))
        loadMemo(w->KMemo, LastMessageFile + QLatin1Char('K'));
    if (QFileInfo::exists(LastMessageFile + QLatin1Char('P')))
        loadMemo(w->PMemo, LastMessageFile + QLatin1Char('P'));
    w->MsgMemo->show();
    w->raise();
}
