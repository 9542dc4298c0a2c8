/*
 * Answers whether the current user may run an option. RightDenied and RightGranted both ask
 * GetAccessRight, which loads the table on first need: LoadUserRights puts an empty table in
 * UserRightsTable, then calls the installed loader, which hands its rows to FillRightsTable. The
 * loader must therefore be installed before the first check made with a nonzero CurrentUserCode.
 * The table stays in that global until FreeUserRights, after which the next check loads it again.
 */
#include "UserRights.h"

#include "Globals.h"
#include "NamedProperty.h"
#include "MessageDialog.h"
#include "StringRoutines.h"
#include "TextModules.h"
#include "Trace.h"
#include "VexlException.h"

#include <climits>

TUserRightsTable *UserRightsTable = nullptr;
QPointer<QObject> RightsModuleLabel;
QPointer<QObject> RightsOptionLabel;

namespace {
TUserRightsLoader g_loader;
TRightsTraceHook g_traceHook;

void traceDenial(const QString &head, const QString &text)
{
    if (g_traceHook)
        g_traceHook(head, text);
    else
        TraceLine(head + text);
}

QString shownModule(const QString &module)
{
    return module == QLatin1String("DWH") ? QStringLiteral("VXLBuilder(BLD)") : module;
}

// Trims only the code asked for, since the indexed codes are kept as they came. It never loads the
// table, so FunctionName gives an empty name before the first load.
int lookupRow(const QString &code)
{
    return UserRightsTable ? UserRightsTable->FindKey(TrimBothEnds(code)) : -1;
}
} // namespace

// ---- the table

QStringList TUserRightsTable::FieldNames() const
{
    QStringList names;
    for (const TableFileField &f : m_data.fields)
        names << f.name;
    return names;
}

QVariant TUserRightsTable::Value(int row, int field) const
{
    // A field of -1, as FieldIndex gives for a missing name, ends here as an invalid value, which
    // reads as 0 or an empty text.
    if (row < 0 || row >= m_data.rows.size() || field < 0 || field >= m_data.fields.size())
        return {};
    const QVariantList &r = m_data.rows[row];
    return field < r.size() ? r[field] : QVariant();
}

void TUserRightsTable::Fill(const TableFileData &source)
{
    Close();
    m_data.fields = source.fields;
    const int key = m_data.fieldIndex(QLatin1String(IndexFieldName));
    if (key < 0)
        throw VexlException(QStringLiteral("Campul %1 lipseste din drepturile utilizatorului").arg(QLatin1String(IndexFieldName)));
    m_active = true;
    m_data.rows.reserve(source.rows.size());
    for (const QVariantList &src : source.rows) {
        QVariantList row = src;
        // Brings each row to the field count: with 3 fields, a row of 2 values gains an invalid
        // one and a row of 5 loses its last two.
        while (row.size() < m_data.fields.size())
            row.append(QVariant());
        row.resize(m_data.fields.size());
        const int id = int(m_data.rows.size());
        m_data.rows.append(row);
        const QVariant &v = row[key];
        // Rows with a null code stay in the table but cannot be found by code.
        if (v.isValid() && !v.isNull() && !m_index.contains(v.toString()))
            m_index.insert(v.toString(), id);
    }
}

int TUserRightsTable::FindKey(const QString &code) const
{
    return m_index.value(code, -1);
}

void TUserRightsTable::Close()
{
    // The field definitions stay; the next Fill replaces them.
    m_data.rows.clear();
    m_index.clear();
    m_active = false;
}

// ---- hooks

void SetUserRightsLoader(TUserRightsLoader loader)
{
    g_loader = std::move(loader);
}

TUserRightsLoader UserRightsLoader()
{
    return g_loader;
}

void SetRightsTraceHook(TRightsTraceHook hook)
{
    g_traceHook = std::move(hook);
}

// ---- checks

bool RightDenied(const QString &Code, const QString &Module)
{
    if (Code.isEmpty())
        return false;
    const int a = GetAccessRight(Code, Module != QLatin1String("@"), Module);
    // Only bit 0 decides: an access value of 3 passes, 2 is refused.
    if ((a & 1) == 0) {
        ShowAccessDenied(Code, Module);
        return true;
    }
    return false;
}

bool RightGranted(const QString &Code, const QString &Module)
{
    if (Code.isEmpty())
        return true;
    const int a = GetAccessRight(Code, Module != QLatin1String("@"), Module);
    if ((a & 1) == 0) {
        traceDenial(QStringLiteral("Denied:") + FunctionName(Code), QStringLiteral(" (") + Module + QLatin1Char(')'));
        return false;
    }
    return true;
}

int GetAccessRight(const QString &Code, bool UpdateLabels, const QString &Module)
{
    // INT_MAX has bit 0 set, so both checks pass. Returning here also leaves the labels alone and
    // calls no loader.
    if (CurrentUserCode == 0)
        return INT_MAX;
    QString module = shownModule(Module);
    // "?" blanks the module label, while "@" leaves its present text standing.
    if (module == QLatin1String("?"))
        module.clear();
    if (module != QLatin1String("@") && RightsModuleLabel)
        SetNamedProperty(RightsModuleLabel, "text", module);
    if (!UserRightsTable)
        LoadUserRights(CurrentUserCode);
    const int row = lookupRow(Code);
    if (row < 0)
        return 0;
    // Access value and option name are read by position, as the second and third fields, so the
    // source must keep that field order; only the code and DenFunctie are found by name.
    const int access = UserRightsTable->Value(row, 1).toInt();
    if (UpdateLabels && RightsOptionLabel) {
        const QString option = UserRightsTable->Value(row, 2).toString();
        SetNamedProperty(RightsOptionLabel, "text", option.isEmpty() ? option : QStringLiteral("Optiune ") + option);
    }
    return access;
}

void ShowAccessDenied(const QString &Code, const QString &Module)
{
    if (!MLCtrl32)
        CreateTextModules();
    MessageDialog(MLCtrl32->text(QStringLiteral("mlAccesInterzisNuAiDreptulLaAceastaOptiune")),
                  MLCtrl32->text(QStringLiteral("mlSistemDeSecuritate")), mtInformation, btn(mbOK), mbOK);
    traceDenial(QStringLiteral("Denied:") + FunctionName(Code), QStringLiteral(" (") + shownModule(Module) + QLatin1Char(')'));
}

QString FunctionName(const QString &Code)
{
    const int row = lookupRow(Code);
    if (row < 0)
        return {};
    return UserRightsTable->Value(row, UserRightsTable->FieldIndex(QStringLiteral("DenFunctie"))).toString();
}

// ---- loading

void LoadUserRights(int UserCode)
{
    // The loader's "crono=" line measures from here.
    TraceStartTime = QTime::currentTime();
    FreeUserRights();
    UserRightsTable = new TUserRightsTable;
    try {
        if (!g_loader)
            throw VexlException(QStringLiteral("Drepturile utilizatorului nu au de unde fi citite"));
        // A loader that returns without filling the table leaves it empty, and then every nonempty
        // code is refused.
        g_loader(UserCode);
    } catch (...) {
        FreeUserRights();
        throw;
    }
}

void FillRightsTable(const TableFileData &Source)
{
    if (!UserRightsTable)
        UserRightsTable = new TUserRightsTable;
    UserRightsTable->Fill(Source);
}

void FreeUserRights()
{
    if (!UserRightsTable)
        return;
    UserRightsTable->Close();
    delete UserRightsTable;
    UserRightsTable = nullptr;
}

void IntToShortStr(int Value, QString &Dest)
{
    // The longest int, -2147483648, has exactly 11 characters, so no value is cut.
    Dest = QString::number(Value).left(11);
}

QString IntToShortStr(int Value)
{
    QString s;
    IntToShortStr(Value, s);
    return s;
}
