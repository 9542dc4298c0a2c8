/*
 * Keeps parameter lists, nests transactions and maps column and argument types for the two
 * servers. Both lists are searched front to back without regard to case, so the first entry of a
 * name wins. One counter, m_txLevel, links StartTransaction, Commit and Rollback: the first level
 * is the real transaction and deeper ones are savepoints named after the level, so calls must pair
 * up. OracleBindKind decides how a value travels, and OracleLobBytes follows that choice.
 */
#include "Driver.h"

#include "TextFiles.h"

// The pointer reaches into the list itself, so it holds only until the list grows or SetNames
// rebuilds it.
TVexlParam *TVexlParams::FindParam(const QString &name)
{
    for (TVexlParam &p : m_items)
        if (p.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

const TVexlParam *TVexlParams::FindParam(const QString &name) const
{
    return const_cast<TVexlParams *>(this)->FindParam(name);
}

TVexlParam &TVexlParams::ParamByName(const QString &name)
{
    TVexlParam *p = FindParam(name);
    if (!p)
        throw VexlException(QStringLiteral("Parametrul '%1' nu exista").arg(name));
    return *p;
}

TVexlParam &TVexlParams::Add(const QString &name, const QVariant &value, TParamType type)
{
    TVexlParam p;
    p.Name = name;
    p.Value = value;
    p.ParamType = type;
    m_items.append(p);
    return m_items.last();
}

void TVexlParams::SetNames(const QStringList &names)
{
    // The new list is built aside because FindParam still searches the old one. A kept parameter
    // is copied whole, with its type, direction and old spelling: ID=5 stays ID=5 when the new
    // name is id.
    QVector<TVexlParam> next;
    for (const QString &n : names) {
        if (TVexlParam *old = FindParam(n)) {
            next.append(*old);
        } else {
            TVexlParam p;
            p.Name = n;
            next.append(p);
        }
    }
    m_items = next;
}

QString TConnectionParams::Value(const QString &name) const
{
    for (const auto &kv : m_items)
        if (kv.first.compare(name, Qt::CaseInsensitive) == 0)
            return kv.second;
    return {};
}

bool TConnectionParams::Contains(const QString &name) const
{
    for (const auto &kv : m_items)
        if (kv.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TConnectionParams::SetValue(const QString &name, const QString &value)
{
    for (auto &kv : m_items)
        if (kv.first.compare(name, Qt::CaseInsensitive) == 0) {
            kv.second = value;
            return;
        }
    m_items.append({name, value});
}

void Driver::StartTransaction()
{
    if (m_txLevel == 0) {
        // Oracle opens a transaction with the first change; PostgreSQL needs BEGIN.
        if (Kind() == TServerKind::PostgreSQL)
            ExecuteDirect(QStringLiteral("BEGIN"));
    } else {
        ExecuteDirect(QStringLiteral("SAVEPOINT VX_SP_%1").arg(m_txLevel));
    }
    // Raised only after the statement went through: if it throws, the level stays as it was. At
    // level 1 the savepoint is VX_SP_1 and the level becomes 2.
    ++m_txLevel;
}

void Driver::Commit()
{
    if (m_txLevel <= 0)
        return;
    if (m_txLevel == 1) {
        // Cleared before the statement, so a COMMIT that throws leaves the counter at 0.
        m_txLevel = 0;
        ExecuteDirect(QStringLiteral("COMMIT"));
        return;
    }
    --m_txLevel;
    // Oracle has no release: an inner commit only forgets the savepoint.
    if (Kind() == TServerKind::PostgreSQL)
        ExecuteDirect(QStringLiteral("RELEASE SAVEPOINT VX_SP_%1").arg(m_txLevel));
}

void Driver::Rollback()
{
    if (m_txLevel <= 0)
        return;
    if (m_txLevel == 1) {
        m_txLevel = 0;
        ExecuteDirect(QStringLiteral("ROLLBACK"));
        return;
    }
    // Lowered first to get the name StartTransaction used: from level 2 it goes back to VX_SP_1
    // and the outer transaction stays open.
    --m_txLevel;
    ExecuteDirect(QStringLiteral("ROLLBACK TO SAVEPOINT VX_SP_%1").arg(m_txLevel));
}

TFieldDef PgFieldDef(const QString &name, unsigned oid, int typmod)
{
    TFieldDef d;
    d.name = name;
    switch (oid) {
    case 16: d.type = TFieldType::Boolean; break;
    case 20:
    case 26: d.type = TFieldType::LargeInt; break;
    case 21: d.type = TFieldType::SmallInt; break;
    case 23: d.type = TFieldType::Integer; break;
    case 700:
    case 701: d.type = TFieldType::Float; break;
    case 1700:
        d.type = TFieldType::Decimal;
        // The modifier holds precision in the high 16 bits and scale in the low 16, plus 4:
        // numeric(10,2) comes as 655366, less 4 is 655362, giving 10 and 2.
        if (typmod >= 4) {
            d.precision = ((typmod - 4) >> 16) & 0xffff;
            d.scale = (typmod - 4) & 0xffff;
        }
        break;
    case 1082: d.type = TFieldType::Date; break;
    case 1083: d.type = TFieldType::Time; break;
    case 1114:
    case 1184: d.type = TFieldType::DateTime; break;
    case 17: d.type = TFieldType::Blob; break;
    case 25: d.type = TFieldType::Memo; break;
    case 1042:
    case 1043:
        // varchar(20) comes as 24. Without a length there is no size to keep, so the column
        // becomes a Memo.
        if (typmod > 4) {
            d.type = TFieldType::String;
            d.size = typmod - 4;
        } else {
            d.type = TFieldType::Memo;
        }
        break;
    case 19:
        d.type = TFieldType::String;
        d.size = 63;
        break;
    default: d.type = TFieldType::String; break;
    }
    return d;
}

TOracleBind OracleBindKind(const TVexlParam &p)
{
    if (p.DataType == TFieldType::Blob)
        return TOracleBind::Blob;
    if (p.DataType == TFieldType::Memo)
        return TOracleBind::Clob;
    // The declared type was tested first, so a null LOB is still bound as one; a null date has no
    // value to go by and travels as Text.
    const QMetaType::Type t = QMetaType::Type(p.Value.typeId());
    if (!p.IsNull() && (t == QMetaType::QDate || t == QMetaType::QDateTime || p.Value.metaType() == QMetaType::fromType<TVexlTimeStamp>()))
        return TOracleBind::Date;
    return TOracleBind::Text;
}

QByteArray OracleLobBytes(const TVexlParam &p)
{
    if (p.IsNull())
        return QByteArray();
    if (p.Value.typeId() != QMetaType::QByteArray)
        return p.Value.toString().toUtf8();
    // A CLOB holds characters, and the client reads what it is given in its own character set
    // (UTF-8): bytes of a file are read as the program reads a text file, so the old packages'
    // cp1250 letters stay the letters they are. A BLOB keeps the bytes as they are.
    if (OracleBindKind(p) == TOracleBind::Clob)
        return DecodeTextBytes(p.Value.toByteArray()).toUtf8();
    return p.Value.toByteArray();
}

TFieldType OracleArgumentType(const QString &dataType)
{
    const QString t = dataType.trimmed().toUpper();
    if (t == QLatin1String("BLOB"))
        return TFieldType::Blob;
    if (t == QLatin1String("CLOB") || t == QLatin1String("NCLOB"))
        return TFieldType::Memo;
    return TFieldType::String;
}
