#include "BrowserFrm.h"

#include "ColorNumbers.h"
#include "ProgramFolder.h"
#include "VexlButtons.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>

std::function<IWebView *(QWidget *parent)> TBrowserFrm::NewWebView;
int TBrowserFrm::WaitMs = 10000;

QString TBrowserFrm::WaitingText()
{
    return QStringLiteral("Asteapta!   Initializare Qt WebEngine...");
}

QString TBrowserFrm::ErrorText()
{
    // What this system needs for the page: the engine's helper program (its own package) and, for
    // root, its sandbox turned off.
    return QStringLiteral("Error: Qt WebEngine inactiv!   Instalati pachetul libqt6webenginecore6-bin; "
                          "ca root porniti cu QTWEBENGINE_DISABLE_SANDBOX=1...");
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
    close->SetTag(8);
    close->setToolTip(QStringLiteral("Iesire#<Esc>"));
    // The cancel button, whose modal result closes the window: Esc reaches it through the form also
    // while the window is not the active one.
    close->SetCancel(true);
    close->SetModalResult(2);
    close->setShortcut(QKeySequence(Qt::Key_Escape));
    BClose = close;
    PInit = new QLabel(WaitingText(), this);
    PInit->setObjectName(QStringLiteral("PInit"));
    PInit->setAlignment(Qt::AlignCenter);
    // A narrower window breaks the text into lines rather than cutting it.
    PInit->setWordWrap(true);
    PInit->setFixedHeight(97);
    PInit->setStyleSheet(QStringLiteral("color: silver; font-weight: bold;"));
    placeControls();
}

void TBrowserFrm::placeControls()
{
    const QRect area = ClientArea();
    PInit->setGeometry(area.left(), area.top(), area.width(), 97);
    if (WebBrowser) {
        QRect rest = area;
        if (!PInit->isHidden())
            rest.setTop(area.top() + 97);
        WebBrowser->Widget()->setGeometry(rest);
    }
    BClose->move(area.right() - BClose->width() - 4, 2);
    BClose->raise();
}

void TBrowserFrm::resizeEvent(QResizeEvent *event)
{
    TVexlDBEditForm::resizeEvent(event);
    placeControls();
}

void TBrowserFrm::DoShow()
{
    TVexlDBEditForm::DoShow();
    placeControls();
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
    // The empty page starts the engine; the engine is up once it has loaded.
    WebBrowser = NewWebView ? NewWebView(this) : nullptr;
    if (WebBrowser) {
        WebBrowser->Widget()->setObjectName(QStringLiteral("WebBrowser"));
        placeControls();
        WebBrowser->Widget()->show();
        WebBrowser->Navigate(QStringLiteral("about:blank"));
        // A monotonic clock: a wait across midnight lasts as long as any other.
        QElapsedTimer clock;
        clock.start();
        QPointer<TBrowserFrm> self(this);
        while (!WebBrowser->EngineUp() && clock.elapsed() < WaitMs) {
            QThread::msleep(1);
            QCoreApplication::processEvents();
            if (!self)
                return;
            if (!isVisible())
                return; // closed while waiting: nothing left to show
        }
        if (WebBrowser->EngineUp()) {
            PInit->hide();
            placeControls();
            WebBrowser->Navigate(URLBuff);
            return;
        }
    }
    PInit->setText(ErrorText());
    PInit->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
}

void ShowModalBrowser(const QString &caption, const QString &url)
{
    // Last, after the window is gone, whichever way it ended.
    const auto removePage = qScopeGuard([] { QFile::remove(ExeDirFile(QStringLiteral("Browser.html"))); });
    TBrowserFrm form;
    form.URLBuff = url;
    form.SetCaption(caption);
    form.exec();
}
