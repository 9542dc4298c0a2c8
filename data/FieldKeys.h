#pragma once
// One reading of a field's value as a 64-bit whole number, for the current row (AsLargeInt) and for
// any other row's stored value alike.
#include <QVariant>

class TVexlField;

// 0 for a null value; decimals and floats are rounded; EConvertError for a value that is no number.
qint64 FieldLargeIntOf(const TVexlField *field, const QVariant &value);
