// A package becomes its routines plus accessors of its variables, kept as connection settings P.V.
#include "OracleToPostGre.h"

#include "DataSet.h"
#include "Globals.h"
#include "TranslatorText.h"


bool TOracleToPostGre::OraPackageToPGFunctions(const QString &PackageName, const QString &SkemaMartorOracle,
                                               std::unique_ptr<QStringList> &PackageBlock, std::unique_ptr<QStringList> &PackageBody)
{
    FPackageName = PackageName;
    SkemaOraMartor = SkemaMartorOracle;
    // A second package of the same translator must not inherit the first one's variables.
    EmptyVarGlobale();
    // The result lists what the package header and the body leave untranslated, each once: the body's
    // constructs come from its final walk.
    Untranslated.clear();
    QVector<TUntranslatedConstruct> specification;
    bool ok = false;
    {
        tr_text::FlagOn analysis(inGetInfoVarGlobale);
        if (!OracleToXmlByClipBoard(PackageBlock ? *PackageBlock : QStringList(), false)) {
            ShowPlainMessage(QStringLiteral("Eroare Oracle_To_XML la conversie pachet ") + PackageName);
        } else {
            XmlToPostgres();
            specification = Untranslated;
            ok = true;
        }
        PackageBlock.reset();
        if (ok) {
            ok = OracleToXmlByClipBoard(PackageBody ? *PackageBody : QStringList(), false);
            if (!ok)
                ShowPlainMessage(QStringLiteral("Eroare Oracle_To_XML la conversie body pachet ") + PackageName);
            else
                XmlToPostgres();
            PackageBody.reset();
        }
    }
    if (!ok)
        return false;

    ListaFunctii.clear();
    EmitPackageInit();
    const QVector<TVarGlobala> variables = VarGlobaleRows();
    auto own = [&](const QString &function) { return HasOwnFunctie(SkemaOraMartor, FPackageName, function); };
    for (const TVarGlobala &v : variables)
        if (!own(QStringLiteral("SET") + v.Nume))
            EmitVariableSetter(QStringLiteral("SET") + v.NumeOriginal, v.NumeOriginal, v.TipData);
    for (const TVarGlobala &v : variables) {
        if (!own(v.Nume))
            EmitVariableGetter(v.NumeOriginal, v.NumeOriginal, v.TipData, v.ValIni);
        if (!own(QStringLiteral("GET") + v.Nume))
            EmitVariableGetter(QStringLiteral("GET") + v.NumeOriginal, v.NumeOriginal, v.TipData, v.ValIni);
    }
    FOraOutput.clear();
    FPGOutput = FPGOutput_Analiza;
    Untranslated = specification;
    // The package header is not walked again: its markers go ahead of the body's routines.
    for (const TUntranslatedConstruct &u : std::as_const(specification))
        FPGOutput << KindMarker(u.kind);
    // The document still holds the body; this walk knows the package variables.
    return XmlToPostgres();
}

void TOracleToPostGre::RegisterAccessor(const QString &function, const QString &variable, const QString &type, int params)
{
    const QString pgName = FPackageName + QLatin1Char('_') + function;
    ListaFunctii << pgName;
    if (HasFunctie(SkemaOraMartor, FPackageName, function))
        return;
    TFunctieVXL row;
    row.NumeSkema = SkemaOraMartor;
    row.NumePacket = FPackageName;
    row.NumeFunctie = function;
    row.NumeOriginal = function;
    row.OraParams = params;
    row.PGParams = params;
    row.TipObiect = QStringLiteral("FUNCTION");
    row.ExistaInOracle = 0;
    row.NumeVarGlobala = variable;
    row.TipData = type;
    row.ParametriKnown = true; // no OUT parameter
    AddFunctie(row);
}

void TOracleToPostGre::EmitVariableSetter(const QString &function, const QString &variable, const QString &type)
{
    const QString P = FPackageName;
    // set_config takes text only: every other type (a DATE too, not only numbers) is converted.
    const bool text = MapOracleType(type) == QLatin1String("varchar");
    // A NUMBER(p,s) keeps the value rounded to its scale, as Oracle stores it; a DATE is kept in the ISO form.
    const bool plain = tr_text::NumberPrecision(type).isEmpty() && MapOracleType(type) != QLatin1String("timestamp(0)");
    const QString value = text ? QLatin1Char('a') + variable
        : plain                ? QLatin1Char('a') + variable + QStringLiteral("::varchar")
                               : tr_text::SettingText(QLatin1Char('a') + variable, type);
    // A VARCHAR2(n) refuses a longer text, as in Oracle: it passes through a local of that length.
    const QString length = tr_text::TextLength(type);
    FPGOutput_Analiza << QStringLiteral("CREATE OR REPLACE FUNCTION ") + P + QLatin1Char('_') + function << QStringLiteral("(")
                      << QLatin1Char('a') + variable + QLatin1Char(' ') + MapOracleType(type) << QStringLiteral(") RETURNS void AS")
                      << QStringLiteral("$BODY$");
    if (!length.isEmpty())
        FPGOutput_Analiza << QStringLiteral("DECLARE") << QStringLiteral("vxl_value varchar") + length + QLatin1Char(';');
    FPGOutput_Analiza << QStringLiteral("begin");
    if (m_packageInit)
        FPGOutput_Analiza << QStringLiteral("PERFORM ") + P + QStringLiteral("_VXL_INIT();");
    if (!length.isEmpty())
        FPGOutput_Analiza << QStringLiteral("vxl_value := ") + value + QLatin1Char(';');
    FPGOutput_Analiza << QStringLiteral("perform set_config('") + P + QLatin1Char('.') + variable + QStringLiteral("',")
                             + (length.isEmpty() ? value : QStringLiteral("vxl_value")) + QStringLiteral(",false);")
                      << QStringLiteral("end;") << QStringLiteral("$BODY$") << QStringLiteral("LANGUAGE plpgsql VOLATILE")
                      << QStringLiteral("COST 100;") << QString() << QString() << QString();
    RegisterAccessor(function, variable, type, 1);
}

void TOracleToPostGre::EmitVariableGetter(const QString &function, const QString &variable, const QString &type, const QString &initial)
{
    Q_UNUSED(initial)
    const QString P = FPackageName;
    // Without missing_ok an unset variable raises undefined_object, so the default below is used;
    // the default is the PostgreSQL translation (the Oracle text may not run here).
    QString read = QStringLiteral("current_setting('") + P + QLatin1Char('.') + variable + QStringLiteral("')");
    // set to NULL reads back '': NULL again for every type, text too (Oracle holds no empty text)
    read = QStringLiteral("nullif(") + read + QStringLiteral(", '')") + tr_text::SettingCast(type);
    const QString def = VarGlobalaDefaultPG(variable);
    FPGOutput_Analiza << QStringLiteral("CREATE OR REPLACE FUNCTION ") + P + QLatin1Char('_') + function << QStringLiteral("(")
                      << QStringLiteral("VXL_RESULT INOUT ") + MapOracleType(type) + QStringLiteral(", FakeParam INOUT numeric ")
                      << QStringLiteral(") AS") << QStringLiteral("$BODY$") << QStringLiteral("begin");
    if (m_packageInit)
        FPGOutput_Analiza << QStringLiteral("PERFORM ") + P + QStringLiteral("_VXL_INIT();");
    FPGOutput_Analiza << QStringLiteral("BEGIN ")
                      << QStringLiteral("  VXL_Result := ") + read + QLatin1Char(';') << QStringLiteral("  RETURN ;")
                      << QStringLiteral("  EXCEPTION WHEN undefined_object THEN")
                      << QStringLiteral("VXL_Result := ") + (def.isEmpty() ? QStringLiteral("NULL") : def) + QLatin1Char(';')
                      << QStringLiteral("RETURN ;") << QStringLiteral("END;") << QStringLiteral("end;") << QStringLiteral("$BODY$")
                      << QStringLiteral("LANGUAGE plpgsql VOLATILE") << QStringLiteral("COST 100;") << QString() << QString()
                      << QString();
    RegisterAccessor(function, variable, type, 2);
}

void TOracleToPostGre::EmitPackageInit()
{
    const QString P = FPackageName;
    QStringList takes;
    for (const TVarGlobala &v : VarGlobaleRows()) {
        if (!VarGlobalaTakenOnce(v.Nume))
            continue;
        const QString def = VarGlobalaDefaultPG(v.Nume);
        if (def.isEmpty())
            continue;
        // A variable the session set already keeps its value. '' is a variable never set whose
        // first use was rolled back: its default is taken again, as the first use never happened.
        const QString setting = P + QLatin1Char('.') + v.NumeOriginal;
        takes << QStringLiteral("IF coalesce(current_setting('") + setting + QStringLiteral("', true), '') = '' THEN")
              << QStringLiteral("perform set_config('") + setting + QStringLiteral("',") + tr_text::SettingText(def, v.TipData)
                     + QStringLiteral(",false);")
              << QStringLiteral("END IF;");
    }
    if (takes.isEmpty())
        return;
    m_packageInit = true;
    const QString done = P + QStringLiteral(".VXL_INIT");
    // Marked taken first: a default that calls a routine of the package does not start it again.
    FPGOutput_Analiza << QStringLiteral("CREATE OR REPLACE FUNCTION ") + P + QStringLiteral("_VXL_INIT") << QStringLiteral("(")
                      << QStringLiteral(") RETURNS void AS") << QStringLiteral("$BODY$") << QStringLiteral("begin")
                      << QStringLiteral("IF coalesce(current_setting('") + done + QStringLiteral("', true), '') <> '' THEN")
                      << QStringLiteral("RETURN;") << QStringLiteral("END IF;")
                      << QStringLiteral("perform set_config('") + done + QStringLiteral("','1',false);") << takes << QStringLiteral("end;")
                      << QStringLiteral("$BODY$") << QStringLiteral("LANGUAGE plpgsql VOLATILE") << QStringLiteral("COST 100;") << QString()
                      << QString() << QString();
    ListaFunctii << P + QStringLiteral("_VXL_INIT");
}
