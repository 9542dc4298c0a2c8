#include "BrowserFrm.h"

#include "ColorNumbers.h"
#include "OpenFiles.h"
#include "VexlButtons.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QLabel>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

std::function<void(const QString &, std::function<void(bool)>)> TBrowserFrm::HandOver =
    [](const QString &url, std::function<void(bool)> answer) {
        const TOpenHooks hooks = OpenHooks();
        if (hooks.OpenUrl)
            answer(hooks.OpenUrl(url));
        else
            answer(QDesktopServices::openUrl(QUrl(url)));
    };
int TBrowserFrm::WaitMs = 10000;

QString TBrowserFrm::WaitingText()
{
    return QStringLiteral("Asteapta!   Pornire navigator web...");
}

QString TBrowserFrm::ErrorText()
{
    // The address goes to the desktop's own web browser (xdg-open): say what is missing on this system.
    return QStringLiteral("Eroare: niciun navigator web nu a deschis adresa!   Instalati un navigator web "
                          "(de exemplu firefox-esr) si alegeti-l ca navigator implicit al sistemului...");
}

TBrowserFrm::TBrowserFrm(QWidget *owner) : TVexlDBEditForm(owner)
{
    setObjectName(QStringLiteral("BrowserFrm"));
    SetCaption(QStringLiteral("ModalBrowser"));
    resize(1181, 849);
    SetColor(TColor(0x4D4646)); // RGB(70, 70, 77)
    SetTag(-1);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(12);
    f.setBold(true);
    setFont(f);
    auto *close = new TVexlGlassButton(this, mkExit1);
    close->setObjectName(QStringLiteral("BClose"));
    close->setProperty("Tag", 8);
    close->setToolTip(QStringLiteral("Iesire#<Esc>"));
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(close, &QAbstractButton::clicked, this, [this] { done(2); });
    BClose = close;
    PInit = new QLabel(WaitingText(), this);
    PInit->setObjectName(QStringLiteral("PInit"));
    PInit->setAlignment(Qt::AlignCenter);
    PInit->setFixedHeight(97);
    PInit->setStyleSheet(QStringLiteral("color: silver; font-weight: bold;"));
    const QRect area = ClientArea();
    PInit->setGeometry(area.left(), area.top(), area.width(), 97);
    close->move(area.right() - close->width() - 4, 2);
}

void TBrowserFrm::DoShow()
{
    TVexlDBEditForm::DoShow();
    const QRect area = ClientArea();
    PInit->setGeometry(area.left(), area.top(), area.width(), 97);
    // Offscreen and some window managers never activate a modal window: the first show stands in.
    QPointer<TBrowserFrm> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && !self->isActive) {
            self->isActive = true;
            self->InitBrowser();
        }
    });
}

bool TBrowserFrm::event(QEvent *e)
{
    const bool r = TVexlDBEditForm::event(e);
    if (e->type() == QEvent::WindowActivate && !isActive) {
        isActive = true;
        InitBrowser();
    }
    return r;
}

void TBrowserFrm::InitBrowser()
{
    // The answer may come at once or later; a wait across midnight counts like any other.
    auto state = std::make_shared<int>(0); // 0 waiting, 1 taken, 2 refused
    QElapsedTimer clock;
    clock.start();
    if (HandOver)
        HandOver(URLBuff, [state](bool taken) {
            if (*state == 0)
                *state = taken ? 1 : 2;
        });
    else
        *state = 2;
    QPointer<TBrowserFrm> self(this);
    while (*state == 0 && clock.elapsed() < WaitMs) {
        QThread::msleep(1);
        QCoreApplication::processEvents();
        if (!self)
            return;
    }
    if (*state == 1) {
        PInit->hide();
        return;
    }
    *state = 2; // a late answer no longer counts
    PInit->setText(ErrorText());
    PInit->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
}

void ShowModalBrowser(const QString &caption, const QString &url)
{
    // Nothing is written beside the program, so nothing is deleted there afterwards.
    TBrowserFrm form;
    form.URLBuff = url;
    form.SetCaption(caption);
    form.exec();
}
