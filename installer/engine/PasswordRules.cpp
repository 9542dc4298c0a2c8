/*
 * Loads the password rules from the server and applies them to a typed password.
 * LoadFromConnection overwrites the defaults in TPasswordRules, and ApplyPassOkMarker has to come
 * after it because it copies the TryMax found there. ValidatePasswordInputs then tests the
 * password and its confirmation, using IsPasswordChar and IsComplexPassword, and moves the
 * caller's attempt counter by TryPas towards TryMax.
 */
#include "PasswordRules.h"

#include "PasswordTools.h"
#include "SettingsFiles.h"
#include "TextModules.h"
#include "VexlException.h"
#include "VexlSqlConnection.h"

#include <QStringList>

void TPasswordRules::LoadFromConnection(TVexlSQLConnection *connection)
{
    // Without a connection the defaults stand.
    if (!connection)
        return;
    // The aggregates have no GROUP BY, so even an empty table gives one row: 2, 2, 2, 2, 8, 0, 0.
    try {
        const auto rows = connection->OpenSQL(QStringLiteral(
            "SELECT GREATEST(2, COALESCE(MAX(CASE WHEN CODCFG = 1 THEN VALCFG END), 0)) AS MinUpperCase, "
            "GREATEST(2, COALESCE(MAX(CASE WHEN CODCFG = 2 THEN VALCFG END), 0)) AS MinLowerCase, "
            "GREATEST(2, COALESCE(MAX(CASE WHEN CODCFG = 3 THEN VALCFG END), 0)) AS MinNumericC, "
            "GREATEST(2, COALESCE(MAX(CASE WHEN CODCFG = 4 THEN VALCFG END), 0)) AS MinSpecialC, "
            "GREATEST(8, COALESCE(MAX(CASE WHEN CODCFG = 5 THEN VALCFG END), 0)) AS MinLength, "
            "COALESCE(MAX(CASE WHEN CODCFG = 6 THEN VALCFG END), 0) AS TryBypass, "
            "COALESCE(MAX(CASE WHEN CODCFG = 7 THEN VALCFG END), 0) AS ZileMax FROM VADUVIDUR.PASSCFG"));
        if (!rows || rows->rowCount() == 0)
            return;
        n_UC = quint16(rows->value(0, 0).toInt());
        n_lc = quint16(rows->value(0, 1).toInt());
        n_num = quint16(rows->value(0, 2).toInt());
        n_cs = quint16(rows->value(0, 3).toInt());
        n_min = quint16(rows->value(0, 4).toInt());
        // A non-zero value is the number of tries after which a simple password passes. Zero stops
        // the counter instead: with TryPas = 0 it stays below TryMax, so a simple password is
        // refused however often it is entered.
        const int bypass = rows->value(0, 5).toInt();
        if (bypass != 0)
            TryMax = bypass;
        else
            TryPas = 0;
        ZileMax = rows->value(0, 6).toInt();
    } catch (const VexlException &) {
        // the rules read so far stay
    }
}

void TPasswordRules::ApplyPassOkMarker()
{
    // A counter that starts from TryIni is then already at TryMax, and ValidatePasswordInputs
    // skips the complexity test.
    if (FileExistsInExeDir(QString::fromLatin1(MarkerFiles::PassOK)))
        TryIni = TryMax;
}

int TPasswordRules::GetZileMax(int days) const
{
    if (days < 0)
        days = 0;
    // Zero days stands for "no limit asked" and gets the maximum too. With ZileMax = 90: 0 gives
    // 90, 120 gives 90, 30 stays 30. With ZileMax = 0 nothing is capped.
    if (ZileMax != 0 && (days > ZileMax || days == 0))
        days = ZileMax;
    return days;
}

QString TPasswordRules::RulesText() const
{
    QString t = QStringLiteral("Restrictii\n"
                               " - sa aiba o lungime cuprinsa intre #min# si 30 de caractere\n"
                               " - primul caracter trebuie sa fie litera sau cifra\n"
                               " - sa contina minim \n"
                               "      #UC# litere mari, #lc# litere mici, #num# cifre \n"
                               "      si #cs# caractere speciale\n"
                               " - caractere speciale permise: \n"
                               "      @ # $ % ^ ~ * - + < = > ( ) [ ] { } : ; , . _ | ?");
    // The markers are matched case-sensitively. The lone # in the list of permitted characters is
    // part of no marker and stays.
    t.replace(QStringLiteral("#UC#"), QString::number(n_UC));
    t.replace(QStringLiteral("#lc#"), QString::number(n_lc));
    t.replace(QStringLiteral("#num#"), QString::number(n_num));
    t.replace(QStringLiteral("#cs#"), QString::number(n_cs));
    t.replace(QStringLiteral("#min#"), QString::number(n_min));
    return t;
}

bool IsPasswordChar(QChar c)
{
    // Plain ASCII ranges, not QChar::isLetter: a letter with a diacritic passes only if
    // PasswordSpecials lists it.
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || PasswordSpecials.contains(c);
}

bool IsComplexPassword(const QString &password)
{
    int digits = 0, lower = 0, upper = 0, specials = 0;
    for (const QChar c : password) {
        const ushort u = c.unicode();
        if (u >= '0' && u <= '9')
            ++digits;
        else if (u >= 'a' && u <= 'z')
            ++lower;
        else if (u >= 'A' && u <= 'Z')
            ++upper;
        else if (PasswordSpecials.contains(c))
            ++specials;
    }
    // "Ab1$Ab1$" has two of each kind and passes; "Abcd12$$" has a single capital and fails.
    return digits >= 2 && lower >= 2 && upper >= 2 && specials >= 2;
}

TPasswordCheck ValidatePasswordInputs(const QString &password, const QString &confirmation, const TPasswordRules &rules, int &tryCnt)
{
    auto refuse = [](const QString &message) { return TPasswordCheck{false, message}; };
    if (password.isEmpty())
        return refuse(ModuleText(Ml2, "mlIntroduParola"));
    if (confirmation.isEmpty())
        return refuse(ModuleText(Ml2, "mlConfirmaParola"));
    if (password != confirmation)
        return refuse(ModuleText(Ml2, "mlReintroduParola"));
    if (password.size() > 30)
        return refuse(ModuleText(MLCtrl32, "mlMaxim30Caractere"));
    for (const QChar c : password)
        if (!IsPasswordChar(c))
            return refuse(ModuleText(MLCtrl32, "mlParolaContineCaractereInvalide"));
    // front() needs a non-empty string, which the first test has ensured.
    if (PasswordSpecials.contains(password.front()))
        return refuse(ModuleText(MLCtrl32, "mlPrimulCaracterTrebuieSaFieOLitera"));
    // With TryMax = 3, TryPas = 1 and a counter at 0, a simple password is refused at counts 1 and
    // 2 and accepted at 3, still with the warning. Accepted, not an empty Message, therefore
    // decides.
    if (tryCnt < rules.TryMax && !IsComplexPassword(password)) {
        tryCnt += rules.TryPas;
        // The warning shows every time; the password passes once the count reaches the maximum.
        return TPasswordCheck{tryCnt >= rules.TryMax, ModuleText(Ml3, "mlParolaNuRespectaCriteriileDeComplexitate")};
    }
    return TPasswordCheck{true, QString()};
}
