/*
 * Checks the store that keeps window layouts as rows of key, property and value.
 * TVexlPersistenceConfig holds one current path and hands out one shared writer and one shared
 * reader for it. Writes stay in the writer's memory until Flush, and a reader works from its own
 * copy, so most tests write, flush, release and then read back. The later tests cover damaged
 * files, files that cannot be read, failed saves and the registration of other writer classes.
 */
#include "Globals.h"
#include "LayoutStore.h"
#include "StoresTestSupport.h"
#include "VexlException.h"

#include <QFileInfo>
#include <QLabel>

class LayoutStoreTest : public ProgramFolderTest {
protected:
    // The path, reader and writer are static and outlive the fixture, so they are dropped here
    // before the base class does its own clean-up. Otherwise the next test could start with a
    // writer that still holds this test's rows.
    void TearDown() override
    {
        TVexlPersistenceConfig::ReleaseReader();
        TVexlPersistenceConfig::ReleaseWriter();
        TVexlPersistenceConfig::SetPersistencePath(QString());
        ProgramFolderTest::TearDown();
    }
    // The name is appended directly, so ConfigFolder has to end with a slash for the store to lie
    // inside it.
    QString store(const QString &saveName = "FrmTest") const { return ConfigFolder + saveName; }

    // Each triple is key, property, value. The flush must come before the release, because
    // releasing drops the rows that were not saved.
    void save(const QString &path, const QList<QStringList> &triples)
    {
        TVexlPersistenceConfig::SetPersistencePath(path);
        // The configuration class owns the writer; the pointer is good only until the writer is
        // released or the path changes.
        IVexlWriter *w = TVexlPersistenceConfig::GetWriter();
        for (const QStringList &t : triples)
            w->WriteProperty(t[0], t[1], t[2]);
        w->Flush();
        TVexlPersistenceConfig::ReleaseWriter();
    }
    QString read(const QString &path, const QString &key, const QString &prop)
    {
        TVexlPersistenceConfig::SetPersistencePath(path);
        // The preset text shows whether ReadProperty assigns anything: a missing pair has to come
        // back empty, not as "unchanged".
        QString value = "unchanged";
        TVexlPersistenceConfig::GetReader()->ReadProperty(key, prop, value);
        // Releasing the reader makes the next read load the file again, so it sees what was
        // flushed in between.
        TVexlPersistenceConfig::ReleaseReader();
        return value;
    }
};

TEST_F(LayoutStoreTest, RoundTripUpperCasesKeysAndKeepsValues)
{
    save(store(), {{"FrmTest@grid1", "width", "120"}, {"frmtest", "Caption", "Mixed Case value"}});

    EXPECT_EQ(read(store(), "FRMTEST@GRID1", "width"), "120");
    EXPECT_EQ(read(store(), "FrmTest", "caption"), "Mixed Case value");
    EXPECT_EQ(read(store(), "FrmTest", "Height"), ""); // a missing pair reads empty

    // The file is the table codec's, with the three columns, their widths and upper-cased keys.
    TableFileData data;
    ASSERT_TRUE(ReadTableFile(store(), data));
    ASSERT_EQ(data.fields.size(), 3);
    EXPECT_EQ(data.fields[0].name, "Key");
    EXPECT_EQ(data.fields[0].size, 200);
    EXPECT_EQ(data.fields[1].name, "Property");
    EXPECT_EQ(data.fields[1].size, 50);
    EXPECT_EQ(data.fields[2].name, "Value");
    EXPECT_EQ(data.fields[2].size, 250);
    ASSERT_EQ(data.rows.size(), 2);
    // Both the key and the property name are stored in upper case, which is what lets look-ups
    // ignore case. The value column keeps its case.
    for (const QVariantList &row : data.rows) {
        EXPECT_EQ(row[0].toString(), row[0].toString().toUpper());
        EXPECT_EQ(row[1].toString(), row[1].toString().toUpper());
    }
}

TEST_F(LayoutStoreTest, OneRowPerPairAndAnEmptyValueDeletesIt)
{
    // The first two triples name the same pair once case is ignored, so the later value wins and
    // the file holds two rows.
    save(store(), {{"k", "p", "1"}, {"K", "P", "2"}, {"k", "q", "x"}});
    EXPECT_EQ(read(store(), "k", "p"), "2");

    // A writer opened on an existing store keeps its rows; an empty value removes one.
    save(store(), {{"k", "P", ""}, {"k", "none", ""}});
    EXPECT_EQ(read(store(), "k", "p"), "");
    EXPECT_EQ(read(store(), "k", "q"), "x");
    TableFileData data;
    ASSERT_TRUE(ReadTableFile(store(), data));
    // K/P was removed by its empty value, and emptying the absent pair "none" added nothing, so
    // only K/Q is left.
    EXPECT_EQ(data.rows.size(), 1);
}

TEST_F(LayoutStoreTest, SamePathKeepsTheSharedWriterAnotherPathDropsIt)
{
    TVexlPersistenceConfig::SetPersistencePath(store());
    IVexlWriter *w = TVexlPersistenceConfig::GetWriter();
    EXPECT_EQ(TVexlPersistenceConfig::GetWriter(), w);
    w->WriteProperty("a", "b", "kept");
    // Setting the same path again must not drop the pending row, and the flush on the next line
    // goes through the same writer.
    TVexlPersistenceConfig::SetPersistencePath(store());
    TVexlPersistenceConfig::GetWriter()->Flush();
    EXPECT_EQ(read(store(), "a", "b"), "kept");

    TVexlPersistenceConfig::SetPersistencePath(store());
    TVexlPersistenceConfig::GetWriter()->WriteProperty("a", "b", "lost");
    // Moving to another path discards the writer together with its unsaved "lost" value. Going
    // back opens a new writer on the file, so its flush writes "kept" again.
    TVexlPersistenceConfig::SetPersistencePath(store("Other"));
    TVexlPersistenceConfig::SetPersistencePath(store());
    TVexlPersistenceConfig::GetWriter()->Flush();
    EXPECT_EQ(read(store(), "a", "b"), "kept");
    EXPECT_EQ(TVexlPersistenceConfig::GetPersistencePath(), store());
}

TEST_F(LayoutStoreTest, WriterAndReaderAreIndependentCopies)
{
    save(store(), {{"a", "b", "old"}});
    TVexlPersistenceConfig::SetPersistencePath(store());
    TVexlPersistenceConfig::GetWriter()->WriteProperty("a", "b", "new");
    QString value;
    // The reader loads the file itself and does not look into the writer, so it cannot see "new".
    TVexlPersistenceConfig::GetReader()->ReadProperty("a", "b", value);
    EXPECT_EQ(value, "old"); // not flushed yet
    // Releasing a writer does not flush it.
    TVexlPersistenceConfig::ReleaseWriter();
    TVexlPersistenceConfig::ReleaseReader();
    EXPECT_EQ(read(store(), "a", "b"), "old");
}

TEST_F(LayoutStoreTest, NumberedAndObjectReadsAreNoOps)
{
    // The stored property is named "1" on purpose: the numbered read below would find "v" if it
    // turned the number into a name, yet it has to return the default.
    save(store(), {{"a", "1", "v"}});
    TVexlPersistenceConfig::SetPersistencePath(store());
    IVexlWriter *w = TVexlPersistenceConfig::GetWriter();
    w->WriteProperty("a", 1, "numbered"); // the layout store has no numbered properties
    w->Flush();
    TVexlPersistenceConfig::ReleaseWriter();
    IVexlReader *r = TVexlPersistenceConfig::GetReader();
    EXPECT_EQ(r->ReadValue("a", 1, "default"), "default");
    QLabel label("before");
    // The object overload leaves the label alone, so a caller cannot count on it to restore a
    // control.
    r->ReadProperty("a", &label, "text");
    EXPECT_EQ(label.text(), "before");
    TableFileData data;
    ASSERT_TRUE(ReadTableFile(store(), data));
    EXPECT_EQ(data.rows.size(), 1);
}

TEST_F(LayoutStoreTest, ObjectOverloadStoresThePropertyByName)
{
    QLabel label("Eticheta");
    // The values set here differ from the QLabel defaults, so the stored texts show that the
    // current state was read.
    label.setWordWrap(true);
    label.setTextFormat(Qt::RichText);
    label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TVexlPersistenceConfig::SetPersistencePath(store());
    IVexlWriter *w = TVexlPersistenceConfig::GetWriter();
    w->WriteProperty("lbl", &label, "text");
    w->WriteProperty("lbl", &label, "WORDWRAP"); // property names are matched without case
    w->WriteProperty("lbl", &label, "textFormat");
    w->WriteProperty("lbl", &label, "alignment");
    // An unknown property name raises at once, but the writer stays usable: the flush below still
    // saves the four rows written before it.
    EXPECT_THROW(w->WriteProperty("lbl", &label, "noSuchProperty"), VexlException);
    w->Flush();
    TVexlPersistenceConfig::ReleaseWriter();
    EXPECT_EQ(read(store(), "lbl", "text"), "Eticheta");
    EXPECT_EQ(read(store(), "lbl", "wordwrap"), "True");
    EXPECT_EQ(read(store(), "lbl", "textformat"), "RichText");
    EXPECT_TRUE(read(store(), "lbl", "alignment").contains("AlignVCenter")); // flags by their key names
}

TEST_F(LayoutStoreTest, DamagedStoreIsSetAsideTracedAndReplacedByAnEmptyOne)
{
    // The cases go from bytes that cannot be parsed to files that parse but have the wrong shape:
    // a foreign format, no Value column, and a row of two values under three columns. All of them
    // have to be treated as damage.
    struct Case {
        const char *what;
        // QByteArray keeps its own length, so the first case can begin with a zero byte: two
        // control bytes and the seven letters of "garbage" make the 9 given.
        QByteArray bytes;
    } cases[] = {
        {"not JSON", QByteArray("\x00\x01garbage", 9)},
        {"empty file", QByteArray()},
        {"another format", R"({"format":"other","rows":[]})"},
        {"missing column", R"({"format":"vexl-table","version":1,"fields":[{"name":"Key","type":"string","size":200},)"
                           R"({"name":"Property","type":"string","size":50}],"rows":[["A","B"]]})"},
        {"short row", R"({"format":"vexl-table","version":1,"fields":[{"name":"Key","type":"string","size":200},)"
                      R"({"name":"Property","type":"string","size":50},{"name":"Value","type":"string","size":250}],)"
                      R"("rows":[["A","B"]]})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Either a reader or a writer may be the first to open a damaged store, and both have to
        // set it aside.
        for (bool viaWriter : {false, true}) {
            // A .corrupt file left from the previous round would push this one to another name, so
            // the folder is emptied each time.
            QDir(ConfigFolder).removeRecursively();
            QDir().mkpath(ConfigFolder);
            ASSERT_TRUE(WriteBytes(store(), c.bytes));
            ScopedTraceRecorder trace;
            if (viaWriter) {
                save(store(), {{"a", "b", "fresh"}});
                EXPECT_EQ(read(store(), "a", "b"), "fresh");
            } else {
                EXPECT_EQ(read(store(), "a", "b"), "");
                // Reading moves the damaged file away but creates nothing in its place; a new
                // store appears only when a writer flushes.
                EXPECT_FALSE(QFileInfo::exists(store()));
            }
            // Never deleted: the damaged bytes are kept under another name, and the trace says where.
            EXPECT_EQ(ReadBytes(store() + ".corrupt"), c.bytes);
            EXPECT_TRUE(trace.contains(store() + ".corrupt"));
        }
    }
}

TEST_F(LayoutStoreTest, SecondDamagedStoreDoesNotReplaceTheFirstSetAside)
{
    ASSERT_TRUE(WriteBytes(store(), "first"));
    EXPECT_EQ(read(store(), "a", "b"), "");
    ASSERT_TRUE(WriteBytes(store(), "second"));
    TVexlPersistenceConfig::SetPersistencePath(QString()); // the reader opens afresh
    EXPECT_EQ(read(store(), "a", "b"), "");
    EXPECT_EQ(ReadBytes(store() + ".corrupt"), "first");
    // The name .corrupt is already taken, so the second file gets a number and the first one stays
    // untouched.
    EXPECT_EQ(ReadBytes(store() + ".corrupt2"), "second");
}

TEST_F(LayoutStoreTest, UnreadableStoreIsLeftAloneAndNeverWrittenOver)
{
    // A folder where the file should be cannot be read (the tests run with every file right).
    ASSERT_TRUE(QDir().mkpath(store()));
    // The file inside makes it possible to check afterwards that the folder was neither replaced
    // nor emptied.
    ASSERT_TRUE(WriteBytes(store() + "/inside", "keep"));
    ScopedTraceRecorder trace;
    EXPECT_EQ(read(store(), "a", "b"), "");
    TVexlPersistenceConfig::SetPersistencePath(store());
    IVexlWriter *w = TVexlPersistenceConfig::GetWriter();
    // Opening and writing work in memory even though the store could not be read; the error comes
    // only at Flush.
    w->WriteProperty("a", "b", "c");
    EXPECT_THROW(w->Flush(), VexlException);
    TVexlPersistenceConfig::ReleaseWriter();
    EXPECT_EQ(ReadBytes(store() + "/inside"), "keep");
    // A store that cannot be read is not taken for a damaged one, so it is not renamed. The trace
    // still names its path.
    EXPECT_FALSE(QFileInfo::exists(store() + ".corrupt"));
    EXPECT_TRUE(trace.contains(store()));
}

TEST_F(LayoutStoreTest, FailedSaveRaisesAndLeavesTheOldFile)
{
    save(store(), {{"a", "b", "old"}});
    // The folders in this path do not exist and Flush does not create them, so the save has to
    // fail.
    TVexlPersistenceConfig::SetPersistencePath(ConfigFolder + "missing/folder/store");
    IVexlWriter *w = TVexlPersistenceConfig::GetWriter();
    w->WriteProperty("a", "b", "c");
    EXPECT_THROW(w->Flush(), VexlException);
    // read() switches back to the first path, which also drops the failed writer and its pending
    // row.
    EXPECT_EQ(read(store(), "a", "b"), "old");
}

namespace {
// Implements the writer interface but is not a TVexlFileWriter, so the configuration class has to
// refuse it.
class OtherWriter : public IVexlWriter {
public:
    void WriteProperty(const QString &, int, const QString &) override {}
    void WriteProperty(const QString &, QObject *, const QString &) override {}
    void WriteProperty(const QString &, const QString &, const QString &) override {}
    void Flush() override {}
};
// A real file writer that counts how often it is constructed, so the test can tell a kept instance
// from a rebuilt one.
class CountingWriter : public TVexlXMLControlWriter {
public:
    CountingWriter() { ++made; }
    static inline int made = 0;
};
} // namespace

TEST_F(LayoutStoreTest, RegisteredClassesMustBeFileWritersAndReaders)
{
    TVexlPersistenceConfig::SetPersistencePath(store());
    // Registration takes a pointer to a factory function and accepts any writer; the class is
    // checked only when GetWriter builds the object.
    TVexlPersistenceConfig::SetWriterClass(&NewVexlWriter<OtherWriter>);
    // The exception is caught by hand because EXPECT_THROW checks only its type, and the message
    // matters here too.
    try {
        TVexlPersistenceConfig::GetWriter();
        ADD_FAILURE() << "no exception";
    } catch (const VexlException &e) {
        EXPECT_EQ(e.message(), "Unknown persistence class!");
    }

    CountingWriter::made = 0;
    TVexlPersistenceConfig::SetWriterClass(&NewVexlWriter<CountingWriter>);
    IVexlWriter *w = TVexlPersistenceConfig::GetWriter();
    EXPECT_NE(dynamic_cast<CountingWriter *>(w), nullptr);
    EXPECT_EQ(static_cast<TVexlFileWriter *>(w)->FileName(), store());
    // Registering the same class again keeps the shared writer; another class releases it.
    TVexlPersistenceConfig::SetWriterClass(&NewVexlWriter<CountingWriter>);
    EXPECT_EQ(TVexlPersistenceConfig::GetWriter(), w);
    // A count of 1 rules out a second object that happened to get the same address as the released
    // one.
    EXPECT_EQ(CountingWriter::made, 1);
    // Another class releases the shared writer, so w must not be used from here on. The
    // registration is static as well, so the test ends with a working file writer registered and
    // not one of its own classes.
    TVexlPersistenceConfig::SetWriterClass(&NewVexlWriter<TVexlXMLControlWriter>);
    EXPECT_EQ(dynamic_cast<CountingWriter *>(TVexlPersistenceConfig::GetWriter()), nullptr);
}
