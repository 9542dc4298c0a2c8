/*
 * Checks reading and writing of settings files and of table files kept as JSON. IniFile loads a
 * whole file into memory, answers from there and writes it back with save; ReadIniString and
 * WriteIniString do the same for a single entry, with bare names resolved against the program
 * folder. What is written must read back the same, and what can't be is refused with a message
 * while the old file stays. Table files follow the same rule: a malformed one is refused whole and
 * the caller's data is left alone. The tests write raw bytes to the fixture's program folder and
 * compare both values and bytes.
 */
#include "IniFile.h"
#include "ProgramFolder.h"
#include "SettingsFiles.h"
#include "TestFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

// Takes its program folder from the base class and adds nothing; the separate name groups the
// tests.
class SettingsFilesTest : public ProgramFolderTest {};

TEST_F(SettingsFilesTest, SectionsAndKeysAreCaseBlindBlanksTrimmedAndValuesRaw)
{
    // The blanks around the header, the keys and the values are deliberate: both the file and the
    // names asked for are trimmed before they are compared.
    writeExeFile("DBParams.ini", "[DB]\r\nPOSTGRES = 1 \r\n [ PostgreSql ] \r\nDBName=vx,db;x\r\n\tSERVER_ADDR\t=host:5433\r\n"
                                 "; a comment\r\nPath=C:\\a\\\"b\"\r\nQuoted=\" a \"\r\n");
    IniFile ini(exePath("DBParams.ini"));
    ASSERT_TRUE(ini.loaded());
    struct { const char *section, *key, *value; } cases[] = {
        {"db", "postgres", "1"},                    // blanks around "=" and the value go
        {"POSTGRESQL", "dbname", "vx,db;x"},        // no list splitting
        {"postgresql", "server_addr", "host:5433"}, // tabs count as blanks
        {"postgresql", "path", "C:\\a\\\"b\""},     // no escapes
        {"postgresql", "quoted", "\" a \""},        // no quote stripping
        {" PostgreSql ", " DBName ", "vx,db;x"},    // names asked with blanks are the same names
        {"POSTGRESQL", "missing", "dflt"},
        {"NOSECTION", "DBName", "dflt"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ini.readString(c.section, c.key, "dflt"), QString::fromUtf8(c.value)) << c.section << "/" << c.key;
    // Sections and keys are listed trimmed, in the order and spelling of the file, although
    // look-ups ignore case. The comment line gives no key.
    EXPECT_EQ(ini.sections(), QStringList({"DB", "PostgreSql"}));
    EXPECT_EQ(ini.keys("postgresql"), QStringList({"DBName", "SERVER_ADDR", "Path", "Quoted"}));
    EXPECT_TRUE(ini.readBool("DB", "POSTGRES", false));
}

// Every entry either reads back from the saved file as it was written, or is refused with a message
// and leaves the file as it was.
TEST_F(SettingsFilesTest, WrittenEntriesReadBackTheSameOrAreRefused)
{
    // The first half of a surrogate pair without its second half; UTF-8 has no form for it, so
    // writing it would lose the text.
    const QString lone = QString(QChar(0xD800));
    // A null refusal means the entry must be accepted; otherwise it is a part of the expected
    // message. Entries are refused when the line would read back as something else: key "[K" with
    // value "v]" would give "[K=v]", a section header, and ";K" would give a comment. A value may
    // hold "=", ";" or brackets, because the line is split at its first "=".
    struct { QString section, key, value; const char *refusal; } cases[] = {
        {"DB", "POSTGRES", "1", nullptr},
        {"DB", "Value", "a=b; [c] ;d", nullptr},
        {"DB", "Empty", "", nullptr},
        {"DB", "Brackets", "[DB]", nullptr},
        {" DB ", " Spaced key ", "v", nullptr},
        {"Section ]x[", "K", "v", nullptr},
        {"DB", "Ionuț", "Brașov", nullptr},
        {"DB", "Pair", QString::fromUtf8("\xF0\x9F\x98\x80"), nullptr},
        {"DB", "K", "x\r\n[DB]\r\nPOSTGRES=0", "sfarsit de rand"},
        {"DB", "K", "x\ny", "sfarsit de rand"},
        {"DB", "K", "x\ry", "sfarsit de rand"},
        {"DB", "K", QString("x") + QChar(0x2028) + "y", "sfarsit de rand"},
        {"DB", "K\nL", "v", "sfarsit de rand"},
        {"D\r\nB", "K", "v", "sfarsit de rand"},
        {"DB", "Rapoarte = lunare", "1", "contine \"=\""},
        {"DB", ";K", "v", "incepe cu \";\""},
        {"DB", "  ;K", "v", "incepe cu \";\""},
        {"DB", "[K", "v]", "incepe cu \"[\""},
        {"DB", "K", " v", "spatii"},
        {"DB", "K", "v\t", "spatii"},
        {"DB", "K", "x" + lone, "incomplet"},
        {"DB", lone, "v", "incomplet"},
    };
    // Starts with a value for K, the key many refused entries aim at, so that a write that slips
    // through is seen.
    writeExeFile("Design.ini", "[DB]\r\nK=old\r\n");
    for (const auto &c : cases) {
        // Taken anew for each case, because the accepted entries before it have changed the file.
        const QByteArray before = readExeFile("Design.ini");
        QString error;
        const bool ok = WriteIniString(c.section, c.key, c.value, "Design.ini", &error);
        const std::string label = (c.section + "/" + c.key + "=" + c.value).toStdString();
        if (c.refusal) {
            EXPECT_FALSE(ok) << label;
            EXPECT_TRUE(error.contains(QString::fromUtf8(c.refusal))) << label << ": " << error.toStdString();
            EXPECT_EQ(readExeFile("Design.ini"), before) << label;
        } else {
            EXPECT_TRUE(ok) << label << ": " << error.toStdString();
            // The default differs from all values in the table, so an empty value that was stored
            // is told from one that is missing.
            EXPECT_EQ(ReadIniString(c.section, c.key, "<none>", "Design.ini"), c.value) << label;
        }
    }
    const IniFile back(exePath("Design.ini"));
    // " DB " went into the existing section rather than making a second one, which leaves two
    // sections in all.
    EXPECT_EQ(back.sections(), QStringList({"DB", "Section ]x["}));
    EXPECT_EQ(back.readString("DB", "K"), "old");
    // Still 1: the refused value that carried its own "POSTGRES=0" line did not get into the file.
    EXPECT_EQ(back.readString("DB", "POSTGRES"), "1");
}

// A UTF-16 file keeps its encoding and every code unit, half a pair included.
TEST_F(SettingsFilesTest, Utf16FilesKeepTheirTextAsRead)
{
    // Builds the bytes by hand, the mark first and then each code unit in the wanted order: "A" is
    // 41 00 in little-endian and 00 41 in big-endian. Going unit by unit leaves lone surrogates
    // untouched, where an encoder might replace them.
    const auto utf16 = [](const QString &text, bool le) {
        QByteArray b(le ? "\xFF\xFE" : "\xFE\xFF", 2);
        for (const QChar c : text) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            b.append(le ? lo : hi);
            b.append(le ? hi : lo);
        }
        return b;
    };
    // The "y" between the two halves keeps them from forming a valid pair.
    const QString value = QStringLiteral("x") + QChar(0xD800) + QStringLiteral("y") + QChar(0xDC00) + QStringLiteral("ț");
    for (const bool le : {true, false}) {
        writeExeFile("Lorand.ini", utf16("[A]\r\nK = " + value + "\r\n", le));
        EXPECT_EQ(ReadIniString("a", "k", "", "Lorand.ini"), value);
        ASSERT_TRUE(WriteIniString("A", "Other", "1", "Lorand.ini"));
        // Saving tidies the blanks around "=" but keeps the mark, the byte order and the lone
        // halves. The new key follows the existing one.
        EXPECT_EQ(readExeFile("Lorand.ini"), utf16("[A]\r\nK=" + value + "\r\nOther=1\r\n", le)) << le;
    }
    // An odd number of bytes is no UTF-16 text: refused, and never written over.
    writeExeFile("Lorand.ini", utf16("[A]\r\nK=v\r\n", true) + "x");
    // One byte is left over after the last full code unit, so the text can't be trusted to be what
    // was written.
    const IniFile odd(exePath("Lorand.ini"));
    EXPECT_FALSE(odd.loaded());
    EXPECT_TRUE(odd.lastError().contains("UTF-16")) << odd.lastError().toStdString();
    QString error;
    // Writing an entry starts by reading the file, so a file that can't be read is not replaced by
    // one that holds just the new entry.
    EXPECT_FALSE(WriteIniString("A", "K", "w", "Lorand.ini", &error));
    EXPECT_TRUE(error.contains("UTF-16")) << error.toStdString();
    EXPECT_EQ(readExeFile("Lorand.ini"), utf16("[A]\r\nK=v\r\n", true) + "x");
}

// However many byte-order marks a tool wrote, none is text: a line after them reads the same before
// and after saving.
TEST_F(SettingsFilesTest, ByteOrderMarksAreNoTextHoweverMany)
{
    // One mark, then three in a row. If just the first were dropped, the header line would start
    // with a mark, would not count as a section, and K would not be found under A.
    for (const QByteArray &marks : {QByteArray("\xEF\xBB\xBF"), QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF")}) {
        writeExeFile("Lorand.ini", marks + "[A]\r\nK=v\r\n");
        IniFile ini(exePath("Lorand.ini"));
        EXPECT_EQ(ini.readString("A", "K"), "v") << marks.size();
        ASSERT_TRUE(ini.save());
        // Read through a new object, so the value comes from the saved bytes and not from memory.
        EXPECT_EQ(IniFile(exePath("Lorand.ini")).readString("A", "K"), "v") << marks.size();
    }
}

// Whatever a file holds, saving it unchanged gives a file that reads the same: the same sections,
// keys and values, in the same order.
TEST_F(SettingsFilesTest, AFileSavedUnchangedReadsBackTheSame)
{
    // Loads the file afresh and flattens it to one list, so a single comparison covers names,
    // values and order. A key that stands before the first section is not listed, as there is no
    // section to find it under.
    const auto reading = [this] {
        const IniFile ini(exePath("Lorand.ini"));
        QStringList out;
        for (const QString &section : ini.sections()) {
            out << "[" + section + "]";
            for (const QString &key : ini.keys(section))
                out << key + "=" + ini.readString(section, key);
        }
        return out;
    };
    // Lengths are given where the bytes contain a zero, which would otherwise end the literal: one
    // zero, three bytes of mark and "[=]" make 7. A zero byte is trimmed like a blank. A mark
    // counts as text once something precedes it, so in the last case it belongs to the key.
    struct Case {
        QByteArray bytes;
        QStringList read;
    } cases[] = {
        // The blank before the mark is trimmed from the key; written first in the file, the mark
        // would be dropped and the line read as the section "[=]".
        {QByteArray("\x00\xEF\xBB\xBF[=]", 7), {}},
        {QByteArray(" \xEF\xBB\xBF" "K=v\r\n[A]\r\nK=w\r\n"), {"[A]", "K=w"}},
        {QByteArray("\t\xEF\xBB\xBF[A]\r\nK=v\r\n"), {}}, // a mark before "[" makes no section
        {QByteArray("\xEF\xBB\xBF\x00[A]\r\n\x00K\x00=v\r\n", 16), {"[A]", "K=v"}},
        {QByteArray("[A]\r\n\xEF\xBB\xBFK=v\r\n"), {"[A]", QString(QChar(0xFEFF)) + "K=v"}},
    };
    for (const Case &c : cases) {
        writeExeFile("Lorand.ini", c.bytes);
        const QStringList before = reading();
        // Checks the first reading against the table as well; a reader that found nothing both
        // times would otherwise pass.
        EXPECT_EQ(before, c.read) << c.bytes.toHex(' ').toStdString();
        // Saved with no change made, so whatever differs afterwards comes from the reading or the
        // writing itself.
        ASSERT_TRUE(IniFile(exePath("Lorand.ini")).save());
        EXPECT_EQ(reading(), before) << c.bytes.toHex(' ').toStdString() << " saved as "
                                     << readExeFile("Lorand.ini").toHex(' ').toStdString();
    }
}

TEST_F(SettingsFilesTest, MissingFileHasNoKeys)
{
    // A missing file is not an error for readers: the object is usable, merely empty.
    IniFile ini(exePath("none.ini"));
    EXPECT_FALSE(ini.loaded());
    EXPECT_TRUE(ini.sections().isEmpty());
    EXPECT_EQ(ReadIniString("A", "B", "default", "none.ini"), "default");
    // This form takes no default and answers with an empty text.
    EXPECT_EQ(ReadExeDirIniString("A", "B", "none.ini"), "");
}

TEST_F(SettingsFilesTest, WriteKeepsTheRestOfTheFileAndReplacesCaseBlind)
{
    // Uses bare line feeds and a comment above the first section; both entries and comments that
    // are not touched have to survive the writes.
    writeExeFile("Design.ini", "; top comment\n[VXL_DESIGN]\nMSG_COLOR=1\n\n[Other]\nX=2\n");
    ASSERT_TRUE(WriteIniString("vxl_design", "msg_color", "5", "Design.ini"));
    ASSERT_TRUE(WriteIniString("VXL_DESIGN", "NEW_KEY", "a=b", "Design.ini"));
    ASSERT_TRUE(WriteIniString("Fresh", "K", "v", "Design.ini"));
    const QString text = QString::fromUtf8(readExeFile("Design.ini"));
    EXPECT_TRUE(text.startsWith("; top comment")) << qPrintable(text);
    EXPECT_TRUE(text.contains("MSG_COLOR=5"));
    // The value is replaced in the existing line, which keeps the spelling found in the file and
    // not the one of the caller.
    EXPECT_FALSE(text.contains("msg_color"));
    // A new key goes to the end of its own section; placed at the end of the file, it would belong
    // to [Other]. That it exists at all is checked by reading it back below.
    EXPECT_LT(text.indexOf("NEW_KEY=a=b"), text.indexOf("[Other]"));
    EXPECT_EQ(ReadIniString("OTHER", "x", "", "Design.ini"), "2");
    EXPECT_EQ(ReadIniString("fresh", "k", "", "Design.ini"), "v");
    EXPECT_EQ(ReadIniString("VXL_DESIGN", "NEW_KEY", "", "Design.ini"), "a=b");
}

TEST_F(SettingsFilesTest, BareNameLivesInTheProgramFolderWhateverTheCurrentFolder)
{
    // Two files share one name and differ in the value, so the answer tells which of them was
    // read.
    writeExeFile("Defaults.Ini", "[A]\nK=exe\n");
    QTemporaryDir elsewhere;
    QFile other(QDir(elsewhere.path()).filePath("Defaults.Ini"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("[A]\nK=elsewhere\n");
    other.close();
    // The current folder belongs to the whole process. It is put back before the temporary folder
    // is removed, so later tests don't run in a folder that is gone.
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
    // The folders in the path don't exist and are not created on the way.
    const QString path = exePath("no/such/folder/x.ini");
    EXPECT_FALSE(WriteIniString("A", "B", "C", path, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(SettingsFilesTest, SaveIsAtomicAndLeavesNoTemporaryFiles)
{
    IniFile ini(exePath("VXOption.ini"));
    // The fifty values are collected in memory and reach the disk with the single save below.
    for (int i = 0; i < 50; ++i)
        ini.writeInteger("S", QStringLiteral("K%1").arg(i), i);
    ASSERT_TRUE(ini.save());
    // Listing the whole folder, instead of looking for one name, also shows a temporary file left
    // behind under whatever name.
    EXPECT_EQ(QDir(m_exeDir.path()).entryList(QDir::Files), QStringList({"VXOption.ini"}));
    IniFile back(exePath("VXOption.ini"));
    // The default of -1 is not among the values written, so a missing key can't pass for 49.
    EXPECT_EQ(back.readInteger("s", "k49", -1), 49);
}

TEST_F(SettingsFilesTest, NotUtf8FileIsReadAsEightBit)
{
    // 0xBA can't follow a plain letter in UTF-8, so the file fails as UTF-8 and is read one byte
    // per character.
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
        // Created in capitals and asked for in its usual spelling, which shows that the look-up
        // ignores case even on a file system that does not.
        writeExeFile(name.toUpper(), "");
        EXPECT_TRUE(FileExistsInExeDir(name)) << m;
        // With the second argument the file is deleted after it is found: this call still answers
        // true and the next one false.
        EXPECT_TRUE(FileExistsInExeDir(name, true)) << m;
        EXPECT_FALSE(FileExistsInExeDir(name)) << m;
    }
}

TEST_F(SettingsFilesTest, OpenExeIniAddsTheExtension)
{
    writeExeFile("Lorand.ini", "[X]\nY=z\n");
    // The name is passed without ".ini", while the file on disk has it.
    auto ini = OpenExeIni("Lorand");
    EXPECT_EQ(ini->readString("x", "y"), "z");
}

#include "TableFile.h"
#include <QDate>
#include <QDateTime>
#include <limits>

TEST_F(SettingsFilesTest, TableFileRoundTripsEveryTypeAndNulls)
{
    // One field of each kind the round trip covers. The values are ones a careless format would
    // damage: 9007199254740993 is 2^53 + 1, which a double can't hold, the decimal has more digits
    // than a double keeps, the time has milliseconds, and the blob contains a zero byte.
    TableFileData data;
    data.fields = {{"S", TableFieldType::String, 100}, {"I", TableFieldType::Integer, 0},
                   {"L", TableFieldType::LargeInt, 0},  {"F", TableFieldType::Float, 0},
                   {"N", TableFieldType::Decimal, 0},   {"B", TableFieldType::Boolean, 0},
                   {"D", TableFieldType::Date, 0},      {"T", TableFieldType::DateTime, 0},
                   {"X", TableFieldType::Blob, 0},      {"M", TableFieldType::Memo, 0}};
    data.rows.append({"Ionuț", 42, qlonglong(9007199254740993LL), 1.25, "12345678901234567890.0001", true,
                      QDate(2024, 2, 29), QDateTime(QDate(2024, 1, 15), QTime(10, 0, 0, 5)), QByteArray("\x00\xff", 2),
                      "line1\r\nline2"});
    // A second row of nulls, one for each of the ten fields.
    data.rows.append({QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                      QVariant(), QVariant()});
    ASSERT_TRUE(WriteTableFile(exePath("layout.dat"), data));
    TableFileData back;
    QString error;
    ASSERT_TRUE(ReadTableFile(exePath("layout.dat"), back, &error)) << qPrintable(error);
    ASSERT_EQ(back.fields.size(), 10);
    // Field names are found without regard to case.
    EXPECT_EQ(back.fieldIndex("m"), 9);
    EXPECT_EQ(back.rows[0], data.rows[0]);
    // A null must come back as null, not as an empty text or a zero.
    for (const QVariant &v : back.rows[1])
        EXPECT_TRUE(v.isNull());
}

TEST_F(SettingsFilesTest, TableFileOfAnotherFormatIsRefusedAndChangesNothing)
{
    // Filled beforehand with a recognisable field, so that a decoder which clears or half fills
    // its output before failing is caught.
    TableFileData out;
    out.fields = {{"keep", TableFieldType::String, 1}};
    QString error;
    // Five ways to be unreadable: no JSON at all, another format name, a later version, a text in
    // an integer field, and a row with more values than fields.
    const QByteArray others[] = {"not json", "{\"format\":\"other\",\"version\":1}",
                                 "{\"format\":\"vexl-table\",\"version\":2,\"fields\":[],\"rows\":[]}",
                                 "{\"format\":\"vexl-table\",\"version\":1,\"fields\":[{\"name\":\"A\",\"type\":\"integer\"}],\"rows\":[[\"x\"]]}",
                                 "{\"format\":\"vexl-table\",\"version\":1,\"fields\":[{\"name\":\"A\",\"type\":\"integer\"}],\"rows\":[[1,2]]}"};
    for (const QByteArray &bytes : others) {
        // Emptied first, so the message checked below belongs to this case and not to the one
        // before.
        error.clear();
        EXPECT_FALSE(DecodeTableFile(bytes, out, &error)) << bytes.constData();
        EXPECT_FALSE(error.isEmpty());
        ASSERT_EQ(out.fields.size(), 1);
        EXPECT_EQ(out.fields[0].name, "keep");
    }
    EXPECT_FALSE(ReadTableFile(exePath("missing.dat"), out, &error));
}

// Whole numbers are read exactly; a value out of its field's range or not whole makes the file
// unreadable, as any other malformed file.
TEST_F(SettingsFilesTest, TableFileNumbersAreExactAndInRange)
{
    // The value goes into the JSON as it stands, so quotes in the table below make it a JSON
    // string and their absence a number.
    const auto file = [](const char *type, const char *value) {
        return QByteArray("{\"format\":\"vexl-table\",\"version\":1,\"fields\":[{\"name\":\"A\",\"type\":\"") + type +
               "\"}],\"rows\":[[" + value + "]]}";
    };
    // An invalid QVariant marks a value that must be refused. The limits are tested on both sides:
    // 2147483647 fits an integer and 2147483648 does not. Large integers are also accepted as
    // quoted digits, but a small integer in quotes is refused, and "4.0" is refused although it is
    // whole.
    struct { const char *type, *value; QVariant expected; } cases[] = {
        {"largeint", "12444444444444444444", QVariant()},
        {"largeint", "9223372036854775807", qlonglong(9223372036854775807LL)},
        {"largeint", "-9223372036854775808", qlonglong(std::numeric_limits<qlonglong>::min())},
        {"largeint", "9223372036854775808", QVariant()},
        {"largeint", "9007199254740993", qlonglong(9007199254740993LL)},
        {"largeint", "\"9007199254740993\"", qlonglong(9007199254740993LL)},
        {"largeint", "\"12444444444444444444\"", QVariant()},
        // A fraction or an exponent goes through a double, which may have rounded it.
        {"largeint", "9007199254740993.0", QVariant()},
        {"largeint", "1e3", QVariant()},
        {"largeint", "1.5", QVariant()},
        {"largeint", "-0.5", QVariant()},
        {"integer", "2147483647", 2147483647},
        {"integer", "-2147483648", int(std::numeric_limits<int>::min())},
        {"integer", "2147483648", QVariant()},
        {"integer", "3.5", QVariant()},
        {"integer", "1e300", QVariant()},
        {"integer", "4.0", QVariant()},
        {"integer", "-0", 0},
        {"smallint", "-32768", -32768},
        {"smallint", "32768", QVariant()},
        {"smallint", "\"7\"", QVariant()},
    };
    for (const auto &c : cases) {
        TableFileData out;
        QString error;
        const bool ok = DecodeTableFile(file(c.type, c.value), out, &error);
        EXPECT_EQ(ok, c.expected.isValid()) << c.type << " " << c.value << ": " << error.toStdString();
        if (!c.expected.isValid()) {
            // The message names the row, counted from 1, and the field, so the bad value can be
            // found in the file.
            EXPECT_TRUE(error.contains("randul 1, campul A")) << error.toStdString();
            EXPECT_TRUE(out.rows.isEmpty());
        } else if (ok) {
            EXPECT_EQ(out.rows[0][0], c.expected) << c.type << " " << c.value;
            // The type is checked apart from the value, since QVariant compares numbers of
            // different types by value: an int 5 equals a qlonglong 5.
            EXPECT_EQ(out.rows[0][0].typeId(), c.expected.typeId()) << c.type << " " << c.value;
        }
    }
    // Texts that look like JSON, other keys in any order and a byte-order mark do not mislead the reader.
    const QByteArray mixed = "\xEF\xBB\xBF { \"rows\" : [ [\"a\\\"],[1.5\", 9007199254740993, \"\"],\n"
                             "[null,-9007199254740993,\"AP8=\"] ], \"format\":\"vexl-table\",\"version\":1,\"fields\":["
                             "{\"name\":\"S\",\"type\":\"string\"},{\"name\":\"L\",\"type\":\"largeint\"},"
                             "{\"name\":\"B\",\"type\":\"blob\"}]}";
    // In this text the rows come before the fields, so the reader can't convert values as it meets
    // them; it has to know the types first. The first string contains an escaped quote, brackets
    // and a number, which a simple search for brackets would take for structure.
    TableFileData out;
    QString error;
    ASSERT_TRUE(DecodeTableFile(mixed, out, &error)) << error.toStdString();
    // Fatal, because the lines below index into both rows.
    ASSERT_EQ(out.rows.size(), 2);
    EXPECT_EQ(out.rows[0][0], "a\"],[1.5");
    EXPECT_EQ(out.rows[0][1], qlonglong(9007199254740993LL));
    EXPECT_EQ(out.rows[1][1], qlonglong(-9007199254740993LL));
}

TEST_F(SettingsFilesTest, AnUnreadableFileIsNotWrittenOver)
{
    // A folder in place of the file: it exists, but cannot be read as settings.
    QDir().mkpath(exePath("Defaults.Ini"));
    QString error;
    // The name is taken by a folder, so neither reading nor replacing can succeed; the refusal
    // must leave the folder in place.
    EXPECT_FALSE(WriteIniString("VXL", "LANG", "EN", "Defaults.Ini", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(exePath("Defaults.Ini")).isDir());
}

#include <csignal>
#include <sys/resource.h>

// A table file that does not fit (a size limit, a full disk) is refused with a message, and the file
// it would have replaced keeps what it held.
TEST_F(SettingsFilesTest, ATableFileThatDoesNotFitIsRefusedAndTheOldOneStays)
{
    // A small table is written first without a limit, and its bytes are the yardstick for what
    // must remain.
    TableFileData small;
    small.fields = {{"A", TableFieldType::String, 0}};
    small.rows = {{QStringLiteral("x")}};
    const QString path = exePath("layout.dat");
    ASSERT_TRUE(WriteTableFile(path, small));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray before = old.readAll();
    // Closed here so that the same object can open the path again after the failed write.
    old.close();

    TableFileData big = small;
    // One cell of 65536 characters, far above the limit of 4096 bytes set below.
    big.rows = {{QString(64 * 1024, QLatin1Char('y'))}};
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets
    // the write fail with an error that the code under test can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Lowers just the soft limit; the hard one stays, so the process may raise the soft limit
    // again without special rights.
    tiny.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    QString error;
    // The result is kept and checked later. The limit holds for the whole process, so it and the
    // signal handler are restored before a check can print or leave the test.
    const bool written = WriteTableFile(path, big, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_TRUE(error.startsWith("Fisierul nu a incaput: s-au scris ")) << error.toStdString();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    // Compares content and not just existence: a file cut short by the failed write would still be
    // there.
    EXPECT_EQ(old.readAll(), before);
}
