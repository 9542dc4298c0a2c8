#pragma once
// Generated passwords for database users, and the scrambled (non-plain) form in which a password is kept.
#include <QString>
#include <QStringList>

// The 25 special characters of a complex password.
extern const QString PasswordSpecials;

// The eight scramble keys: Defaults.Ini [SCRAMBLE] Key1..Key8 beside the program, each falling back
// to the built-in key of the same place. Every installation that must read another's values uses the same set.
QStringList ScrambleKeys();
QStringList DefaultScrambleKeys();

QString TextToHex(const QString &s);
QChar XorHexDigit(QChar a, QChar b);
QString XorHexStrings(const QString &s, const QString &k);
QString KeyForDigit(QChar d);
QString ScrambleText(const QString &s);
// 15 characters, at least two digits, two lower-case, two upper-case letters and two specials; never a special first.
QString RandomComplexPassword();
