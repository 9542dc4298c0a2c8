#include "IniFile.h"

#include <QFile>
#include <QSaveFile>
#include "TextFiles.h"


IniFile::IniFile(const QString &path) : m_path(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    parse(DecodeTextBytes(file.readAll()));
    m_loaded = true;
}

void IniFile::parse(const QString &text)
{
    Section *current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (i == lines.size() - 1 && line.isEmpty())
            break;
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            current = findSection(name);
            if (!current) {
                m_sections.append(Section{name, {}});
                current = &m_sections.last();
            }
            continue;
        }
        Entry entry;
        const int eq = line.indexOf(QLatin1Char('='));
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || eq < 0) {
            entry.isComment = true;
            entry.value = line;
        } else {
            entry.key = line.left(eq).trimmed();
            entry.value = line.mid(eq + 1);
        }
        if (current)
            current->entries.append(entry);
        else
            m_preamble.append(entry);
    }
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    for (Section &s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    if (!s)
        return false;
    for (const Entry &e : s->entries)
        if (!e.isComment && e.key.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Section *s = findSection(section);
    if (!s)
        return defaultValue;
    for (const Entry &e : s->entries)
        if (!e.isComment && e.key.compare(key, Qt::CaseInsensitive) == 0)
            return e.value;
    return defaultValue;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString text = readString(section, key, QString()).trimmed();
    bool ok = false;
    int value = text.toInt(&ok);
    if (!ok && text.startsWith(QLatin1Char('$')))
        value = text.mid(1).toInt(&ok, 16);
    if (!ok && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    return ok ? value : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

QStringList IniFile::sections() const
{
    QStringList names;
    for (const Section &s : m_sections)
        names << s.name;
    return names;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList names;
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            if (!e.isComment)
                names << e.key;
    return names;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Section *s = findSection(section);
    if (!s) {
        m_sections.append(Section{section, {}});
        s = &m_sections.last();
    }
    for (Entry &e : s->entries) {
        if (!e.isComment && e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    }
    // New keys go after the last key, before trailing blank lines.
    int pos = s->entries.size();
    while (pos > 0 && s->entries[pos - 1].isComment && s->entries[pos - 1].value.trimmed().isEmpty())
        --pos;
    s->entries.insert(pos, Entry{key, value, false});
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return;
    for (int i = 0; i < s->entries.size(); ++i)
        if (!s->entries[i].isComment && s->entries[i].key.compare(key, Qt::CaseInsensitive) == 0) {
            s->entries.removeAt(i);
            return;
        }
}

void IniFile::eraseSection(const QString &section)
{
    for (int i = 0; i < m_sections.size(); ++i)
        if (m_sections[i].name.compare(section, Qt::CaseInsensitive) == 0) {
            m_sections.removeAt(i);
            return;
        }
}

QString IniFile::toText() const
{
    QString out;
    auto writeEntries = [&out](const QVector<Entry> &entries) {
        for (const Entry &e : entries) {
            if (e.isComment)
                out += e.value;
            else
                out += e.key + QLatin1Char('=') + e.value;
            out += QLatin1String("\r\n");
        }
    };
    writeEntries(m_preamble);
    for (const Section &s : m_sections) {
        out += QLatin1Char('[') + s.name + QLatin1String("]\r\n");
        writeEntries(s.entries);
    }
    return out;
}

bool IniFile::save() const
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly)) {
        m_error = file.errorString();
        return false;
    }
    file.write(toText().toUtf8());
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    m_error.clear();
    return true;
}
