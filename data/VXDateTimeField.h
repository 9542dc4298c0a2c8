#pragma once
// The field class of the framework's date-time columns. The zero date-time (30.12.1899 00:00, or the
// number 0) means "no date": writing it clears the field, so that a zero date is stored and read as
// null, and a browsing data set goes into edit first as it would for any typed value.
#include "DataSet.h"

class TVXDateTimeField : public TVexlField {
public:
    using TVexlField::TVexlField;
    void SetValue(const QVariant &v) override;
    static bool IsZeroDateTime(const QVariant &v);
};
