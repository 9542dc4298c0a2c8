#pragma once
// The Oracle-to-PostgreSQL translator. The outside parser agent turns Oracle text into an XML parse
// tree; the walk writes a normalised Oracle text and the PostgreSQL text side by side.
#include "OraSqlToPg.h"

#include <QDomDocument>
#include <QDomElement>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>

class TVexlMemTable;
class QObject;

// The two renderings of one node.
struct TStringResult {
    QString Ora;
    QString PG;

    TStringResult &operator+=(const TStringResult &other)
    {
        Ora += other.Ora;
        PG += other.PG;
        return *this;
    }
};

// The parse tree as the agent sent it; the text is parsed when the walk starts.
struct TXmlDocument {
    QString Text;
    QDomDocument Document;
};

// One row of the package-variable table.
struct TVarGlobala {
    QString Nume, NumeOriginal, TipData, ValIni;
};

// What an expression holds, as far as the tree and the routine's declarations tell. Oracle's "+" and
// "-" mean other things for a DATE, and a value turned into text is written after its kind.
enum class TValueKind { Unknown, Number, Date, Timestamp, Text, Null, Other };

// One row of the function table.
struct TFunctieVXL {
    QString NumeSkema, NumePacket, NumeFunctie, NumeOriginal;
    int OraParams = 0;
    int PGParams = 0;
    QString TipObiect; // "FUNCTION" or "PROCEDURE"
    int ExistaInOracle = 1;
    QString NumeVarGlobala, TipData;
    // The Oracle parameters in order, "NAME:MODE" with ":D" after one that has a default, joined by
    // ","; empty when unknown (a function file without the field): OUT arguments cannot be written back then.
    QString Parametri;
    bool ParametriKnown = false;
    // Oracle has more than one routine of this name: a call may mean another one than this row.
    bool Overloaded = false;
};

// Something the walk does not translate: its marker kind and the Oracle text it stands for.
struct TUntranslatedConstruct {
    QString kind;
    QString text;
};

class TOracleToPostGre : public IOraToPgTranslator {
public:
    TOracleToPostGre();
    ~TOracleToPostGre() override;
    TOracleToPostGre(const TOracleToPostGre &) = delete;
    TOracleToPostGre &operator=(const TOracleToPostGre &) = delete;

    // Exchange with the parser agent; true when the parse tree is in FXmlDoc.
    bool OracleToXmlByClipBoard(const QStringList &OraSql, bool isPGSyntax) override;
    // The agent's reply file as read: false for an error reply, else the tree's text.
    static bool ParseParserReply(const QByteArray &bytes, QString &treeText);
    // Parses FXmlDoc and walks its statements into FOraOutput and FPGOutput.
    bool XmlToPostgres() override;

    QStringList ListaFunctii;
    QStringList FOraOutput; // FPGOutput comes with the interface
    TVexlMemTable *FFunctii = nullptr;
    // Progress of the catalogue run, not owned: a QProgressBar (set through its properties minimum,
    // maximum and value, so that the engine needs no widget headers).
    QObject *aGauge = nullptr;
    TXmlDocument FXmlDoc;
    QString SkemaOra;
    QString DataBaseOra;
    // Every construct written untranslated since the lists were last cleared, in output order; each
    // also has its "--<kind>" line in FPGOutput ahead of the statement that holds it.
    QVector<TUntranslatedConstruct> Untranslated;
    // How long each wait of the exchange lasts (agent's answer, reply file, reply readable).
    int ExchangeWaitMs = 10000;

    // Function and package-variable tables
    void CreazaTabelaFunctii();
    void CreazaTabelaVarGlobale();
    void FreeTabeleAnaliza();
    TVexlMemTable *FunctiiSet() const { return FFunctiiSet; }
    TVexlMemTable *VarGlobale() const { return FVarGlobale; }
    // Loop records of the routine being translated (a caller running a MERGE loop declares them).
    const QStringList &CursoareLoop() const { return FCursoareLoop; }
    // Registers a routine (or a generated accessor) in FFunctii and its look-ups.
    void AddFunctie(const TFunctieVXL &row);
    // Adds a variable of the current package to FVarGlobale.
    void AddVarGlobala(const QString &name, const QString &oracleType, const QString &defaultValue);
    void EmptyVarGlobale();
    bool ResolveRoutineName(TStringResult &name, int &pgParams, QString &objType);
    bool FindPackageVariable(const QString &name, QString &oracleType, QString &packageName);

    // Statement walk
    void ParcurgeStatements(const QDomElement &aNode);
    void PerformStmt(const QDomElement &aNode, bool inCreatePackageBody);
    void PerformBasicStmt(const QDomElement &aNode);
    void PerformSelectStmt(const QDomElement &aNode);
    void PerformInsertStmt(const QDomElement &aNode);
    void PerformUpdateStmt(const QDomElement &aNode);
    void PerformDeleteStmt(const QDomElement &aNode);
    void PerformMergeStmt(const QDomElement &aNode);

    // Queries and DML
    TStringResult AnalizaSelect(const QDomElement &aNode);
    TStringResult AnalizaMerge(const QDomElement &aNode);
    TStringResult GetQueryExpression(const QDomElement &QueryExpr);
    TStringResult GetWithExpression(const QDomElement &aNode);
    TStringResult GetInsertExpression(const QDomElement &aNode);
    TStringResult GetUpdateExpression(const QDomElement &aNode);
    TStringResult GetDeleteExpression(const QDomElement &aNode);
    TStringResult TranslateTableName(const QDomElement &aNode, QString &alias);
    TStringResult TranslateAlias(const QDomElement &aNode);

    // Expressions
    TStringResult TranslateExpression(const QDomElement &aNode, bool isUpdateSet = false);
    TStringResult TranslateCondition(const QDomElement &aNode) { return TranslateExpression(aNode, false); }
    TStringResult GetInfoDinExpresieBinara(const QDomElement &aNode, const QString &defaultOp, bool isUpdateSet);
    TStringResult GetComparareSimpla(const QDomElement &aNode);
    TStringResult GetInfoConstantaSimpla(const QDomElement &aNode);
    TStringResult GetInfoDinCase(const QDomElement &aNode);
    TStringResult GetExpresieIntreparanteze(const QDomElement &aNode, bool isUpdateSet);
    TStringResult GetInfoColoanaSimpla(const QDomElement &aNode, QString &ObjType, bool isUpdateSet);
    static QString MapOracleName(const QString &name);
    // "+" and "-": numbers as written, a DATE with days, two DATEs as a number of days.
    TStringResult GetInfoDinArithmeticOp(const QDomElement &aNode, bool isUpdateSet);
    TValueKind KindOf(const QDomElement &expr);
    // The kind a translated routine's call gives: its return type, when the tree declares it.
    TValueKind KindOfRoutine(const QString &oracleName);
    static TValueKind KindOfType(const QString &oracleType);
    // The text Oracle writes for the value of expr (PostgreSQL text pg) where it becomes a text
    // without a format: a number with its significant digits, a DATE as DD.MM.YYYY.
    QString OracleTextOf(const QDomElement &expr, const QString &pg);

    // Calls
    TStringResult GetInfoDinFunctie(const QDomElement &aNode);
    TStringResult TranslateFunctionCall(const QDomElement &callExpr, bool statement);
    static QString PadCallArguments(const QString &call, int argumentCount, int pgParams, const QString &objType);
    QString InlineSettingGetter(const QString &routineName);
    // The PostgreSQL read of package variable P.V of the given Oracle type, as that type.
    QString SettingRead(const QString &package, const QString &variable, const QString &oracleType);

    // Declarations, routines and packages
    void PerformVarDecl(const QDomElement &aNode, bool inCreatePackageBody);
    void PerformTableTypeDecl(const QDomElement &aNode);
    void PerformAsignment(const QDomElement &aNode);
    void PerformCreatePackage(const QDomElement &aNode);
    void PerformCreateFunction(const QDomElement &aNode);
    void PerformCreateProcedure(const QDomElement &aNode);
    void PerformCreateView(const QDomElement &aNode);
    int GetIndexOf(const QString &Cuvant) const;
    static QString MapOracleType(const QString &oracleType);
    static bool IsNumericType(const QString &oracleType, bool &hasScale);
    void RetypeDeclaredVariable(const QString &name);
    bool HasFunctie(const QString &schema, const QString &package, const QString &name) const;
    // The PostgreSQL default of a package variable of the current package ("" when it has none).
    // Translated once the package's variables are all known, so that a default may name another one.
    QString VarGlobalaDefaultPG(const QString &name);
    // Whether a variable of the current package takes its default once, when the package is first used
    // in the session (a default that is not made of constants: SYSDATE, a sequence, a call, another variable).
    bool VarGlobalaTakenOnce(const QString &name) const { return m_varTakenOnce.value(name.toUpper()); }

    bool HasOwnFunctie(const QString &schema, const QString &package, const QString &name) const;
    QVector<TVarGlobala> VarGlobaleRows() const;

    // Packages: the caller's source lists are taken (and cleared) as they are used.
    bool OraPackageToPGFunctions(const QString &PackageName, const QString &SkemaMartorOracle,
                                 std::unique_ptr<QStringList> &PackageBlock, std::unique_ptr<QStringList> &PackageBody);
    void EmitVariableSetter(const QString &function, const QString &variable, const QString &type);
    void EmitVariableGetter(const QString &function, const QString &variable, const QString &type, const QString &initial);
    // The package's first use in a session takes the defaults that are not constants, in declaration
    // order: P_VXL_INIT, called first by every routine and accessor of the package. Nothing when the
    // package has no such default.
    void EmitPackageInit();
    const QStringList &PGOutputAnaliza() const { return FPGOutput_Analiza; }

    // Registers every routine of the Oracle reference schema (reached with DataBaseOra) in FFunctii.
    bool GetInfoFunctiiVXL(const QString &SkemaMartor, const QString &ParolaMartor);

    // Control flow and cursors
    void PerformIfStmt(const QDomElement &aNode);
    void PerformCaseStmt(const QDomElement &aNode);
    void PerformLoopStmt(const QDomElement &aNode);
    void PerformExitStmt(const QDomElement &aNode);
    void PerformRaise(const QDomElement &aNode);
    void PerformReturnStmt(const QDomElement &aNode);
    void PerformExecuteImmediateStmt(const QDomElement &aNode);
    void PerformBlockWithLabelStmt(const QDomElement &aNode);
    void PerformForAllStmt(const QDomElement &aNode);
    void PerformCursorDeclaration(const QDomElement &aNode);
    void PerformOpenCursorDeclaration(const QDomElement &aNode);
    void PerformOpenForStmt(const QDomElement &aNode);
    void PerformFetchStmt(const QDomElement &aNode);
    void PerformCloseStmt(const QDomElement &aNode);
    TStringResult GetInfoDinBoundClause(const QDomElement &aNode);

private:
    using StmtHandler = void (TOracleToPostGre::*)(const QDomElement &);
    struct Clauses;

    void PerformNotTranslated(const QDomElement &aNode);
    // Lists a construct left untranslated and queues its marker line for the statement being written.
    void MarkUntranslated(const QString &kind, const QString &oracleText);
    // Marks every child of node that the walk does not read: dropped, it would change what runs.
    void MarkUnreadParts(const QDomElement &node, const QStringList &read, const QString &kind);
    // The marker state, to forget what a translation that is thrown away marked.
    struct MarkState {
        int listed = 0, pending = 0;
    };
    MarkState markState() const { return {int(Untranslated.size()), int(m_pendingMarkers.size())}; }
    void restoreMarks(const MarkState &m);
    // A DML statement's RETURNING ... INTO: marked, and left in a form PostgreSQL refuses.
    TStringResult ReturningClause(const QDomElement &statement);
    // Exception names as PostgreSQL knows them: Oracle's predefined exceptions by their condition names.
    static QString MapExceptionName(const QString &name, bool forRaise);
    void WriteExceptionHandlers(const QDomElement &exceptionClause);
    // The parameters of every routine in the tree being walked, by upper-cased PostgreSQL name.
    void CollectRoutineParameters(const QDomElement &root);
    struct RoutineParam {
        QString name, mode;
        bool hasDefault = false;
        QString type; // the Oracle type, where the tree tells it
    };
    QVector<RoutineParam> RoutineParameters(const QString &pgName);
    // True when neither the tree nor the function table tells the routine's parameter modes.
    bool ParameterModesUnknown(const QString &pgName);
    // True when the tree or the function table holds more than one routine of this name.
    bool RoutineOverloaded(const QString &pgName);
    // Registers a routine of the catalogue run, or notes that the name it has is overloaded.
    void RegisterRoutine(const TFunctieVXL &row);
    // Whether a block's statements change data or package variables before a later statement of it
    // (or a later turn of a loop) may fail: a handler of the block would undo the change here.
    bool ChangesBeforeAFailure(const QDomElement &body);
    // Marks a block or routine whose handlers would undo what its statements changed before the error.
    void MarkHandlerAfterChanges(const QDomElement &body, const QDomElement &exceptionClause);
    // How many arguments a call of the routine must be padded to: the trailing parameters the
    // generated function declares with a default are left out, so PostgreSQL applies the default
    // as Oracle does; pgParams when the routine's parameters are not known.
    int ArgumentsToPad(const QString &pgName, int pgParams, const QString &objType);
    // A procedure with OUT parameters called as a statement: the call's OUT values go back to the
    // caller's variables. Empty when the routine has no OUT parameter known.
    QString CallWritingBackOutValues(const QString &pgName, const QString &paddedCall, const QVector<QDomElement> &args);
    void addBoth(const QString &ora, const QString &pg);
    TStringResult TranslateQuerySpecification(const QDomElement &spec, bool parenthesised);
    TStringResult TranslateSetOperation(const QDomElement &binary, bool parenthesised);
    TStringResult TranslateTableReference(const QDomElement &ref);
    TStringResult TranslateJoinedTable(const QDomElement &joined);
    TStringResult TranslateOrderBy(const QDomElement &orderByClause);
    TStringResult TranslateWhere(const QDomElement &condition, QString &limit, bool limitAllowed);
    TStringResult TranslateValueWithAlias(const QDomElement &value);
    // The translated expressions joined by sep on both sides.
    TStringResult TranslateJoined(const QVector<QDomElement> &items, const QString &sep);
    // Adds the statement built from the child of a DML statement node, each side followed by ";".
    void PerformDml(const QDomElement &aNode, const QString &childName, TStringResult (TOracleToPostGre::*build)(const QDomElement &));
    void RegisterAccessor(const QString &function, const QString &variable, const QString &type, int params);
    // Function and procedure share the frame: header, declarations, body, records, closing lines.
    void PerformRoutine(const QDomElement &routine, bool isFunction, bool standalone);
    // "perform P_SetV(glb_V);" for the package variables the last SELECT read INTO.
    void WriteBackIntoVarGlobale();
    // Inserts lines right after the routine's DECLARE (adding DECLARE after $BODY$ when missing).
    void InsertAfterDeclare(int bodyPos, int &declarePos, const QStringList &lines);
    QString ArgumentText(const QString &name, int index, const QDomElement &arg, const QString &text) const;
    // An argument given to a parameter of a translated routine, converted as Oracle converts it to
    // the parameter's type (the tree's Oracle type; empty when unknown).
    QString ArgumentOfType(const QString &parameterType, const QDomElement &arg, const QString &pg);
    // A text's PostgreSQL text pg read as a number or a DATE, as Oracle converts it.
    static QString TextAs(TValueKind kind, const QString &pg);
    // The result of a translated function's call: a sub-select of its VXL_RESULT, or in a parameter's
    // default, where PostgreSQL takes no sub-select, the call's field.
    QString CallResultOf(const QString &call) const;
    // A value joined into a text: a number as Oracle writes it, anything else as its own text; NULL as ''.
    QString ConcatenatedText(const QDomElement &operand, const QString &pg);
    // TRUNC, ROUND, ADD_MONTHS and LAST_DAY of a DATE; false when the call is not one of dates.
    bool DateFunctionCall(const QString &name, const QVector<QDomElement> &args, const QStringList &pgArgs, const QString &oraText, QString &pg);
    // A support function the text calls (date arithmetic whose operand types only the server sees).
    // False where no definition can go with the text (a statement outside a routine or view).
    bool UseSupportFunction(const QString &name);
    // Writes the definitions of the support functions used since the last call at entry at, each once per output.
    void WriteSupportFunctions(int at);

    bool inAnalizaElementLeft = false;
    bool inGetInfoFunctiiVXL = false;
    bool inGetInfoVarGlobale = false;
    bool FisPackageBody = false;
    int FLastAlias = 0;
    QStringList FIntoVarGlobale;
    QStringList FCursoareLoop;
    QStringList FPGOutput_Analiza;
    QString FPackageName;
    QString FCurrentFunctionName;
    TVexlMemTable *FFunctiiSet = nullptr;
    TVexlMemTable *FVarGlobale = nullptr;

    // Hash look-ups beside the tables: the walk asks for every name, so a scan per name would make
    // a large tree quadratic.
    QHash<QString, int> m_functiiIndex;        // schema, package, routine -> row
    QMultiHash<QString, int> m_functiiVarIndex; // schema, package, variable -> rows
    QHash<QString, int> m_functiiSetIndex;     // schema, package, variable -> row
    QHash<QString, int> m_varGlobaleIndex;     // variable -> row
    // Parameters and locals of the routine being translated (upper-cased): they hide package variables.
    QSet<QString> m_routineLocals;
    // PostgreSQL text of each package variable's default, by upper-cased name.
    QHash<QString, QString> m_varDefaultPG;
    // The default's tree as text, kept from the analysis walk (its document does not outlive it).
    QHash<QString, QString> m_varDefaultXml;
    QSet<QString> m_varDefaultBusy;
    // Marker lines waiting for the statement that holds their constructs.
    QStringList m_pendingMarkers;
    QHash<QString, QVector<RoutineParam>> m_routineParams;
    // The Oracle return types of the tree's functions, by the same names.
    QHash<QString, QString> m_routineReturnTypes;
    // The function table's parameters of the routines resolved, by upper-cased PostgreSQL name; the
    // names whose row does not hold them are in m_tableParamsUnknown.
    QHash<QString, QVector<RoutineParam>> m_tableParams;
    QSet<QString> m_tableParamsUnknown;
    // Upper-cased PostgreSQL names of overloaded routines: of the tree, of the function table's rows resolved.
    QSet<QString> m_routineOverloaded;
    QSet<QString> m_tableOverloaded;
    bool m_routineParamsCollected = false;
    // Package variables (local name, package, variable) read INTO by the statement being written.
    struct IntoWriteBack {
        QString local, package, variable;
    };
    QVector<IntoWriteBack> m_pendingWriteBack;
    // The routine being written reads SQL%ROWCOUNT: its DML statements keep their row counts.
    bool m_readsRowCount = false;
    // Locals of the current routine through which a VARCHAR2(n) package variable is set: "vxl_text_n varchar(n);".
    QStringList m_textLengthLocals;
    // FOR UPDATE WAIT n: allowed in the routine's own SELECT INTO, which then limits its wait to n seconds.
    bool m_lockWaitAllowed = false;
    QString m_lockWait;
    bool m_usesLockWait = false;
    // The columns of the cursor query about to be written that its FETCHes put into text variables;
    // taken by that query's own select list.
    QVector<bool> m_cursorTextColumns;
    QVector<bool> CursorColumnsFetchedAsText(const QDomElement &declaration, const QString &cursor);
    // GROUP BY lists of the queries being translated, innermost last (KEEP reads its own).
    QStringList m_groupByStack;
    // The Oracle types of the current routine's parameters and locals, by upper-cased name, and its
    // return type.
    QHash<QString, QString> m_routineTypes;
    QString m_returnType;
    // Support functions the routine or view being written calls; m_inView while a view is written.
    QSet<QString> m_supportUsed;
    bool m_inView = false;
    // While a routine's parameter defaults are written: the caller takes them, ahead of the routine's body.
    bool m_inParameterDefault = false;
    // Package variables (upper-cased) whose default is taken once, and whether the package being
    // converted has its P_VXL_INIT.
    QHash<QString, bool> m_varTakenOnce;
    bool m_packageInit = false;

    friend class TranslatorTestAccess;
};

// Makes OraSqlToPg use this translator.
void RegisterOracleToPostGre();
