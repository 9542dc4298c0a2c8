#pragma once
// Small settings files: read whole on opening, sections and keys compared without case, blanks
// around section names, keys and values trimmed, values otherwise raw (no list splitting, no
// escapes). Saving writes the whole file atomically, in the encoding it was read in.
#include <QString>
#include <QStringList>
#include <QVector>

class IniFile {
public:
    // Reads the file at once; a missing or unreadable file gives no keys (lastError tells why when
    // the file is there but was refused).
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

    // Why the entry would not read back as written (a line break, a key with "=" or starting with
    // ";" or "[", blanks around the value, half a UTF-16 pair); empty when it can be written.
    static QString writeProblem(const QString &section, const QString &key, const QString &value);
    // False (with lastError) when refused by writeProblem; nothing changes then.
    bool writeString(const QString &section, const QString &key, const QString &value);
    bool writeInteger(const QString &section, const QString &key, int value) { return writeString(section, key, QString::number(value)); }
    bool writeBool(const QString &section, const QString &key, bool value) { return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0")); }
    void deleteKey(const QString &section, const QString &key);
    void eraseSection(const QString &section);

    // Writes the whole file through a temporary file; false when it could not be written. A file that
    // may hold a password (IsPrivateSettingsFile) is written readable by its owner only.
    bool save() const;
    QString lastError() const { return m_error; }

    QString toText() const;

private:
    enum class Encoding { Utf8, Utf16LE, Utf16BE };
    struct Entry {
        QString key;
        QString value;
        bool isComment = false; // comment or foreign line, kept as written
    };
    struct Section {
        QString name;
        QVector<Entry> entries;
    };

    bool decode(const QByteArray &bytes, QString &text);
    void parse(const QString &text);
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);

    QString m_path;
    bool m_loaded = false;
    Encoding m_encoding = Encoding::Utf8;
    QVector<Entry> m_preamble;
    QVector<Section> m_sections;
    mutable QString m_error;
};
