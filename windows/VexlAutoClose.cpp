/*
 * Watches for idle time and covers the main window with a countdown drawn as sliding tiles. An
 * application-wide event filter stamps LastUserActionTime, RunIdleCheck compares that stamp with
 * the clock and runs TAutoCloseFrm modally, and the form's timer calls Tick until a newer stamp or
 * the deadline ends it. Both of those ends give the same modal result, so the shutdown flags set
 * by Tick are what tells them apart. The minute settings are shared globals that the check and the
 * form's constructor both rewrite, and the new values stay for later checks.
 */
#include "VexlAutoClose.h"

#include "Globals.h"
#include "MessageDialog.h"
#include "SettingsFiles.h"
#include "VexlMainWnd.h"
#include "VexlPanels.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QThread>
#include <QTimer>

QDateTime LastUserActionTime = QDateTime::currentDateTime();
bool AutoShutdownDone = false;
QDateTime AutoShutdownTime;
int AutoShutdownCode = 0;

int IdleWarnMinutes = 5;
int IdleCloseMinutes = 0;
bool CountdownShowing = false;
const QString CountdownMessage = QStringLiteral("VXL... Apasa o tasta...  Click mouse...  ");

std::function<QDateTime()> AutoCloseNow = [] { return QDateTime::currentDateTime(); };
std::function<void()> AutoCloseStartWait = [] { QThread::msleep(1000); };
std::function<int(int)> AutoCloseRandom = [](int range) { return int(QRandomGenerator::global()->bounded(range)); };

// The result stays within 0 to 86399. An idle time of 25 hours is 90000 seconds and gives 3600; a
// last action 10 seconds ahead of now gives -10, which becomes 86390. An invalid last action
// counts as no idle time.
int IdleSeconds(const QDateTime &now, const QDateTime &lastAction)
{
    if (!lastAction.isValid())
        return 0;
    qint64 secs = lastAction.secsTo(now);
    // Only the time of day of the difference counts.
    secs %= 86400;
    if (secs < 0)
        secs += 86400;
    return int(secs);
}

// A start of 10:00:07.864 with 2 closing and 1 warning minutes gives 10:01:07.000.
QDateTime CountdownDeadline(const QDateTime &start, int closeMinutes, int warnMinutes)
{
    QDateTime whole = start;
    whole.setTime(QTime(start.time().hour(), start.time().minute(), start.time().second()));
    return whole.addSecs(qint64(closeMinutes - warnMinutes) * 60);
}

bool IdleCountdownDue()
{
    if (CountdownShowing || TestMode)
        return false;
    if (FileExistsInExeDir(QLatin1String(MarkerFiles::AutoShutDown)))
        IdleWarnMinutes = 1;
    if (IdleCloseMinutes + IdleWarnMinutes == 0)
        return false;
    // A warning setting below the closing one is raised above it: 5 and 10 become 11 and 10, so
    // the countdown waits for more than 660 idle seconds.
    if (IdleWarnMinutes < IdleCloseMinutes)
        IdleWarnMinutes = IdleCloseMinutes + 1;
    const int idle = IdleSeconds(AutoCloseNow(), LastUserActionTime);
    // A setting of 1 means 10 seconds, not 60, while 5 means 300. The comparison is strict:
    // exactly 300 idle seconds are not yet enough.
    const int limit = IdleWarnMinutes == 1 ? 10 : IdleWarnMinutes * 60;
    return idle > limit;
}

// Draws again while the result is the reverse of last, so after 1 a 3 is rejected. The loop ends
// only on another direction: a replacement for AutoCloseRandom that keeps returning the reverse
// would hang here.
int NextSlideDirection(int last)
{
    int d = 0;
    do
        d = AutoCloseRandom(4000) % 4;
    while (d == (last + 2) % 4);
    return d;
}

void RunIdleCheck(QWidget *mainForm)
{
    if (ShutdownUnderWay || !IdleCountdownDue())
        return;
    // exec runs a nested event loop in which the idle check may be called again; the flag makes
    // that call return without a second window. The catch clears it, or no countdown could show
    // again.
    CountdownShowing = true;
    try {
        TAutoCloseFrm frm(mainForm);
        frm.exec();
    } catch (...) {
        CountdownShowing = false;
        throw;
    }
    CountdownShowing = false;
}

namespace {
// As a filter on the application object it sees events before their receivers do and passes them
// on. Mouse moves are not in the list, so moving the pointer alone does not end the idle time.
class TUserActionTracker : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
            LastUserActionTime = AutoCloseNow();
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};
// The application object owns the tracker; this pointer clears itself when the tracker is deleted,
// so a later install can make a new one.
QPointer<TUserActionTracker> g_tracker;
} // namespace

void InstallUserActionTracker()
{
    if (g_tracker || !qApp)
        return;
    g_tracker = new TUserActionTracker(qApp);
    qApp->installEventFilter(g_tracker);
}

void KillInterface(TVexlMainWnd *wnd)
{
    if (!wnd)
        return;
    for (QWidget *w : {wnd->FMenuTabCtrl.data(), wnd->PQuickBtns.data(), wnd->PSpeedBtns.data(),
                       static_cast<QWidget *>(wnd->PSpeedLeftBtns.data()), wnd->SearchAction.data(), wnd->PInfo.data(),
                       wnd->PStatusBar.data()})
        if (w)
            w->hide();
    wnd->SetKind(mService);
    wnd->DrawFrame();
    for (QWidget *child : wnd->Children())
        if (auto *form = qobject_cast<TVexlTitleForm *>(child))
            form->BlockControls();
    auto *banner = new TVexlPanel(wnd);
    banner->setObjectName(QStringLiteral("PKilled"));
    banner->SetColor(clRed);
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    f.setPixelSize(19);
    banner->setFont(f);
    QPalette pal = banner->palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    banner->setPalette(pal);
    banner->SetCaption(QStringLiteral(
        "Conexiunea a expirat... Ai fost deconectat automat...Programul este inactiv...Reporneste VXL... "));
    // Across the top of the children band.
    const QRect band = wnd->GetChildrenRect();
    // Without a valid children band the banner sits at y 137. It is at least 1381 pixels wide, and
    // as a child widget it is clipped at the edge of a narrower window.
    banner->setGeometry(0, band.isValid() ? band.top() : 137, qMax(wnd->width(), 1381), 39);
    banner->show();
    banner->raise();
}

// ---------------------------------------------------------------- TAutoCloseFrm

TAutoCloseFrm::TAutoCloseFrm(QWidget *owner) : TVexlTitleForm(owner)
{
    setObjectName(QStringLiteral("AutoCloseFrm"));
    setWindowFlag(Qt::FramelessWindowHint);
    SetVisibleTitleBar(false);
    SetVisibleLabelInfo(false);
    SetColor(clBlack);
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    setFont(font);

    KeepAliveTimer = new QTimer(this);
    KeepAliveTimer->setInterval(1);
    connect(KeepAliveTimer, &QTimer::timeout, this, &TAutoCloseFrm::Tick);

    QWidget *cover = parentWidget() ? parentWidget() : MainForm.data();
    QRect area = cover ? cover->geometry() : QRect(0, 0, 1024, 768);
    if (!cover)
        if (QScreen *s = QGuiApplication::primaryScreen())
            area = s->geometry();
    // Tiles have whole-pixel sizes: a 1920 by 1080 cover gives tiles of 174 by 98 and a window of
    // 1914 by 1078, leaving up to 10 pixels uncovered at the right and bottom. The minimum of 1
    // keeps a tiny cover from giving empty tiles.
    wX = qMax(1, area.width() / 11);
    hX = qMax(1, area.height() / 11);
    setGeometry(area.left(), area.top(), 11 * wX, 11 * hX);
    iC = 4;
    jC = 4;
    // For the first slide the tile left of the hole, at column 3, moves right into it.
    di = -1;
    dj = 0;
    Start = 1;

    AutoCloseStartWait();
    // The start lies 864 ms ahead of the clock, so an action stamped within that time does not
    // dismiss the countdown; Tick accepts only later stamps.
    Old_VXL_Last_Action = AutoCloseNow().addMSecs(864); // 0.00001 day
    // A warning setting of 1 turns automatic closing on whatever IdleCloseMinutes held before; 2
    // and 1 put the deadline one minute after the start's whole second.
    if (IdleWarnMinutes == 1)
        IdleCloseMinutes = 2;
    Automat = IdleCloseMinutes > 0;
    QString stop;
    if (Automat) {
        if (IdleWarnMinutes > IdleCloseMinutes)
            IdleWarnMinutes = IdleCloseMinutes;
        IntrevalApocaliptic = CountdownDeadline(Old_VXL_Last_Action, IdleCloseMinutes, IdleWarnMinutes);
        QString dateFormat = FormatSettings.ShortDateFormat;
        // Qt reads mm as minutes and MM as months, so the date part is converted before the time
        // part, whose mm must stay minutes, is appended.
        dateFormat.replace(QLatin1String("mm"), QLatin1String("MM")).replace(QLatin1Char('/'), FormatSettings.DateSeparator);
        stop = QStringLiteral(" Stop la ") + IntrevalApocaliptic.toString(dateFormat + QStringLiteral(" hh:mm:ss"));
    }

    // The picture of what the window covers, cut into tiles around the hole.
    QPixmap background(11 * wX, 11 * hX);
    background.fill(Qt::black);
    if (cover && cover != this) {
        const QPixmap shot = cover->grab();
        QPainter p(&background);
        p.drawPixmap(0, 0, shot);
    }
    for (int c = 0; c < 11; ++c)
        for (int r = 0; r < 11; ++r) {
            // The hole has no tile, so its entry in X stays null.
            if (c == iC && r == jC)
                continue;
            QPixmap piece = background.copy(wX * c, hX * r, wX, hX);
            {
                QPainter p(&piece);
                p.setPen(Qt::black);
                p.drawLine(0, 0, wX - 1, 0);
                p.drawLine(0, 0, 0, hX - 1);
            }
            auto *tile = new QLabel(this);
            tile->setPixmap(piece);
            tile->setGeometry(wX * c, hX * r, wX, hX);
            tile->installEventFilter(this);
            X[c][r] = tile;
        }

    QString caption;
    for (int i = 0; i < 5; ++i)
        caption += CountdownMessage + stop;
    caption = QString(11, QLatin1Char(' ')) + caption;
    QFont labelFont(QStringLiteral("Tahoma"));
    labelFont.setPixelSize(13);
    labelFont.setBold(true);
    for (int i = 0; i < 9; ++i) {
        auto *label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("L%1").arg(i + 1));
        label->setFont(labelFont);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(pal);
        label->adjustSize();
        label->move(0, hX * i + hX / 2);
        label->raise();
        label->installEventFilter(this);
        L << label;
    }
}

TAutoCloseFrm::~TAutoCloseFrm()
{
    // Deleting a tile also takes it off this window's child list, so the base destructor does not
    // delete it again.
    KeepAliveTimer->stop();
    for (auto &column : X)
        for (QLabel *&tile : column) {
            if (tile)
                tile->removeEventFilter(this);
            delete tile;
            tile = nullptr;
        }
}

void TAutoCloseFrm::Tick()
{
    if (Skip)
        return;
    // Tested before the deadline, so a user action wins when both are due on the same tick.
    if (LastUserActionTime > Old_VXL_Last_Action) {
        KeepAliveTimer->setInterval(100000);
        done(mrOk);
        return;
    }
    if (Automat && AutoCloseNow() > IntrevalApocaliptic) {
        // With this flag set RunIdleCheck returns at once, so no further countdown opens during
        // the shutdown.
        ShutdownUnderWay = true;
        ForcedCloseAll = true;
        AutoShutdownTime = AutoCloseNow();
        AutoShutdownCode = 1;
        KeepAliveTimer->setInterval(100000);
        AutoShutdownDone = true;
        done(mrOk);
        return;
    }
    // Placed after both end tests: a minimised main window pauses the sliding, but not the
    // dismissal or the deadline.
    if (MainForm && MainForm->isMinimized())
        return;
    Skip = true;
    try {
        // A direction is drawn on every tick but used only on the tick that ends a slide.
        const int d = NextSlideDirection(Directie);
        Directie = d;
        const bool horizontal = di != 0;
        // Start begins at 1 and grows with each one-pixel move. At a tile width of 174 it reaches
        // 175 after 174 moves, and the next tick does the hand-over instead of a move.
        if ((horizontal && Start > wX) || (!horizontal && Start > hX)) {
            // The sliding tile has arrived: it fills the hole, and its old cell becomes the hole.
            const int c = iC + di, r = jC + dj;
            X[iC][jC] = X[c][r];
            X[c][r] = nullptr;
            iC = c;
            jC = r;
            di = 0;
            dj = 0;
            // At a border the direction turns inwards: with the hole in column 0, direction 0
            // gives a step of 1. This keeps the neighbour's indices within 0 to 10.
            switch (d) {
            case 0: di = iC == 0 ? 1 : -1; break;
            case 1: dj = jC == 0 ? 1 : -1; break;
            case 2: di = iC == 10 ? -1 : 1; break;
            default: dj = jC == 10 ? -1 : 1; break;
            }
            Start = 1;
        } else {
            ++Start;
            if (QLabel *tile = X[iC + di][jC + dj])
                tile->move(tile->x() - di, tile->y() - dj);
        }
    } catch (...) {
        Skip = false;
        throw;
    }
    Skip = false;
}

void TAutoCloseFrm::showEvent(QShowEvent *event)
{
    TVexlTitleForm::showEvent(event);
    // Ticks run only while the window is shown; hiding or closing it stops them.
    KeepAliveTimer->start();
}

void TAutoCloseFrm::closeEvent(QCloseEvent *event)
{
    KeepAliveTimer->stop();
    TVexlTitleForm::closeEvent(event);
}

void TAutoCloseFrm::hideEvent(QHideEvent *event)
{
    KeepAliveTimer->stop();
    TVexlTitleForm::hideEvent(event);
}

void TAutoCloseFrm::mouseDoubleClickEvent(QMouseEvent *) { close(); }

bool TAutoCloseFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Tiles and labels cover the window and receive the double clicks, so they are caught here as
    // well as in mouseDoubleClickEvent.
    if (event->type() == QEvent::MouseButtonDblClick && watched != this) {
        close();
        return true;
    }
    return TVexlTitleForm::eventFilter(watched, event);
}
