#include "IniFile.h"

#include "SettingsFiles.h"
#include "StringRoutines.h"
#include "TextFiles.h"

#include <QFile>
#include <QSaveFile>

namespace {
// Characters that end a line for one reader or another.
bool hasLineBreak(const QString &s)
{
    for (const QChar c : s)
        switch (c.unicode()) {
        case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x85: case 0x2028: case 0x2029:
            return true;
        default:
            break;
        }
    return false;
}

bool hasLoneSurrogate(const QString &s)
{
    for (int i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (s[i].isSurrogate())
            return true;
    }
    return false;
}

bool sameName(const QString &stored, const QString &asked)
{
    return stored.compare(TrimBothEnds(asked), Qt::CaseInsensitive) == 0;
}
} // namespace

IniFile::IniFile(const QString &path) : m_path(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (file.exists())
            m_error = file.errorString();
        return;
    }
    QString text;
    if (!decode(file.readAll(), text))
        return;
    parse(text);
    m_loaded = true;
}

// UTF-16 is taken unit by unit, so that what was read (half a pair included) is saved unchanged.
bool IniFile::decode(const QByteArray &bytes, QString &text)
{
    const bool le = bytes.startsWith("\xFF\xFE");
    if (!le && !bytes.startsWith("\xFE\xFF")) {
        text = DecodeTextBytes(bytes);
        return true;
    }
    if (bytes.size() % 2 != 0) {
        m_error = QStringLiteral("%1 nu este un fisier UTF-16 intreg (numar impar de octeti)").arg(m_path);
        return false;
    }
    const int n = int(bytes.size() / 2) - 1;
    text.resize(n);
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData()) + 2;
    for (int i = 0; i < n; ++i) {
        const uchar lo = le ? b[2 * i] : b[2 * i + 1], hi = le ? b[2 * i + 1] : b[2 * i];
        text[i] = QChar(char16_t(lo | hi << 8));
    }
    m_encoding = le ? Encoding::Utf16LE : Encoding::Utf16BE;
    return true;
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
        const QString trimmed = TrimBothEnds(line);
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            const QString name = TrimBothEnds(trimmed.mid(1, trimmed.size() - 2));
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
            entry.key = TrimBothEnds(line.left(eq));
            entry.value = TrimBothEnds(line.mid(eq + 1));
            // A key the save could not write back as itself stays the line it was, not a key: at the
            // start of a UTF-8 file a key beginning with a byte-order mark (once the blanks before it
            // are trimmed) would lose the mark and turn the line into something else.
            if (i == 0 && m_encoding == Encoding::Utf8 && entry.key.startsWith(QChar(0xFEFF))) {
                entry = Entry{};
                entry.isComment = true;
                entry.value = line;
            }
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
        if (sameName(s.name, name))
            return &s;
    return nullptr;
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    for (Section &s : m_sections)
        if (sameName(s.name, name))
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
        if (!e.isComment && sameName(e.key, key))
            return true;
    return false;
}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const
{
    const Section *s = findSection(section);
    if (!s)
        return defaultValue;
    for (const Entry &e : s->entries)
        if (!e.isComment && sameName(e.key, key))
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

QString IniFile::writeProblem(const QString &section, const QString &key, const QString &value)
{
    const QString k = TrimBothEnds(key);
    if (hasLineBreak(section))
        return QStringLiteral("numele sectiunii [%1] contine un sfarsit de rand").arg(section);
    if (hasLineBreak(key))
        return QStringLiteral("cheia \"%1\" contine un sfarsit de rand").arg(key);
    if (k.contains(QLatin1Char('=')))
        return QStringLiteral("cheia \"%1\" contine \"=\"").arg(key);
    if (k.startsWith(QLatin1Char(';')) || k.startsWith(QLatin1Char('[')))
        return QStringLiteral("cheia \"%1\" incepe cu \"%2\"").arg(key, k.left(1));
    if (hasLineBreak(value))
        return QStringLiteral("valoarea cheii \"%1\" contine un sfarsit de rand").arg(key);
    if (TrimBothEnds(value) != value)
        return QStringLiteral("valoarea cheii \"%1\" incepe sau se termina cu spatii").arg(key);
    if (hasLoneSurrogate(section) || hasLoneSurrogate(key) || hasLoneSurrogate(value))
        return QStringLiteral("cheia \"%1\" contine un caracter Unicode incomplet").arg(key);
    return {};
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    const QString problem = writeProblem(section, key, value);
    if (!problem.isEmpty()) {
        m_error = QStringLiteral("Nu pot scrie in %1: %2").arg(m_path, problem);
        return false;
    }
    Section *s = findSection(section);
    if (!s) {
        m_sections.append(Section{TrimBothEnds(section), {}});
        s = &m_sections.last();
    }
    for (Entry &e : s->entries) {
        if (!e.isComment && sameName(e.key, key)) {
            e.value = value;
            return true;
        }
    }
    // New keys go after the last key, before trailing blank lines.
    int pos = s->entries.size();
    while (pos > 0 && s->entries[pos - 1].isComment && s->entries[pos - 1].value.trimmed().isEmpty())
        --pos;
    s->entries.insert(pos, Entry{TrimBothEnds(key), value, false});
    return true;
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    Section *s = findSection(section);
    if (!s)
        return;
    for (int i = 0; i < s->entries.size(); ++i)
        if (!s->entries[i].isComment && sameName(s->entries[i].key, key)) {
            s->entries.removeAt(i);
            return;
        }
}

void IniFile::eraseSection(const QString &section)
{
    for (int i = 0; i < m_sections.size(); ++i)
        if (sameName(m_sections[i].name, section)) {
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
    // A file that may hold a password is closed to others before a byte of it is written, whatever the
    // mode of the file it replaces.
    if (IsPrivateSettingsFile(m_path) && !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        m_error = file.errorString();
        file.cancelWriting();
        return false;
    }
    const QString text = toText();
    QByteArray bytes;
    if (m_encoding == Encoding::Utf8) {
        bytes = text.toUtf8();
    } else {
        const bool le = m_encoding == Encoding::Utf16LE;
        bytes.reserve(2 * (text.size() + 1));
        bytes.append(le ? "\xFF\xFE" : "\xFE\xFF", 2);
        for (const QChar c : text) {
            const char lo = char(c.unicode() & 0xFF), hi = char(c.unicode() >> 8);
            bytes.append(le ? lo : hi);
            bytes.append(le ? hi : lo);
        }
    }
    file.write(bytes);
    if (!file.commit()) {
        m_error = file.errorString();
        return false;
    }
    m_error.clear();
    return true;
}
