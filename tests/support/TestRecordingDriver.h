#pragma once
// The recording driver in a test: every new connection on it, and what the test hands it for the
// server's side (a procedure's description, a one-value answer).
#include "Driver.h"
#include "RecordingDriver.h"
#include "TableFile.h"
#include "VexlSqlConnection.h"

#include <QStringList>
#include <QVariant>

#include <memory>

// From now on every new connection runs on a recording driver of the script; gives the factory it replaces.
inline TDriverFactory UseRecordingDriver(const std::shared_ptr<TRecordingScript> &script)
{
    TDriverFactory saved = TVexlSQLConnection::DriverFactory();
    TVexlSQLConnection::SetDriverFactory([script](TServerKind k) { return std::make_shared<TRecordingDriver>(k, script); });
    return saved;
}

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
