#include "CalcExpression.h"

#include "DataSet.h"
#include "Globals.h"
#include "Trace.h"

#include <QVector>
#include <cmath>

namespace {
struct CalcError {
    QString text;
};

bool isNumChar(QChar c)
{
    return c.isDigit() || c == FormatSettings.DecimalSeparator;
}

double readNumber(const QString &s)
{
    QString t = s;
    t.replace(FormatSettings.DecimalSeparator, QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (s.isEmpty() || !ok)
        throw CalcError{QStringLiteral(".?.")};
    return v;
}

// A chain of signed numbers, read left to right in one pass and added from the right.
double sums(const QString &text)
{
    int n = int(text.size());
    while (n > 0 && (text[n - 1] == QLatin1Char('+') || text[n - 1] == QLatin1Char('-')))
        --n;
    if (n == 0)
        throw CalcError{QStringLiteral(".?.")};
    const auto at = [&](int i) { return i < n ? text[i] : QChar(); };
    const auto isSign = [](QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); };
    QVector<double> terms;
    int i = 0;
    while (i < n) {
        // "--" and "++" go; "-+" and "+-" lose their "+"; then one sign may stand before the digits.
        QChar sign;
        if (at(i) == at(i + 1) && isSign(at(i))) {
            i += 2;
        } else if (isSign(at(i)) && isSign(at(i + 1))) {
            sign = QLatin1Char('-');
            i += 2;
        }
        if (sign.isNull() && isSign(at(i)))
            sign = text[i++];
        const int digits = i;
        while (i < n && isNumChar(text[i]))
            ++i;
        const QString number = text.mid(digits, i - digits);
        terms.append(readNumber(sign == QLatin1Char('-') ? QLatin1Char('-') + number : number));
    }
    double total = terms.last();
    for (int t = int(terms.size()) - 2; t >= 0; --t)
        total = terms[t] + total;
    return total;
}

double products(QString s, bool &hasMulDiv)
{
    for (;;) {
        const int star = s.indexOf(QLatin1Char('*')), slash = s.indexOf(QLatin1Char('/'));
        if (star < 0 && slash < 0)
            break;
        hasMulDiv = true;
        const int pos = star < 0 ? slash : (slash < 0 ? star : qMin(star, slash));
        if (pos == s.size() - 1)
            throw CalcError{QStringLiteral("...??...")};
        const QChar after = s[pos + 1];
        if (after == QLatin1Char('*') || after == QLatin1Char('/') ||
            (pos > 0 && QStringLiteral("+-*/").contains(s[pos - 1])))
            throw CalcError{QStringLiteral("Verifica operatorii !...")};
        int ls = pos;
        while (ls > 0 && isNumChar(s[ls - 1]))
            --ls;
        int re = pos + 1;
        if (re < s.size() && (s[re] == QLatin1Char('+') || s[re] == QLatin1Char('-')))
            ++re;
        while (re < s.size() && isNumChar(s[re]))
            ++re;
        const double left = sums(s.mid(ls, pos - ls));
        const double right = sums(s.mid(pos + 1, re - pos - 1));
        double v = 0;
        if (s[pos] == QLatin1Char('*')) {
            v = left * right;
        } else {
            if (right == 0)
                throw CalcError{QStringLiteral("Impartire la zero !...")};
            v = left / right;
        }
        s = s.left(ls) + FormatCalcResult(v) + s.mid(re);
    }
    return sums(s);
}
} // namespace

double EvaluateExpression(const QString &text, bool &errorFlag, bool &hasMulDiv)
{
    hasMulDiv = false;
    if (errorFlag)
        return 0;
    QString s = text;
    s.remove(QLatin1Char(' '));
    s.remove(FormatSettings.ThousandSeparator);
    if (s.isEmpty())
        return 0;
    try {
        for (;;) {
            const int close = s.indexOf(QLatin1Char(')'));
            if (close < 0) {
                if (s.contains(QLatin1Char('(')))
                    throw CalcError{QStringLiteral("Nu ai inchis parantezele !...")};
                break;
            }
            const int open = s.lastIndexOf(QLatin1Char('('), close);
            if (open < 0)
                throw CalcError{QStringLiteral("Ai inchis prea multe paranteze !...")};
            const double inner = products(s.mid(open + 1, close - open - 1), hasMulDiv);
            s = s.left(open) + FormatCalcResult(inner) + s.mid(close + 1);
        }
        return products(s, hasMulDiv);
    } catch (const CalcError &e) {
        TraceLine(QStringLiteral("Eroare calcul expresie :\"") + e.text + QLatin1Char('"'));
        errorFlag = true;
        return 0;
    }
}

double RoundHalfAway(double x)
{
    const double a = std::fabs(x);
    const double whole = std::trunc(a) + (a - std::trunc(a) >= 0.5 ? 1 : 0);
    return x < 0 ? -whole : whole;
}

double RoundToDecimals(int n, double x)
{
    if (std::fabs(x) < 1e-10)
        return 0;
    x = x < 0 ? x - 1e-10 : x + 1e-10;
    const double p = std::pow(10.0, n);
    const double ip = std::trunc(x);
    return ip + RoundHalfAway((x - ip) * p) / p;
}

QString FormatCalcResult(double x)
{
    if (x == std::trunc(x))
        return FormatFloatText(QStringLiteral("0"), x);
    // No grouping: the text goes back into an expression.
    return FormatFloatText(QStringLiteral("0.##########"), x);
}
