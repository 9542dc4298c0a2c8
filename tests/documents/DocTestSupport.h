/*
 * Builds a master-detail document over a scripted driver, so that document rules run without a
 * database and the statements they send can be compared. SetUp points the framework's global hooks
 * at tables and recorders owned by the fixture; open() then scripts the results, connects and
 * opens the configuration, the master and its detail. Dictionary rows can be added once SetUp has
 * run, but addCfg and makeTable need open() first, since it creates the table and the connection
 * they use. A test for another server calls useServer before open(). TearDown releases the tables,
 * then the connection, and unhooks the globals.
 */
#pragma once
// A document on the recording driver: master "TMP_DOC" with three lines in "TMP_LIN", the host's field
// dictionary, CFGActions and document-type tables, and the text window and questions recorded.
#include "../data/DbTestSupport.h"

#include "DbUtils.h"
#include "DocValidation.h"
#include "VexlDBMasterTable.h"
#include "VexlSqlConnection.h"

#include <QPair>

class DocumentFixture : public RecordingTest {
protected:
    void SetUp() override
    {
        RecordingTest::SetUp();
        GuiApplication = true; // the dialogs answer through the recorder
        answerBy = [this](const ShownMessage &m) {
            // A message without a Yes button is answered with OK and is not counted as a question;
            // the others are kept and get nextAnswer.
            if (!hasBtn(m.buttons, mbYes))
                return int(mrOk);
            questions.append(m);
            return nextAnswer;
        };
        ShowTextWindowHook = [this](const QString &text, const QString &caption) { windows.append({text, caption}); };

        // Each place first gets a filler field, so that the named ones keep fixed positions, for
        // instance COPIAZA at 21 and SQLCHANGE at 24.
        QVector<TFieldDef> defs(25);
        for (int i = 0; i < 25; ++i)
            defs[i] = {QStringLiteral("X%1").arg(i), TFieldType::String, 100};
        defs[0] = {"CODCFG", TFieldType::Integer};
        defs[1] = {"MASTER", TFieldType::String, 40};
        defs[2] = {"NUMECAMP", TFieldType::String, 40};
        defs[3] = {"TIPDOC", TFieldType::Integer};
        defs[4] = {"Obligatoriu", TFieldType::Integer};
        defs[5] = {"Caption", TFieldType::String, 60};
        defs[6] = {"Tip", TFieldType::String, 1};
        defs[21] = {"COPIAZA", TFieldType::Integer};
        defs[24] = {"SQLCHANGE", TFieldType::Memo};
        dict.FieldDefs = defs;
        dict.IndexDefs = {{"Master", "MASTER"}, {"TBL_FLD", "MASTER;NUMECAMP"}, {"TipMasterFld", "TIPDOC;MASTER;NUMECAMP"}};
        dict.Open();
        dict.SetIndexName("TBL_FLD");
        GetFieldDictionary = [this](bool) { return &dict; };

        validationTypes.FieldDefs = {{"TIPDOC", TFieldType::Integer}};
        validationTypes.Open();
        validationTypes.Append();
        // This is the type open() gives the master. Emptying the table switches the validation
        // queries off.
        validationTypes.Fields(0)->SetValue(1005);
        validationTypes.Post();
        DocValidationTypesProvider = [this] { return &validationTypes; };
        // Read at call time: the provider returns null until open() has created cfg.
        CfgActionsProvider = [this] { return cfg.get(); };
    }
    void TearDown() override
    {
        // The detail points at its master, and the tables were given the raw connection pointer,
        // so the connection goes last.
        tables.clear();
        detail.reset();
        master.reset();
        cfg.reset();
        conn.reset();
        // These hooks are global and capture this fixture, so they must not outlive it.
        GetFieldDictionary = nullptr;
        DocValidationTypesProvider = nullptr;
        CfgActionsProvider = nullptr;
        ShowTextWindowHook = nullptr;
        GuiApplication = false;
        RecordingTest::TearDown();
    }

    static TableFileData data(const QVector<TableFileField> &fields, const QVector<QVariantList> &rows)
    {
        TableFileData t;
        t.fields = fields;
        t.rows = rows;
        return t;
    }
    // Opens the document (without the server's GOTO) with the given rows and the CFGActions table.
    void open(QVariantList masterRow = {}, QVector<QVariantList> lines = {})
    {
        // An empty list stands for the default row, so a document with no row cannot be asked for.
        // The quote in O'Neil and the SQL in the last field show whether values are bound or
        // pasted into the text.
        if (masterRow.isEmpty())
            masterRow = {1, "F1", "O'Neil", 12.5, QDateTime(QDate(2026, 2, 3), QTime(10, 30)), "'; DROP TABLE X; --"};
        if (lines.isEmpty())
            lines = {{1, 1, "A", 2.0}, {2, 1, "B", 5.0}, {3, 1, "C", 7.5}};
        conn = connect();
        MainConnection = conn.get();
        describeClear();
        // The table starts empty and addCfg fills it. The column order counts, because the text is
        // also read by position, through cfgSql.
        script->AddRows("CFGACTIONS", data({{"COD", TableFieldType::Integer, 0}, {"TIPDOC", TableFieldType::Integer, 0},
                                            {"MOTOR", TableFieldType::Integer, 0}, {"TIP", TableFieldType::Integer, 0},
                                            {"IDACTIUNE", TableFieldType::Integer, 0}, {"SQLTEXT", TableFieldType::Memo, 0},
                                            {"MESAJ", TableFieldType::String, 200}},
                                           {}));
        cfg = std::make_unique<TVexlDBSQLTable>();
        cfg->SetConnection(conn.get());
        cfg->SetSQL("select * from cfgactions");
        cfg->Open();
        cfg->SetIndexFieldNames("TIPDOC;MOTOR;TIP");

        script->AddRows("TMP_DOC", data({{"COD", TableFieldType::Integer, 0}, {"NR", TableFieldType::String, 10},
                                         {"DEN", TableFieldType::String, 60}, {"VAL", TableFieldType::Float, 0},
                                         {"DATA", TableFieldType::DateTime, 0}, {"NOTA", TableFieldType::String, 60}},
                                        {masterRow}));
        script->AddRows("TMP_LIN", data({{"COD", TableFieldType::Integer, 0}, {"CODDOC", TableFieldType::Integer, 0},
                                         {"ART", TableFieldType::String, 10}, {"CANT", TableFieldType::Float, 0}},
                                        lines));
        master = std::make_unique<TVexlDBMasterTable>();
        master->setObjectName("TblDoc");
        master->SetConnection(conn.get());
        master->SetTableName("TMP_DOC");
        master->PackageName = "PKG_DOC";
        master->TipDocTbl = 1005;
        detail = std::make_unique<TVexlDBDetailTable>();
        detail->setObjectName("TblLin");
        detail->SetTableName("TMP_LIN");
        detail->SetMasterTable(master.get());
        // Opening the master opens the detail as well, so both results have to be scripted
        // beforehand.
        master->OpenForAppend();
        // Drops the calls made while opening, so that a test finds only the statements it caused.
        script->ClearCalls();
    }
    // The schema's CLEAR, which every work table makes ready when it opens.
    void describeClear()
    {
        TProcDescription clear;
        clear.QualifiedName = "FIRMA1.SP_CLEARTABLE";
        clear.Params.Add("P_TABLE");
        script->AddProc(clear);
    }
    // One more work table, opened with its rows.
    TVexlDBTable *makeTableRaw(const QString &name, const QVector<TableFileField> &fields, const QVector<QVariantList> &rows)
    {
        script->AddRows(name, data(fields, rows));
        auto t = std::make_unique<TVexlDBTable>();
        t->SetConnection(conn.get());
        t->SetTableName(name);
        t->OpenForAppend();
        // The vector owns the table. When it grows it moves the pointers, not the tables, so the
        // address returned stays good until TearDown.
        tables.push_back(std::move(t));
        return tables.back().get();
    }
    struct TableRef {
        TVexlDBTable *p;
        TVexlDBTable *get() const { return p; }
        TVexlDBTable *operator->() const { return p; }
    };
    TableRef makeTable(const QString &name, const QVector<TableFileField> &fields, const QVector<QVariantList> &rows)
    {
        return {makeTableRaw(name, fields, rows)};
    }
    // A CFGActions row of the document's type; returns its key.
    int addCfg(int engine, int kind, int actionId, const QString &sql, const QString &message)
    {
        // The tests use engine 1 for statements run in memory and 2 for those sent to the server;
        // kind 1 warns, kind 2 refuses the save and kind 4 gives the rows of a design query.
        cfg->Append();
        cfg->FieldByName("COD")->SetValue(++cfgKey);
        cfg->FieldByName("TIPDOC")->SetValue(1005);
        cfg->FieldByName("MOTOR")->SetValue(engine);
        cfg->FieldByName("TIP")->SetValue(kind);
        cfg->FieldByName("IDACTIUNE")->SetValue(actionId);
        cfg->FieldByName("SQLTEXT")->SetValue(sql);
        cfg->FieldByName("MESAJ")->SetValue(message);
        cfg->Post();
        return cfgKey;
    }
    void dictRow(const QString &masterName, const QString &field, int mandatory, const QString &caption, const QString &tip,
                 int docType = 1005, int copy = 0, const QString &sqlOnChange = QString())
    {
        dict.Append();
        dict.FieldByName("CODCFG")->SetValue(dict.RecordCount() + 1);
        dict.FieldByName("MASTER")->SetValue(masterName);
        dict.FieldByName("NUMECAMP")->SetValue(field);
        dict.FieldByName("TIPDOC")->SetValue(docType);
        dict.FieldByName("Obligatoriu")->SetValue(mandatory);
        dict.FieldByName("Caption")->SetValue(caption);
        dict.FieldByName("Tip")->SetValue(tip);
        dict.FieldByName("COPIAZA")->SetValue(copy);
        if (!sqlOnChange.isEmpty())
            dict.FieldByName("SQLCHANGE")->SetValue(sqlOnChange);
        dict.Post();
    }

    // Declared before the tables that use it, so member destruction would also release it after
    // them.
    std::unique_ptr<TVexlSQLConnection> conn;
    std::unique_ptr<TVexlDBSQLTable> cfg;
    std::unique_ptr<TVexlDBMasterTable> master;
    std::unique_ptr<TVexlDBDetailTable> detail;
    std::vector<std::unique_ptr<TVexlDBTable>> tables;
    TVexlMemTable dict, validationTypes;
    QVector<QPair<QString, QString>> windows; // text window: text, caption
    QVector<ShownMessage> questions; // the messages that offered Yes (they stand in shown too)
    int nextAnswer = mrYes;
    // Last key given out; gtest builds a new fixture for each test, so keys start at 1 again.
    int cfgKey = 0;
};
