#pragma once
// The form actions' work table as the recording driver hands it back: the columns that
// GET_CFGACTIONS fills into TMP_CFGACTIONS, with the given rows.
#include "TableFile.h"

inline TableFileData actionRows(const QVector<QVariantList> &rows)
{
    TableFileData t;
    t.fields = {{"CODCFGACTIONS", TableFieldType::Integer, 0}, {"TIPDOC", TableFieldType::Integer, 0},
                {"TIPSQL", TableFieldType::Integer, 0},        {"TIP", TableFieldType::Integer, 0},
                {"ID", TableFieldType::Integer, 0},            {"SQLITE", TableFieldType::Memo, 0},
                {"MESAJ", TableFieldType::String, 200}};
    t.rows = rows;
    return t;
}
