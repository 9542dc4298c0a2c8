// The function table (by routine and by package variable) and the package-variable table.
#include "OracleToPostGre.h"

#include "DataSet.h"
#include "ProgramFolder.h"
#include "TableFile.h"
#include "TranslatorText.h"
#include "VexlException.h"

#include <QFile>

namespace {
const QString kFunctionsFile = QStringLiteral("VXL_Functions.fds");

// Column numbers of the function table. They must follow the order of functiiFields(), because
// rows are read and written by these numbers.
enum FunctiiField { fSkema, fPacket, fFunctie, fOriginal, fOraParams, fPGParams, fTipObiect, fExista, fVarGlobala, fTipData, fParametri, fOverloaded };
// Column numbers of the variable table, in the order CreazaTabelaVarGlobale defines its fields.
enum VarField { vNume, vOriginal, vTipData, vValIni };

QVector<TFieldDef> functiiFields()
{
    auto text = [](const char *name, int size) {
        TFieldDef d;
        d.name = QString::fromLatin1(name);
        d.type = TFieldType::String;
        d.size = size;
        return d;
    };
    auto integer = [](const char *name) {
        TFieldDef d;
        d.name = QString::fromLatin1(name);
        d.type = TFieldType::Integer;
        return d;
    };
    return {text("NumeSkema", 100), text("NumePacket", 100), text("NumeFunctie", 100), text("NumeOriginal", 100),
            integer("OraParams"),   integer("PGParams"),     text("TipObiect", 10),    integer("ExistaInOracle"),
            text("NumeVarGlobala", 100), text("TipData", 50), text("Parametri", 4000), integer("Overloaded")};
}

// Builds the look-up key of the hash indexes. Upper-casing makes the look-ups case-blind, and the
// 0x1f separator keeps the parts apart: without it ("AB", "C") and ("A", "BC") would give the same
// key.
QString key(const QString &a, const QString &b, const QString &c)
{
    return a.toUpper() + QChar(0x1f) + b.toUpper() + QChar(0x1f) + c.toUpper();
}

// The file's rows in the table's own field order; the fields are found by name.
TableFileData reorderFunctionFile(const TableFileData &file, const QString &path)
{
    TableFileData out;
    const QVector<TFieldDef> defs = functiiFields();
    // For each field of the table, its column in the file, or -1 when an older file lacks it.
    QVector<int> from;
    for (const TFieldDef &d : defs) {
        const int i = file.fieldIndex(d.name);
        // A file written before the parameters (and overloads) were kept reads them as unknown.
        if (i < 0 && (d.name == QLatin1String("Parametri") || d.name == QLatin1String("Overloaded"))) {
            from << -1;
            out.fields << TableFileField{d.name, d.type, d.size};
            continue;
        }
        if (i < 0)
            throw VexlException(QStringLiteral("Fisierul %1 nu poate fi citit: lipseste campul %2").arg(path, d.name));
        from << i;
        out.fields << TableFileField{d.name, d.type, d.size};
    }
    out.rows.reserve(file.rows.size());
    for (const QVariantList &r : file.rows) {
        QVariantList row;
        // A missing column becomes a null value, which later reads as an empty parameter list
        // (unknown) or as 0 (not overloaded).
        for (int i : from)
            row << (i < 0 ? QVariant() : r.value(i));
        out.rows << row;
    }
    return out;
}

// Null reads as empty text here and as 0 in intAt, so callers need no null test of their own.
QString textAt(TVexlMemTable *t, int row, int col)
{
    const auto &s = t->Store();
    return s->isNull(row, col) ? QString() : s->textAt(row, col);
}

int intAt(TVexlMemTable *t, int row, int col)
{
    const auto &s = t->Store();
    return s->isNull(row, col) ? 0 : int(s->intAt(row, col));
}
} // namespace

// Creates the two function tables and their hash indexes, filled from the saved file when there is
// one. A missing file gives empty tables, but a file that is there and cannot be read raises. The
// pointers are overwritten, so tables from an earlier run must have gone through FreeTabeleAnaliza
// first.
void TOracleToPostGre::CreazaTabelaFunctii()
{
    FFunctii = new TVexlMemTable;
    FFunctii->FieldDefs = functiiFields();
    FFunctii->IndexDefs = {{QStringLiteral("Unic"), QStringLiteral("NumeSkema;NumePacket;NumeFunctie"), false}};
    FFunctiiSet = new TVexlMemTable;
    FFunctiiSet->FieldDefs = functiiFields();
    FFunctiiSet->IndexDefs = {{QStringLiteral("Unic"), QStringLiteral("NumeSkema;NumePacket;NumeVarGlobala"), false}};
    m_functiiIndex.clear();
    m_functiiVarIndex.clear();
    m_functiiSetIndex.clear();

    const QString path = ExeDirFile(kFunctionsFile);
    if (QFile::exists(path)) {
        TableFileData file;
        QString error;
        if (!ReadTableFile(path, file, &error))
            throw VexlException(QStringLiteral("Fisierul %1 nu poate fi citit: %2").arg(path, error));
        const TableFileData rows = reorderFunctionFile(file, path);
        // Both tables get the same rows in the same order; the index loop below relies on it when
        // it uses one row number for both.
        try {
            FFunctii->LoadFromTableData(rows);
            FFunctiiSet->LoadFromTableData(rows);
        } catch (const VexlException &e) {
            throw VexlException(QStringLiteral("Fisierul %1 nu poate fi citit: %2").arg(path, e.message()));
        }
    } else {
        FFunctii->CreateDataSet();
        FFunctiiSet->CreateDataSet();
    }
    // The look-ups answer with the first row of a key, as a search on the index would.
    const int n = FFunctii->Store()->rowCount();
    m_functiiIndex.reserve(n);
    for (int r = 0; r < n; ++r) {
        const QString k = key(textAt(FFunctii, r, fSkema), textAt(FFunctii, r, fPacket), textAt(FFunctii, r, fFunctie));
        if (!m_functiiIndex.contains(k))
            m_functiiIndex.insert(k, r);
        // Inserted without a test for an earlier row, unlike the other two: a variable's setter
        // and getters share the key, and readers go through values() to pick the row they need.
        m_functiiVarIndex.insert(key(textAt(FFunctii, r, fSkema), textAt(FFunctii, r, fPacket), textAt(FFunctii, r, fVarGlobala)), r);
        const QString ks = key(textAt(FFunctiiSet, r, fSkema), textAt(FFunctiiSet, r, fPacket), textAt(FFunctiiSet, r, fVarGlobala));
        if (!m_functiiSetIndex.contains(ks))
            m_functiiSetIndex.insert(ks, r);
    }
}

// Creates the empty table of the package variables, one row per AddVarGlobala call. The field
// order must match VarField.
void TOracleToPostGre::CreazaTabelaVarGlobale()
{
    FVarGlobale = new TVexlMemTable;
    auto text = [](const char *name, int size) {
        TFieldDef d;
        d.name = QString::fromLatin1(name);
        d.size = size;
        return d;
    };
    FVarGlobale->FieldDefs = {text("Nume", 100), text("NumeOriginal", 100), text("TipData", 50), text("ValIni", 3000)};
    FVarGlobale->IndexDefs = {{QStringLiteral("Nume"), QStringLiteral("Nume"), false}};
    FVarGlobale->CreateDataSet();
    m_varGlobaleIndex.clear();
}

void TOracleToPostGre::FreeTabeleAnaliza()
{
    delete FFunctii;
    FFunctii = nullptr;
    delete FFunctiiSet;
    FFunctiiSet = nullptr;
    delete FVarGlobale;
    FVarGlobale = nullptr;
    // The indexes hold row numbers of the tables just deleted, so they have to go with them.
    m_functiiIndex.clear();
    m_functiiVarIndex.clear();
    m_functiiSetIndex.clear();
    m_varGlobaleIndex.clear();
}

// Appends a routine without looking for an existing one; RegisterRoutine is the entry that avoids
// doubles. The row goes into FFunctii and its two indexes, not into FFunctiiSet, which keeps what
// CreazaTabelaFunctii loaded. Names are stored upper-cased, while NumeOriginal keeps its spelling.
void TOracleToPostGre::AddFunctie(const TFunctieVXL &f)
{
    const auto &s = FFunctii->Store();
    const int r = s->appendRow();
    s->setValue(r, fSkema, f.NumeSkema.toUpper());
    s->setValue(r, fPacket, f.NumePacket.toUpper());
    s->setValue(r, fFunctie, f.NumeFunctie.toUpper());
    s->setValue(r, fOriginal, f.NumeOriginal);
    s->setValue(r, fOraParams, f.OraParams);
    s->setValue(r, fPGParams, f.PGParams);
    s->setValue(r, fTipObiect, f.TipObiect);
    s->setValue(r, fExista, f.ExistaInOracle);
    s->setValue(r, fVarGlobala, f.NumeVarGlobala.toUpper());
    s->setValue(r, fTipData, f.TipData);
    // "-" stands for a routine known to have no parameter, so that it is not taken for unknown.
    s->setValue(r, fParametri, f.ParametriKnown ? (f.Parametri.isEmpty() ? QStringLiteral("-") : f.Parametri) : QVariant());
    s->setValue(r, fOverloaded, f.Overloaded ? 1 : 0);
    s->touch();
    const QString k = key(f.NumeSkema, f.NumePacket, f.NumeFunctie);
    // The first row of a name stays the one that look-ups find; a later row is in the table but
    // not reachable by this index.
    if (!m_functiiIndex.contains(k))
        m_functiiIndex.insert(k, r);
    m_functiiVarIndex.insert(key(f.NumeSkema, f.NumePacket, f.NumeVarGlobala), r);
}

void TOracleToPostGre::AddVarGlobala(const QString &name, const QString &oracleType, const QString &defaultValue)
{
    const auto &s = FVarGlobale->Store();
    const int r = s->appendRow();
    s->setValue(r, vNume, name.toUpper());
    s->setValue(r, vOriginal, name);
    s->setValue(r, vTipData, oracleType);
    s->setValue(r, vValIni, defaultValue);
    s->touch();
    // A variable added twice has two rows, and the index keeps pointing to the first.
    if (!m_varGlobaleIndex.contains(name.toUpper()))
        m_varGlobaleIndex.insert(name.toUpper(), r);
}

// True for generated accessors too; HasOwnFunctie leaves those out.
bool TOracleToPostGre::HasFunctie(const QString &schema, const QString &package, const QString &name) const
{
    return m_functiiIndex.contains(key(schema, package, name));
}

// Only a routine marked as existing in Oracle counts, not an accessor generated for a package
// variable. When several rows share the name, the first one decides.
bool TOracleToPostGre::HasOwnFunctie(const QString &schema, const QString &package, const QString &name) const
{
    const int r = m_functiiIndex.value(key(schema, package, name), -1);
    return r >= 0 && intAt(FFunctii, r, fExista) != 0;
}

QVector<TVarGlobala> TOracleToPostGre::VarGlobaleRows() const
{
    QVector<TVarGlobala> out;
    const int n = FVarGlobale->Store()->rowCount();
    for (int r = 0; r < n; ++r)
        if (!FVarGlobale->Store()->isDeleted(r))
            out.append({textAt(FVarGlobale, r, vNume), textAt(FVarGlobale, r, vOriginal), textAt(FVarGlobale, r, vTipData),
                    textAt(FVarGlobale, r, vValIni)});
    return out;
}

// Resets what is known of the variables of one package: rows, defaults, the marks of defaults
// taken once and the initialisation flag. The index is cleared with the rows, since its row
// numbers would otherwise point at rows that are gone.
void TOracleToPostGre::EmptyVarGlobale()
{
    m_varDefaultPG.clear();
    m_varTakenOnce.clear();
    m_packageInit = false;
    m_varDefaultXml.clear();
    FVarGlobale->EmptyDataSet();
    m_varGlobaleIndex.clear();
}

// Finds the routine behind an Oracle name and gives its PostgreSQL name, where the dot between
// package and routine becomes an underscore. On success it also records the routine's parameters
// and overload mark under the upper-cased PostgreSQL name. On failure name.PG is the Oracle name
// unchanged, and pgParams and objType keep the caller's values.
bool TOracleToPostGre::ResolveRoutineName(TStringResult &name, int &pgParams, QString &objType)
{
    const QString n = name.Ora;
    name.PG = n;
    const QString upper = n.toUpper();
    // These names are left as they are, even if the table has a routine called so.
    if (upper == QLatin1String("STRING_AGG") || upper == QLatin1String("STRAGG3200") || upper == QLatin1String("NR1")
        || upper == QLatin1String("NR2"))
        return false;
    const QStringList parts = tr_text::SplitByChar(n, QLatin1Char('.'));
    int row = -1;
    QString pgName;
    // A one-part name is looked up in the current package first and then as a standalone routine,
    // as PL/SQL does. Inside package PKG_A, "Calc" gives "PKG_A_Calc" if the package has it,
    // otherwise "Calc".
    if (parts.size() == 1) {
        row = m_functiiIndex.value(key(SkemaOraMartor, FPackageName, n), -1);
        if (row >= 0) {
            pgName = FPackageName.isEmpty() ? n : FPackageName.toUpper() + QLatin1Char('_') + n;
        } else {
            row = m_functiiIndex.value(key(SkemaOraMartor, QString(), n), -1);
            pgName = n;
        }
    } else if (parts.size() == 3 && parts[0].toUpper() == QLatin1String("VADUVIDUR")) {
        // PL/SQL names are case-blind: the package part is compared upper-cased too.
        row = m_functiiIndex.value(key(QStringLiteral("VADUVIDUR"), parts[1], parts[2]), -1);
        pgName = parts[1] + QLatin1Char('_') + parts[2];
    } else if (parts.size() == 2) {
        // Two parts are read as package and routine of the current schema: "PKG_A.Calc" gives
        // "PKG_A_Calc".
        row = m_functiiIndex.value(key(SkemaOraMartor, tr_text::trim(parts[0]), tr_text::trim(parts[1])), -1);
        pgName = parts[0] + QLatin1Char('_') + tr_text::trim(parts[1]);
    }
    if (row < 0)
        return false;
    name.PG = pgName;
    pgParams = intAt(FFunctii, row, fPGParams);
    objType = textAt(FFunctii, row, fTipObiect);
    // From here on this local hides the key() function, so a new index look-up has to go above it.
    const QString key = pgName.toUpper();
    // Both branches write, so a mark left by an earlier resolution of the same name does not
    // linger. The parameter sets below are kept in step in the same way.
    if (intAt(FFunctii, row, fOverloaded) != 0)
        m_tableOverloaded.insert(key);
    else
        m_tableOverloaded.remove(key);
    const QString listed = textAt(FFunctii, row, fParametri);
    // A generated accessor has no OUT parameter.
    if (listed.isEmpty() && textAt(FFunctii, row, fVarGlobala).isEmpty()) {
        m_tableParamsUnknown.insert(key);
        m_tableParams.remove(key);
    } else {
        QVector<RoutineParam> params;
        // Each entry is up to three parts split by ':'. "P_ID:IN:D" gives "P_ID", "IN" and a true
        // flag; "P_ID" alone gives an empty mode and false, because value() returns an empty text
        // past the end. "-" leaves the list empty but known.
        if (listed != QLatin1String("-"))
            for (const QString &entry : tr_text::SplitByChar(listed, QLatin1Char(','))) {
                const QStringList parts = tr_text::SplitByChar(entry, QLatin1Char(':'));
                params.append({parts.value(0), parts.value(1), parts.value(2) == QLatin1String("D"), QString()});
            }
        m_tableParamsUnknown.remove(key);
        m_tableParams.insert(key, params);
    }
    return true;
}

// Tells whether a name is a package variable and gives its type and package. Variables of the
// package being converted come from FVarGlobale, those of other packages from the loaded function
// table. When nothing is found the two outputs are left untouched.
bool TOracleToPostGre::FindPackageVariable(const QString &name, QString &oracleType, QString &packageName)
{
    const QStringList parts = tr_text::SplitByChar(name.toUpper(), QLatin1Char('.'));
    if (parts.isEmpty())
        return false;
    // Looks in the package being converted; var must already be upper-cased, as the index keys
    // are.
    auto local = [&](const QString &var) {
        const int r = m_varGlobaleIndex.value(var, -1);
        if (r < 0)
            return false;
        oracleType = textAt(FVarGlobale, r, vTipData);
        packageName = FPackageName;
        return true;
    };
    if (parts.size() == 1)
        // PL/SQL scoping: a parameter or local of the routine hides the package's variable; outside a
        // package a one-part name is never one.
        return !FPackageName.isEmpty() && !m_routineLocals.contains(parts[0]) && local(parts[0]);
    // A qualified name skips the test for locals: writing the package in front is how PL/SQL
    // reaches a variable that a local hides. If the package does not list it here, the loaded
    // table is still tried.
    if (parts[0] == FPackageName.toUpper() && local(parts[1]))
        return true;
    const int r = m_functiiSetIndex.value(key(SkemaOraMartor, parts[0], parts[1]), -1);
    if (r < 0)
        return false;
    packageName = parts[0];
    oracleType = textAt(FFunctiiSet, r, fTipData);
    return true;
}

// Builds the SQL expression that reads a package variable from its session setting. A plain read
// of V in PKG_A is nullif(current_setting('PKG_A.V', true), '') followed by the cast of its type.
QString TOracleToPostGre::SettingRead(const QString &package, const QString &variable, const QString &oracleType)
{
    // Never set in this session: the variable's default (known for the package being converted);
    // set to NULL, or rolled back once it existed: '' underneath, NULL again for every type (Oracle
    // holds no empty text either).
    // Another package's default is known to its own generated getter only: the read goes through it.
    // So does a default taken once that a parameter's default reads: the caller takes that ahead of the
    // routine's body, maybe before the package's first use.
    const bool own = package.compare(FPackageName, Qt::CaseInsensitive) == 0;
    if (!own || (m_inParameterDefault && VarGlobalaTakenOnce(variable))) {
        const QList<int> rows = m_functiiVarIndex.values(key(SkemaOraMartor, package, variable));
        // The generated getter is the row with two PostgreSQL parameters that does not exist in
        // Oracle. If the table has none, the code goes on to the plain read of the setting.
        for (int row : rows)
            if (intAt(FFunctii, row, fPGParams) == 2 && intAt(FFunctii, row, fExista) == 0) {
                const QString getter = textAt(FFunctii, row, fPacket) + QLatin1Char('_') + textAt(FFunctii, row, fFunctie);
                return CallResultOf(getter + QStringLiteral("(NULL,NULL)"));
            }
    }
    // With true as second argument current_setting returns NULL for a setting that was never made,
    // where it would otherwise raise an error.
    QString read = QStringLiteral("current_setting('") + package + QLatin1Char('.') + variable + QStringLiteral("', true)");
    // A default taken once is in the setting already: the routine reading it took it first.
    const QString def = own && !VarGlobalaTakenOnce(variable) ? VarGlobalaDefaultPG(variable) : QString();
    // The default goes inside the nullif. A variable set to NULL holds '', which coalesce lets
    // through and nullif turns into NULL; only a setting never made falls to the default. A
    // default of 5 gives nullif(coalesce(current_setting('PKG_A.V', true), (5)::varchar), '').
    // Both arguments of coalesce must be text, hence the conversion, with its own form for dates.
    if (!def.isEmpty())
        read = QStringLiteral("coalesce(") + read + QStringLiteral(", ")
            + (tr_text::MapOracleType(oracleType) == QLatin1String("timestamp(0)") ? tr_text::SettingText(def, oracleType)
                                                                                   : QStringLiteral("(") + def + QStringLiteral(")::varchar"))
            + QLatin1Char(')');
    // Read as its type: a number, a DATE, a BOOLEAN compares, adds and tests as in Oracle.
    return QStringLiteral("nullif(") + read + QStringLiteral(", '')") + tr_text::SettingCast(oracleType);
}

// Gives the expression that can stand in place of a call to a getter, or an empty text when the
// call has to stay. The fixed table is asked first and answers without looking at the function
// table; other names are taken apart as PKG_name_GETvariable.
QString TOracleToPostGre::InlineSettingGetter(const QString &routineName)
{
    const QString r = routineName.toUpper();
    static const QHash<QString, QString> known = {
        {QStringLiteral("PKG_GLOBALS_GETANLUCRU"), QStringLiteral("nullif(current_setting('PKG_GLOBALS.ANLUCRU', true), '')::numeric")},
        {QStringLiteral("PKG_GLOBALS_GETLUNALUCRU"), QStringLiteral("nullif(current_setting('PKG_GLOBALS.LUNALUCRU', true), '')::numeric")},
        {QStringLiteral("PKG_GLOBALS_GETUSERID"), QStringLiteral("nullif(current_setting('PKG_GLOBALS.USERID', true), '')::numeric")},
        {QStringLiteral("PKG_GLOBALS_GETSUBUNITATE"), QStringLiteral("nullif(current_setting('PKG_GLOBALS.SUBUNITATE', true), '')::numeric")},
        {QStringLiteral("PKG_CARNETEDOC_GETMACHETACURENTA"),
         QStringLiteral("nullif(current_setting('PKG_CARNETEDOC.MACHETACURENTA', true), '')::numeric")},
    };
    // Whole names only: PKG_GLOBALS_GETUSERIDX is another routine.
    const auto it = known.constFind(r);
    if (it != known.constEnd())
        return it.value();
    const QStringList p = r.split(QLatin1Char('_'));
    // The package is taken to be the first two pieces of the name, so one with a further
    // underscore in its name is not recognised here.
    if (p.size() <= 2 || p[0] != QLatin1String("PKG") || !p[2].startsWith(QLatin1String("GET")))
        return QString();
    // The third and fourth pieces are joined without an underscore and the rest with one.
    // PKG_STOC_GET_VAL_INI gives GETVAL_INI, then VAL_INI once GET is removed, in package
    // PKG_STOC.
    QString var = p[2] + p.value(3);
    for (int i = 4; i < p.size(); ++i)
        var += QLatin1Char('_') + p[i];
    var = tr_text::replaceFirst(var, QStringLiteral("GET"), QString());
    const QString package = p[0] + QLatin1Char('_') + p[1];
    // The package's own getter may do more than read (set the value up on first use): it is called.
    if (HasOwnFunctie(SkemaOraMartor, package, r.mid(package.size() + 1)))
        return QString();
    // A variable's setter and its getters share the variable: the generated getter is the one
    // with two PostgreSQL parameters.
    const QList<int> rows = m_functiiVarIndex.values(key(SkemaOraMartor, package, var));
    for (int row : rows) {
        if (intAt(FFunctii, row, fPGParams) != 2)
            continue;
        return SettingRead(package, var, textAt(FFunctii, row, fTipData));
    }
    // No generated getter is known for the variable, so the call is kept.
    return QString();
}

// Adds a routine unless its name is already in the table. For a known name the first row keeps its
// data, and the second declaration serves only to find out whether the name is overloaded.
void TOracleToPostGre::RegisterRoutine(const TFunctieVXL &row)
{
    const int r = m_functiiIndex.value(key(row.NumeSkema, row.NumePacket, row.NumeFunctie), -1);
    if (r < 0) {
        AddFunctie(row);
        return;
    }
    // The same routine again (the package header's declaration, then its body) lists the same
    // parameters; another list is another routine of the name. An omitted mode is IN; defaults do not
    // tell overloads apart.
    const auto normalised = [](const QString &listed) {
        // Reduces a list to upper-cased "first part:mode" entries, so that "p_id" and "P_ID:IN:D"
        // both become "P_ID:IN". simplified() makes "in  out" equal to "IN OUT".
        QStringList out;
        for (const QString &p : tr_text::SplitByChar(listed, QLatin1Char(','))) {
            const QStringList parts = p.split(QLatin1Char(':'));
            const QString mode = parts.value(1).simplified().toUpper();
            out << parts.value(0).toUpper() + QLatin1Char(':') + (mode.isEmpty() ? QStringLiteral("IN") : mode);
        }
        return out;
    };
    const QString known = textAt(FFunctii, r, fParametri);
    // Lists can be compared only when both are known, and a row generated for a variable is no
    // earlier declaration of the routine. In these cases the overload mark stays as it was.
    if (!row.ParametriKnown || known.isEmpty() || intAt(FFunctii, r, fExista) == 0)
        return;
    // "-" is the stored form of an empty list and is turned back before the comparison; otherwise
    // a routine without parameters would differ from its own second declaration. The comparison
    // goes by position, so the same parameters in another order count as an overload.
    if (normalised(known == QLatin1String("-") ? QString() : known) != normalised(row.Parametri)) {
        // ResolveRoutineName reads this mark from the first row, the one the index finds, so it is
        // set there and no second row is added.
        FFunctii->Store()->setValue(r, fOverloaded, 1);
        FFunctii->Store()->touch();
    }
}
