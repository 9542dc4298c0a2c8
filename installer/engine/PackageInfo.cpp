/*
 * Reads a package's info text line by line into a TPackageInfo, choosing the field by the key that
 * starts the line. Lines with other beginnings are skipped. A number that cannot be read does not
 * stop the parsing but raises NumberError, which stays set for the whole result.
 */
#include "PackageInfo.h"

#include "Globals.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
// A decimal with the process separator only: "1,5" reads, "1.5" does not.
bool readDecimal(const QString &text, double &value)
{
    const QString t = text.trimmed();
    const QChar sep = FormatSettings.DecimalSeparator;
    // Escaped because a bare "." separator would match any character.
    QRegularExpression re(QStringLiteral("^[+-]?\\d+(?:%1\\d+)?$").arg(QRegularExpression::escape(QString(sep))));
    if (!re.match(t).hasMatch())
        return false;
    QString normal = t;
    normal.replace(sep, QLatin1Char('.'));
    bool ok = false;
    value = normal.toDouble(&ok);
    return ok;
}
} // namespace

void ParseInfoLine(const QString &line, TPackageInfo &info)
{
    auto valueOf = [&line](const char *key, QString &value) {
        const QString k = QString::fromLatin1(key);
        if (!line.startsWith(k))
            return false;
        value = line.mid(k.size()).trimmed();
        return true;
    };
    QString v;
    if (valueOf("VERSIUNE: ", v)) {
        if (!readDecimal(v, info.VerNew))
            info.NumberError = true;
    } else if (valueOf("COMPATIBIL: ", v)) {
        if (!readDecimal(v, info.VerComp))
            info.NumberError = true;
    } else if (valueOf("TIP: ", v)) {
        info.TipArhiva = v;
    } else if (valueOf("MOD: ", v)) {
        info.ModArhiva = v;
    } else if (valueOf("DATA: ", v)) {
        info.DataGen = v;
    } else if (valueOf("SURSA: ", v)) {
        info.SkemaSursa = v;
    } else if (valueOf("OBJSPLIT: ", v)) {
        bool ok = false;
        // A failed toInt stores 0, so only NumberError tells it from a real 0.
        info.ObjSplitCount = v.toInt(&ok);
        if (!ok)
            info.NumberError = true;
    }
}

TPackageInfo ParseInfoText(const QString &text)
{
    TPackageInfo info;
    // CR LF stands first so that the pair counts as one break, not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    for (const QString &line : text.split(breaks))
        ParseInfoLine(line, info);
    return info;
}
