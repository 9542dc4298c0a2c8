#pragma once
// A record filter that can also filter many rows in one call. Given to a data set as its record
// filter (SetFilterRecord), it builds the data set's view with one call instead of one per row; the
// per-row form still serves single records (a posted record). Both forms must accept the same rows.
#include "DataSet.h"

#include <functional>
#include <vector>

struct TRowsFilter {
    std::function<bool(TVexlDataSet *, int row)> Row;
    // Keeps in rows (row ids, in store order) those the filter accepts.
    std::function<void(TVexlDataSet *, std::vector<int> &rows)> Rows;
    bool operator()(TVexlDataSet *ds, int row) const { return Row(ds, row); }
};
