#pragma once
// Small settings files: read whole on opening, sections and keys compared without case,
// values kept raw (no list splitting, no escapes). Saving writes the whole file atomically.
#include <QString>
#include <QStringList>
#include <QVector>

class IniFile {
public:
    // Reads the file at once; a missing or unreadable file gives no keys.
    explicit IniFile(const QString &path);

    const QString &path() const { return m_path; }
    bool loaded() const { return m_loaded; }

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    QString readString(const QString &section, const QString &key, const QString &defaultValue = QString()) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    QStringList sections() const;
    QStringList keys(const QString &section) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value) { writeString(section, key, QString::number(value)); }
    void writeBool(const QString &section, const QString &key, bool value) { writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0")); }
    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);

    // Writes the whole file through a temporary file; false when it could not be written.
    bool save() const;
    QString lastError() const { return m_error; }

    QString toText() const;

private:
    struct Entry {
        QString key;
        QString value;
        bool isComment = false; // comment or foreign line, kept as written
    };
    struct Section {
        QString name;
        QVector<Entry> entries;
    };

    void parse(const QString &text);
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);

    QString m_path;
    bool m_loaded = false;
    QVector<Entry> m_preamble;
    QVector<Section> m_sections;
    mutable QString m_error;
};
