/*
 * Turns numbers and dates into text by Delphi-style format patterns. Date patterns are rewritten
 * into Qt's letters and then given to Qt, while number patterns are interpreted here digit by
 * digit. Both take their separators from the shared FormatSettings, so a change there affects the
 * output at once.
 */
#include "DataSet.h"

#include "DataSetParts.h"
#include "Globals.h"

#include <cmath>

using namespace VexlDataSetParts;

namespace VexlDataSetParts {
QString delphiToQtDateFormat(QString f)
{
    // Delphi's "mm" after "hh" is minutes, elsewhere months; "nn" is minutes.
    QString out;
    const QString lower = f.toLower();
    // Says how to read "m": an hour sets it, a day or year clears it. "dd/mm/yyyy hh:mm" thus
    // gives "MM" for the first pair and "mm" for the second.
    bool afterHour = false;
    bool lastLiteral = false;
    for (int i = 0; i < lower.size();) {
        const QChar c = lower[i];
        int n = 1;
        while (i + n < lower.size() && lower[i + n] == c)
            ++n;
        const QString run(n, c);
        if (c == QLatin1Char('m')) {
            out += afterHour ? QString(n, QLatin1Char('m')) : QString(n, QLatin1Char('M'));
        } else if (c == QLatin1Char('n')) {
            out += QString(n, QLatin1Char('m'));
        } else if (c == QLatin1Char('h')) {
            out += QString(n, QLatin1Char('h'));
            afterHour = true;
        } else if (c == QLatin1Char('d') || c == QLatin1Char('y') || c == QLatin1Char('s') || c == QLatin1Char('z')) {
            out += run;
            if (c == QLatin1Char('d') || c == QLatin1Char('y'))
                afterHour = false;
        } else if (c == QLatin1Char('/')) {
            out += QString(n, FormatSettings.DateSeparator);
        } else if (c.isLetter()) {
            // Letters next to letters stay one quoted run: "''" inside quotes would be a quote sign.
            if (lastLiteral)
                out.chop(1);
            else
                out += QLatin1Char('\'');
            // Taken from f, not from the lowered copy, so a literal such as "T" keeps its case.
            out += f.mid(i, n) + QLatin1Char('\'');
            lastLiteral = true;
            i += n;
            continue;
        } else {
            out += f.mid(i, n);
        }
        lastLiteral = false;
        i += n;
    }
    return out;
}

QString floatText(double v)
{
    // Fifteen digits hide binary noise: 0.1 + 0.2 gives 0.3. Values that would need an exponent
    // are written with six decimals instead, so 0.00001 becomes 0.000010 before the separator is
    // changed.
    QString s = QString::number(v, 'g', 15);
    if (s.contains(QLatin1Char('e')))
        s = QString::number(v, 'f', 6);
    s.replace(QLatin1Char('.'), FormatSettings.DecimalSeparator);
    return s;
}

} // namespace VexlDataSetParts

QString FormatFloatText(const QString &format, double value)
{
    if (format.isEmpty())
        return floatText(value);
    // Patterns of the "#,##0.00" family: digits before the point, optional grouping, decimals
    // that "0" forces and "#" allows.
    const int dot = format.indexOf(QLatin1Char('.'));
    const QString intPart = dot < 0 ? format : format.left(dot);
    const QString decPart = dot < 0 ? QString() : format.mid(dot + 1);
    const bool group = intPart.contains(QLatin1Char(','));
    const int minDec = int(decPart.count(QLatin1Char('0')));
    const int maxDec = minDec + int(decPart.count(QLatin1Char('#')));
    const int minInt = int(intPart.count(QLatin1Char('0')));
    // Works on the absolute value rounded to maxDec; the sign is added last. With "#,##0.00",
    // 1234.5 gives "1234.50", split into "1234" and "50".
    QString digits = QString::number(std::fabs(value), 'f', maxDec);
    QString ip = digits, dp;
    const int p = digits.indexOf(QLatin1Char('.'));
    if (p >= 0) {
        ip = digits.left(p);
        dp = digits.mid(p + 1);
    }
    // Drops zeros that only "#" allowed: under "0.##", 1.50 is cut to 1.5.
    while (dp.size() > minDec && dp.endsWith(QLatin1Char('0')))
        dp.chop(1);
    // A pattern with no "0" before the point shows no leading zero, so 0.5 under "#.00" starts
    // with the decimal separator.
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    if (group) {
        // Goes from right to left, so an insertion does not shift the places still to come:
        // 1234567 is split at 4, then at 1.
        for (int i = ip.size() - 3; i > 0; i -= 3)
            ip.insert(i, FormatSettings.ThousandSeparator);
    }
    QString out = ip;
    if (!dp.isEmpty())
        out += FormatSettings.DecimalSeparator + dp;
    if (out.isEmpty())
        out = QStringLiteral("0");
    // True when only zeros and separators are left, so -0.001 under "0.00" loses its minus sign.
    const bool zero = out.count(QLatin1Char('0')) + out.count(FormatSettings.ThousandSeparator) +
                          out.count(FormatSettings.DecimalSeparator) == out.size();
    if (value < 0 && !zero)
        out.prepend(QLatin1Char('-'));
    return out;
}

QString FormatDateTimeText(const QString &format, const QDateTime &value)
{
    return value.toString(delphiToQtDateFormat(format));
}
