// Settings files that may hold a password (Defaults.Ini with the application user's password,
// DBParams.ini) are written readable by their owner only, by the program and by the demo's run script;
// other settings files keep their usual mode.
#include "IniFile.h"
#include "SettingsFiles.h"
#include "StoresTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {
// The file's permission bits in octal ("600"); "none" when it is missing.
std::string modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? QString::number(st.st_mode & 07777, 8).toStdString() : "none";
}

class PrivateSettingsTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        m_umask = ::umask(022);
    }
    void TearDown() override
    {
        ::umask(m_umask);
        ProgramFolderTest::TearDown();
    }
    mode_t m_umask = 022;
};

TEST_F(PrivateSettingsTest, FilesThatMayHoldAPasswordAreWrittenForTheirOwnerOnly)
{
    struct Case {
        const char *file;
        int before; // the mode of an earlier copy; 0: none
        const char *after;
    };
    const Case cases[] = {
        {"Defaults.Ini", 0, "600"},
        {"DBParams.ini", 0, "600"},
        {"DEFAULTS.INI", 0644, "600"}, // an earlier copy readable by everyone is closed
        {"dbparams.INI", 0664, "600"},
        {"Design.ini", 0, "644"},      // other settings keep the usual mode...
        {"VXOption.ini", 0664, "664"}, // ...and the mode of the copy they replace
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = exePath(QString::fromLatin1(c.file));
        if (c.before) {
            writeExeFile(QString::fromLatin1(c.file), "[INSTALLER]\r\nWebSite=x\r\n");
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(c.before)), 0);
        }
        QString error;
        ASSERT_TRUE(WriteIniString("INSTALLER", "DefaultAppUserPassword", "App#Pass12", QString::fromLatin1(c.file), &error))
            << error.toStdString();
        EXPECT_EQ(modeOf(path), c.after);
        EXPECT_EQ(ReadIniString("INSTALLER", "DefaultAppUserPassword", QString(), QString::fromLatin1(c.file)), "App#Pass12");
        if (c.before) {
            EXPECT_EQ(ReadIniString("INSTALLER", "WebSite", QString(), QString::fromLatin1(c.file)), "x");
        }
    }
    // Nothing else was left in the folder (no temporary copy of a password).
    EXPECT_EQ(QDir(m_exeDir.path()).entryList(QDir::Files | QDir::Hidden).size(), int(std::size(cases)));

    // A settings file named so in another folder is private as well: the name tells, not the folder.
    IniFile elsewhere(m_configDir.filePath("Defaults.Ini"));
    ASSERT_TRUE(elsewhere.writeString("VXL", "LANG", "EN"));
    ASSERT_TRUE(elsewhere.save());
    EXPECT_EQ(modeOf(m_configDir.filePath("Defaults.Ini")), "600");
}

// The run script writes DBParams.ini and Defaults.Ini through write_private.
TEST_F(PrivateSettingsTest, RunScriptWritesThePasswordFilesForTheirOwnerOnly)
{
    const QString earlier = exePath("Defaults.Ini");
    writeExeFile("Defaults.Ini", "[INSTALLER]\r\nDefaultAppUserPassword=Old#Pass1\r\n");
    ASSERT_EQ(::chmod(QFile::encodeName(earlier).constData(), 0644), 0);
    for (const char *file : {"DBParams.ini", "Defaults.Ini"}) {
        SCOPED_TRACE(file);
        const QString path = exePath(QString::fromLatin1(file));
        QProcess sh;
        sh.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("umask 022 && source \"$1\" && printf '[INSTALLER]\\r\\nDefaultAppUserPassword=Demo#1\\r\\n' | write_private \"$2\""),
                                          QStringLiteral("sh"), QStringLiteral(VX_SCRIPTS_DIR "/private-files.sh"), path});
        ASSERT_TRUE(sh.waitForFinished(60000));
        ASSERT_EQ(sh.exitCode(), 0) << sh.readAllStandardError().toStdString();
        EXPECT_EQ(modeOf(path), "600");
        EXPECT_EQ(ReadIniString("INSTALLER", "DefaultAppUserPassword", QString(), QString::fromLatin1(file)), "Demo#1");
    }
}
} // namespace
