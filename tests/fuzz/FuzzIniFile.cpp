// Settings files (DBParams.ini, Defaults.Ini, Design.ini...): any bytes read to keys or a message;
// saving and reading again gives back what was read; an entry written is read back as written,
// or refused with nothing changed.
#include "FuzzSupport.h"

#include "IniFile.h"

#include <QFile>

namespace {
// Parallel lists: keys[i] and values[i] belong to sections[i], and values[i][k] to keys[i][k].
// Equality includes order, so a save that reorders entries counts as a difference.
struct Snapshot {
    QStringList sections;
    QList<QStringList> keys;
    QList<QStringList> values;
    bool operator==(const Snapshot &o) const { return sections == o.sections && keys == o.keys && values == o.values; }
};

Snapshot snapshot(const IniFile &ini)
{
    Snapshot s;
    s.sections = ini.sections();
    for (const QString &section : s.sections) {
        const QStringList keys = ini.keys(section);
        QStringList values;
        for (const QString &key : keys) {
            // A key that the file lists must also be found by lookup.
            FUZZ_CHECK(ini.hasKey(section, key), section + QLatin1Char('/') + key);
            values << ini.readString(section, key);
            // The results are dropped; the calls only make sure that any text can be read as a
            // number or a flag.
            ini.readInteger(section, key, 7);
            ini.readBool(section, key, true);
        }
        s.keys << keys;
        s.values << values;
    }
    return s;
}

QString describe(const Snapshot &s)
{
    QString out;
    for (int i = 0; i < s.sections.size(); ++i) {
        out += QLatin1Char('[') + s.sections[i] + QLatin1String("]\n");
        for (int k = 0; k < s.keys[i].size(); ++k)
            out += s.keys[i][k] + QLatin1Char('=') + s.values[i][k] + QLatin1Char('\n');
    }
    return out;
}

void writeBytes(const QString &path, const uint8_t *data, size_t size)
{
    // The file closes when f goes out of scope, so the bytes are on disk before IniFile opens the
    // path.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        FuzzFail("open scratch file", path);
    f.write(reinterpret_cast<const char *>(data), qint64(size));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzScratchFolder() + QStringLiteral("/Fuzz.ini");
    writeBytes(path, data, size);
    IniFile ini(path);
    const Snapshot read = snapshot(ini);
    // A refused file must leave a message and no sections; there is nothing to save then.
    if (!ini.loaded()) {
        FUZZ_CHECK(!ini.lastError().isEmpty() && read.sections.isEmpty(), ini.lastError());
        return 0;
    }

    FUZZ_CHECK(ini.save(), ini.lastError());
    // Compares parsed content and not bytes, so saving may change the layout of the file but not
    // its entries.
    const Snapshot again = snapshot(IniFile(path));
    FUZZ_CHECK(again == read, describe(read) + QLatin1String("---- after saving:\n") + describe(again));

    // An entry taken from the input's own first lines: section, key, value.
    const QStringList lines = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(QLatin1Char('\n'));
    // Input "A\nB\nC" tries to write B=C into section A; fewer than three lines leave no entry to
    // try.
    if (lines.size() < 3)
        return 0;
    const QString section = lines[0], key = lines[1], value = lines[2];
    // Asked before writing, because writeString must succeed exactly when no problem is named.
    const QString problem = IniFile::writeProblem(section, key, value);
    const bool written = ini.writeString(section, key, value);
    FUZZ_CHECK(written == problem.isEmpty(), problem);
    if (!written) {
        FUZZ_CHECK(snapshot(ini) == read, describe(snapshot(ini)));
        return 0;
    }
    FUZZ_CHECK(ini.readString(section, key) == value, ini.readString(section, key));
    FUZZ_CHECK(ini.save(), ini.lastError());
    IniFile reread(path);
    // The default tells a lost key from one whose value is empty.
    FUZZ_CHECK(reread.readString(section, key, QStringLiteral("<none>")) == value,
               QStringLiteral("[%1] %2 = %3 read back as %4").arg(section, key, value, reread.readString(section, key, QStringLiteral("<none>"))));
    // The whole file is compared too, as the new entry could read back well and still disturb its
    // neighbours.
    FUZZ_CHECK(snapshot(reread) == snapshot(ini), describe(snapshot(ini)) + QLatin1String("---- after saving:\n") + describe(snapshot(reread)));
    return 0;
}
