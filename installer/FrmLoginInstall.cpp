/*
 * Asks for the administrator's name and password and opens the given connection with them. The
 * constructor makes the controls, DoShow places them and fills in defaults for the kind of server,
 * and paintEvent draws the captions at matching coordinates. The OK button and Enter meet in
 * OkClick, which stores the entry, connects, runs the session settings and the caller's callback,
 * and closes with mrOk or mrCancel. The labels that act as buttons are served by eventFilter.
 */
#include "FrmLoginInstall.h"

#include "DBParams.h"

#include "Globals.h"
#include "MessageDialog.h"
#include "PasswordStars.h"
#include "OpenFiles.h"
#include "SettingsFiles.h"
#include "TextModules.h"
#include "Trace.h"
#include "VexlButtons.h"
#include "VexlSqlConnection.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>

// OkClick fills both before it checks or connects, so an empty or refused entry is kept here too.
QString DbaUserName;
QString DbaPassword;

QString ProductWebSite()
{
    return ReadIniString(QStringLiteral("INSTALLER"), QStringLiteral("WebSite"), QStringLiteral("https://www.vexlorand.ro"),
                         QString::fromLatin1(SettingsFileNames::Defaults));
}

namespace {
// The window is fixed to this size, which is why DoShow and paintEvent can place everything by
// plain pixel figures.
constexpr int PictureWidth = 600;
constexpr int PictureHeight = 370;
}

TFrmLoginInstall::TFrmLoginInstall(QWidget *owner, TVexlSQLConnection *connection, std::function<void()> afterConnect)
    : TVexlTitleForm(owner), m_connection(connection), m_afterConnect(std::move(afterConnect))
{
    setObjectName(QStringLiteral("FrmLoginInstall"));
    SetCaption(QStringLiteral("Vexlorand SERVICE Login"));
    SetVisibleTitleBar(false);
    SetVisibleLabelInfo(false);
    setFixedSize(PictureWidth, PictureHeight);

    Link = new QLabel(QStringLiteral("          "), this);
    Server = new QLabel(this);
    Server->setObjectName(QStringLiteral("Server"));
    // The label holds only spaces: paintEvent draws the X, and the label lies over it to take the
    // click and show the hand cursor.
    oCancel = new QLabel(QStringLiteral("     "), this);
    oCancel->setObjectName(QStringLiteral("oCancel"));
    oCancel->setCursor(Qt::PointingHandCursor);
    oOk = new TVexlTouchButton(this, mkOK);
    oOk->setObjectName(QStringLiteral("oOk"));
    oOk->SetCaptionVisible(false);
    oPassw = new QLineEdit(this);
    oPassw->setObjectName(QStringLiteral("oPassw"));
    oPassw->setEchoMode(QLineEdit::Password);
    ShowPasswordAsStars(oPassw);
    oUsers = new QLineEdit(this);
    oUsers->setObjectName(QStringLiteral("oUsers"));
    DBA = new QLabel(QStringLiteral("DataBase Admin"), this);
    PictOra = new QLabel(QStringLiteral("Oracle"), this);
    PictPG = new QLabel(QStringLiteral("PostgreSQL"), this);
    QPalette light = palette();
    light.setColor(QPalette::WindowText, QColor(0xE8, 0xEE, 0xF5));
    for (QLabel *l : {Link, Server, oCancel, DBA, PictOra, PictPG}) {
        // Plain text keeps Qt from reading markup into a server name.
        l->setTextFormat(Qt::PlainText);
        l->setPalette(light);
    }

    oOk->OnClick = [this] { OkClick(); };
    // QLabel has no signal for a plain click, so these two labels are watched through eventFilter.
    oCancel->installEventFilter(this);
    Link->installEventFilter(this);
}

// Each call puts back the default user name and empties the password, so nothing typed earlier
// stays in the edits. The server name is shown in PostgreSQL mode only.
void TFrmLoginInstall::DoShow()
{
    TVexlTitleForm::DoShow();
    oCancel->setGeometry(PictureWidth - 40, 0, 40, 24);
    oUsers->setGeometry(76, 169, 163, 22);
    oPassw->setGeometry(76, 205, 163, 22);
    oOk->setGeometry(244, 203, 35, 25);
    Link->setGeometry(19, 316, 120, 20);
    Server->setGeometry(245, 242, 300, 20);
    DBA->setGeometry(245, 325, 300, 20);
    QLabel *shown = PostgresMode ? PictPG : PictOra;
    (PostgresMode ? PictOra : PictPG)->hide();
    // The width must be settled before the move, which lines up the right edge with that of Server
    // at 545: a label 60 wide starts at 485.
    shown->adjustSize();
    shown->move(Server->x() + Server->width() - shown->width(), 282);
    shown->show();
    oUsers->setText(PostgresMode ? QStringLiteral("postgres") : QStringLiteral("SYSTEM"));
    Server->setText(PostgresMode ? PgServerDisplayName(PgServerKey, PgHost, PgPort) : QString());
    oPassw->clear();
    oPassw->setFocus();
}

void TFrmLoginInstall::paintEvent(QPaintEvent *)
{
    // The background: a calm gradient with the input places drawn where the edits sit.
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x1F, 0x3A, 0x5F));
    g.setColorAt(1, QColor(0x0B, 0x16, 0x2A));
    p.fillRect(rect(), g);
    p.setPen(QColor(0xE8, 0xEE, 0xF5));
    QFont f = font();
    f.setPixelSize(28);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(40, 40, width() - 80, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("SERVICE"));
    f.setPixelSize(12);
    f.setBold(false);
    p.setFont(f);
    f.setPixelSize(11);
    p.setFont(f);
    // The captions end just above the edits placed by DoShow: 153 + 15 gives 168 over the edit at
    // 169, and 190 + 14 gives 204 over the one at 205. Move them together.
    p.drawText(QRect(76, 153, 200, 15), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Utilizator"));
    p.drawText(QRect(76, 190, 200, 14), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Parola"));
    // Same rectangle as oCancel gets in DoShow; if they differ, the X no longer marks the place
    // that reacts.
    p.drawText(QRect(PictureWidth - 40, 0, 40, 24), Qt::AlignCenter, QStringLiteral("X"));
}

void TFrmLoginInstall::keyPressEvent(QKeyEvent *event)
{
    // The main and keypad Enter keys have separate codes. Both return here, as Escape does, so the
    // base form does not act on them as well.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OkClick();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        done(mrCancel);
        return;
    }
    TVexlTitleForm::keyPressEvent(event);
}

// m_linkClick is given all events of the link that arrive here, not just the releases, so the call
// to Ends has to stay ahead of the type test. A release on the link is consumed even when it opens
// nothing.
bool TFrmLoginInstall::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on the link is one click: the release of its second press opens nothing more.
    const bool linkClick = watched == Link && m_linkClick.Ends(event);
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == oCancel) {
            done(mrCancel);
            return true;
        }
        if (watched == Link) {
            if (linkClick)
                LinkClick();
            return true;
        }
    }
    return TVexlTitleForm::eventFilter(watched, event);
}

void TFrmLoginInstall::LinkClick()
{
    OpenUrl(ProductWebSite());
}

// An empty field leaves the dialog open after its message, while a connection attempt closes it on
// success and on a VexlException alike. Exceptions of other types pass through to the caller
// before done is reached.
void TFrmLoginInstall::OkClick()
{
    DbaUserName = oUsers->text();
    DbaPassword = oPassw->text();
    if (DbaUserName.isEmpty()) {
        MessageDialog(Ml6->text(QStringLiteral("mlIntroduUtilizator")), QString(), mtError, btn(mbOK), mbOK);
        return;
    }
    if (DbaPassword.isEmpty()) {
        MessageDialog(Ml6->text(QStringLiteral("mlIntroduParola")), QString(), mtError, btn(mbOK), mbOK);
        return;
    }
    // The password is registered here and with the connection before SetConnected runs, so both
    // registrations are in place when connecting begins.
    AddMaskedSecret(DbaPassword);
    m_connection->Params.SetValue(QStringLiteral("User_Name"), DbaUserName);
    m_connection->Params.SetValue(QStringLiteral("Password"), DbaPassword);
    m_connection->AddSecret(DbaPassword);
    int result = mrOk;
    // The session settings and the callback belong to the attempt: a VexlException from either is
    // also reported as a refusal.
    try {
        m_connection->SetConnected(true);
        m_connection->SetSessionSetings();
        // Calling an empty std::function would throw bad_function_call, which the handler below
        // does not catch.
        if (m_afterConnect)
            m_afterConnect();
    } catch (const VexlException &e) {
        // "\n\r" as the dialog has always shown it: the reason on its own line.
        QString message = QStringLiteral("Conexiune refuzata !!! ");
        if (!e.message().isEmpty())
            message += QStringLiteral("\n\r") + e.message();
        MessageDialog(message, QString(), mtError, btn(mbOK), mbOK);
        result = mrCancel;
        // Tells a refused login from one the user cancelled, since both close with mrCancel.
        Refused = true;
    }
    // Set after a refusal as well, unlike the mrOk result.
    m_connection->Admin = DbaUserName;
    done(result);
}
