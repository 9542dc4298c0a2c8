#pragma once
// Small readers of the parse tree and text helpers shared by the translator's files.
#include <QDomElement>
#include <QDomNodeList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tr_xml {

// First child element named name (null element when there is none).
inline QDomElement child(const QDomElement &node, const QString &name)
{
    return node.isNull() ? QDomElement() : node.firstChildElement(name);
}

// A child path such as "a/b": the first a, then its first b.
inline QDomElement path(const QDomElement &node, const QString &names)
{
    QDomElement e = node;
    for (const QString &n : names.split(QLatin1Char('/')))
        e = child(e, n);
    return e;
}

// The first child named name and every element sibling after it, whatever their names.
inline QVector<QDomElement> fromChild(const QDomElement &node, const QString &name)
{
    QVector<QDomElement> out;
    for (QDomElement e = child(node, name); !e.isNull(); e = e.nextSiblingElement())
        out << e;
    return out;
}

// Every child named name, in order.
inline QVector<QDomElement> children(const QDomElement &node, const QString &name)
{
    QVector<QDomElement> out;
    if (node.isNull())
        return out;
    for (QDomElement e = node.firstChildElement(name); !e.isNull(); e = e.nextSiblingElement(name))
        out << e;
    return out;
}

// Every child element, in order.
inline QVector<QDomElement> elements(const QDomElement &node)
{
    QVector<QDomElement> out;
    if (node.isNull())
        return out;
    for (QDomElement e = node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        out << e;
    return out;
}

inline QString attr(const QDomElement &node, const QString &name)
{
    return node.isNull() ? QString() : node.attribute(name);
}

inline bool isTrue(const QDomElement &node, const QString &name)
{
    return attr(node, name).toUpper() == QLatin1String("TRUE");
}

inline QString text(const QDomElement &node)
{
    return node.isNull() ? QString() : node.text();
}

inline QString parentName(const QDomElement &node)
{
    const QDomNode p = node.parentNode();
    return p.isElement() ? p.toElement().tagName() : QString();
}

// Whether a routine name, as written, is one of the aggregates.
inline bool isAggregateName(const QString &name)
{
    static const QSet<QString> aggregates{QStringLiteral("COUNT"), QStringLiteral("SUM"), QStringLiteral("AVG"), QStringLiteral("MIN"),
                                          QStringLiteral("MAX"), QStringLiteral("STDDEV"), QStringLiteral("VARIANCE"), QStringLiteral("MEDIAN"),
                                          QStringLiteral("LISTAGG"), QStringLiteral("STRAGG3200"), QStringLiteral("STRING_AGG")};
    return aggregates.contains(name.trimmed().toUpper());
}

// Whether an expression calls an aggregate (a KEEP counts as one), sub-queries included.
inline bool holdsAggregate(const QDomElement &e)
{
    if (e.isNull())
        return false;
    if (!e.elementsByTagName(QStringLiteral("keep_dense_rank")).isEmpty())
        return true;
    const QDomNodeList calls = e.elementsByTagName(QStringLiteral("functionCall"));
    for (int i = 0; i < calls.size(); ++i)
        if (isAggregateName(text(path(calls.at(i).toElement(), QStringLiteral("functionName/full_name")))))
            return true;
    return false;
}

} // namespace tr_xml

namespace tr_text {

// Removes characters below code 33 from both ends.
inline QString trim(const QString &s)
{
    int b = 0, e = s.size();
    while (b < e && s.at(b).unicode() < 33)
        ++b;
    while (e > b && s.at(e - 1).unicode() < 33)
        --e;
    return s.mid(b, e - b);
}

// Replaces the first occurrence of what (any case) by with.
inline QString replaceFirst(const QString &s, const QString &what, const QString &with)
{
    const int i = s.indexOf(what, 0, Qt::CaseInsensitive);
    return i < 0 ? s : s.left(i) + with + s.mid(i + what.size());
}

// Splits at every separator; empty parts between two separators stay, a trailing empty part does not.
inline QStringList SplitByChar(const QString &s, QChar sep)
{
    QStringList out = s.split(sep);
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// Lines joined by CR LF, without a trailing line break.
inline QString joinLines(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

// An Oracle type text upper-cased without any space.
inline QString squeezedType(const QString &oracleType)
{
    QString s = oracleType.toUpper();
    s.remove(QLatin1Char(' '));
    s.remove(QLatin1Char('\t'));
    return s;
}

// Oracle's other numeric types (given squeezed) and their PostgreSQL type; "" for any other type.
// FLOAT, REAL and DOUBLE PRECISION are decimal numbers in Oracle: a binary float would change
// amounts. The integer subtypes go as the table maps PLS_INTEGER.
inline QString OtherNumericType(const QString &squeezed)
{
    const QString base = squeezed.section(QLatin1Char('('), 0, 0);
    static const QStringList decimal = {QStringLiteral("REAL"), QStringLiteral("FLOAT"), QStringLiteral("DOUBLEPRECISION"),
                                        QStringLiteral("DECIMAL"), QStringLiteral("DEC")};
    static const QStringList integer = {QStringLiteral("INT"), QStringLiteral("SMALLINT"), QStringLiteral("BINARY_INTEGER"),
                                        QStringLiteral("NATURAL"), QStringLiteral("NATURALN"), QStringLiteral("POSITIVE"),
                                        QStringLiteral("POSITIVEN"), QStringLiteral("SIGNTYPE"), QStringLiteral("SIMPLE_INTEGER")};
    if (decimal.contains(base))
        return QStringLiteral("numeric");
    if (integer.contains(base))
        return QStringLiteral("NUMERIC");
    if (base == QLatin1String("BINARY_FLOAT"))
        return QStringLiteral("real");
    if (base == QLatin1String("BINARY_DOUBLE"))
        return QStringLiteral("double precision");
    return QString();
}

// Timestamps and intervals (given squeezed) as PostgreSQL names them; "" for any other type.
inline QString TimeType(const QString &squeezed)
{
    if (squeezed.startsWith(QLatin1String("TIMESTAMP"))) {
        // Both zone kinds stand for an instant: PostgreSQL's timestamptz compares them as Oracle does.
        const bool zone = squeezed.contains(QLatin1String("WITHTIMEZONE")) || squeezed.contains(QLatin1String("WITHLOCALTIMEZONE"));
        QString precision;
        if (squeezed.startsWith(QLatin1String("TIMESTAMP("))) {
            const QString digits = squeezed.mid(10).section(QLatin1Char(')'), 0, 0);
            bool ok = false;
            digits.toInt(&ok);
            if (ok)
                precision = QLatin1Char('(') + digits + QLatin1Char(')');
        }
        const QString rest = squeezed.mid(9 + (precision.isEmpty() ? 0 : precision.size()));
        if (!zone && !rest.isEmpty())
            return QString();
        return (zone ? QStringLiteral("timestamptz") : QStringLiteral("timestamp")) + precision;
    }
    if (squeezed.startsWith(QLatin1String("INTERVALDAY")))
        return QStringLiteral("interval day to second");
    if (squeezed.startsWith(QLatin1String("INTERVALYEAR")))
        return QStringLiteral("interval year to month");
    return QString();
}

// Oracle numeric types; hasScale tells a NUMBER(p,s).
inline bool IsNumericType(const QString &oracleType, bool *hasScale = nullptr)
{
    const QString s = squeezedType(oracleType);
    if (hasScale) {
        const int open = s.indexOf(QLatin1Char('(')), close = s.indexOf(QLatin1Char(')'));
        *hasScale = s.startsWith(QLatin1String("NUMBER")) && open >= 0 && close > open
            && s.mid(open + 1, close - open - 1).contains(QLatin1Char(','));
    }
    return s.startsWith(QLatin1String("INTEGER")) || s.startsWith(QLatin1String("NUMBER"))
        || s.startsWith(QLatin1String("PLS_INTEGER")) || s.startsWith(QLatin1String("NUMERIC")) || !OtherNumericType(s).isEmpty();
}

// The PostgreSQL type of an Oracle type; what the map does not know stays as written.
inline QString MapOracleType(const QString &oracleType)
{
    const QString s = squeezedType(oracleType);
    if (s.startsWith(QLatin1String("VARCHAR")) || s.startsWith(QLatin1String("CLOB")))
        return QStringLiteral("varchar");
    if (s.startsWith(QLatin1String("INTEGER")) || s.startsWith(QLatin1String("PLS_INTEGER")))
        return QStringLiteral("NUMERIC");
    // Oracle's DATE holds the time of day too, to the second.
    if (s.startsWith(QLatin1String("DATE")))
        return QStringLiteral("timestamp(0)");
    if (s.startsWith(QLatin1String("NUMBER")) || s.startsWith(QLatin1String("NUMERIC")))
        return QStringLiteral("numeric");
    if (s.contains(QLatin1String("%ROWTYPE")))
        return QStringLiteral("RECORD");
    if (s.contains(QLatin1String("CURSOR")))
        return QStringLiteral("REFCURSOR");
    if (s.contains(QLatin1String("ROWID")))
        return QStringLiteral("NUMERIC");
    const QString number = OtherNumericType(s);
    if (!number.isEmpty())
        return number;
    const QString time = TimeType(s);
    if (!time.isEmpty())
        return time;
    return oracleType;
}

// The length of a VARCHAR2(n) or VARCHAR(n) (in bytes or characters) as "(n)"; "" for any other type.
inline QString TextLength(const QString &oracleType)
{
    const QString s = squeezedType(oracleType);
    const int open = s.indexOf(QLatin1Char('('));
    if (!(s.startsWith(QLatin1String("VARCHAR2(")) || s.startsWith(QLatin1String("VARCHAR("))) || !s.endsWith(QLatin1Char(')')))
        return QString();
    QString inside = s.mid(open + 1, s.size() - open - 2);
    if (inside.endsWith(QLatin1String("CHAR")))
        inside.chop(4);
    else if (inside.endsWith(QLatin1String("BYTE")))
        inside.chop(4);
    bool ok = false;
    const int n = inside.toInt(&ok);
    if (!ok || n < 1 || n > 32767)
        return QString();
    return QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
}

// The precision and scale of a NUMBER(p) or NUMBER(p,s) as PostgreSQL writes them ("(10,2)"); "" for
// any other type. Oracle rounds every value stored in such a variable to its scale.
inline QString NumberPrecision(const QString &oracleType)
{
    const QString s = squeezedType(oracleType);
    // INTEGER is NUMBER(38), and the integer types of PL/SQL round what they are given as well.
    const QString base = s.section(QLatin1Char('('), 0, 0);
    static const QStringList integer = {QStringLiteral("INTEGER"), QStringLiteral("PLS_INTEGER"), QStringLiteral("INT"),
                                        QStringLiteral("SMALLINT"), QStringLiteral("BINARY_INTEGER"), QStringLiteral("NATURAL"),
                                        QStringLiteral("NATURALN"), QStringLiteral("POSITIVE"), QStringLiteral("POSITIVEN"),
                                        QStringLiteral("SIGNTYPE"), QStringLiteral("SIMPLE_INTEGER")};
    if (integer.contains(base) && base == s)
        return QStringLiteral("(38)");
    if (!s.startsWith(QLatin1String("NUMBER(")) || !s.endsWith(QLatin1Char(')')))
        return QString();
    const QStringList parts = s.mid(7, s.size() - 8).split(QLatin1Char(','));
    if (parts.size() > 2)
        return QString();
    bool okP = true, okS = true;
    const int precision = parts[0] == QLatin1String("*") ? 38 : parts[0].toInt(&okP);
    const int scale = parts.size() == 2 ? parts[1].toInt(&okS) : 0;
    if (!okP || !okS || precision < 1 || precision > 38 || scale < -84 || scale > 127)
        return QString();
    return QLatin1Char('(') + QString::number(precision) + (parts.size() == 2 ? QLatin1Char(',') + QString::number(scale) : QString())
        + QLatin1Char(')');
}

// The type a variable is declared with: as MapOracleType, but a NUMBER(p,s) keeps its precision and
// scale, so that a value stored in it is rounded as in Oracle (10/3 kept in NUMBER(10,2) is 3.33, 5/2
// kept in an INTEGER is 3). The integer types keep the map's spelling.
inline QString DeclaredVariableType(const QString &oracleType)
{
    // A VARCHAR2(n) keeps its length: Oracle refuses a longer text (VALUE_ERROR), as PostgreSQL's
    // varchar(n) does on assignment.
    const QString length = TextLength(oracleType);
    if (!length.isEmpty())
        return QStringLiteral("varchar") + length;
    const QString precision = NumberPrecision(oracleType);
    if (precision.isEmpty())
        return MapOracleType(oracleType);
    const QString mapped = MapOracleType(oracleType);
    return (mapped == QLatin1String("NUMERIC") ? QStringLiteral("NUMERIC") : QStringLiteral("numeric")) + precision;
}

// A value about to be kept as a package variable's text, rounded first when the variable's type has a scale.
// A DATE is kept in the ISO form, which reads back alike whatever the session's date style.
inline QString SettingText(const QString &value, const QString &oracleType)
{
    if (MapOracleType(oracleType) == QLatin1String("timestamp(0)"))
        return QStringLiteral("to_char((") + value + QStringLiteral(")::timestamp(0), 'YYYY-MM-DD HH24:MI:SS')");
    const QString precision = NumberPrecision(oracleType);
    if (precision.isEmpty())
        return QLatin1Char('(') + value + QStringLiteral(")::varchar");
    return QStringLiteral("((") + value + QStringLiteral(")::numeric") + precision + QStringLiteral(")::varchar");
}

// How a package variable's text reads back as its type: "" for a text (and for the types a setting
// cannot stand for), else the cast.
inline QString SettingCast(const QString &oracleType)
{
    if (IsNumericType(oracleType))
        return QStringLiteral("::numeric");
    const QString s = squeezedType(oracleType);
    if (s == QLatin1String("BOOLEAN"))
        return QStringLiteral("::boolean");
    const QString mapped = MapOracleType(oracleType);
    if (mapped == QLatin1String("timestamp(0)") || !TimeType(s).isEmpty())
        return QStringLiteral("::") + mapped;
    return QString();
}

// The line a routine's DML statement leaves behind it: the row count is kept there when the routine
// reads SQL%ROWCOUNT, else the line goes.
inline const QString &RowCountPlace()
{
    static const QString place = QStringLiteral("\x1evxl_rowcount");
    return place;
}
inline const QString &RowCountRead()
{
    static const QString read = QStringLiteral("GET DIAGNOSTICS vxl_rowcount = ROW_COUNT;");
    return read;
}

// A translated routine's result read in an expression: call is the padded call. Its row source has an
// alias of its own: inside the routine the routine's name also qualifies its parameters, VXL_Result
// among them, so a call of itself read as R.VXL_RESULT would be ambiguous.
inline QString CallResult(const QString &call)
{
    return QStringLiteral("(SELECT vxl_call.VXL_RESULT FROM ") + call + QStringLiteral(" vxl_call)");
}

// Whether a translated expression reads the result of the constant getter, which answers text.
inline bool ReadsConstantGetter(const QString &pg)
{
    return pg.toUpper().contains(QLatin1String("VXL_RESULT FROM PKG_CATEGCONST_GETVALCONSTANTA("));
}

// Keeps a flag on for a scope, off again however the scope ends.
struct FlagOn {
    bool &flag;
    explicit FlagOn(bool &f) : flag(f) { flag = true; }
    ~FlagOn() { flag = false; }
    FlagOn(const FlagOn &) = delete;
    FlagOn &operator=(const FlagOn &) = delete;
};

inline bool isIntegerLiteral(const QString &s)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (!c.isDigit())
            return false;
    return true;
}

} // namespace tr_text
