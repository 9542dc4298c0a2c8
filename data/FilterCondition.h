#pragma once
// The grid's filter row: a short text typed into a column's cell becomes an SQL condition on the
// column and a readable description. Text pieces are quoted, numbers and dates are checked, so only
// the "@" form (the user's own condition, written on purpose) passes as typed.
#include <QChar>
#include <QString>
#include <QStringList>

// Column kinds: 0 text, 1 number, 2 date, 3 yes/no ("Da"/"Nu").
constexpr QChar FilterNullMarker = QLatin1Char('?');
constexpr QChar FilterRangeSeparator = QLatin1Char('/');

// Clears key (to QChar(0)) when it may not be typed into a filter cell of that kind.
void FilterEditKey(int kind, QChar &key);

// filterText comes upper-cased; pickList may be null. Condition is empty when the text gives nothing.
void BuildFilterCondition(const QString &caption, const QString &fieldName, const QString &filterText, QString &condition,
                          bool firedacSyntax, const QStringList *pickList, QString &description, int columnKind);
