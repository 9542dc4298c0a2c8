#pragma once
// Rights of the current user: every option carries a function code, and the rows of the user's
// group, loaded once from the server, say which codes the user may run. With no user logged in
// (CurrentUserCode 0, always so in the installer) every right is granted.
// The server query lives in the data layer, which installs itself as the loader.
#include "TableFile.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// The rights rows of the current user, with the fields of the result they came from, indexed on
// the function code (field "CodExternFunctie", exact match).
class TUserRightsTable {
public:
    static constexpr const char *IndexFieldName = "CodExternFunctie";

    bool Active() const { return m_active; }
    int FieldCount() const { return int(m_data.fields.size()); }
    QStringList FieldNames() const;
    int FieldIndex(const QString &name) const { return m_data.fieldIndex(name); } // case-blind, -1 when missing
    int RecordCount() const { return int(m_data.rows.size()); }
    QVariant Value(int row, int field) const;

    // Takes the field definitions of the source, then appends its rows; VexlException when the
    // source has no function-code field to index.
    void Fill(const TableFileData &source);
    // The row of a code (already trimmed), -1 when missing; the first row of a repeated code wins.
    int FindKey(const QString &code) const;
    void Close();

private:
    TableFileData m_data;
    QHash<QString, int> m_index;
    bool m_active = false;
};

// None until the first check that needs it; every load frees the previous table first.
extern TUserRightsTable *UserRightsTable;
// Status labels (their "text" property) a host window may register; none in the installer.
extern QPointer<QObject> RightsModuleLabel;
extern QPointer<QObject> RightsOptionLabel;

// Reads the rights of a user from the server into UserRightsTable (through FillRightsTable).
using TUserRightsLoader = std::function<void(int userCode)>;
void SetUserRightsLoader(TUserRightsLoader loader);
TUserRightsLoader UserRightsLoader();

// Where a denial is traced (head, text). The trace window routes it to its refused-rights memo;
// until then it goes to the ordinary trace.
using TRightsTraceHook = std::function<void(const QString &head, const QString &text)>;
void SetRightsTraceHook(TRightsTraceHook hook);

// True when the user lacks the right; the access-denied message has then been shown.
bool RightDenied(const QString &Code, const QString &Module);
// True when the user holds the right; a denial is only traced.
bool RightGranted(const QString &Code, const QString &Module);
// MaxInt without a user, 0 for a code without a row, else the row's access value (bit 0 = granted).
int GetAccessRight(const QString &Code, bool UpdateLabels, const QString &Module);
void ShowAccessDenied(const QString &Code, const QString &Module);
// The function's name ("DenFunctie") of the code's row, or empty.
QString FunctionName(const QString &Code);

// Frees the previous table, makes an empty one and has the loader fill it. A failed load leaves no
// table, so the next check tries again instead of refusing everything.
void LoadUserRights(int UserCode);
void FillRightsTable(const TableFileData &Source);
void FreeUserRights();

// Decimal text of the value, at most 11 characters.
void IntToShortStr(int Value, QString &Dest);
QString IntToShortStr(int Value);
