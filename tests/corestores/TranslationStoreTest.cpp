#include "Globals.h"
#include "MessageDialog.h"
#include "Progress.h"
#include "StoresTestSupport.h"
#include "TestProgress.h"
#include "TextModules.h"
#include "TranslationStore.h"
#include "ViewOptions.h"
#include "VexlButtonKind.h"
#include "VexlException.h"

#include <QFileInfo>

namespace {
struct Row {
    QString obj;
    int prop;
    QString trad;
};

void WriteStore(const QString &path, const QList<Row> &rows)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    TableFileData data;
    data.fields = {{"Obj", TableFieldType::String, 500}, {"Prop", TableFieldType::Integer, 0}, {"Trad", TableFieldType::String, 3000}};
    for (const Row &r : rows)
        data.rows.append({r.obj, r.prop, r.trad});
    ASSERT_TRUE(WriteTableFile(path, data));
}

void WriteLexicon(const QString &path, const QList<QPair<QString, QString>> &rows)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    TableFileData data;
    data.fields = {{"Key", TableFieldType::String, 3000}, {"Text", TableFieldType::String, 3000}};
    for (const auto &r : rows)
        data.rows.append({r.first, r.second});
    ASSERT_TRUE(WriteTableFile(path, data));
}

// (Obj, Prop) -> Trad of a store file; empty when it cannot be read.
TranslationRows StoreRows(const QString &path)
{
    TranslationRows rows;
    TableFileData data;
    if (ReadTableFile(path, data))
        for (const QVariantList &r : data.rows)
            rows.insert({r[0].toString(), r[1].toInt()}, r[2].toString());
    return rows;
}
} // namespace

class TranslationStoreTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        GuiApplication = true;
        RecordMessages();
    }
    void TearDown() override
    {
        TVexlPersistenceTrad::ReleaseReader();
        TVexlPersistenceTrad::ReleaseWriter();
        StopRecordingMessages();
        SetProgressSink(nullptr);
        GuiApplication = false;
        setLanguage("RO");
        FreeTextModules();
        ProgramFolderTest::TearDown();
    }
    static void setLanguage(const QString &lang)
    {
        CurrentLanguage = lang;
        TranslationActive = lang != "RO";
    }
    QString ml(const QString &rel) const { return exePath("Multilang/" + rel); }
};

TEST(LexiconKeyTest, NormalizesTexts)
{
    const struct {
        const char *text, *key;
    } cases[] = {
        {"Salvare (F2)", "SALVAREF2"},
        {"a - b _ c", "ABC"},
        {" .,;[]()-_&*!'?\"#/\\|^@\n\r", ""}, // the 24 characters, all removed
        {"&Renunt", "RENUNT"},
        {"Da=Nu %s", "DA=NU%S"},             // '=' and '%' stay
        {"ShowRecordCodeField=Cod", ""},
        {"Show Record Code Field=Cod", ""},
        {"x ShowRecordCodeField=", "XSHOWRECORDCODEFIELD="},
        {"înălțime", "ÎNĂLȚIME"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LexiconKey(QString::fromUtf8(c.text)), QString::fromUtf8(c.key)) << c.text;
}

TEST_F(TranslationStoreTest, PathIsTheLanguageFolderWithOneEnding)
{
    setLanguage("EN");
    TVexlPersistenceTrad::SetPersistencePath("FrmClient");
    EXPECT_EQ(TVexlPersistenceTrad::GetPersistencePath(), ml("EN/FrmClient.FDS"));
    TVexlPersistenceTrad::SetPersistencePath("FrmClient.FDS");
    EXPECT_EQ(TVexlPersistenceTrad::GetPersistencePath(), ml("EN/FrmClient.FDS"));

    // Existing folders and files are found without regard to case.
    WriteStore(exePath("MULTILANG/en/frmclient.fds"), {});
    TVexlPersistenceTrad::SetPersistencePath("FrmClient");
    EXPECT_EQ(TVexlPersistenceTrad::GetPersistencePath(), exePath("MULTILANG/en/frmclient.fds"));

    // Names from data stay inside the Multilang folder.
    setLanguage("../..");
    TVexlPersistenceTrad::SetPersistencePath("../x");
    EXPECT_TRUE(TVexlPersistenceTrad::GetPersistencePath().startsWith(exePath("MULTILANG/")));
    EXPECT_FALSE(TVexlPersistenceTrad::GetPersistencePath().contains("/../"));
}

TEST_F(TranslationStoreTest, WriterAndReaderRoundTripWithExactWidths)
{
    setLanguage("EN");
    WriteStore(ml("EN/FrmA.FDS"), {{"Old", 1, "Kept"}});
    TVexlPersistenceTrad::SetPersistencePath("FrmA");
    auto *w = dynamic_cast<TVexlXMLControlWriterT *>(TVexlPersistenceTrad::GetWriter());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->tdKeyLen, 3);
    EXPECT_EQ(w->tdValLen, 4);
    w->WriteProperty("BtnSave", 1, "&Save");
    w->WriteProperty("BtnSave", 2, "Save the document");
    w->WriteProperty("BtnSave", 1, "Sa&ve"); // one row per (Obj, Prop)
    for (const char *ignored : {"", "...", "=", "%", "-", "12", "-7", "$1F", " 3"})
        w->WriteProperty("Ignored", 3, ignored);
    w->WriteProperty("Name", "Caption", "string overloads do nothing");
    w->Flush();
    TVexlPersistenceTrad::ReleaseWriter();

    TableFileData data;
    ASSERT_TRUE(ReadTableFile(ml("EN/FrmA.FDS"), data));
    ASSERT_EQ(data.fields.size(), 3);
    EXPECT_EQ(data.fields[0].name, "Obj");
    EXPECT_EQ(data.fields[0].size, 7);  // "BtnSave"
    EXPECT_EQ(data.fields[2].name, "Trad");
    EXPECT_EQ(data.fields[2].size, 17); // "Save the document"
    EXPECT_EQ(data.rows.size(), 3);

    auto *r = TVexlPersistenceTrad::GetReader();
    EXPECT_EQ(r->ReadValue("BtnSave", 1, "&Salveaza"), "Sa&ve");
    EXPECT_EQ(r->ReadValue("BtnSave", 2, "x"), "Save the document");
    EXPECT_EQ(r->ReadValue("Old", 1, "x"), "Kept");
    EXPECT_EQ(r->ReadValue("btnsave", 1, "default"), "default"); // keys keep their case
    EXPECT_EQ(r->ReadValue("BtnSave", 3, "default"), "default");
    EXPECT_EQ(r->ReadValue("Ignored", 3, "default"), "default");
}

TEST_F(TranslationStoreTest, ReaderTracesItsLifeAndAnswersDefaultsWithoutAStore)
{
    setLanguage("EN");
    ScopedTraceRecorder trace;
    // The reader's file goes through the trace stopwatch, which writes while tracing is on.
    const bool wasTracing = MessageHolderTrace;
    MessageHolderTrace = true;
    TVexlPersistenceTrad::SetPersistencePath("FrmMissing");
    auto *r = dynamic_cast<TVexlXMLControlReaderT *>(TVexlPersistenceTrad::GetReader());
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->IsOpen());
    EXPECT_EQ(r->ReadValue("Lbl", 1, "Romana"), "Romana");
    TVexlPersistenceTrad::ReleaseReader();
    ASSERT_GE(trace.lines.size(), 3);
    EXPECT_EQ(trace.lines[0], " TVexlPersistenceTrad.GetReader ");
    EXPECT_TRUE(trace.lines[1].startsWith("Start CRONO: ")) << trace.lines[1].toStdString();
    EXPECT_TRUE(trace.lines[1].endsWith("-> Reader: SetFilename " + ml("EN/FrmMissing.FDS")));
    EXPECT_TRUE(trace.lines.last().startsWith("__ Total="));
    EXPECT_TRUE(trace.lines.last().contains("DESTROY reader " + ml("EN/FrmMissing.FDS")));
    MessageHolderTrace = wasTracing;
}

TEST_F(TranslationStoreTest, DamagedStoreIsSetAsideUnreadableOneLeftAlone)
{
    setLanguage("EN");
    ASSERT_TRUE(WriteBytes(ml("EN/FrmBad.FDS"), "{not a table"));
    ScopedTraceRecorder trace;
    TVexlPersistenceTrad::SetPersistencePath("FrmBad");
    EXPECT_EQ(TVexlPersistenceTrad::GetReader()->ReadValue("A", 1, "ro"), "ro");
    TVexlPersistenceTrad::ReleaseReader();
    EXPECT_EQ(ReadBytes(ml("EN/FrmBad.FDS.corrupt")), "{not a table");
    EXPECT_TRUE(trace.contains("FrmBad.FDS.corrupt"));

    // A folder in the store's place cannot be read: the reader says so, the writer will not write over it.
    ASSERT_TRUE(QDir().mkpath(ml("EN/FrmDir.FDS")));
    TVexlPersistenceTrad::SetPersistencePath("FrmDir");
    EXPECT_THROW(TVexlPersistenceTrad::GetReader(), VexlException);
    IVexlWriter *w = TVexlPersistenceTrad::GetWriter();
    w->WriteProperty("A", 1, "Text");
    EXPECT_THROW(w->Flush(), VexlException);
    EXPECT_TRUE(QFileInfo(ml("EN/FrmDir.FDS")).isDir());
    EXPECT_FALSE(QFileInfo::exists(ml("EN/FrmDir.FDS.corrupt")));
}

TEST_F(TranslationStoreTest, LexiconWritesFindsAndSkipsPlaceholdersAndNumbers)
{
    TVexlLexicon lex("RO", "Lexicon_EN", false, false);
    EXPECT_EQ(lex.fileName(), ml("RO/Lexicon_EN.FDS"));
    lex.Write("Salvare (F2)", "Save (F2)");
    lex.Write("Cod", "ShowRecordCodeField=x");           // a value is fine: only keys are checked
    lex.Write("ShowRecordCodeField=Cod", "Code");         // no key: not stored
    for (const char *ignored : {"", "...", "=", "%", "-", "12", "1,5", "-3,25e2", " 4 "})
        lex.Write("Orice", ignored);
    lex.Write("Punct", "1.5"); // with a decimal comma, "1.5" is not a number
    EXPECT_EQ(lex.LexTbl.size(), 3);
    EXPECT_EQ(lex.LexTbl.value("SALVAREF2"), "Save (F2)");
    EXPECT_EQ(lex.LexTbl.value("PUNCT"), "1.5");

    EXPECT_EQ(lex.Find("salvare  f2", "salvare  f2"), "Save (F2)");
    EXPECT_EQ(lex.Find("Necunoscut", "Necunoscut"), "Necunoscut");
    for (const char *unchanged : {"", "...", "=", "%", "-", "42"})
        EXPECT_EQ(lex.Find("Salvare (F2)", unchanged), unchanged);
    EXPECT_EQ(lex.Find("ShowRecordCodeField=Cod", "v"), "v");
}

TEST_F(TranslationStoreTest, LexiconFilesLoadRestructureAndSave)
{
    WriteLexicon(ml("LexiconLocal_EN.FDS"), {{"DA", "Yes"}, {"RENUNT", "Cancel"}});
    {
        TVexlLexicon empty("", "LexiconLocal_EN", true, true); // LoadEmpty ignores the file
        EXPECT_TRUE(empty.LexTbl.isEmpty());
    }
    TVexlLexicon local("", "LexiconLocal_EN", true, false);
    EXPECT_EQ(local.fileName(), ml("LexiconLocal_EN.FDS"));
    EXPECT_EQ(local.LexTbl.value("RENUNT"), "Cancel");
    local.Write("Salvare", "Save");
    local.Flush(true);

    TableFileData data;
    ASSERT_TRUE(ReadTableFile(ml("LexiconLocal_EN.FDS"), data));
    EXPECT_EQ(data.fields[0].name, "Key");
    EXPECT_EQ(data.fields[0].size, 7); // "SALVARE"
    EXPECT_EQ(data.fields[1].name, "Text");
    EXPECT_EQ(data.fields[1].size, 6); // "Cancel"
    EXPECT_EQ(data.rows.size(), 3);

    // Without restructuring the widths stay 3000; a lexicon loaded plainly still saves every row whole.
    TVexlLexicon plain("", "LexiconLocal_EN", false, false);
    plain.Write("O", "A much longer translation than any before");
    plain.Flush(false);
    ASSERT_TRUE(ReadTableFile(ml("LexiconLocal_EN.FDS"), data));
    EXPECT_EQ(data.fields[1].size, 3000);
    plain.Flush(true);
    ASSERT_TRUE(ReadTableFile(ml("LexiconLocal_EN.FDS"), data));
    EXPECT_EQ(data.fields[0].size, 7);
    EXPECT_EQ(data.fields[1].size, 41);
    EXPECT_EQ(data.rows.size(), 4);
}

TEST_F(TranslationStoreTest, DamagedLexiconIsSetAsideUnreadableOneIsNotWrittenOver)
{
    ASSERT_TRUE(WriteBytes(ml("RO/Lexicon_EN.FDS"), "garbage"));
    {
        TVexlLexicon lex("RO", "Lexicon_EN", false, false);
        EXPECT_TRUE(lex.LexTbl.isEmpty());
    }
    EXPECT_EQ(ReadBytes(ml("RO/Lexicon_EN.FDS.corrupt")), "garbage");

    ASSERT_TRUE(QDir().mkpath(ml("RO/Lexicon_DE.FDS")));
    TVexlLexicon lex("RO", "Lexicon_DE", false, false);
    lex.Write("Da", "Ja");
    EXPECT_THROW(lex.Flush(false), VexlException);
    EXPECT_TRUE(QFileInfo(ml("RO/Lexicon_DE.FDS")).isDir());
}

TEST_F(TranslationStoreTest, EnsureMultilangFoldersCreatesThreeOrTellsTheFirstFailure)
{
    setLanguage("EN");
    EXPECT_TRUE(EnsureMultilangFolders());
    for (const char *f : {"Multilang", "Multilang/RO", "Multilang/EN"})
        EXPECT_TRUE(QFileInfo(exePath(f)).isDir()) << f;
    EXPECT_TRUE(shown.isEmpty());

    // A file where the language folder should be.
    setLanguage("DE");
    ASSERT_TRUE(WriteBytes(ml("DE"), "x"));
    EXPECT_FALSE(EnsureMultilangFolders());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "Nu pot crea directorul # " + ml("DE"));
    EXPECT_EQ(shown[0].type, mtInformation);
    EXPECT_EQ(shown[0].buttons, btn(mbOK));
}

TEST_F(TranslationStoreTest, InRomanianTextModulesStayAsTheyAre)
{
    setLanguage("RO");
    WriteStore(ml("RO/MLCtrl32.FDS"), {{"mlDa", 3, "&Yes"}});
    int changed = 0;
    QObject::connect(MLCtrl32, &TextModule::textsChanged, [&] { ++changed; });
    EXPECT_FALSE(TranslateTextModule(MLCtrl32));
    EXPECT_EQ(MLCtrl32->text("mlDa"), "&Da");
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(QFileInfo(exePath("Multilang/RO")).isDir()); // the folders are still made
}

TEST_F(TranslationStoreTest, TextModuleTakesItsStoredTextsAndTellsHolders)
{
    setLanguage("EN");
    WriteStore(ml("EN/Ml6.FDS"), {{"mlUnknownName", 3, "ignored"}});
    WriteStore(ml("EN/MLCtrl32.FDS"), {{"mlDa", 3, "&Yes"}, {"mlNu", 3, "&No"}, {"mlNu", 1, "caption row"}, {"mlOk", 3, "-"},
                                       {"mlAtentie1", 3, "Warning !"}});
    const QStringList titles(std::begin(MessageTypeCaptions), std::end(MessageTypeCaptions));
    EXPECT_EQ(ButtonKindCaption(mkYes), "&Da");
    MessageTypeCaptions[mtCustom] = "custom";
    int changed = 0;
    QObject::connect(MLCtrl32, &TextModule::textsChanged, [&] { ++changed; });
    EXPECT_TRUE(TranslateTextModule(MLCtrl32));
    EXPECT_EQ(MLCtrl32->text("mlDa"), "&Yes");
    EXPECT_EQ(MLCtrl32->text("mlNu"), "&No");
    EXPECT_EQ(MLCtrl32->text("mlOk"), "-");             // a row may hold anything: it is read as written
    EXPECT_EQ(MLCtrl32->text("mlRenunt"), "&Renunt");   // no row: the Romanian text stays
    EXPECT_EQ(changed, 1);
    // The dialog titles are copies of the control texts: they follow, and the custom title is cleared.
    EXPECT_EQ(MessageTypeCaptions[mtWarning], "Warning !");
    EXPECT_EQ(MessageTypeCaptions[mtError], "Eroare !");
    EXPECT_EQ(MessageTypeCaptions[mtCustom], "");
    EXPECT_EQ(ButtonKindCaption(mkYes), "&Yes");
    for (int i = 0; i < titles.size(); ++i)
        MessageTypeCaptions[i] = titles[i];
    EXPECT_TRUE(TranslateTextModule(Ml6));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(TranslationStoreTest, ControlTextsWithoutAStoreRunTheUpdateFirst)
{
    setLanguage("EN");
    WriteStore(ml("RO/MLCtrl32.FDS"), {{"mlDa", 3, "&Da"}, {"mlRenunt", 3, "&Renunt"}});
    WriteLexicon(ml("RO/Lexicon_EN.FDS"), {{"DA", "&Yes"}});
    EXPECT_TRUE(TranslateTextModule(MLCtrl32));
    EXPECT_TRUE(QFileInfo::exists(ml("EN/MLCtrl32.FDS")));
    EXPECT_EQ(MLCtrl32->text("mlDa"), "&Yes");
    EXPECT_EQ(MLCtrl32->text("mlRenunt"), "&Renunt");
}

TEST_F(TranslationStoreTest, UpdateTakesTheLexiconThenTheOldTranslationOfTheSameProperty)
{
    setLanguage("EN");
    WriteStore(ml("RO/FrmDoc.FDS"), {{"BtnSave", 1, "Salveaza"}, {"BtnSave", 2, "Salveaza documentul"},
                                     {"LblNew", 1, "Eticheta noua"}, {"BtnDa", 1, "&Da"}});
    WriteStore(ml("EN/FrmDoc.FDS"), {{"BtnSave", 1, "Save"}, {"BtnSave", 2, "Save the document"}, {"BtnDa", 1, "Old yes"},
                                     {"Removed", 1, "gone"}});
    TVexlLexicon lexicon("RO", "Lexicon_EN", true, true);
    lexicon.Write("&Da", "&Yes");
    EXPECT_TRUE(UpdateLanguageStore("FrmDoc.FDS", &lexicon));
    const TranslationRows rows = StoreRows(ml("EN/FrmDoc.FDS"));
    EXPECT_EQ(rows.value({"BtnSave", 1}), "Save");
    EXPECT_EQ(rows.value({"BtnSave", 2}), "Save the document");
    EXPECT_EQ(rows.value({"LblNew", 1}), "Eticheta noua"); // nothing known: the source text
    EXPECT_EQ(rows.value({"BtnDa", 1}), "&Yes");           // the lexicon wins over the old store
    EXPECT_FALSE(rows.contains({"Removed", 1}));           // rows follow the source store
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(TranslationStoreTest, UpdateErrorNeverReplacesGoodTranslations)
{
    setLanguage("EN");
    TVexlLexicon lexicon("RO", "Lexicon_EN", false, true);
    const QList<Row> good{{"BtnSave", 1, "Save"}};

    struct Case {
        const char *what;
        bool damageSource, damageTarget, folderTarget;
    } cases[] = {
        {"damaged source", true, false, false},
        {"missing source", false, false, false},
        {"damaged old store", false, true, false},
        {"unreadable old store", false, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        clearMessages();
        QDir(ml("")).removeRecursively();
        if (c.damageSource)
            ASSERT_TRUE(WriteBytes(ml("RO/FrmDoc.FDS"), "broken"));
        else if (c.damageTarget || c.folderTarget)
            WriteStore(ml("RO/FrmDoc.FDS"), {{"BtnSave", 1, "Salveaza"}});
        if (c.folderTarget)
            ASSERT_TRUE(QDir().mkpath(ml("EN/FrmDoc.FDS")));
        else if (c.damageTarget)
            ASSERT_TRUE(WriteBytes(ml("EN/FrmDoc.FDS"), "broken"));
        else
            WriteStore(ml("EN/FrmDoc.FDS"), good);

        EXPECT_FALSE(UpdateLanguageStore("FrmDoc.FDS", &lexicon));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, "Eroare: FrmDoc.FDS");
        EXPECT_EQ(shown[0].type, mtError);
        EXPECT_EQ(shown[0].buttons, btn(mbOK));
        if (c.damageTarget)
            EXPECT_EQ(ReadBytes(ml("EN/FrmDoc.FDS.corrupt")), "broken");
        else if (c.folderTarget)
            EXPECT_TRUE(QFileInfo(ml("EN/FrmDoc.FDS")).isDir());
        else
            EXPECT_EQ(StoreRows(ml("EN/FrmDoc.FDS")).value({"BtnSave", 1}), "Save");
        // No store of the language holds the source texts.
        EXPECT_FALSE(StoreRows(ml("EN/FrmDoc.FDS")).values().contains("Salveaza"));
    }
}


class MultilangUpdateTest : public TranslationStoreTest {
protected:
    void SetUp() override
    {
        TranslationStoreTest::SetUp();
        setLanguage("EN");
        WriteStore(ml("RO/FrmA.FDS"), {{"Lbl", 1, "Da"}});
        WriteStore(ml("RO/FrmB.FDS"), {{"Lbl", 1, "Nu"}});
        WriteStore(ml("RO/FrmC.FDS"), {{"Lbl", 1, "Renunt"}});
        WriteStore(ml("RO/frmlower.fds"), {{"Lbl", 1, "Nu"}}); // endings match without case
        WriteStore(ml("RO/.hidden.FDS"), {{"Lbl", 1, "Da"}});
        WriteStore(ml("RO/Notes.txt"), {{"Lbl", 1, "Da"}});
        WriteLexicon(ml("RO/Lexicon_EN.FDS"), {{"DA", "Yes"}});
        WriteLexicon(ml("RO/LexiconLocal_EN.FDS"), {{"NU", "No"}, {"DA", "Yes!"}});
        lexiconBytes = ReadBytes(ml("RO/Lexicon_EN.FDS"));
        QDir().mkpath(ml("EN"));
    }
    QByteArray lexiconBytes;
};

TEST_F(MultilangUpdateTest, FillsEveryStoreOfTheLanguage)
{
    FakeProgress progress;
    SetProgressSink(&progress);
    EXPECT_TRUE(MultilangUpdate());
    EXPECT_EQ(StoreRows(ml("EN/FrmA.FDS")).value({"Lbl", 1}), "Yes!"); // the local lexicon is written over the main one
    EXPECT_EQ(StoreRows(ml("EN/FrmB.FDS")).value({"Lbl", 1}), "No");
    EXPECT_EQ(StoreRows(ml("EN/FrmC.FDS")).value({"Lbl", 1}), "Renunt");
    EXPECT_EQ(StoreRows(ml("EN/frmlower.fds")).value({"Lbl", 1}), "No");
    EXPECT_FALSE(QFileInfo::exists(ml("EN/.hidden.FDS")));
    EXPECT_FALSE(QFileInfo::exists(ml("EN/Lexicon_EN.FDS")));
    EXPECT_FALSE(QFileInfo::exists(ml("EN/LexiconLocal_EN.FDS")));
    EXPECT_EQ(ReadBytes(ml("RO/Lexicon_EN.FDS")), lexiconBytes); // the main lexicon is not saved
    ASSERT_EQ(progress.calls.size(), 9);
    EXPECT_EQ(progress.calls[0], "open Multilanguage update... cancel");
    EXPECT_EQ(progress.calls[1], "set Wait a little bit! 0..6 [ ]");
    EXPECT_EQ(progress.calls[8], "close");
    QStringList steps = progress.calls.mid(2, 6);
    steps.sort();
    EXPECT_EQ(steps, QStringList({"step FrmA.FDS", "step FrmB.FDS", "step FrmC.FDS", "step LexiconLocal_EN.FDS",
                                  "step Lexicon_EN.FDS", "step frmlower.fds"}));
}

TEST_F(MultilangUpdateTest, CancelKeepsWhatIsDoneAndLeavesTheRest)
{
    WriteStore(ml("EN/FrmC.FDS"), {{"Lbl", 1, "untouched"}});
    FakeProgress progress;
    progress.cancelAfter = 2; // the third step reports the cancel
    SetProgressSink(&progress);
    EXPECT_TRUE(MultilangUpdate());
    EXPECT_TRUE(QFileInfo::exists(ml("EN/FrmA.FDS")));
    EXPECT_TRUE(QFileInfo::exists(ml("EN/FrmB.FDS")));
    EXPECT_EQ(StoreRows(ml("EN/FrmC.FDS")).value({"Lbl", 1}), "untouched");
    EXPECT_EQ(progress.calls.last(), "close");
}

TEST_F(MultilangUpdateTest, RunWithoutAProgressWindowStillUpdatesEveryStore)
{
    // A progress window that shows nothing (test mode, no user interface) answers False to every step.
    class Hidden : public FakeProgress {
        void Open(QWidget *, QWidget *, QWidget *, const QString &, bool) override {}
    } hidden;
    SetProgressSink(&hidden);
    EXPECT_TRUE(MultilangUpdate());
    EXPECT_TRUE(QFileInfo::exists(ml("EN/FrmC.FDS")));
}

TEST_F(MultilangUpdateTest, NothingToDoInRomanian)
{
    setLanguage("RO");
    EXPECT_FALSE(MultilangUpdate());
    EXPECT_FALSE(QFileInfo::exists(ml("EN/FrmA.FDS")));
}
