#pragma once
// The grid tests' lookup columns: a code shown through the list dialog over another table.
#include "VexlDBColumn.h"

// The column becomes lookup-only: its button opens the list dialog over source, which keeps keyField
// and shows display.
inline void MakeDialogLookup(TVexlDBColumn *c, TVexlDataSource *source, const QString &keyField, const QString &display)
{
    c->SetButtonStyle(cbsLookupOnly);
    c->LookupStyle = lcsDialog;
    c->SetLookupSource(source);
    c->SetLookupField(keyField);
    c->SetLookupDisplay(display);
}
