#include "IniFile.h"
#include "ProgramFolder.h"
#include "SettingsFiles.h"
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

class SettingsFilesTest : public ProgramFolderTest {};

TEST_F(SettingsFilesTest, SectionsAndKeysAreCaseBlindAndValuesRaw)
{
    writeExeFile("DBParams.ini", "[DB]\r\nPOSTGRES= 1\r\n[PostgreSql]\r\nDBName=vx,db;x\r\nSERVER_ADDR=host:5433\r\n; a comment\r\nPath=C:\\a\\\"b\"\r\n");
    IniFile ini(exePath("DBParams.ini"));
    ASSERT_TRUE(ini.loaded());
    EXPECT_EQ(ini.readString("db", "postgres"), " 1");         // no trimming of the value
    EXPECT_EQ(ini.readString("POSTGRESQL", "dbname"), "vx,db;x"); // no list splitting
    EXPECT_EQ(ini.readString("postgresql", "path"), "C:\\a\\\"b\""); // no escapes, no quote stripping
    EXPECT_EQ(ini.readString("POSTGRESQL", "missing", "dflt"), "dflt");
    EXPECT_EQ(ini.readString("NOSECTION", "DBName", "d"), "d");
    EXPECT_EQ(ini.keys("postgresql"), QStringList({"DBName", "SERVER_ADDR", "Path"}));
}

TEST_F(SettingsFilesTest, MissingFileHasNoKeys)
{
    IniFile ini(exePath("none.ini"));
    EXPECT_FALSE(ini.loaded());
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_EQ(ReadIniString("A", "B", "default", "none.ini"), "default");
    EXPECT_EQ(ReadExeDirIniString("A", "B", "none.ini"), "");
}

TEST_F(SettingsFilesTest, WriteKeepsTheRestOfTheFileAndReplacesCaseBlind)
{
    writeExeFile("Design.ini", "; top comment\n[VXL_DESIGN]\nMSG_COLOR=1\n\n[Other]\nX=2\n");
    ASSERT_TRUE(WriteIniString("vxl_design", "msg_color", "5", "Design.ini"));
    ASSERT_TRUE(WriteIniString("VXL_DESIGN", "NEW_KEY", "a=b", "Design.ini"));
    ASSERT_TRUE(WriteIniString("Fresh", "K", "v", "Design.ini"));
    const QString text = QString::fromUtf8(readExeFile("Design.ini"));
    EXPECT_TRUE(text.startsWith("; top comment")) << qPrintable(text);
    EXPECT_TRUE(text.contains("MSG_COLOR=5"));
    EXPECT_FALSE(text.contains("msg_color"));
    EXPECT_LT(text.indexOf("NEW_KEY=a=b"), text.indexOf("[Other]"));
    EXPECT_EQ(ReadIniString("OTHER", "x", "", "Design.ini"), "2");
    EXPECT_EQ(ReadIniString("fresh", "k", "", "Design.ini"), "v");
    EXPECT_EQ(ReadIniString("VXL_DESIGN", "NEW_KEY", "", "Design.ini"), "a=b");
}

TEST_F(SettingsFilesTest, BareNameLivesInTheProgramFolderWhateverTheCurrentFolder)
{
    writeExeFile("Defaults.Ini", "[A]\nK=exe\n");
    QTemporaryDir elsewhere;
    QFile other(QDir(elsewhere.path()).filePath("Defaults.Ini"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("[A]\nK=elsewhere\n");
    other.close();
    const QString old = QDir::currentPath();
    QDir::setCurrent(elsewhere.path());
    EXPECT_EQ(ReadIniString("A", "K", "", "Defaults.Ini"), "exe");
    EXPECT_EQ(ReadIniString("A", "K", "", "DEFAULTS.INI"), "exe"); // file names match without case
    // A name with a folder is used as given.
    EXPECT_EQ(ReadIniString("A", "K", "", other.fileName()), "elsewhere");
    QDir::setCurrent(old);
}

TEST_F(SettingsFilesTest, FailedWriteIsReportedAndLeavesNoFile)
{
    QString error;
    const QString path = exePath("no/such/folder/x.ini");
    EXPECT_FALSE(WriteIniString("A", "B", "C", path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(SettingsFilesTest, SaveIsAtomicAndLeavesNoTemporaryFiles)
{
    IniFile ini(exePath("VXOption.ini"));
    for (int i = 0; i < 50; ++i)
        ini.writeInteger("S", QStringLiteral("K%1").arg(i), i);
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(QDir(m_exeDir.path()).entryList(QDir::Files), QStringList({"VXOption.ini"}));
    IniFile back(exePath("VXOption.ini"));
    EXPECT_EQ(back.readInteger("s", "k49", -1), 49);
}

TEST_F(SettingsFilesTest, NotUtf8FileIsReadAsEightBit)
{
    writeExeFile("Lorand.ini", "[A]\nK=Bra\xba" "ov\n");
    // Romanian text from the old tools is in the Central European code page: 0xBA is s-cedilla.
    const bool cp1250 = QStringDecoder("windows-1250").isValid();
    EXPECT_EQ(ReadIniString("A", "K", "", "Lorand.ini"),
              cp1250 ? QString::fromUtf8("Bra\xc5\x9fov") : QString::fromLatin1("Bra\xba" "ov"));
}

TEST_F(SettingsFilesTest, MarkerFilesAreFoundWithoutCaseAndDeletedOnRequest)
{
    const char *markers[] = {MarkerFiles::Testare, MarkerFiles::Generare, MarkerFiles::Traducere,
                             MarkerFiles::AutoShutDown, MarkerFiles::AlphaBlend, MarkerFiles::PassOK,
                             MarkerFiles::FaraRangeCheck, MarkerFiles::OldCommitUpdate,
                             MarkerFiles::SkipFastApplyUpdates, MarkerFiles::TestNetPost};
    for (const char *m : markers) {
        const QString name = QString::fromLatin1(m);
        EXPECT_FALSE(FileExistsInExeDir(name)) << m;
        writeExeFile(name.toUpper(), "");
        EXPECT_TRUE(FileExistsInExeDir(name)) << m;
        EXPECT_TRUE(FileExistsInExeDir(name, true)) << m;
        EXPECT_FALSE(FileExistsInExeDir(name)) << m;
    }
}

TEST_F(SettingsFilesTest, OpenExeIniAddsTheExtension)
{
    writeExeFile("Lorand.ini", "[X]\nY=z\n");
    auto ini = OpenExeIni("Lorand");
    EXPECT_EQ(ini->readString("x", "y"), "z");
}

#include "TableFile.h"
#include <QDate>
#include <QDateTime>

TEST_F(SettingsFilesTest, TableFileRoundTripsEveryTypeAndNulls)
{
    TableFileData data;
    data.fields = {{"S", TableFieldType::String, 100}, {"I", TableFieldType::Integer, 0},
                   {"L", TableFieldType::LargeInt, 0},  {"F", TableFieldType::Float, 0},
                   {"N", TableFieldType::Decimal, 0},   {"B", TableFieldType::Boolean, 0},
                   {"D", TableFieldType::Date, 0},      {"T", TableFieldType::DateTime, 0},
                   {"X", TableFieldType::Blob, 0},      {"M", TableFieldType::Memo, 0}};
    data.rows.append({"Ionuț", 42, qlonglong(9007199254740993LL), 1.25, "12345678901234567890.0001", true,
                      QDate(2024, 2, 29), QDateTime(QDate(2024, 1, 15), QTime(10, 0, 0, 5)), QByteArray("\x00\xff", 2),
                      "line1\r\nline2"});
    data.rows.append({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                      QVariant(), QVariant()});
    ASSERT_TRUE(WriteTableFile(exePath("layout.dat"), data));
    TableFileData back;
    QString error;
    ASSERT_TRUE(ReadTableFile(exePath("layout.dat"), back, &error)) << qPrintable(error);
    ASSERT_EQ(back.fields.size(), 10);
    EXPECT_EQ(back.fieldIndex("m"), 9);
    EXPECT_EQ(back.rows[0], data.rows[0]);
    for (const QVariant &v : back.rows[1])
        EXPECT_TRUE(v.isNull());
}

TEST_F(SettingsFilesTest, TableFileOfAnotherFormatIsRefusedAndChangesNothing)
{
    TableFileData out;
    out.fields = {{"keep", TableFieldType::String, 1}};
    QString error;
    const QByteArray others[] = {"not json", "{\"format\":\"other\",\"version\":1}",
                                 "{\"format\":\"vexl-table\",\"version\":2,\"fields\":[],\"rows\":[]}",
                                 "{\"format\":\"vexl-table\",\"version\":1,\"fields\":[{\"name\":\"A\",\"type\":\"integer\"}],\"rows\":[[\"x\"]]}",
                                 "{\"format\":\"vexl-table\",\"version\":1,\"fields\":[{\"name\":\"A\",\"type\":\"integer\"}],\"rows\":[[1,2]]}"};
    for (const QByteArray &bytes : others) {
        error.clear();
        EXPECT_FALSE(DecodeTableFile(bytes, out, &error)) << bytes.constData();
        EXPECT_FALSE(error.isEmpty());
        ASSERT_EQ(out.fields.size(), 1);
        EXPECT_EQ(out.fields[0].name, "keep");
    }
    EXPECT_FALSE(ReadTableFile(exePath("missing.dat"), out, &error));
}

TEST_F(SettingsFilesTest, AnUnreadableFileIsNotWrittenOver)
{
    // A folder in place of the file: it exists, but cannot be read as settings.
    QDir().mkpath(exePath("Defaults.Ini"));
    QString error;
    EXPECT_FALSE(WriteIniString("VXL", "LANG", "EN", "Defaults.Ini", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(exePath("Defaults.Ini")).isDir());
}
