#pragma once
// Each test gets its own program folder and configuration folder.
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Path of a file in the temporary program folder.
    QString exePath(const QString &name) const;
    // Writes a file there (UTF-8).
    void writeExeFile(const QString &name, const QByteArray &content) const;
    QByteArray readExeFile(const QString &name) const;

    QTemporaryDir m_exeDir;
    QTemporaryDir m_configDir;
};
