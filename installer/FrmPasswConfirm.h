#pragma once
// The dialog that asks for a new password twice (optionally the old one too), shows the rules,
// offers a generated password and hands back the accepted one.
#include "PasswordRules.h"
#include "VexlForms.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;
class TVexlNiceButton;

class TFrmPasswConfirm : public TVexlTitleForm {
    Q_OBJECT

public:
    // Without a connection the built-in rules apply.
    TFrmPasswConfirm(QWidget *owner, bool verOldPass, TVexlSQLConnection *connection);

    void SetPassword(const QString &text) { m_sPassw = text; }
    QString GetPasswword() const { return m_sPassw; }
    QString GetOldPass() const;
    int GetZileMax(int days) const { return m_rules.GetZileMax(days); }
    const TPasswordRules &Rules() const { return m_rules; }
    int TryCnt() const { return m_tryCnt; }

    // The OK action: checks, shows the refusal, and closes with OK when the password is accepted.
    void OkClick();
    void RandomClick();

    QCheckBox *Ascuns = nullptr;
    QWidget *pOldPass = nullptr;
    QLineEdit *oEdPassO = nullptr;
    QLineEdit *oEdPass1 = nullptr;
    QLineEdit *oEdPass2 = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    TVexlNiceButton *oBtCancel = nullptr;
    TVexlNiceButton *oBtOk = nullptr;
    TVexlNiceButton *bRandom = nullptr;

protected:
    void DoShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void editChanged();

    bool b_VerOldPass;
    QString m_sPassw;
    TPasswordRules m_rules;
    int m_tryCnt = 0;
};
