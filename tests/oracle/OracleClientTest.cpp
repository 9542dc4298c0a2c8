// The Oracle driver's own binds, through the stand-in client library: a stored procedure whose argument
// the server describes as a BLOB or CLOB gets a temporary LOB of the value's bytes, written in pieces.
#include "TextFiles.h"
#include "VexlDBStoredProc.h"
#include "VexlSqlConnection.h"

#include <QLibrary>
#include <gtest/gtest.h>

namespace {
struct FakeClient {
    QLibrary lib{QStringLiteral(VX_FAKE_OCI)};
    void (*setArguments)(const char *) = nullptr;
    const char *(*log)() = nullptr;
    long (*lob)(int, const char **, int *, int *, int *) = nullptr;
    bool load()
    {
        setArguments = reinterpret_cast<void (*)(const char *)>(lib.resolve("vx_fake_oci_set_arguments"));
        log = reinterpret_cast<const char *(*)()>(lib.resolve("vx_fake_oci_log"));
        lob = reinterpret_cast<long (*)(int, const char **, int *, int *, int *)>(lib.resolve("vx_fake_oci_lob"));
        return setArguments && log && lob;
    }
};

QByteArray cp1250Payload(int size)
{
    QByteArray bytes = "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\r\n<T>";
    while (bytes.size() < size)
        bytes += "<R N=\"\xe3\x9a\xba\xfe\x8a\xaa\xde\"/>\r\n";
    return bytes + "</T>";
}
} // namespace

TEST(OracleClientLob, ALargeObjectArgumentGetsATemporaryLobOfTheValuesBytesWrittenInPieces)
{
    qputenv("VX_ORACLE_CLIENT", VX_FAKE_OCI);
    FakeClient fake;
    ASSERT_TRUE(fake.load()) << fake.lib.errorString().toStdString();
    TVexlSQLConnection connection;
    connection.DriverName = QStringLiteral("Ora");
    connection.SkipCreateTemps = true;
    connection.Params.SetValue(QStringLiteral("DataBase"), QStringLiteral("VX"));
    connection.Params.SetValue(QStringLiteral("User_Name"), QStringLiteral("VADUVIDUR"));
    connection.Open();
    ASSERT_TRUE(connection.Connected());

    const QByteArray payload = cp1250Payload(200000); // more than a text bind holds, not UTF-8
    int written = 0;
    for (const char *type : {"BLOB", "CLOB"}) {
        SCOPED_TRACE(type);
        fake.setArguments((QByteArray("P_NAME|1|IN|VARCHAR2;P_XML|2|IN|") + type).constData());
        // As the loader calls INCARCA_XML.
        TVexlDBStoredProc proc;
        proc.RunOnThread = true;
        proc.SetSqlConnection(&connection);
        proc.ForceSkema = true;
        proc.SetProcName(QStringLiteral("VADUVIDUR.INCARCARE_STRUCT.INCARCA_XML"));
        proc.Prepare();
        ASSERT_EQ(proc.Params.Count(), 2);
        EXPECT_EQ(proc.Params[1].DataType, QByteArray(type) == "BLOB" ? TFieldType::Blob : TFieldType::Memo);
        proc.Params[0].Value = QStringLiteral("OBJECTS_DDL");
        proc.Params[1].Value = payload;
        proc.ExecProc();

        const char *data = nullptr;
        int lobType = 0, pieces = 0, freed = 0;
        const long size = fake.lob(written++, &data, &lobType, &pieces, &freed);
        // A BLOB byte for byte, code page untouched; a CLOB the same letters in the client's UTF-8
        // (cp1250 bytes handed to it as they are would be read as UTF-8 and lost).
        const QByteArray expected = QByteArray(type) == "BLOB" ? payload : DecodeTextBytes(payload).toUtf8();
        ASSERT_EQ(size, expected.size());
        EXPECT_TRUE(QByteArray(data, int(size)) == expected);
        EXPECT_EQ(lobType, QByteArray(type) == "BLOB" ? 1 : 2);
        if (QByteArray(type) == "CLOB") {
            EXPECT_TRUE(QString::fromUtf8(data, int(size)).contains(QString::fromUtf8("\"ăšşţŠŞŢ\"")));
        }
        // In pieces of 64 KiB, a CLOB's cut back to the end of a character (the stand-in refuses a
        // piece ending inside one).
        EXPECT_EQ(pieces, int((size + 65535) / 65536));
        EXPECT_TRUE(freed);
        EXPECT_EQ(fake.lob(written, &data, &lobType, &pieces, &freed), -1); // one LOB per call
    }
    const QString log = QString::fromUtf8(fake.log());
    const QString call = QStringLiteral("execute BEGIN VADUVIDUR.INCARCARE_STRUCT.INCARCA_XML(:P_0, :P_1); END;\n"
                                        "  bind :P_0 STR OBJECTS_DDL\n");
    EXPECT_TRUE(log.contains(call + QStringLiteral("  bind :P_1 BLOB %1 bytes in 4 pieces\n").arg(payload.size()))) << log.toStdString();
    const QByteArray clob = DecodeTextBytes(payload).toUtf8();
    EXPECT_TRUE(log.contains(call + QStringLiteral("  bind :P_1 CLOB %1 bytes in %2 pieces\n").arg(clob.size()).arg((clob.size() + 65535) / 65536)))
        << log.toStdString();
    EXPECT_EQ(log.count(QStringLiteral("lob allocated")), 2);
    EXPECT_EQ(log.count(QStringLiteral("lob descriptor freed")), 2);
    connection.Close();
    qunsetenv("VX_ORACLE_CLIENT");
}
