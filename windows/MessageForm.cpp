/*
 * Shows a message with an icon, a coloured title, up to four answer buttons and a "do not show
 * again" box, and returns the answer as a modal result. The constructor builds all the children
 * once, while the kind, text and user name are still open; PrepareShow, called from DoShow, then
 * picks the pictures and colours and sizes the form around the text. The mouse also answers:
 * eventFilter sends presses on the labels and panels to DoMouse, which copies the message and may
 * click the default button. The order of the steps in PrepareShow matters, as later ones read the
 * geometry set by earlier ones.
 */
#include "MessageForm.h"

#include "Globals.h"
#include "TextModules.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlEvents.h"
#include "VexlImageSource.h"
#include "VexlMessageForm.h"
#include "VexlPanels.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {
constexpr TColor BodyColor = 0x00F4F4F4;
// Set as the form's own colour; it shows as the one-pixel frame that the child panels leave free.
constexpr TColor BorderColor = 0x00505050;
constexpr int ButtonWidth = 95;
constexpr int ButtonHeight = 35;
constexpr int ButtonGap = 8;

// Looks the caption up in the control texts module and takes the built-in text when the module is
// not there or lacks the name, so the form can also show messages without it.
QString ctrlText(const char *name, const char *fallback)
{
    return MLCtrl32 && MLCtrl32->contains(QLatin1String(name)) ? MLCtrl32->text(QLatin1String(name))
                                                              : QString::fromUtf8(fallback);
}

int dlgIconOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return dlgWarning;
    case mtInformation: return dlgInformation;
    case mtConfirmation: return dlgConfirmation;
    // Errors and any kind not listed share the error icon, as they share the error pictures in
    // PrepareShow.
    default: return dlgError;
    }
}

// The dialog icon of the image library, or a plain disc in the title colour when the library is not up.
QImage libraryIcon(TMsgDlgType type)
{
    // Falls through to the drawn disc in three cases: no library, no dialog images in it, or an
    // empty picture for this kind.
    if (ImageLibrary && ImageLibrary->DlgImg())
        if (QImage *img = ImageLibrary->DlgImg()->DlgGetImage(dlgIconOf(type)); img && !img->isNull())
            return *img;
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(ToQColor(TMessageForm::TitleColorOf(type)));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    return img;
}

// Starts hidden; PrepareShow shows one icon and one corner picture for the message's kind.
QLabel *pictureLabel(QWidget *parent, const char *name, const QImage &img)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setPixmap(QPixmap::fromImage(img));
    l->resize(img.size());
    l->hide();
    return l;
}

// Starts hidden, and placeButtons gives room only to buttons that have been made visible. The
// modal result given here is the answer the button stands for.
TVexlNiceButton *dialogButton(QWidget *parent, const char *name, TVexlButtonKind kind, int result)
{
    auto *b = new TVexlNiceButton(parent, kind);
    b->setObjectName(QLatin1String(name));
    b->SetModalResult(result);
    b->resize(ButtonWidth, ButtonHeight);
    b->hide();
    return b;
}
} // namespace

TMessageForm::TMessageForm(QWidget *owner) : TVexlTitleForm(owner)
{
    setObjectName(QStringLiteral("MessageForm"));
    setWindowTitle(QStringLiteral("MessageForm"));
    // The form draws its own title panel: the titled form's bar and information line stay hidden.
    SetVisibleTitleBar(false);
    SetVisibleLabelInfo(false);
    SetColor(BorderColor);
    setWindowFlags((windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) |
                   Qt::WindowSystemMenuHint);
    Sizeable = false;
    setModal(true);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(10);
    f.setBold(true);
    setFont(f);

    Ptitlu = new TVexlMovePanel(this);
    Ptitlu->setObjectName(QStringLiteral("Ptitlu"));
    Titlu = new QLabel(QStringLiteral("ATENTIE !"), Ptitlu);
    Titlu->setObjectName(QStringLiteral("Titlu"));
    QFont tf(QStringLiteral("Tahoma"));
    tf.setPointSize(11);
    tf.setBold(true);
    Titlu->setFont(tf);
    User = new QLabel(QStringLiteral("User"), Ptitlu);
    User->setObjectName(QStringLiteral("User"));
    User->setFont(tf);
    User->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *l : {Titlu, User}) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(pal);
    }
    Panel3 = new TVexlPanel(Ptitlu);
    Panel3->setObjectName(QStringLiteral("Panel3"));

    PBaza = new TVexlPanel(this);
    PBaza->setObjectName(QStringLiteral("PBaza"));
    PBaza->SetColor(BodyColor);
    // The pictures are made now, not at show time: if the image library is not up when the form is
    // constructed, this form keeps the plain discs.
    iAtentie = pictureLabel(PBaza, "iAtentie", IconPicture(mtWarning));
    iInfo = pictureLabel(PBaza, "iInfo", IconPicture(mtInformation));
    iConf = pictureLabel(PBaza, "iConf", IconPicture(mtConfirmation));
    iErr = pictureLabel(PBaza, "iErr", IconPicture(mtError));
    LCheckNuMaiAfisa = new QLabel(QStringLiteral("Nu mai afisa acest mesaj"), PBaza);
    LCheckNuMaiAfisa->setObjectName(QStringLiteral("LCheckNuMaiAfisa"));
    CheckNuMaiAfisa = new TVexlActiveCheckBox(PBaza);
    CheckNuMaiAfisa->setObjectName(QStringLiteral("CheckNuMaiAfisa"));
    // Without focus of its own the box cannot take the keyboard from the answer buttons when it is
    // clicked.
    CheckNuMaiAfisa->setFocusPolicy(Qt::NoFocus);
    CheckNuMaiAfisa->SetColor(BodyColor);

    PMess = new TVexlPanel(PBaza);
    PMess->setObjectName(QStringLiteral("PMess"));
    PMess->SetColor(BodyColor);
    MsgLAbel = new QLabel(PMess);
    MsgLAbel->setObjectName(QStringLiteral("MsgLAbel"));
    MsgLAbel->setTextFormat(Qt::PlainText);
    MsgLAbel->setWordWrap(true);
    MsgLAbel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ActiveMsgLabel = new TVexlActiveLabel(PMess);
    ActiveMsgLabel->setObjectName(QStringLiteral("ActiveMsgLabel"));
    ActiveMsgLabel->SetIsFormated(true);
    ActiveMsgLabel->hide();
    PButt = new TVexlPanel(PMess);
    PButt->setObjectName(QStringLiteral("PButt"));
    PButt->SetColor(BodyColor);
    BtnRenunt = dialogButton(PButt, "BtnRenunt", mkCancel, mrCancel);
    BtnOk = dialogButton(PButt, "BtnOk", mkOK, mrOk);
    BtnDa = dialogButton(PButt, "BtnDa", mkYes, mrYes);
    BtnNu = dialogButton(PButt, "BtnNu", mkNo, mrNo);
    Margine = new TVexlPanel(PButt);
    Margine->setObjectName(QStringLiteral("Margine"));
    Margine->SetColor(BodyColor);
    // The spacer's width of 70 counts later: the buttons are set against its left edge, and the
    // form's width and the label's limit allow for it.
    Margine->resize(70, ButtonPanelHeight);

    ColtDS = new TVexlPanel(PBaza);
    ColtDS->setObjectName(QStringLiteral("ColtDS"));
    ColtDS->SetColor(BodyColor);
    cConf = pictureLabel(ColtDS, "cConf", CornerPicture(mtConfirmation));
    cAtentie = pictureLabel(ColtDS, "cAtentie", CornerPicture(mtWarning));
    cInfo = pictureLabel(ColtDS, "cInfo", CornerPicture(mtInformation));
    cErr = pictureLabel(ColtDS, "cErr", CornerPicture(mtError));

    // These children would otherwise get the presses themselves; the filter brings them to
    // DoMouse. The buttons and the check box are left out and handle their own clicks.
    for (QWidget *w : std::initializer_list<QWidget *>{Ptitlu, Titlu, User, PBaza, PMess, MsgLAbel, ActiveMsgLabel,
                                                       PButt, LCheckNuMaiAfisa, ColtDS})
        w->installEventFilter(this);
    // A provisional size; PrepareShow replaces it once the text is known.
    resize(500, 300);
}

// The values are in blue-green-red order: 0x00C6FF is red FF, green C6, blue 00, an amber. Kinds
// without a case get a pale red of their own, not the error colour.
TColor TMessageForm::TitleColorOf(TMsgDlgType type)
{
    switch (type) {
    case mtWarning: return 0x00C6FF;
    case mtError: return 0x1D50FE;
    case mtInformation: return 0x7BD926;
    case mtConfirmation: return 0xF3C958;
    default: return 0x8686FF;
    }
}

QImage TMessageForm::IconPicture(TMsgDlgType type)
{
    // The proportions are kept, so a 32 x 32 icon becomes 40 x 40 while an oblong one fits inside
    // that square.
    return libraryIcon(type).scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage TMessageForm::CornerPicture(TMsgDlgType type)
{
    // A quarter disc in the kind's colour with the kind's sign, drawn rather than taken from a product.
    QImage img(64, 64, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QColor c = ToQColor(TitleColorOf(type));
    c.setAlpha(90);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    // The centre is the image's upper right corner, so only the lower left quarter of the disc
    // falls inside the image.
    p.drawEllipse(QPointF(64, 0), 62, 62);
    // Set after the disc is drawn, so it fades only the icon; the disc has its own alpha of 90.
    p.setOpacity(0.55);
    p.drawImage(QRect(30, 4, 30, 30), libraryIcon(type));
    return img;
}

void TMessageForm::copyMessage()
{
    // Takes the message as it was given, before the line breaks are changed for display.
    if (QClipboard *clip = QGuiApplication::clipboard())
        clip->setText(CurrentMess);
}

void TMessageForm::placeButtons()
{
    // Right to left from the spacer: the visible buttons in the order Da, Nu, OK, Renunt.
    Margine->setGeometry(PButt->width() - Margine->width(), 0, Margine->width(), PButt->height());
    int x = Margine->x();
    // Listed from the right. With a panel 400 wide, the spacer starts at 330; for Da and Nu alone,
    // Nu stands at 330 - 95 = 235 and Da at 235 - 8 - 95 = 132.
    const TVexlNiceButton *order[] = {BtnRenunt, BtnOk, BtnNu, BtnDa};
    for (const TVexlNiceButton *cb : order) {
        auto *b = const_cast<TVexlNiceButton *>(cb);
        // Asks whether the button would show together with the form. Plain isVisible is false for
        // all of them while the form is still hidden, which is when this runs.
        if (!b->isVisibleTo(this))
            continue;
        x -= b->width();
        b->move(x, (PButt->height() - b->height()) / 2);
        x -= ButtonGap;
    }
}

void TMessageForm::PrepareShow()
{
    // Works once per form: kind, text, InfoSize, user name and button visibility must be set
    // before the first call, as a later one changes nothing.
    if (m_prepared)
        return;
    m_prepared = true;
    // 1. Plain or formatted label.
    QLabel *label = useActiveLabel ? static_cast<QLabel *>(ActiveMsgLabel) : MsgLAbel;
    // Just one of the two labels shows; the local pointer lets the sizing below treat them alike.
    MsgLAbel->setVisible(!useActiveLabel);
    ActiveMsgLabel->setVisible(useActiveLabel);

    // 2. Title colour and pictures by kind.
    const TColor titleColor = TitleColorOf(Tip);
    Ptitlu->SetColor(titleColor);
    Panel3->SetColor(DarkenColor(titleColor, 4));
    // The error pair is the starting choice, so mtError and any other kind need no case below.
    QLabel *icon = iErr, *corner = cErr;
    switch (Tip) {
    case mtWarning: icon = iAtentie, corner = cAtentie; break;
    case mtInformation: icon = iInfo, corner = cInfo; break;
    case mtConfirmation: icon = iConf, corner = cConf; break;
    default: break;
    }
    for (QLabel *l : {iAtentie, iInfo, iConf, iErr, cConf, cAtentie, cInfo, cErr})
        l->setVisible(l == icon || l == corner);

    // 3. Fixed sizes and limits.
    setMaximumWidth(1000);
    setMinimumHeight(300);
    setMinimumWidth(qMax(corner->width() + MinBaza + 2, 500));

    // 5. The text sets the size.
    // A line feed and carriage return together (as the server's error follows the login's refusal)
    // are one line break, as the active label reads them.
    const QString shown = QString(CurrentMess).replace(QStringLiteral("\n\r"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const int labelTop = 8;
    int labelHeight = InfoSize.y();
    if (useActiveLabel) {
        ActiveMsgLabel->SetCaption(CurrentMess); // its markup breaks lines at CR
        ActiveMsgLabel->ParseMarkup();
        // The height is read after parsing, and can only raise the one given in InfoSize.
        labelHeight = qMax(labelHeight, ActiveMsgLabel->calculatedHeight() + 2 * DialogMargin);
    } else {
        MsgLAbel->setText(shown);
        MsgLAbel->setMargin(DialogMargin);
    }
    label->resize(qMax(InfoSize.x(), 1), qMax(labelHeight, 1));
    const int border = 1;
    // Room for the icon column, text and spacer, held between the limits set above: a label 600
    // wide asks for IconColumnWidth + 677, but never more than 1000. The height has no upper limit
    // here.
    resize(qBound(minimumWidth(), IconColumnWidth + label->width() + Margine->width() + 7, maximumWidth()),
           qMax(minimumHeight(), TitleHeight + labelTop + labelHeight + 2 * ButtonPanelHeight + 8));

    Ptitlu->setGeometry(border, border, width() - 2 * border, TitleHeight);
    Panel3->setGeometry(0, TitleHeight - 2, Ptitlu->width(), 2);
    PBaza->setGeometry(border, border + TitleHeight, width() - 2 * border, height() - TitleHeight - 2 * border);
    // The box row stays free along the bottom of the body.
    PMess->setGeometry(IconColumnWidth, 0, PBaza->width() - IconColumnWidth, PBaza->height() - 22);
    PButt->setGeometry(0, PMess->height() - ButtonPanelHeight, PMess->width(), ButtonPanelHeight);
    // The width limit may have made the form narrower than the text wanted, so the label is cut to
    // end before the spacer column.
    label->resize(qMin(label->width(), PMess->width() - Margine->width()), label->height());
    // Centred in the space above the buttons; a label taller than that starts at 0, not above the
    // panel.
    label->move(0, qMax(0, (PButt->y() - label->height()) / 2));

    // 6. Texts of the control texts module.
    LCheckNuMaiAfisa->setText(QLatin1Char(' ') + ctrlText("mlNuMaiAfisaAcestMesaj", "nu mai afisa acest mesaj"));
    QFont cf = LCheckNuMaiAfisa->font();
    cf.setPixelSize(11);
    cf.setBold(false);
    LCheckNuMaiAfisa->setFont(cf);
    // Comes after the text and font are set, since both decide the size; the next lines centre the
    // label on the box by its height.
    LCheckNuMaiAfisa->adjustSize();
    CheckNuMaiAfisa->setGeometry(0, PBaza->height() - 18, 18, 18);
    LCheckNuMaiAfisa->move(20, CheckNuMaiAfisa->y() + (CheckNuMaiAfisa->height() - LCheckNuMaiAfisa->height()) / 2);
    BtnDa->SetCaption(ctrlText("mlDa", "&Da"));
    BtnNu->SetCaption(ctrlText("mlNu", "&Nu"));
    BtnOk->SetCaption(ctrlText("mlOk", "O&K"));
    BtnRenunt->SetCaption(ctrlText("mlRenunt", "&Renunt"));

    // 7. Centred on the screen (the 100-pixel rule of Tag 1234 forms is overridden by this).
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect g = s->availableGeometry();
        move(g.center() - QPoint(width() / 2, height() / 2));
    }

    // 8. A message panel narrower than the minimum widens the form.
    if (PMess->width() < MinBaza) {
        const int d = MinBaza - PMess->width();
        // The maximum has to rise first, because resize never goes beyond it.
        setMaximumWidth(qMax(maximumWidth(), width() + d));
        resize(width() + d, height());
        Ptitlu->resize(width() - 2 * border, TitleHeight);
        Panel3->resize(Ptitlu->width(), 2);
        PBaza->resize(width() - 2 * border, PBaza->height());
        PMess->setGeometry(IconColumnWidth, 0, PBaza->width() - IconColumnWidth, PMess->height());
        // Must be done before placeButtons, which counts from the right edge of this panel.
        PButt->resize(PMess->width(), ButtonPanelHeight);
        if (!useActiveLabel)
            MsgLAbel->move(d, MsgLAbel->y());
    }

    // 9. Buttons against the spacer, icon at the lower left, picture in the upper right corner.
    placeButtons();
    // Four pixels above the 22-pixel row kept for the check box.
    icon->move((IconColumnWidth - icon->width()) / 2, PBaza->height() - 22 - icon->height() - 4);
    corner->move(0, 0);
    ColtDS->setGeometry(PBaza->width() - corner->width(), 0, corner->width(), corner->height());
    // The message panel also reaches the right edge, so the corner picture has to lie above it to
    // be seen.
    ColtDS->raise();

    // 10. The user's name after the title.
    User->clear();
    // Only the first letter is changed: "ana" gives "Ana!". Names are cut to 256 characters.
    if (!UserName.isEmpty())
        User->setText(UserName.left(1).toUpper() + UserName.mid(1, 255) + QLatin1Char('!'));
    const int titleLeft = 10;
    User->adjustSize();
    User->setGeometry(Ptitlu->width() - User->width() - 10, 0, User->width(), TitleHeight - 2);
    // The title takes what the name leaves, less a gap of 10, and shrinks to nothing beside a very
    // long name. Both labels end two pixels early to leave the darker line free.
    Titlu->setGeometry(titleLeft, 0, qMax(0, User->x() - titleLeft - 10), TitleHeight - 2);
}

void TMessageForm::DoShow()
{
    // Comes before the inherited show, so that the form already has its final size and contents
    // there.
    PrepareShow();
    TVexlTitleForm::DoShow();
    // A control that is hidden for this message is passed over, and the focus stays where the
    // inherited show left it.
    if (ActiveControl && ActiveControl->isVisibleTo(this))
        ActiveControl->setFocus(Qt::ActiveWindowFocusReason);
}

// A right press copies the message and clicks the default button. Left presses count only on
// labels, and the third one answers: with fewer than two visible buttons the result is mrIgnore,
// otherwise the default button is clicked. The count has no time limit and is shared by all the
// labels.
void TMessageForm::DoMouse(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers, int, int)
{
    if (button == Qt::RightButton) {
        copyMessage();
        ClickDefaultButtons(this);
        return;
    }
    if (button != Qt::LeftButton || !qobject_cast<QLabel *>(sender))
        return;
    copyMessage();
    ++Clickuri;
    if (Clickuri < 3)
        return;
    if (VisibleButtonCount(this) < 2)
        done(mrIgnore);
    else
        ClickDefaultButtons(this);
}

bool TMessageForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) && watched != this) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (watched == LCheckNuMaiAfisa) {
            if (me->button() == Qt::LeftButton && CheckNuMaiAfisa->isEnabled())
                CheckNuMaiAfisa->Toggle();
            // Taken even when the box did not toggle, so a press on its caption never counts
            // towards the three clicks.
            return true;
        }
        if (watched == Ptitlu && me->button() == Qt::LeftButton && type == QEvent::MouseButtonPress)
            return TVexlTitleForm::eventFilter(watched, event); // the title panel drags the form
        // DoMouse can end the dialog, and the form may be deleted as a result; the pointer then
        // turns null and the members are left alone.
        QPointer<TMessageForm> self(this);
        const QPoint p = me->position().toPoint();
        // A double click is the second press of a triple click as well.
        DoMouse(watched, me->button(), me->modifiers(), p.x(), p.y());
        if (self && type == QEvent::MouseButtonDblClick && (watched == MsgLAbel || watched == ActiveMsgLabel))
            copyMessage();
        return true;
    }
    return TVexlTitleForm::eventFilter(watched, event);
}

bool TMessageForm::event(QEvent *event)
{
    // Comes before the inherited handling, so a right click on the form itself is answered like
    // Return.
    if (AnswerRightClickWithReturn(this, event))
        return true;
    return TVexlTitleForm::event(event);
}

void TMessageForm::keyPressEvent(QKeyEvent *event)
{
    // Escape is offered to the Cancel button first; keys not used that way get the inherited
    // handling.
    if (EscapeClicksCancel(this, event))
        return;
    TVexlTitleForm::keyPressEvent(event);
}

void TMessageForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // One fill is enough, since the title and body panels cover all but the frame.
    p.fillRect(rect(), ToQColor(Color()));
}

void TMessageForm::reject()
{
    // Closing the form by any other way than a button answers Cancel.
    done(mrCancel);
}
