/*
 * Points the program's folder settings at two temporary directories before a test and empties them
 * afterwards, with helpers to write and read files in the program folder.
 */
#include "TestFolders.h"

#include "Globals.h"
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>

void ProgramFolderTest::SetUp()
{
    ASSERT_TRUE(m_exeDir.isValid());
    ASSERT_TRUE(m_configDir.isValid());
    SetProgramFolder(m_exeDir.path());
    ConfigFolder = m_configDir.path() + QLatin1Char('/');
}

void ProgramFolderTest::TearDown()
{
    SetProgramFolder(QString());
    ConfigFolder.clear();
}

QString ProgramFolderTest::exePath(const QString &name) const
{
    return QDir(m_exeDir.path()).filePath(name);
}

void ProgramFolderTest::writeExeFile(const QString &name, const QByteArray &content) const
{
    QFile f(exePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

QByteArray ProgramFolderTest::readExeFile(const QString &name) const
{
    QFile f(exePath(name));
    // A file that cannot be opened reads as empty, just like one without content.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}
