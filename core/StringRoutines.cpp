#include "StringRoutines.h"

#include "Globals.h"
#include "VexlException.h"

#include <QStringList>

QString CutToken(QString &s, const QString &startDelim, const QString &endDelim)
{
    QString token;
    if (startDelim.isEmpty()) {
        if (endDelim.isEmpty())
            return token;
        const int e = s.indexOf(endDelim);
        if (e >= 0) {
            token = s.left(e);
            s.remove(0, e + endDelim.size());
        }
        return token;
    }
    const int b = s.indexOf(startDelim);
    if (b < 0)
        return token;
    if (endDelim.isEmpty()) {
        token = s.mid(b + startDelim.size());
        s = s.left(b);
        return token;
    }
    const QString before = s.left(b);
    const QString rest = s.mid(b + startDelim.size());
    const int e = rest.indexOf(endDelim);
    if (e >= 0) {
        token = rest.left(e);
        s = before + rest.mid(e + endDelim.size());
    } else {
        token = rest;
        s = rest;
    }
    return token;
}

void CompleteDateText(QString &s, int defaultYear, int defaultMonth)
{
    const QChar d = FormatSettings.DateSeparator;
    QString t = TrimBothEnds(s);
    const QString time = t.size() > 10 ? t.mid(10, 6) : QString();

    QString withoutSeparators = t;
    withoutSeparators.remove(d);
    if (withoutSeparators.trimmed().isEmpty()) {
        s.clear();
        return;
    }
    if (t.startsWith(d))
        return;

    QString day;
    int p = t.indexOf(d);
    if (p >= 0) {
        day = t.left(p).trimmed();
        t.remove(0, p + 1);
    }

    QString month;
    p = t.indexOf(d);
    if (p >= 0) {
        month = t.left(p).trimmed();
        t.remove(0, p + 1);
    } else {
        // "15.3": what follows the day is the month.
        month = t.trimmed();
        t.clear();
    }
    if (month.isEmpty())
        month = QString::number(defaultMonth);
    if (month.size() == 1)
        month.prepend(QLatin1Char('0'));

    QString year;
    if (t.isEmpty())
        year = QString::number(defaultYear);
    else if (!t.contains(QLatin1Char(' ')))
        year = t;
    else {
        // A typed year followed by a time keeps the typed year; the time comes from the text.
        year = t.left(t.indexOf(QLatin1Char(' '))).trimmed();
        if (year.isEmpty())
            year = QString::number(defaultYear);
    }
    s = day + d + month + d + year + time;
}

QString TrimBothEnds(const QString &s)
{
    int end = s.size();
    while (end > 0 && s[end - 1].unicode() < 33)
        --end;
    int start = 0;
    while (start < end && s[start].unicode() < 33)
        ++start;
    return s.mid(start, end - start);
}

QString IntToStrPadded(int value, int width, QChar padChar)
{
    QString text = QString::number(value);
    while (text.size() < width)
        text.prepend(padChar);
    return text;
}

QString FormatIntPadded(int value, int width, QChar padChar)
{
    return IntToStrPadded(value, width, padChar);
}

QString Int64ToStrPadded(int width, QChar padChar, qint64 value)
{
    QString text = QString::number(value);
    while (text.size() < width)
        text.prepend(padChar);
    return text;
}

QString RemoveChar(QChar ch, const QString &s)
{
    QString out = s;
    out.remove(ch);
    return out;
}

QString DeleteAllChars(QChar ch, const QString &s)
{
    QString out = s;
    int p;
    while ((p = out.indexOf(ch)) >= 0)
        out.remove(p, 1);
    return out;
}

int TextToInt(const QString &s)
{
    QString t = s;
    while (!t.isEmpty() && t.front().isSpace())
        t.remove(0, 1);
    bool ok = false;
    int value = 0;
    bool negative = false;
    QString body = t;
    if (body.startsWith(QLatin1Char('-')) || body.startsWith(QLatin1Char('+'))) {
        negative = body.startsWith(QLatin1Char('-'));
        body.remove(0, 1);
    }
    if (body.startsWith(QLatin1Char('$'))) {
        const qlonglong v = body.mid(1).toLongLong(&ok, 16);
        ok = ok && v <= 0xFFFFFFFFLL;
        value = static_cast<int>(static_cast<quint32>(v));
        if (negative)
            value = -value;
    } else if (!body.isEmpty() && body.front().isDigit()) {
        value = t.toInt(&ok, 10);
    }
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(s));
    return value;
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, int year)
{
    switch (month) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12:
        return 31;
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    case 4: case 6: case 9: case 11:
        return 30;
    default:
        return 0;
    }
}

QString FormatText(const QString &pattern, const QStringList &args)
{
    QString out;
    out.reserve(pattern.size() + 32);
    int next = 0;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c != QLatin1Char('%') || i + 1 >= pattern.size()) {
            out += c;
            continue;
        }
        const QChar k = pattern[i + 1];
        if (k == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // %s, %d, %n, %f and the like, with an optional width between.
        int j = i + 1;
        while (j < pattern.size() && (pattern[j].isDigit() || pattern[j] == QLatin1Char('.') || pattern[j] == QLatin1Char('-')))
            ++j;
        if (j < pattern.size() && QStringLiteral("sdnfgxeum").contains(pattern[j].toLower())) {
            out += next < args.size() ? args[next] : QString();
            ++next;
            i = j;
            continue;
        }
        out += c;
    }
    return out;
}

QString ExpandLineBreaks(const QString &text)
{
    QString out = text;
    out.replace(QStringLiteral("##"), QStringLiteral("\n"));
    out.replace(QLatin1Char('#'), QLatin1Char('\n'));
    return out;
}
