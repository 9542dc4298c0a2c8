#pragma once
// The reference-schema loader: checks a package, unpacks it into the work folder beside the program,
// makes the target schema ready and hands the payloads to the routines the package brings.
#include "FileUtils.h"
#include "PackageInfo.h"
#include "VexlException.h"

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>
#include <memory>

class TVexlSQLConnection;

// A package that lacks one of the loader routines its load calls.
class ELoaderRoutineMissing : public VexlException {
public:
    explicit ELoaderRoutineMissing(const QString &routine)
        : VexlException(QStringLiteral("Rutina de incarcare lipseste: ") + routine), Routine(routine)
    {
    }
    QString Routine;
};

enum TLoadType { ltLoad = 0, ltInstall = 1, ltVerLight = 2, ltVerServ = 3 };
enum TDBType { dbOra = 0, dbPG = 1 };

class TMartorLoad {
public:
    TMartorLoad(TVexlSQLConnection *connection, TLoadType loadType, qint64 codStruct);
    ~TMartorLoad();
    TMartorLoad(const TMartorLoad &) = delete;
    TMartorLoad &operator=(const TMartorLoad &) = delete;

    void IncarcaMartor();

    double Version() const { return m_VerNew; }
    double VerComp() const { return m_VerComp; }

    TLoadType m_LoadType;
    TDBType m_DBType;
    qint64 m_Tip = 0;
    qint64 m_Stare = 0;
    qint64 m_Implicit = 0;
    qint64 m_CodStruct = 0;
    double m_VerOld = 0;
    double m_VerNew = -1;
    double m_VerComp = 0;
    QString m_ModArhiva;
    QString m_TipArhiva;
    QString m_DataGen;
    QString m_ObsMartor;
    QString m_SkemaSursa;
    QString m_SkemaMartor;
    QString m_ZipDir;
    QString m_StructDir;
    QString m_ErrDir;
    int m_ObjSplitCount = 0;
    bool m_NewMartor = false;
    std::unique_ptr<TFileUtils> m_FileUtils;
    QStringList m_ListSkemas;
    bool m_OK = true;
    // The target schema was created by this load, or on Oracle the administration user by this Start
    // (an install may then take it back).
    bool m_SchemaCreated = false;
    // The STRUCT row was marked busy by this loader and its outcome is not recorded yet.
    bool m_StructBusy = false;
    // The load went past the package's checks and began to change the server.
    bool m_LoadStarted = false;

    // An install's schema carries this comment from its creation until its load succeeded: a schema
    // that still carries it was left by an install that never finished.
    static const QString &UnfinishedLoadMark();
    // On Oracle the schema is the administration user, which takes no comment: a user that the
    // installer created carries a view of this name until its load succeeded.
    static const QString &UnfinishedLoadMarkView();
    // Puts that view into the user that this Start has just created (Oracle).
    static void MarkUnfinishedSchema(TVexlSQLConnection *connection, const QString &schema);
    // Drops the schema (on Oracle the user, with all it owns) when it carries the mark (traced); true
    // when it did.
    static bool DropUnfinishedSchema(TVexlSQLConnection *connection, const QString &schema);

    // The largest file that may reach PostgreSQL as one text value: a value holds at most 1 GB, and the
    // call around it needs a little room.
    static inline qint64 MaxPayloadBytes = (qint64(1) << 30) - 1024 * 1024;

    // The server-side load paths.
    bool LoadByDBType();
    bool LoadOracle();
    bool LoadPostgres();
    bool VerifyLight();

private:
    void runLoad();
    bool unpackAndCheck(const QString &zipFile);
    bool checkModeFiles();
    bool checkPayloadSizes();
    bool checkLoaderScripts();
    void clearWorkFolder();
    void finishSchemaLoad();
    bool undoSchemaLoad();
    using TObjectList = QList<QPair<QString, QString>>; // kind, name
    TObjectList listLoadObjects();
    TObjectList newObjects();
    void dropNewOracleObjects();
    QString afterInstallFailure(bool undone);
    void finishStruct(bool success);
    void checkLoaderRoutines();
    void ChooseNewSchemaName();
    void CreateMartorSchema();
    void recordOutcome(bool success);
    QString workFile(const QString &name) const;
    void loadXml(const QString &loadName, const QString &file, int part);
    void loadOracleXml(const QString &loadName, const QString &file);
    QString wrapPg(const QString &block) const;

    TVexlSQLConnection *m_connection;
    // What the objects listing of an install's load gave before the load: on PostgreSQL the objects
    // outside the target schema, on Oracle those of an administration user that this Start did not
    // create. Compared with the same listing after a failure, it tells what the load left.
    TObjectList m_ObjectsBefore;
    bool m_ObjectsListed = false;
};
