#pragma once
// Text, number and date routines with fixed edge behaviour, shared by every subsystem.
#include <QString>
#include <QtGlobal>

// Cuts the text between the first StartDelim and the first EndDelim after it out of S.
QString CutToken(QString &s, const QString &startDelim, const QString &endDelim);
// Completes a partly typed date (day, separator, month, year) with the given defaults.
void CompleteDateText(QString &s, int defaultYear, int defaultMonth);

QString TrimBothEnds(const QString &s);
QString IntToStrPadded(int value, int width, QChar padChar);
QString FormatIntPadded(int value, int width, QChar padChar);
QString Int64ToStrPadded(int width, QChar padChar, qint64 value);
QString RemoveChar(QChar ch, const QString &s);
QString DeleteAllChars(QChar ch, const QString &s);
// Decimal (or "$" hexadecimal) text to integer; throws EConvertError on anything else.
int TextToInt(const QString &s);

inline int IntMin(int a, int b) { return a < b ? a : b; }
inline int IntMax(int a, int b) { return a > b ? a : b; }
inline double FloatMax(double a, double b) { return a > b ? a : b; }
inline double FloatMin(double a, double b) { return a < b ? a : b; }

bool IsLeapYear(int year);
int DaysInMonth(int month, int year);

// Formats a text with "%s" placeholders (also %d and %n style specifiers) filled in order.
QString FormatText(const QString &pattern, const QStringList &args);
// "#" in a message is a line break; "##" (an empty line in the source) shows as one break.
QString ExpandLineBreaks(const QString &text);
