#pragma once
// The rules of a new password: what the password dialog checks and how many times a simple password
// is refused before it is accepted. Kept apart from the dialog so that both can be tested alone.
#include <QString>

class TVexlSQLConnection;

struct TPasswordRules {
    quint16 n_UC = 2;
    quint16 n_lc = 2;
    quint16 n_num = 2;
    quint16 n_cs = 2;
    quint16 n_min = 8;
    int TryPas = 1;
    int TryIni = 0;
    int TryMax = 3;
    int ZileMax = 0;

    // Reads VADUVIDUR.PASSCFG; any failure keeps what was read so far.
    void LoadFromConnection(TVexlSQLConnection *connection);
    // "PassOK.dat" beside the program: simple passwords pass without the complexity warning.
    void ApplyPassOkMarker();
    int GetZileMax(int days) const;
    QString RulesText() const;
};

bool IsPasswordChar(QChar c);
bool IsComplexPassword(const QString &password);

// The dialog's OK check. Empty Message means accepted; otherwise Message is the error to show.
// TryCnt is the dialog's attempt counter, advanced on each refused simple password.
struct TPasswordCheck {
    bool Accepted = false;
    QString Message;
};
TPasswordCheck ValidatePasswordInputs(const QString &password, const QString &confirmation, const TPasswordRules &rules,
                                      int &tryCnt);
