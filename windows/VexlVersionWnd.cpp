/*
 * Builds and runs a modal window that shows a long text under the product edition and version, a
 * blinking caption and a web address. The constructor creates the parts and places them with
 * LayoutParts; the caller then fills the public fields, and showing the window makes FormShow turn
 * them into visible text, fetch a portal notification if asked and lay the parts out again.
 * ShowVersionWindow and ShowTextWindow both go through RunVersionWindow, which owns the window
 * from creation to deletion. The fields must be set before exec(), because FormShow reads them
 * during the show event.
 */
#include "VexlVersionWnd.h"

#include "DocValidation.h"
#include "OpenFiles.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlFindText.h"
#include "VexlImageSource.h"
#include "VexlMainWndActions.h"
#include "VexlPanels.h"
#include "VexlTitleBar.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

// FormShow reads the portal address, the fetch function and the version text at each show, so a
// change takes effect the next time a window is shown.
QString NotificationPortalUrl;
const QString NotificationPagePath = QStringLiteral("/status_efactura.html");
std::function<QString(const QString &url)> NotificationFetch;
QString ProductVersion;
QPointer<TVexlViewFrm> VersionWindow;

namespace {

void SetLabelColor(QLabel *label, const QColor &color)
{
    // Works on a copy of the label's own palette, so the other colour roles keep their values.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, color);
    label->setPalette(pal);
}

void SetBaseColor(QWidget *w, TColor color, const QColor &text)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, ToQColor(color));
    pal.setColor(QPalette::Text, text);
    w->setPalette(pal);
}

QFont TahomaBold()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    return f;
}

// The portal's page as plain lines: "<br />" breaks lines, paragraph marks go.
QString NotificationText(const QString &page)
{
    // Only these exact spellings are handled. Any other tag stays in the string and appears
    // literally, because the result goes into a plain text box.
    QString s = page;
    s.replace(QStringLiteral("<br />"), QStringLiteral("\n"));
    s.remove(QStringLiteral("<p>"));
    s.remove(QStringLiteral("</p>"));
    return s;
}

} // namespace

QString EditionName(int editionType)
{
    static const char *const names[] = {"VXStart", "VXSmall", "VXBusiness", "VXRetail", "VXRestaurant", "VXCloud"};
    // The table starts at code 2, so code 4 reads names[2], "VXBusiness". The bounds match the six
    // entries; a new name needs the upper bound raised with it.
    if (editionType >= 2 && editionType <= 7)
        return QString::fromLatin1(names[editionType - 2]);
    return QStringLiteral("VXEnterprise");
}

TVexlViewFrm::TVexlViewFrm(QWidget *owner) : TVexlDBEditForm(owner)
{
    setObjectName(QStringLiteral("FrmInfoVer"));
    SetColor(clGrid);
    SetVisibleTitleBar(false);
    SetVisibleLabelInfo(false);
    // No parts exist yet. Qt holds back the resize event of a hidden widget until it is shown, so
    // resizeEvent does not reach LayoutParts with null pointers here.
    resize(760, 520);

    PTitle = new TVexlTitleMovePanel(this);
    PTitle->setObjectName(QStringLiteral("PTitle"));
    PTitle->SetColor(clPaper);
    Image1 = new QLabel(PTitle);
    Image1->setObjectName(QStringLiteral("Image1"));
    if (ImageLibrary)
        // The mark in dark ink: it stands on the light paper of the panel.
        if (const QImage *mark = ImageLibrary->Picture(QStringLiteral("SiglaVexlorandImgLX")))
            Image1->setPixmap(QPixmap::fromImage(*mark));
    TitleBar = new TVexlTitleBar(PTitle);
    TitleBar->setObjectName(QStringLiteral("TitleBar"));
    TitleBar->SetStartColor(clGrid);
    TitleBar->SetEndColor(clGrid);
    TitleBar->SetEditForm(nullptr); // not linked to an edit form
    LVer = new QLabel(TitleBar);
    LVer->setObjectName(QStringLiteral("LVer"));
    LVer->setFont(TahomaBold());
    SetLabelColor(LVer, ToQColor(clSilver));
    BFindText = new TVexlGlassButton(PTitle, mkLupa);
    BFindText->setObjectName(QStringLiteral("BFindText"));
    BFindTextNext = new TVexlGlassButton(PTitle, mkFindNext);
    BFindTextNext->setObjectName(QStringLiteral("BFindTextNext"));
    BClose = new TVexlTouchButton(PTitle, mkExit);
    BClose->setObjectName(QStringLiteral("BClose"));
    BClose->setToolTip(QStringLiteral("Iesire#<Esc>"));
    BClose->SetCaption(QStringLiteral("Esc"));
    BClose->SetCancel(true);

    Panel1 = new TVexlPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->SetColor(clGrid);
    LUrl = new QLabel(Panel1);
    LUrl->setObjectName(QStringLiteral("LUrl"));
    LUrl->setAlignment(Qt::AlignCenter);
    QFont urlFont = TahomaBold();
    urlFont.setUnderline(true);
    LUrl->setFont(urlFont);
    SetLabelColor(LUrl, Qt::blue);
    LUrl->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so the mouse events on the address are caught in eventFilter.
    LUrl->installEventFilter(this);
    LabelURL = new TVexlActiveLabel(Panel1);
    LabelURL->setObjectName(QStringLiteral("LabelURL"));
    LabelURL->setAlignment(Qt::AlignCenter);
    LabelURL->SetIsFormated(true);
    LabelURL->SetBlinkingInterval(400);
    LabelURL->SetAccelColor(clRed);

    InfoText = new QTextEdit(this);
    InfoText->setObjectName(QStringLiteral("InfoText"));
    InfoText->setReadOnly(true);
    InfoText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    InfoText->setFont(TahomaBold());
    InfoText->setFrameShape(QFrame::StyledPanel);
    SetBaseColor(InfoText, clPaper, Qt::black);
    // This text stays on screen when Mesaj is empty, since FormShow then leaves InfoText alone.
    InfoText->setPlainText(
        QStringLiteral("Pentru a vizualiza modificarile din versiunea curenta puteti accesa link-ul de mai sus."));

    PNotificari = new TVexlPanel(this);
    PNotificari->setObjectName(QStringLiteral("PNotificari"));
    PNotificari->SetColor(clEdit);
    PNotificari->hide();
    auto *header = new TVexlPanel(PNotificari);
    header->setObjectName(QStringLiteral("PNotificariHeader"));
    header->SetColor(clGrayText);
    header->setGeometry(0, 0, 100, 22);
    LTipFact = new TVexlActiveLabel(header);
    LTipFact->setObjectName(QStringLiteral("LTipFact"));
    LTipFact->SetIsFormated(true);
    LTipFact->setFont(TahomaBold());
    LTipFact->SetFontColor(clWhite);
    LTipFact->SetCaption(QStringLiteral("~Notificare de la serverul Vexlorand !"));
    LTipFact->move(6, 3);
    Notificari = new QPlainTextEdit(PNotificari);
    Notificari->setObjectName(QStringLiteral("Notificari"));
    Notificari->setReadOnly(true);
    Notificari->setFont(TahomaBold());
    SetBaseColor(Notificari, clEdit, Qt::red);

    BFindText->OnClick = [this] { BFindTextClick(); };
    BFindTextNext->OnClick = [this] { BFindTextNextClick(); };
    BClose->OnClick = [this] { reject(); };

    Versiune = QStringLiteral("Prezentare");
    TipNotificare = 0;
    // Must come last: LayoutParts uses the parts without checking them for null.
    LayoutParts();
}

void TVexlViewFrm::LayoutParts()
{
    // Positions are fixed offsets from this area. With a title panel 750 wide, BClose starts at
    // 706, BFindTextNext at 668 and BFindText at 636, while TitleBar is 348 wide and ends at 632,
    // just left of the buttons.
    QRect area = contentsRect().adjusted(5, 5, -5, -5);
    PTitle->setGeometry(area.left(), area.top(), area.width(), 41);
    Image1->setGeometry(0, 0, 282, 41);
    const int right = PTitle->width();
    BClose->setGeometry(right - 44, 4, 40, 33);
    BFindTextNext->setGeometry(right - 82, 6, 30, 29);
    BFindText->setGeometry(right - 114, 6, 30, 29);
    TitleBar->setGeometry(284, 0, qMax(0, right - 284 - 118), 41);
    LVer->setGeometry(8, 0, qMax(0, TitleBar->width() - 16), 41);
    Panel1->setGeometry(area.left(), area.top() + 41, area.width(), 56);
    LUrl->setGeometry(0, 4, Panel1->width(), 22);
    LabelURL->setGeometry(0, 28, Panel1->width(), 24);
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge below
    // it.
    int bottom = area.bottom() + 1;
    // isVisibleTo tells whether the panel would show along with the window, so the answer is also
    // right while the window itself is still hidden.
    if (PNotificari->isVisibleTo(this)) {
        PNotificari->setGeometry(area.left(), bottom - 156, area.width(), 156);
        // The header strip has no member, so it is found by the object name given in the
        // constructor; the two names must stay equal.
        if (QWidget *header = PNotificari->findChild<QWidget *>(QStringLiteral("PNotificariHeader")))
            header->setGeometry(0, 0, area.width(), 22);
        Notificari->setGeometry(0, 22, area.width(), 134);
        bottom -= 156;
    }
    const int top = area.top() + 41 + 56;
    // InfoText takes what is left. For an area from 5 to 515, top is 102 and the height 413; with
    // the notification panel shown, bottom drops to 359 and the height to 257.
    InfoText->setGeometry(area.left(), top, area.width(), qMax(0, bottom - top));
}

void TVexlViewFrm::resizeEvent(QResizeEvent *event)
{
    TVexlDBEditForm::resizeEvent(event);
    LayoutParts();
}

void TVexlViewFrm::showEvent(QShowEvent *event)
{
    // Runs before the base class handles the event, so the texts and the layout are already in
    // place by then.
    FormShow();
    TVexlDBEditForm::showEvent(event);
}

void TVexlViewFrm::FormShow()
{
    QString version = ProductVersion.isEmpty() ? QCoreApplication::applicationVersion() : ProductVersion;
    // For "7.2/4,1 build 9" the header shows "7.2/4,1"; with no Mesaj, Versiune then becomes
    // "7.2_41".
    const int blank = version.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        version = version.left(blank);
    LVer->setText(EditionName(EditionType) + QLatin1Char(' ') + version);
    if (!Mesaj.isEmpty()) {
        InfoText->setPlainText(Mesaj);
    } else {
        Versiune = version;
        Versiune.replace(QLatin1Char('/'), QLatin1Char('_'));
        Versiune.remove(QLatin1Char(','));
    }
    LUrl->setText(URL);

    QString notification;
    if (TipNotificare == 1 && !NotificationPortalUrl.isEmpty()) {
        // The fetch is synchronous, so showing the window waits for it. Every exception is
        // swallowed here, so a failed fetch cannot stop the window from opening.
        try {
            const QString url = NotificationPortalUrl + NotificationPagePath;
            notification = NotificationText(NotificationFetch ? NotificationFetch(url) : HttpsGet(url));
        } catch (...) {
            notification.clear(); // an unreachable portal shows no notification
        }
    }
    Notificari->setPlainText(notification);
    // Blank text keeps the panel hidden. Visibility has to be set before LayoutParts, which reads
    // it to share out the height.
    PNotificari->setVisible(TipNotificare != 0 && !notification.trimmed().isEmpty());
    LayoutParts();
}

void TVexlViewFrm::BFindTextClick() { TFrmFindText::ExecuteRich(this, InfoText, QString()); }

void TVexlViewFrm::BFindTextNextClick() { TFrmFindText::FindRichNext(this, InfoText); }

void TVexlViewFrm::LUrlClick()
{
    if (!URL.isEmpty())
        OpenUrl(URL);
}

bool TVexlViewFrm::eventFilter(QObject *watched, QEvent *event)
{
    // Ends is given every event of the label, not just releases, so the call has to stay ahead of
    // the event type test.
    if (watched == LUrl) {
        // A double click on the address is one click: the release of its second press opens nothing more.
        const bool click = m_urlClick.Ends(event);
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            if (click)
                LUrlClick();
            // A left release on the address is consumed even when it does not count as a click;
            // other events go on to the base class.
            return true;
        }
    }
    return TVexlDBEditForm::eventFilter(watched, event);
}

namespace {
void RunVersionWindow(const QString &Msg, const QString &LinkCaption, const QString &Url, int Kind,
                      const QString &caption)
{
    auto *window = new TVexlViewFrm(nullptr);
    // VersionWindow is a QPointer, so it becomes null by itself when the window is deleted below.
    VersionWindow = window;
    window->Mesaj = Msg;
    window->Versiune.clear();
    window->LabelURL->SetCaption(QStringLiteral("~") + LinkCaption);
    window->LabelURL->SetBlinkingEnabled(true);
    window->URL = Url;
    window->TipNotificare = Kind;
    if (!caption.isEmpty()) {
        window->SetCaption(caption);
        window->TitleBar->SetCaption(caption);
    }
    // Blocks until the window closes. The window has no parent to free it, hence the explicit
    // delete; the dialog result is not used.
    window->exec();
    delete window;
}
} // namespace

void ShowVersionWindow(const QString &Msg, const QString &LinkCaption, const QString &Url, int Kind)
{
    RunVersionWindow(Msg, LinkCaption, Url, Kind, QString());
}

void ShowTextWindow(const QString &text, const QString &caption)
{
    // Kind 0 fetches nothing, and with an empty address LUrlClick does nothing.
    RunVersionWindow(text, QString(), QString(), 0, caption);
}

void InstallVersionWindow() { ShowTextWindowHook = ShowTextWindow; }
