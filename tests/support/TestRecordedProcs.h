#pragma once
// What a test hands the recording driver for the server's side: a procedure's description and a
// one-value answer.
#include "Driver.h"
#include "TableFile.h"

#include <QStringList>
#include <QVariant>

// A procedure as the server describes it: its input parameters in order, and a result first for a function.
inline TProcDescription RecordedProc(const QString &name, const QStringList &inputs, bool result = false)
{
    TProcDescription d;
    d.QualifiedName = name;
    if (result)
        d.Params.Add("RESULT", {}, TParamType::ptResult);
    for (const QString &i : inputs)
        d.Params.Add(i);
    return d;
}

// One row of one column "V", a number or a text as the value is.
inline TableFileData OneValueRows(const QVariant &value)
{
    TableFileData t;
    t.fields = {{"V", value.typeId() == QMetaType::Int ? TableFieldType::Integer : TableFieldType::String, 100}};
    t.rows.append({value});
    return t;
}
