#pragma once
// The small arithmetic that numeric fields accept instead of a number ("12,5*3+(4-1)"), the
// half-away rounding applied after it and the text of a computed value. Numbers use the program's
// format (decimal ",", thousands ".").
#include <QString>

// The caller clears errorFlag; hasMulDiv tells whether the result needs rounding. Errors never raise:
// they are traced, set errorFlag and give 0.
double EvaluateExpression(const QString &text, bool &errorFlag, bool &hasMulDiv);
double RoundHalfAway(double x);
// 0 for |x| < 1e-10; else x moved 1e-10 away from zero and its fraction rounded half away to n decimals.
double RoundToDecimals(int n, double x);
inline double RoundToDecimals(double x, int n) { return RoundToDecimals(n, x); }
// "0.##########" when x has a fraction, else "0".
QString FormatCalcResult(double x);
// Decimals used when rounding computed numbers.
constexpr int DefaultDecimals = 2;
