// The view options: the language settled at creation and written back at the end, and the per-user
// options of VXOption.ini with every key, its default, its reading and its writing.
#include "Globals.h"
#include "IniFile.h"
#include "MessageDialog.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "TranslationStore.h"
#include "ViewOptions.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <functional>
#include <vector>

namespace {

// Fixture for the option tests. It combines the program folder with the message recorder, because
// the code under test both reads files beside the program and reports failures through message
// boxes. Language, translation and module are globals, so each test has to start from the same
// values and leave them as it found them.
class ViewOptionsTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    // The answer function is installed before recording starts, so a message box raised by the
    // code under test is answered with mrOk instead of waiting for a user. It also checks that the
    // box offers just the OK button, which makes a box with a real choice fail the test.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        answerBy = [](const ShownMessage &m) {
            EXPECT_EQ(m.buttons, btn(mbOK));
            return int(mrOk);
        };
        RecordMessages();
        CurrentModule = 0;
        GuiApplication = true;
    }
    // Recording stops before the folder is torn down. The constructor and destructor of TOptObj
    // change the language and translation globals, so they go back to Romanian with translation
    // off; otherwise the next test would start in the language of this one.
    void TearDown() override
    {
        GuiApplication = false;
        StopRecordingMessages();
        CurrentLanguage = QStringLiteral("RO");
        TranslationActive = false;
        TranslationEditMode = false;
        CurrentModule = 0;
        ProgramFolderTest::TearDown();
    }
    // Builds a new reader at each call, so a test calls it after Salvare to look at what reached
    // the disk rather than at what TOptObj holds in memory.
    IniFile optionsFile() const { return IniFile(exePath(QStringLiteral("VXOption.ini"))); }
};

// Values are compared as text in the form the file uses, so one table can serve booleans, numbers
// and strings alike.
QString b(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }
QString n(int v) { return QString::number(v); }

enum Kind { Int, Bool, Str };
// Ties one key of the file to the place its value lands in. The getter receives the options
// object, but several getters ignore it because their value lives in a global.
struct KeyCase {
    QString key;
    Kind kind;
    QString defaultValue;
    std::function<QString(const TOptObj &)> get;
};

// Every key of the options section, with its default and where its value lands.
std::vector<KeyCase> keyTable()
{
    // The default places of the two floating windows depend on the primary screen, so the expected
    // values are worked out at run time instead of being written as constants.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    std::vector<KeyCase> t;
    // The key number is also the array index, starting at 1: ListaTag1 lands in BtnSenderTags[1].
    // Element 0 has no key in this table. GrafColor below follows the same rule.
    for (int i = 1; i <= 21; ++i)
        t.push_back({QStringLiteral("ListaTag%1").arg(i), Int, "-1", [i](const TOptObj &o) { return n(o.BtnSenderTags[i]); }});
    for (int i = 1; i <= 15; ++i)
        t.push_back({QStringLiteral("GrafColor%1").arg(i), Int, "0", [i](const TOptObj &o) { return n(o.GrafColor[i]); }});
    t.push_back({"UsersVisible", Bool, "1", [](const TOptObj &o) { return b(o.UsersOn); }});
    t.push_back({"SmartVisible", Bool, "1", [](const TOptObj &o) { return b(o.SmartOn); }});
    t.push_back({"ToolBarDateOff", Bool, "0", [](const TOptObj &o) { return b(o.ToolbarDateOff); }});
    t.push_back({"ToolBarListeOff", Bool, "0", [](const TOptObj &o) { return b(o.ToolbarListeOff); }});
    t.push_back({"HiddenGraf", Bool, "0", [](const TOptObj &o) { return b(o.HiddenGraf); }});
    t.push_back({"ShowStoc", Bool, "0", [](const TOptObj &o) { return b(o.ShowStoc); }});
    t.push_back({"FaraFirma", Bool, "0", [](const TOptObj &o) { return b(o.FaraFirma); }});
    t.push_back({"ShowAction", Bool, "1", [](const TOptObj &o) { return b(o.ShowAction); }});
    // From here to MsgHolderSQL the values land in globals, so reading the options of one user
    // changes the message and time windows for the whole program, not just for this object.
    t.push_back({"UseMsgHolder", Bool, "0", [](const TOptObj &) { return b(MessageHolderWasOpen); }});
    t.push_back({"UseTimeFrm", Bool, "1", [](const TOptObj &) { return b(TimeWindowEnabled); }});
    t.push_back({"BeepMsgHolder", Bool, "1", [](const TOptObj &) { return b(MessageHolderBeep); }});
    t.push_back({"AutoSaveMsgHolder", Bool, "1", [](const TOptObj &) { return b(MessageHolderAutoSave); }});
    t.push_back({"MsgHolderTrace", Bool, "1", [](const TOptObj &) { return b(MessageHolderTrace); }});
    t.push_back({"MsgHolderQuiet", Bool, "1", [](const TOptObj &) { return b(MessageHolderQuiet); }});
    t.push_back({"MsgHolderSQL", Bool, "1", [](const TOptObj &) { return b(TraceSwitches[0]); }});
    t.push_back({"Shadows", Bool, "1", [](const TOptObj &o) { return b(o.Shadows); }});
    t.push_back({"MsgHolderAB", Int, "150", [](const TOptObj &) { return n(MessageHolderAlpha); }});
    t.push_back({"MsgHolderW", Int, "600", [](const TOptObj &) { return n(MessageHolderWidth); }});
    t.push_back({"MsgHolderH", Int, "200", [](const TOptObj &) { return n(MessageHolderHeight); }});
    // Centred for the default width of 600, with the bottom edge on the bottom of the screen for
    // the default height of 200. On a 1920 by 1080 screen that gives left 660 and top 880.
    t.push_back({"MsgHolderL", Int, n((screen.width() - 600) / 2), [](const TOptObj &) { return n(MessageHolderLeft); }});
    t.push_back({"MsgHolderT", Int, n(screen.height() - 200), [](const TOptObj &) { return n(MessageHolderTop); }});
    t.push_back({"TimeFrmAB", Int, "150", [](const TOptObj &) { return n(TimeWindowAlpha); }});
    t.push_back({"TimeFrmW", Int, "300", [](const TOptObj &) { return n(TimeWindowWidth); }});
    t.push_back({"TimeFrmH", Int, "300", [](const TOptObj &) { return n(TimeWindowHeight); }});
    // The time window is centred both ways for its default 300 by 300: on a 1920 by 1080 screen
    // left is 810 and top is 390.
    t.push_back({"TimeFrmL", Int, n((screen.width() - 300) / 2), [](const TOptObj &) { return n(TimeWindowLeft); }});
    t.push_back({"TimeFrmT", Int, n((screen.height() - 300) / 2), [](const TOptObj &) { return n(TimeWindowTop); }});
    t.push_back({"SpeedVisible", Int, "0", [](const TOptObj &o) { return n(o.SpeedOn); }});
    t.push_back({"LastModule", Int, "0", [](const TOptObj &o) { return n(o.LastModule); }});
    t.push_back({"CopilasiArt", Int, "4", [](const TOptObj &o) { return n(o.CopilasiArt); }});
    t.push_back({"CopilasiArt1", Int, "4", [](const TOptObj &o) { return n(o.COpilasiArt1); }});
    t.push_back({"CopilasiPart", Int, "4", [](const TOptObj &o) { return n(o.CopilasiPart); }});
    t.push_back({"CopilasiPart1", Int, "4", [](const TOptObj &o) { return n(o.CopilasiPart1); }});
    t.push_back({"CopilasiGest", Int, "4", [](const TOptObj &o) { return n(o.CopilasiGest); }});
    t.push_back({"VerListaF", Int, "-1", [](const TOptObj &o) { return n(o.VerListaF); }});
    t.push_back({"VerListaDL", Int, "-1", [](const TOptObj &o) { return n(o.VerListaDL); }});
    t.push_back({"TipFiltruLista", Int, "1", [](const TOptObj &o) { return n(o.TipFiltruLista); }});
    t.push_back({"DateSauListe", Int, "0", [](const TOptObj &o) { return n(o.DateSauListe); }});
    t.push_back({"UserListDir", Int, "0", [](const TOptObj &o) { return n(o.UserListDir); }});
    t.push_back({"ListFactVer", Int, "0", [](const TOptObj &o) { return n(o.ListFactVer); }});
    t.push_back({"ListTransfVer", Int, "0", [](const TOptObj &o) { return n(o.ListTransfVer); }});
    t.push_back({"CarnetFactIes", Int, "0", [](const TOptObj &o) { return n(o.CarnetFactIes); }});
    t.push_back({"CodCasaMarcat", Int, "-1", [](const TOptObj &o) { return n(o.CodCasaMarcat); }});
    t.push_back({"CodCasaMarcatCashCarry", Int, "-1", [](const TOptObj &o) { return n(o.CodCasaMarcatCashCarry); }});
    t.push_back({"TipCasaEURO", Int, "-1", [](const TOptObj &o) { return n(o.TipCasaEURO); }});
    t.push_back({"DataLunaraComanda", Str, "", [](const TOptObj &o) { return o.DataLunaraComanda; }});
    t.push_back({"TipMenuD", Int, "1", [](const TOptObj &o) { return n(o.TipMenuD); }});
    t.push_back({"TipMenuL", Int, "1", [](const TOptObj &o) { return n(o.TipMenuL); }});
    // The recent action lists run from 0 to 10, eleven slots each, unlike the tags and colours
    // that start at 1. The default "?" is an ordinary text that fills a slot, which matters when
    // the texts are packed.
    for (int i = 0; i <= 10; ++i)
        t.push_back({QStringLiteral("ActionDate%1").arg(i), Str, "?", [i](const TOptObj &o) { return o.vectRecentActionD[i]; }});
    for (int i = 0; i <= 10; ++i)
        t.push_back({QStringLiteral("ActionListe%1").arg(i), Int, "0", [i](const TOptObj &o) { return n(o.vectRecentActionL[i]); }});
    for (int i = 0; i <= 10; ++i)
        t.push_back({QStringLiteral("ActionListeH%1").arg(i), Str, "", [i](const TOptObj &o) { return o.vectRecentActionLH[i]; }});
    return t;
}

// A value of the key's kind that differs from its default.
QString otherValue(const KeyCase &c, int index)
{
    // A boolean has just one other value. Numbers and texts carry the index in the table, so two
    // keys landing in each other's place are noticed: index 0 gives 1000 and index 1 gives 1001.
    switch (c.kind) {
    case Bool: return c.defaultValue == "1" ? "0" : "1";
    case Int: return n(1000 + index);
    case Str: return QStringLiteral("Text %1").arg(index);
    }
    // Not reached for the three kinds above; it gives the function a return value on the path
    // after the switch.
    return {};
}

TEST_F(ViewOptionsTest, FreshSectionGivesEveryDefault)
{
    // The file exists but holds another user's section. If the reading strayed into it, ListaTag1
    // would come out as 77 instead of the default -1.
    writeExeFile("VXOption.ini", "[ALTUL_D]\r\nListaTag1=77\r\n");
    TOptObj opts;
    // The section name is the user name followed by the module suffix, here ION_D.
    opts.Initializare("ION", "_D");
    EXPECT_TRUE(opts.InitializareOk);
    EXPECT_FALSE(opts.AutoDash);
    EXPECT_EQ(opts.ExtensieModul, "_D");
    for (const KeyCase &c : keyTable())
        EXPECT_EQ(c.get(opts), c.defaultValue) << c.key.toStdString();
    // A missing section is a normal first start, so no message may appear.
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ViewOptionsTest, EveryKeyIsReadAndWrittenBack)
{
    const std::vector<KeyCase> table = keyTable();
    QByteArray file = "[ion_d]\r\n"; // sections and keys are found without regard to case
    // Each key is written in lower case with a value other than its default, for example
    // listatag1=1000, so a key the reading misses shows up as its default in the checks below.
    for (int i = 0; i < int(table.size()); ++i)
        file += (table[i].key.toLower() + "=" + otherValue(table[i], i) + "\r\n").toUtf8();
    writeExeFile("VXOption.ini", file);

    TOptObj opts;
    opts.Initializare("ION", "_D");
    ASSERT_TRUE(opts.InitializareOk);
    for (int i = 0; i < int(table.size()); ++i)
        EXPECT_EQ(table[i].get(opts), otherValue(table[i], i)) << table[i].key.toStdString();

    // Written back into a file that lost them: every key comes back with the value read.
    ASSERT_TRUE(QFile::remove(exePath("VXOption.ini")));
    // The suffix passed here must have no effect: the save goes to the section that Initializare
    // read, ION_D.
    opts.Salvare("ION", "_ignored");
    const IniFile saved = optionsFile();
    ASSERT_TRUE(saved.loaded());
    EXPECT_FALSE(saved.hasSection("ION_ignored"));
    // The fallback text "<missing>" tells a key that was not written from one written with an
    // empty value.
    for (int i = 0; i < int(table.size()); ++i)
        EXPECT_EQ(saved.readString("ION_D", table[i].key, "<missing>"), otherValue(table[i], i)) << table[i].key.toStdString();
    // Equal counts show that the save writes no key outside the table, so a key added to TOptObj
    // needs a row in keyTable too. The count also relies on the ActionDate texts being neither
    // empty nor separators, since those are not written.
    EXPECT_EQ(saved.keys("ION_D").size(), int(table.size()));
}

TEST_F(ViewOptionsTest, SavingKeepsOtherSectionsAndForeignKeys)
{
    // The file holds three things TOptObj knows nothing about: a comment, a section of another
    // user and a foreign key inside the user's own section. Each must survive a save that changes
    // LastModule.
    writeExeFile("VXOption.ini", "; comentariu\r\n[ALTUL]\r\nX=1\r\n[ION]\r\nCheieStraina=abc\r\nLastModule=3\r\n");
    TOptObj opts;
    opts.Initializare("ION", "");
    EXPECT_EQ(opts.LastModule, 3);
    opts.LastModule = 5;
    opts.Salvare("ION", "");
    const IniFile saved = optionsFile();
    EXPECT_EQ(saved.readString("ALTUL", "X"), "1");
    EXPECT_EQ(saved.readString("ION", "CheieStraina"), "abc");
    EXPECT_EQ(saved.readInteger("ION", "LastModule", 0), 5);
    // The comment still stands first, so the save alters the existing file and does not build a
    // new one from the known keys.
    EXPECT_TRUE(readExeFile("VXOption.ini").startsWith("; comentariu"));
}

TEST_F(ViewOptionsTest, ShadowsAreOffForListAndDocumentModules)
{
    writeExeFile("VXOption.ini", "[ION]\r\nShadows=1\r\n");
    // The file asks for shadows in each round, yet modules 2 and 3 must end with them off: the
    // current module overrides the stored value. CurrentModule is set before Initializare because
    // the decision is made during the reading.
    for (int module : {0, 1, 2, 3, 4, 5}) {
        CurrentModule = module;
        TOptObj opts;
        opts.Initializare("ION", "");
        EXPECT_EQ(opts.Shadows, module != 2 && module != 3) << module;
    }
}

TEST_F(ViewOptionsTest, RecentActionTextsArePackedWithoutSeparators)
{
    // Eleven keys are read and two are dropped, the separator in ActionDate1 and the empty
    // ActionDate3, so nine texts move up into slots 0 to 8.
    writeExeFile("VXOption.ini",
                 "[ION]\r\nActionDate0=?\r\nActionDate1=USRMENUSEP_3\r\nActionDate2=A\r\nActionDate3=\r\n"
                 "ActionDate4=B\r\n");
    TOptObj opts;
    // Slots 9 and 10 are filled beforehand to show that the reading leaves the places after the
    // packed texts untouched instead of clearing them.
    opts.vectRecentActionD[10] = "kept";
    opts.vectRecentActionD[9] = "overwritten";
    opts.Initializare("ION", "");
    // 0:"?", 1:"A", 2:"B", then the defaults "?" of ActionDate5..10 fill slots 3..8.
    EXPECT_EQ(opts.vectRecentActionD[0], "?");
    EXPECT_EQ(opts.vectRecentActionD[1], "A");
    EXPECT_EQ(opts.vectRecentActionD[2], "B");
    for (int i = 3; i <= 8; ++i)
        EXPECT_EQ(opts.vectRecentActionD[i], "?") << i;
    EXPECT_EQ(opts.vectRecentActionD[9], "overwritten");
    EXPECT_EQ(opts.vectRecentActionD[10], "kept");

    // Slots holding a separator or nothing are not written; the other keys stay as they were.
    opts.vectRecentActionD[1] = "USRMENUSEP_9";
    // An empty slot is skipped by the save, so the file keeps the "A" it had under ActionDate2
    // although that text was moved to slot 1 in memory.
    opts.vectRecentActionD[2] = "";
    opts.vectRecentActionD[3] = "Nou";
    opts.Salvare("ION", "");
    const IniFile saved = optionsFile();
    // The separator seen here is the one from the original file. The new one, USRMENUSEP_9, was
    // not written.
    EXPECT_EQ(saved.readString("ION", "ActionDate1"), "USRMENUSEP_3");
    EXPECT_EQ(saved.readString("ION", "ActionDate2"), "A");
    EXPECT_EQ(saved.readString("ION", "ActionDate3"), "Nou");
    // The file had no ActionDate10 before; the text that was in the slot from the start is now
    // written under it.
    EXPECT_EQ(saved.readString("ION", "ActionDate10"), "kept");
}

TEST_F(ViewOptionsTest, SavingNeedsASuccessfulReadingAndUsesItsSuffix)
{
    TOptObj opts;
    // Without an earlier Initializare the object holds nothing read from the file, so the save
    // does nothing and does not even create the file.
    opts.Salvare("ION", "_D");
    EXPECT_FALSE(QFileInfo::exists(exePath("VXOption.ini")));

    // A missing file does not count as a failed reading: the save further down goes through and
    // creates it.
    opts.Initializare("ION", "_L");
    // With AutoDash on, the save puts 1 in place of the 6 set below, in the file and in the member
    // itself. In the round trip test AutoDash is left alone and the value goes out unchanged.
    opts.AutoDash = true;
    opts.DateSauListe = 6;
    opts.Salvare("ION", "_D");
    const IniFile saved = optionsFile();
    EXPECT_FALSE(saved.hasSection("ION_D"));
    EXPECT_EQ(saved.readString("ION_L", "DateSauListe"), "1");
    EXPECT_EQ(opts.DateSauListe, 1);
}

TEST_F(ViewOptionsTest, UnreadableOptionsFileIsReportedAndNeverWrittenOver)
{
    TOptObj opts;
    // A folder with the name of the file exists but cannot be opened for reading, which forces the
    // failure without touching file permissions.
    ASSERT_TRUE(QDir(exePath("")).mkdir("VXOption.ini")); // exists, cannot be read as a file
    opts.Initializare("ION", "");
    EXPECT_FALSE(opts.InitializareOk);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "Eroare la incarcare optiuni");
    EXPECT_EQ(shown[0].caption, "VXOption.ini");

    // Read once from a good file; then the file becomes unreadable: the save is refused, not made over it.
    ASSERT_TRUE(QDir(exePath("")).rmdir("VXOption.ini"));
    writeExeFile("VXOption.ini", "[ION]\r\nLastModule=2\r\n");
    // The same object reads again, so InitializareOk must turn from false to true and not stay at
    // the first failure.
    opts.Initializare("ION", "");
    ASSERT_TRUE(opts.InitializareOk);
    ASSERT_TRUE(QFile::remove(exePath("VXOption.ini")));
    ASSERT_TRUE(QDir(exePath("")).mkdir("VXOption.ini"));
    // The last reading succeeded, so the save is not stopped by InitializareOk. It has to notice
    // by itself that the file can no longer be read.
    opts.Salvare("ION", "");
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].text, "Eroare la salvare optiuni");
    EXPECT_EQ(shown[1].caption, "VXOption.ini");
    EXPECT_TRUE(QFileInfo(exePath("VXOption.ini")).isDir());
}

TEST_F(ViewOptionsTest, RomanianWithoutDefaultsFileIsWrittenBackOnExit)
{
    {
        // The language is settled in the constructor, before any Initializare. With no defaults
        // file it is Romanian, which needs no translation and no lexicon.
        TOptObj opts;
        EXPECT_EQ(CurrentLanguage, "RO");
        EXPECT_FALSE(TranslationActive);
        EXPECT_FALSE(TranslationEditMode);
        EXPECT_EQ(LocalLexicon, nullptr);
        CurrentLanguage = "DE"; // never active: the exit writes Romanian
    }
    // The checks stand after the inner block because the destructor does the writing. With
    // translation off it puts RO back in the global as well as in the file, whatever was assigned
    // meanwhile.
    EXPECT_EQ(CurrentLanguage, "RO");
    EXPECT_EQ(IniFile(exePath("Defaults.Ini")).readString("VXL", "LANG"), "RO");
}

TEST_F(ViewOptionsTest, OtherLanguageSwitchesTranslationOn)
{
    // The language is stored in lower case and must come out as EN. The file name is in capitals
    // here and in mixed case in the next test, so the options must find both.
    writeExeFile("DEFAULTS.INI", "[VXL]\r\nLANG=en\r\n[OPEN_WIDTH]\r\nX=5\r\n");
    {
        TOptObj opts;
        EXPECT_EQ(CurrentLanguage, "EN");
        EXPECT_TRUE(TranslationActive);
        EXPECT_FALSE(TranslationEditMode);
        EXPECT_EQ(LocalLexicon, nullptr);
        CurrentLanguage = "HU"; // a translation editor switched the language
    }
    // With translation on, the destructor writes the language current at that moment, HU, and not
    // the one it read. The unrelated section must stay in the file.
    const IniFile defaults(exePath("DEFAULTS.INI"));
    EXPECT_EQ(defaults.readString("VXL", "LANG"), "HU");
    EXPECT_EQ(defaults.readString("OPEN_WIDTH", "X"), "5");
}

TEST_F(ViewOptionsTest, TranslatorMachineGetsALocalLexiconFlushedOnExit)
{
    writeExeFile("Defaults.Ini", "[VXL]\r\nLANG=en\r\n");
    // The mere presence of this file, even empty, turns on the editing of translations; the test
    // before has the same language without it and gets neither edit mode nor lexicon.
    writeExeFile("Traducere.dat", "");
    ASSERT_TRUE(QDir(exePath("")).mkpath("Multilang"));
    {
        TOptObj opts;
        EXPECT_TRUE(TranslationActive);
        EXPECT_TRUE(TranslationEditMode);
        ASSERT_NE(LocalLexicon, nullptr);
        EXPECT_EQ(QFileInfo(LocalLexicon->fileName()).fileName(), "LexiconLocal_EN.FDS");
        EXPECT_EQ(QFileInfo(LocalLexicon->fileName()).dir().dirName(), "Multilang");
        // The entry is written while the options object lives and looked for again only after its
        // destructor has run.
        LocalLexicon->Write("Salvare", "Save");
    }
    EXPECT_EQ(LocalLexicon, nullptr);
    // A second lexicon opened on the same name finds the entry, which shows that the destructor
    // flushed it to disk and did not just drop the global pointer.
    TVexlLexicon reread("", "LexiconLocal_EN", false, false);
    EXPECT_EQ(reread.LexTbl.size(), 1);
    EXPECT_EQ(IniFile(exePath("Defaults.Ini")).readString("VXL", "LANG"), "EN");
}

TEST_F(ViewOptionsTest, BrokenValuesFallBackToTheirDefaults)
{
    // Mixes lines that are no valid entries (text without an equals sign, an unclosed section
    // header, an entry with no key) with values that do not fit their key. None of them may stop
    // the reading or raise a message.
    writeExeFile("VXOption.ini", "garbage without equals\r\n[ION\r\n[ION]\r\nMsgHolderW=lat\r\nListaTag3=\r\n"
                                 "UsersVisible=poate\r\nTipMenuD=0x2\r\nCopilasiArt=$10\r\n=fara cheie\r\n");
    TOptObj opts;
    opts.Initializare("ION", "");
    ASSERT_TRUE(opts.InitializareOk);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(MessageHolderWidth, 600);
    EXPECT_EQ(opts.BtnSenderTags[3], -1);
    EXPECT_TRUE(opts.UsersOn);
    // Numbers may be hexadecimal in either notation: 0x2 gives 2 and $10 gives 16. Text that is no
    // number, or an empty value, gives the default.
    EXPECT_EQ(opts.TipMenuD, 2);
    EXPECT_EQ(opts.CopilasiArt, 16);
    opts.Salvare("ION", "");
    const IniFile saved = optionsFile();
    // The save writes the value in effect, so the unreadable "lat" is replaced in the file by 600.
    EXPECT_EQ(saved.readString("ION", "MsgHolderW"), "600");
    EXPECT_EQ(saved.readString("ION", "UsersVisible"), "1");
}

} // namespace
