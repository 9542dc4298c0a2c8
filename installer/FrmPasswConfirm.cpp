/*
 * Builds the password dialog and decides when it may close. m_sPassw carries the password both
 * ways: DoShow fills the two new-password fields from it, and OkClick writes it back only after
 * the check accepts them. Key presses in the old and the first new field pass through eventFilter,
 * which drops characters a password may not hold. The rules loaded in the constructor supply the
 * text in Memo1 and the starting value of m_tryCnt, which each edit restores.
 */
#include "FrmPasswConfirm.h"

#include "MessageDialog.h"
#include "PasswordStars.h"
#include "PasswordTools.h"
#include "TextModules.h"
#include "VexlButtons.h"
#include "VexlDrawText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TFrmPasswConfirm::TFrmPasswConfirm(QWidget *owner, bool verOldPass, TVexlSQLConnection *connection)
    : TVexlTitleForm(owner), b_VerOldPass(verOldPass)
{
    // The rules come first because DoShow takes both the starting count and the text of Memo1 from
    // them.
    m_rules.LoadFromConnection(connection);
    m_rules.ApplyPassOkMarker();
    setObjectName(QStringLiteral("FrmPasswConfirm"));
    SetCaption(QStringLiteral("Confirmare Parola"));
    resize(420, 400);

    auto *content = new QWidget(this);
    // The area is taken once, after the resize above, and this class does not adjust it later.
    content->setGeometry(ClientArea());
    auto *layout = new QVBoxLayout(content);
    Ascuns = new QCheckBox(QStringLiteral("Parola ascunsa"), content);
    Ascuns->setObjectName(QStringLiteral("Ascuns"));
    Ascuns->setChecked(true);
    layout->addWidget(Ascuns);

    // The old password's label and field share one widget, so DoShow can show or hide them
    // together.
    pOldPass = new QWidget(content);
    pOldPass->setObjectName(QStringLiteral("pOldPass"));
    auto *oldLayout = new QGridLayout(pOldPass);
    oldLayout->setContentsMargins(0, 0, 0, 0);
    oEdPassO = new QLineEdit(pOldPass);
    oEdPassO->setObjectName(QStringLiteral("oEdPassO"));
    auto *oldLabel = new QLabel(QStringLiteral("Parola &veche"), pOldPass);
    oldLabel->setBuddy(oEdPassO);
    oldLayout->addWidget(oldLabel, 0, 0);
    oldLayout->addWidget(oEdPassO, 0, 1);
    layout->addWidget(pOldPass);

    auto *newPass = new QWidget(content);
    auto *grid = new QGridLayout(newPass);
    grid->setContentsMargins(0, 0, 0, 0);
    oEdPass1 = new QLineEdit(newPass);
    oEdPass1->setObjectName(QStringLiteral("oEdPass1"));
    oEdPass2 = new QLineEdit(newPass);
    oEdPass2->setObjectName(QStringLiteral("oEdPass2"));
    // The letter after the ampersand moves the focus to the buddy field: Alt+P goes to the new
    // password, Alt+C to its confirmation.
    auto *l1 = new QLabel(QStringLiteral("&Parola noua"), newPass);
    auto *l2 = new QLabel(QStringLiteral("&Confirmare"), newPass);
    l1->setBuddy(oEdPass1);
    l2->setBuddy(oEdPass2);
    grid->addWidget(l1, 0, 0);
    grid->addWidget(oEdPass1, 0, 1);
    grid->addWidget(l2, 1, 0);
    grid->addWidget(oEdPass2, 1, 1);
    layout->addWidget(newPass);

    Memo1 = new QPlainTextEdit(content);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    layout->addWidget(Memo1);

    auto *buttons = new QWidget(content);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    oBtCancel = new TVexlNiceButton(buttons);
    oBtCancel->setObjectName(QStringLiteral("oBtCancel"));
    oBtCancel->SetKind(mkExit);
    // The exit kind has no caption of its own: without one the button would stand blank.
    oBtCancel->SetCaption(ButtonKindInfo(mkCancel).Caption);
    oBtCancel->SetModalResult(mrCancel);
    oBtCancel->SetCancel(true); // Escape answers Cancel
    bRandom = new TVexlNiceButton(buttons);
    bRandom->setObjectName(QStringLiteral("bRandom"));
    bRandom->SetKind(mkRetry);
    // It makes a new password: its own words and letter, none shared with Cancel ("&Renunt") or OK.
    bRandom->SetCaption(QStringLiteral("&Genereaza"));
    bRandom->setToolTip(QStringLiteral("Genereaza o parola aleatoare"));
    // With no modal result, a click only runs RandomClick and the dialog stays open.
    bRandom->SetModalResult(mrNone);
    oBtOk = new TVexlNiceButton(buttons);
    oBtOk->setObjectName(QStringLiteral("oBtOk"));
    oBtOk->SetKind(mkOK);
    oBtOk->SetModalResult(mrNone); // the check decides whether the dialog closes
    oBtOk->setDefault(true);
    // Room for each button's glyph beside its whole caption.
    for (TVexlNiceButton *b : {oBtCancel, bRandom, oBtOk})
        b->setMinimumWidth(QFontMetrics(b->font()).horizontalAdvance(StripAccel(b->text())) + 35 + 32);
    row->addWidget(bRandom);
    row->addStretch();
    row->addWidget(oBtCancel);
    row->addWidget(oBtOk);
    layout->addWidget(buttons);

    for (QLineEdit *edit : {oEdPassO, oEdPass1, oEdPass2}) {
        // Matches the box "Parola ascunsa", which was ticked before its toggled signal was
        // connected below, so that handler does not run for the starting state.
        edit->setEchoMode(QLineEdit::Password);
        ShowPasswordAsStars(edit);
        // textEdited is sent for the user's typing but not for setText, so filling the fields from
        // code does not reach editChanged.
        connect(edit, &QLineEdit::textEdited, this, [this] { editChanged(); });
    }
    oEdPass1->installEventFilter(this);
    oEdPassO->installEventFilter(this);
    connect(Ascuns, &QCheckBox::toggled, this, [this](bool hidden) {
        for (QLineEdit *edit : {oEdPassO, oEdPass1, oEdPass2})
            edit->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
    });
    oBtCancel->OnClick = [this] { done(mrCancel); };
    oBtOk->OnClick = [this] { OkClick(); };
    bRandom->OnClick = [this] { RandomClick(); };
}

QString TFrmPasswConfirm::GetOldPass() const
{
    // Gives the real text whatever the echo mode shows; it is empty when the old password was not
    // asked for, since nothing fills that field.
    return oEdPassO->text();
}

void TFrmPasswConfirm::DoShow()
{
    TVexlTitleForm::DoShow();
    // A password given through SetPassword before showing appears in both fields, so it already
    // matches its confirmation.
    oEdPass1->setText(m_sPassw);
    oEdPass2->setText(m_sPassw);
    m_tryCnt = m_rules.TryIni;
    pOldPass->setVisible(b_VerOldPass);
    Memo1->setPlainText(m_rules.RulesText());
    (b_VerOldPass ? oEdPassO : oEdPass1)->setFocus();
}

void TFrmPasswConfirm::editChanged()
{
    // OkClick hands this count to the check; after an edit it starts again from TryIni, so earlier
    // attempts with another text have no part in it.
    m_tryCnt = m_rules.TryIni;
}

bool TFrmPasswConfirm::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == oEdPass1 || watched == oEdPassO) && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Keys such as Backspace, Escape and Tab carry a control character as their text and would
        // be refused without this list. Keys with no text, such as Shift, count as control too,
        // which also keeps text.front() below from being called on an empty string. Ctrl shortcuts
        // pass through to the field.
        const bool control = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                             key->key() == Qt::Key_Escape || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Left ||
                             key->key() == Qt::Key_Right || key->key() == Qt::Key_Home || key->key() == Qt::Key_End ||
                             key->key() == Qt::Key_Tab || text.isEmpty() || (key->modifiers() & Qt::ControlModifier);
        if (!control && !IsPasswordChar(text.front())) {
            MessageDialog(MLCtrl32->text(QStringLiteral("mlCaracterInvalid")), QStringLiteral("[ ") + text + QStringLiteral(" ]"),
                          mtError, btn(mbOK), mbOK);
            return true; // the character is dropped
        }
    }
    return TVexlTitleForm::eventFilter(watched, event);
}

void TFrmPasswConfirm::RandomClick()
{
    const QString p = RandomComplexPassword();
    // Both fields get the same text, so the confirmation matches. m_sPassw stays unchanged until
    // OK, and unticking "Parola ascunsa" lets the user read the new password.
    oEdPass1->setText(p);
    oEdPass2->setText(p);
    // Called by hand because setText does not send textEdited.
    editChanged();
}

void TFrmPasswConfirm::OkClick()
{
    const TPasswordCheck check = ValidatePasswordInputs(oEdPass1->text(), oEdPass2->text(), m_rules, m_tryCnt);
    // The message and the verdict are handled separately: a message is shown whatever the verdict,
    // and only a refusal keeps the dialog open with the typed texts in place.
    if (!check.Message.isEmpty())
        MessageDialog(check.Message, QString(), mtError, btn(mbOK), mbOK);
    if (!check.Accepted)
        return;
    // Stored before the dialog ends, so the caller finds it in GetPasswword once exec returns
    // mrOk. After Cancel, m_sPassw still holds what SetPassword gave, or is empty.
    m_sPassw = oEdPass1->text();
    done(mrOk);
}
