// Declarations, assignments, packages, functions, procedures and views.
#include "OracleToPostGre.h"

#include "TranslatorText.h"

#include <QTextStream>
#include <utility>

using namespace tr_xml;

namespace {
const QString kBody = QStringLiteral("$BODY$");
const QString kDeclare = QStringLiteral("DECLARE");

struct Param {
    QString name, mode, type;
    TStringResult def;
};

// Whether an expression is made of constants only, so that reading it again gives the same value.
bool isConstantExpression(const QDomElement &e)
{
    static const QSet<QString> constant = {QStringLiteral("simple_constant_t"),  QStringLiteral("arithmetic_plus_t"),
                                           QStringLiteral("arithmetic_minus_t"), QStringLiteral("arithmetic_times_t"),
                                           QStringLiteral("arithmetic_divide_t"), QStringLiteral("arithmetic_modulo_t"),
                                           QStringLiteral("unary_minus_t"),      QStringLiteral("unary_plus_t"),
                                           QStringLiteral("parenthesis_t"),      QStringLiteral("concatenate_t")};
    if (e.hasAttribute(QStringLiteral("expr_type")) && !constant.contains(e.attribute(QStringLiteral("expr_type"))))
        return false;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        if (!isConstantExpression(c))
            return false;
    return true;
}
} // namespace

QString TOracleToPostGre::MapOracleType(const QString &oracleType)
{
    return tr_text::MapOracleType(oracleType);
}

bool TOracleToPostGre::IsNumericType(const QString &oracleType, bool &hasScale)
{
    return tr_text::IsNumericType(oracleType, &hasScale);
}

int TOracleToPostGre::GetIndexOf(const QString &Cuvant) const
{
    for (int i = FPGOutput.size() - 1; i >= 0; --i)
        if (FPGOutput[i].compare(Cuvant, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TOracleToPostGre::PerformVarDecl(const QDomElement &aNode, bool inCreatePackageBody)
{
    Q_UNUSED(inCreatePackageBody)
    QDomElement decl = child(aNode, QStringLiteral("variable_declaration_statement"));
    const bool constant = decl.isNull();
    if (constant)
        decl = child(aNode, QStringLiteral("constant_declaration_statement"));
    if (decl.isNull())
        return;
    const QDomElement nameNode = path(decl, constant ? QStringLiteral("constant_name/full_name") : QStringLiteral("variable_name/full_name"));
    const QDomElement typeNode = path(decl, QStringLiteral("datatype/value"));
    if (nameNode.isNull() || typeNode.isNull())
        return;
    const QString name = text(nameNode);
    const QString type = text(typeNode);
    if (tr_text::squeezedType(type) == QLatin1String("EXCEPTION")) {
        // The source's own exception: PostgreSQL has no declared conditions (its RAISE and handlers
        // keep the name, which PostgreSQL refuses).
        FOraOutput << name + QStringLiteral(" EXCEPTION;");
        MarkUntranslated(QStringLiteral("user_exception"), name + QStringLiteral(" EXCEPTION"));
        return;
    }
    TStringResult def;
    const QDomElement defNode = child(decl, QStringLiteral("default_value"));
    if (!defNode.isNull())
        def = TranslateExpression(defNode);
    const QString kind = constant ? QStringLiteral(" CONSTANT ") : QStringLiteral(" ");
    FOraOutput << name + kind + type + (def.Ora.isEmpty() ? QString() : QStringLiteral(" := ") + def.Ora) + QLatin1Char(';');
    if (!FCurrentFunctionName.isEmpty()) {
        // A text starts from the text Oracle writes for its default (5.00 as 5, a DATE as its day).
        if (!def.PG.isEmpty() && KindOfType(type) == TValueKind::Text)
            def.PG = OracleTextOf(defNode, def.PG);
        // A DATE reads a text default in the session's format, whatever the server's date style.
        else if (!def.PG.isEmpty() && KindOfType(type) == TValueKind::Date && KindOf(defNode) == TValueKind::Text)
            def.PG = TextAs(TValueKind::Date, def.PG);
        // A constant needs its declaration too, or every use of it fails.
        FPGOutput << name + kind + tr_text::DeclaredVariableType(type) + (def.PG.isEmpty() ? QString() : QStringLiteral(" := ") + def.PG)
                + QLatin1Char(';');
        m_routineLocals.insert(name.toUpper());
        m_routineTypes.insert(name.toUpper(), type);
    } else if (inGetInfoVarGlobale) {
        AddVarGlobala(name, type, def.Ora);
        // Oracle takes a package's defaults once, at its first use in the session: one that is not a
        // constant (SYSDATE, a sequence, a call, another variable) is taken then and kept.
        if (!defNode.isNull() && !m_varTakenOnce.contains(name.toUpper()))
            m_varTakenOnce.insert(name.toUpper(), !isConstantExpression(defNode));
        // Translated when first asked for, once every variable of the package is known.
        if (!defNode.isNull() && !m_varDefaultXml.contains(name.toUpper())) {
            QString xml;
            QTextStream out(&xml);
            defNode.save(out, -1);
            m_varDefaultXml.insert(name.toUpper(), xml);
        }
    }
}

QString TOracleToPostGre::VarGlobalaDefaultPG(const QString &name)
{
    const QString key = name.toUpper();
    const auto known = m_varDefaultPG.constFind(key);
    if (known != m_varDefaultPG.constEnd())
        return known.value();
    const QString xml = m_varDefaultXml.value(key);
    // During the analysis the other variables are not all known yet; a default naming itself
    // (directly or through another) has no default to fall back on.
    if (xml.isEmpty() || inGetInfoVarGlobale || m_varDefaultBusy.contains(key))
        return QString();
    QDomDocument doc;
    if (!doc.setContent(xml))
        return QString();
    m_varDefaultBusy.insert(key);
    // A default is package-level text: no routine's parameters or locals hide anything in it.
    const QSet<QString> locals = std::exchange(m_routineLocals, {});
    const QHash<QString, QString> types = std::exchange(m_routineTypes, {});
    const MarkState marks = markState();
    TStringResult def;
    const int row = m_varGlobaleIndex.value(key, -1);
    const QString type = row >= 0 ? VarGlobaleRows().value(row).TipData : QString();
    try {
        def = TranslateExpression(doc.documentElement());
        // A text starts from the text Oracle writes for its default (12.50 as 12.5, a DATE as its day).
        if (!def.PG.isEmpty() && KindOfType(type) == TValueKind::Text)
            def.PG = OracleTextOf(doc.documentElement(), def.PG);
        // A DATE reads a text default in the session's format.
        else if (!def.PG.isEmpty() && KindOfType(type) == TValueKind::Date && KindOf(doc.documentElement()) == TValueKind::Text)
            def.PG = TextAs(TValueKind::Date, def.PG);
    } catch (...) {
        m_routineLocals = locals;
        m_routineTypes = types;
        m_varDefaultBusy.remove(key);
        throw;
    }
    // Its constructs were marked where the declaration stands.
    restoreMarks(marks);
    m_routineLocals = locals;
    m_routineTypes = types;
    m_varDefaultBusy.remove(key);
    // A NUMBER(p,s) starts from its default rounded, as any value it holds.
    if (!def.PG.isEmpty() && row >= 0) {
        const QString precision = tr_text::NumberPrecision(type);
        if (!precision.isEmpty())
            def.PG = QStringLiteral("(") + def.PG + QStringLiteral(")::numeric") + precision;
    }
    m_varDefaultPG.insert(key, def.PG);
    return def.PG;
}

void TOracleToPostGre::PerformTableTypeDecl(const QDomElement &aNode)
{
    const QDomElement decl = child(aNode, QStringLiteral("declare_nested_table_type"));
    if (decl.isNull())
        return;
    const QString line = QStringLiteral("TYPE ") + text(child(decl, QStringLiteral("full_name"))) + QStringLiteral(" IS TABLE OF ")
        + text(path(decl, QStringLiteral("element_type/value"))) + QLatin1Char(';');
    addBoth(line, line);
}

void TOracleToPostGre::PerformAsignment(const QDomElement &aNode)
{
    const QDomElement st = child(aNode, QStringLiteral("assignment_statement"));
    const QDomElement leftNode = child(st, QStringLiteral("left"));
    const QDomElement rightNode = child(st, QStringLiteral("right"));
    if (leftNode.isNull() || rightNode.isNull())
        return;
    TStringResult left;
    inAnalizaElementLeft = true;
    try {
        left = TranslateExpression(leftNode);
    } catch (...) {
        inAnalizaElementLeft = false;
        throw;
    }
    inAnalizaElementLeft = false;
    const TStringResult right = TranslateExpression(rightNode);
    FOraOutput << left.Ora + QStringLiteral(" := ") + right.Ora + QLatin1Char(';');
    if (inGetInfoVarGlobale)
        return;
    QString type, package;
    if (FindPackageVariable(left.Ora, type, package)) {
        const QString var = tr_text::replaceFirst(left.PG, package + QLatin1Char('.'), QString());
        const TValueKind kind = KindOfType(type);
        QString value = tr_text::SettingText(kind == TValueKind::Text                                         ? OracleTextOf(rightNode, right.PG)
                                             : kind == TValueKind::Date && KindOf(rightNode) == TValueKind::Text ? TextAs(kind, right.PG)
                                                                                                                 : right.PG,
                                             type);
        // A VARCHAR2(n) refuses a longer text (VALUE_ERROR), as its setter does: the value passes
        // through a local of that length (a cast would cut it instead).
        const QString length = tr_text::TextLength(type);
        if (!length.isEmpty() && !FCurrentFunctionName.isEmpty()) {
            const QString local = QStringLiteral("vxl_text_") + length.mid(1, length.size() - 2);
            const QString declaration = local + QStringLiteral(" varchar") + length + QLatin1Char(';');
            if (!m_textLengthLocals.contains(declaration))
                m_textLengthLocals << declaration;
            FPGOutput << local + QStringLiteral(" := ") + value + QLatin1Char(';');
            value = local;
        }
        FPGOutput << QStringLiteral("perform set_config('") + package + QLatin1Char('.') + var + QStringLiteral("',") + value
                + QStringLiteral(",false);");
        return;
    }
    // A text variable takes the text Oracle writes for a number or a DATE.
    // A DATE variable reads a text in the session's format, whatever the server's date style.
    const TValueKind leftKind = KindOfType(m_routineTypes.value(left.Ora.trimmed().toUpper()));
    const QString value = leftKind == TValueKind::Text                                      ? OracleTextOf(rightNode, right.PG)
                          : leftKind == TValueKind::Date && KindOf(rightNode) == TValueKind::Text ? TextAs(TValueKind::Date, right.PG)
                                                                                                : right.PG;
    FPGOutput << left.PG + QStringLiteral(" := ") + value + QLatin1Char(';');
    if (right.PG.startsWith(QLatin1String("(SELECT ")) && tr_text::ReadsConstantGetter(right.PG))
        RetypeDeclaredVariable(left.PG);
}

void TOracleToPostGre::RetypeDeclaredVariable(const QString &name)
{
    const int declare = GetIndexOf(kDeclare);
    if (declare < 0)
        return;
    // An integer variable is declared with its precision (it rounds as in Oracle).
    const QString numeric = name + QStringLiteral(" NUMERIC;");
    const QString integer = name + QStringLiteral(" NUMERIC(38);");
    for (int i = declare + 1; i < FPGOutput.size(); ++i) {
        if (FPGOutput[i].compare(QLatin1String("BEGIN"), Qt::CaseInsensitive) == 0)
            break;
        if (FPGOutput[i].compare(numeric, Qt::CaseInsensitive) == 0 || FPGOutput[i].compare(integer, Qt::CaseInsensitive) == 0)
            FPGOutput[i] = name + QStringLiteral(" character varying;");
    }
}

void TOracleToPostGre::PerformCreatePackage(const QDomElement &aNode)
{
    FOraOutput << QStringLiteral("CREATE OR REPLACE PACKAGE ");
    QDomElement st = child(aNode, QStringLiteral("create_package_body_statement"));
    FisPackageBody = !st.isNull();
    if (FisPackageBody) {
        FOraOutput << QStringLiteral(" BODY ");
    } else {
        st = child(aNode, QStringLiteral("create_package_statement"));
        if (st.isNull())
            return;
    }
    const QString name = text(path(st, QStringLiteral("package_name/full_name")));
    FOraOutput << name;
    if (FisPackageBody)
        FOraOutput << QStringLiteral(" IS ");
    // A body's initialization part (its BEGIN ... END) would not run: said, not dropped.
    for (const QDomElement &e : elements(st)) {
        const QString tag = e.tagName();
        if (tag == QLatin1String("package_name") || tag == QLatin1String("declare_section"))
            continue;
        const bool initialization = FisPackageBody && (tag == QLatin1String("body_statement_list") || tag == QLatin1String("exception_clause"));
        MarkUntranslated(initialization ? QStringLiteral("package_initialization") : QStringLiteral("statement_clause"),
                         name + QLatin1Char(' ') + tag);
    }
    ParcurgeStatements(child(st, QStringLiteral("declare_section")));
    FOraOutput << QStringLiteral("END ") + name + QStringLiteral(" ;");
}

void TOracleToPostGre::PerformCreateFunction(const QDomElement &aNode)
{
    QDomElement st = child(aNode, QStringLiteral("create_function_statement"));
    if (st.isNull())
        st = aNode;
    QDomElement routine = child(st, QStringLiteral("function_specification_statement"));
    if (routine.isNull())
        routine = child(st, QStringLiteral("function_declare_statement"));
    PerformRoutine(routine, true, false);
}

void TOracleToPostGre::PerformCreateProcedure(const QDomElement &aNode)
{
    bool standalone = false;
    QDomElement routine = child(aNode, QStringLiteral("procedure_specification_statement"));
    if (routine.isNull())
        routine = child(aNode, QStringLiteral("procedure_declare_statement"));
    if (routine.isNull()) {
        routine = path(aNode, QStringLiteral("create_procedure_statement/procedure_specification_statement"));
        standalone = !routine.isNull();
    }
    PerformRoutine(routine, false, standalone);
}

void TOracleToPostGre::PerformRoutine(const QDomElement &routine, bool isFunction, bool standalone)
{
    FCursoareLoop.clear();
    FIntoVarGlobale.clear();
    m_routineLocals.clear();
    m_routineTypes.clear();
    m_pendingWriteBack.clear();
    // The support functions the routine calls go ahead of it.
    const int routineStart = int(FPGOutput.size());
    FLastAlias = 0;
    m_readsRowCount = false;
    m_textLengthLocals.clear();
    m_usesLockWait = false;
    int bodyPos = -1, declarePos = -1;
    if (!routine.isNull()) {
        const bool hasBody = routine.tagName().endsWith(QLatin1String("specification_statement"));
        QString name = text(path(routine, isFunction ? QStringLiteral("function_name/full_name") : QStringLiteral("procedure_name/full_name")));
        name.remove(QLatin1Char('"'));
        FCurrentFunctionName = name;

        const QDomElement list = child(routine, QStringLiteral("parameter_declaration_list"));
        QVector<Param> params;
        for (const QDomElement &p : fromChild(list, QStringLiteral("parameter_declaration"))) {
            Param x{text(path(p, QStringLiteral("name/full_name"))), text(child(p, QStringLiteral("mode"))),
                    text(path(p, QStringLiteral("datatype/value"))), {}};
            const QDomElement def = child(p, QStringLiteral("default_value"));
            if (!def.isNull()) {
                tr_text::FlagOn caller(m_inParameterDefault);
                x.def = TranslateExpression(def);
            }
            m_routineLocals.insert(x.name.toUpper());
            m_routineTypes.insert(x.name.toUpper(), x.type);
            params << x;
        }
        // PostgreSQL refuses a parameter without a default after one with a default: only the
        // trailing run keeps them (translated calls leave those out where Oracle's call does).
        int firstDefault = params.size();
        while (firstDefault > 0 && !params[firstDefault - 1].def.PG.isEmpty())
            --firstDefault;
        int outCount = 0;
        for (const Param &p : params)
            outCount += p.mode.toUpper().contains(QLatin1String("OUT"));

        QString oraList, pgList;
        int pgCount = 0;
        const QString returnType = text(path(routine, QStringLiteral("return_datatype/value")));
        m_returnType = returnType;
        if (isFunction) {
            pgList = QStringLiteral("(VXL_Result INOUT ") + MapOracleType(MapOracleType(returnType));
            if (!list.isNull())
                oraList = QStringLiteral("(");
        } else if (!list.isNull()) {
            oraList = pgList = QStringLiteral("(");
        }
        for (int i = 0; i < params.size(); ++i) {
            const Param &p = params[i];
            const QString oraDefault = p.def.Ora.isEmpty() ? QString() : QStringLiteral(" default ") + p.def.Ora;
            const QString pgDefault = i < firstDefault ? QString() : QStringLiteral(" default ") + p.def.PG;
            oraList += (i ? QStringLiteral(",") : QString()) + p.name + QLatin1Char(' ') + p.mode + QLatin1Char(' ') + p.type + oraDefault;
            if (isFunction)
                pgList += QLatin1Char(',') + p.name + QStringLiteral(" INOUT ") + MapOracleType(p.type) + pgDefault;
            else
                pgList += (i ? QStringLiteral(",") : QString()) + p.name + QLatin1Char(' ')
                    + (outCount > 0 ? QStringLiteral("INOUT") : p.mode) + QLatin1Char(' ') + MapOracleType(p.type) + pgDefault;
        }
        if (!oraList.isEmpty())
            oraList += QLatin1Char(')');
        if (isFunction) {
            if (!params.isEmpty()) {
                pgList += QLatin1Char(')');
                pgCount = params.size() + 1;
            } else {
                pgList += QStringLiteral(", FakeParam INOUT numeric)");
                pgCount = 2;
            }
        } else if (list.isNull()) {
            pgList = QStringLiteral("()");
        } else if (params.size() == 1 && outCount == 1) {
            pgList += QStringLiteral(", FakeParam INOUT numeric)");
            pgCount = 2;
        } else {
            pgList += QLatin1Char(')');
            pgCount = params.size();
        }

        FOraOutput << QString() << QString();
        FPGOutput << QString() << QString();
        const QString ending = hasBody || standalone ? QStringLiteral(" IS") : QStringLiteral(";");
        if (isFunction)
            FOraOutput << QStringLiteral("FUNCTION ") + name + QLatin1Char(' ') + oraList + QStringLiteral(" RETURN ") + returnType
                    + (hasBody ? QStringLiteral(" IS") : QStringLiteral(";"));
        else
            FOraOutput << (standalone ? QStringLiteral("CREATE OR REPLACE ") : QString()) + QStringLiteral("PROCEDURE ") + name
                    + QLatin1Char(' ') + oraList + ending;
        const QString pgName = FPackageName.isEmpty() ? name : FPackageName + QLatin1Char('_') + name;
        if (isFunction)
            FPGOutput << QStringLiteral("CREATE OR REPLACE FUNCTION ") + pgName + QLatin1Char('\r') + pgList + QStringLiteral(" AS");
        else
            FPGOutput << QStringLiteral("CREATE OR REPLACE FUNCTION ") + pgName
                    << pgList + (outCount > 0 ? QStringLiteral(" AS") : QStringLiteral(" RETURNS void AS"));
        if (!FPackageName.isEmpty())
            ListaFunctii << pgName;
        if (inGetInfoFunctiiVXL) {
            TFunctieVXL row;
            row.NumeSkema = SkemaOraMartor;
            row.NumePacket = FPackageName;
            row.NumeFunctie = name;
            row.NumeOriginal = name;
            row.OraParams = params.size();
            row.PGParams = pgCount;
            row.TipObiect = isFunction ? QStringLiteral("FUNCTION") : QStringLiteral("PROCEDURE");
            row.ExistaInOracle = 1;
            QStringList listed;
            for (const Param &p : params)
                listed << p.name + QLatin1Char(':') + p.mode.simplified().toUpper() + (p.def.PG.isEmpty() ? QString() : QStringLiteral(":D"));
            row.Parametri = listed.join(QLatin1Char(','));
            row.ParametriKnown = true;
            RegisterRoutine(row);
        }
        FPGOutput << kBody;
        bodyPos = FPGOutput.size() - 1;
        const QDomElement declarations = child(routine, QStringLiteral("declaration_section"));
        // The package's first use takes its defaults, before anything reads or sets a variable: a
        // local's default may read one already, ahead of the body.
        const bool packageInit = m_packageInit && !FPackageName.isEmpty();
        if (!declarations.isNull()) {
            FPGOutput << kDeclare;
            declarePos = FPGOutput.size() - 1;
            if (packageInit)
                FPGOutput << QStringLiteral("vxl_init varchar := ") + FPackageName + QStringLiteral("_VXL_INIT()::varchar;");
            ParcurgeStatements(declarations);
        }
        const QDomElement body = child(routine, QStringLiteral("body_statement_list"));
        if (!body.isNull()) {
            FOraOutput << QStringLiteral("BEGIN");
            FPGOutput << QStringLiteral("begin");
            if (packageInit && declarations.isNull())
                FPGOutput << QStringLiteral("PERFORM ") + FPackageName + QStringLiteral("_VXL_INIT();");
            // An OUT parameter starts empty in Oracle; here it comes in with the caller's value.
            for (const Param &p : std::as_const(params)) {
                const QString mode = p.mode.toUpper();
                if (mode.contains(QLatin1String("OUT")) && !mode.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QLatin1String("IN")))
                    FPGOutput << p.name + QStringLiteral(" := NULL;");
            }
            // A function that reaches its end without RETURN fails in Oracle (ORA-06503), from its
            // handlers too and past them; here it would answer NULL. Its handlers then go in a block
            // of their own, so that the failure comes after them as in Oracle.
            const QDomElement handlers = child(routine, QStringLiteral("exception_clause"));
            MarkHandlerAfterChanges(body, handlers);
            const bool ownBlock = isFunction && !children(handlers, QStringLiteral("exception_handler")).isEmpty();
            if (ownBlock)
                FPGOutput << QStringLiteral("begin");
            ParcurgeStatements(body);
            // The routine's own handlers, as a block's.
            WriteExceptionHandlers(handlers);
            if (ownBlock)
                FPGOutput << QStringLiteral("end;");
            if (isFunction)
                FPGOutput << QStringLiteral("RAISE EXCEPTION 'ORA-06503: PL/SQL: Function returned without value';");
            FOraOutput << QStringLiteral("END;") << QString() << QString();
        }
    }
    FCurrentFunctionName.clear();
    m_routineLocals.clear();
    m_routineTypes.clear();
    m_returnType.clear();
    QStringList declarations;
    for (int i = std::max(bodyPos, 0); i < FPGOutput.size();) {
        if (FPGOutput[i] != tr_text::RowCountPlace()) {
            ++i;
        } else if (m_readsRowCount) {
            FPGOutput[i++] = tr_text::RowCountRead();
        } else {
            FPGOutput.removeAt(i);
        }
    }
    if (m_readsRowCount)
        declarations << QStringLiteral("vxl_rowcount numeric;");
    if (m_usesLockWait)
        declarations << QStringLiteral("vxl_lock_timeout text;");
    m_readsRowCount = false;
    declarations << m_textLengthLocals;
    m_textLengthLocals.clear();
    m_usesLockWait = false;
    // Package variables read INTO go through locals, declared ahead of the loop records.
    for (const QString &entry : std::as_const(FIntoVarGlobale))
        declarations << entry.section(QLatin1Char('|'), 0, 0) + QLatin1Char(' ') + tr_text::DeclaredVariableType(entry.section(QLatin1Char('|'), 1))
                + QLatin1Char(';');
    for (const QString &record : std::as_const(FCursoareLoop))
        declarations << record + QStringLiteral(" RECORD;");
    if (!declarations.isEmpty() && bodyPos >= 0)
        InsertAfterDeclare(bodyPos, declarePos, declarations);
    FCursoareLoop.clear();
    FIntoVarGlobale.clear();
    FPGOutput << QStringLiteral("end;") << kBody << QStringLiteral("LANGUAGE plpgsql VOLATILE") << QStringLiteral("COST 100;") << QString()
              << QString();
    WriteSupportFunctions(routineStart);
}

void TOracleToPostGre::InsertAfterDeclare(int bodyPos, int &declarePos, const QStringList &lines)
{
    // One splice for all lines: inserting them one at a time would move the tail once per line.
    QStringList add;
    int at = declarePos + 1;
    if (declarePos < 0) {
        add << kDeclare;
        at = bodyPos + 1;
        declarePos = at;
    }
    add << lines;
    QStringList tail = FPGOutput.mid(at);
    FPGOutput.erase(FPGOutput.begin() + at, FPGOutput.end());
    FPGOutput << add << tail;
}

void TOracleToPostGre::WriteBackIntoVarGlobale()
{
    for (const IntoWriteBack &w : std::as_const(m_pendingWriteBack)) {
        // The package's own setter may be a function: called as a translated routine then.
        TStringResult setter{w.package + QStringLiteral(".SET") + w.variable, QString()};
        int pgParams = 0;
        QString objType;
        if (HasOwnFunctie(SkemaOraMartor, w.package, QStringLiteral("SET") + w.variable) && ResolveRoutineName(setter, pgParams, objType)
            && objType == QLatin1String("FUNCTION"))
            FPGOutput << QStringLiteral("perform ") + PadCallArguments(setter.PG + QLatin1Char('(') + w.local + QLatin1Char(')'), 1, pgParams, objType)
                    + QLatin1Char(';');
        else
            FPGOutput << QStringLiteral("perform ") + w.package + QStringLiteral("_Set") + w.variable + QLatin1Char('(') + w.local + QStringLiteral(");");
    }
    m_pendingWriteBack.clear();
}

void TOracleToPostGre::PerformCreateView(const QDomElement &aNode)
{
    const QDomElement st = child(aNode, QStringLiteral("create_view_statement"));
    if (st.isNull())
        return;
    const QString head = QStringLiteral("CREATE OR REPLACE VIEW ") + text(path(st, QStringLiteral("view_name/full_name"))) + QStringLiteral(" AS ");
    const int viewStart = int(FPGOutput.size());
    addBoth(head, head);
    const QDomElement select = child(st, QStringLiteral("select_statement"));
    if (!select.isNull()) {
        // The view's text is created as a routine's is: support functions may go ahead of it.
        TStringResult q;
        {
            tr_text::FlagOn view(m_inView);
            q = AnalizaSelect(select);
        }
        addBoth(q.Ora + QLatin1Char(';'), q.PG + QLatin1Char(';'));
    }
    WriteSupportFunctions(viewStart);
}
