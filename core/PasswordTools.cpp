#include "PasswordTools.h"

#include "SettingsFiles.h"
#include "VexlException.h"

#include <QRandomGenerator>

const QString PasswordSpecials = QStringLiteral("@#$%^~*-+<=>()[]{}:;,._|?");

QStringList DefaultScrambleKeys()
{
    // Lengths 21, 17, 3, 11, 5, 13, 7, 19, in this order.
    return {QStringLiteral("Vx7#kQ2!mR9$tL4^pZ8&w"), QStringLiteral("hN3*bC6(eJ1)uY5-f"), QStringLiteral("G0+"),
            QStringLiteral("sD8=aW2[oI7"), QStringLiteral("]xK4{"), QStringLiteral("lE9}vB3:cT6;r"),
            QStringLiteral("qF1,nU5"), QStringLiteral("gH7.jM2<yP8>dS4?zA0")};
}

QStringList ScrambleKeys()
{
    QStringList keys = DefaultScrambleKeys();
    const QString file = QString::fromLatin1(SettingsFileNames::Defaults);
    for (int i = 0; i < keys.size(); ++i) {
        const QString value = ReadIniString(QStringLiteral("SCRAMBLE"), QStringLiteral("Key%1").arg(i + 1), QString(), file);
        if (!value.isEmpty())
            keys[i] = value;
    }
    return keys;
}

QString TextToHex(const QString &s)
{
    QString out;
    out.reserve(s.size() * 2);
    for (const QChar c : s)
        out += QString::number(c.unicode(), 16).toUpper();
    return out;
}

namespace {
int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    throw EConvertError(QStringLiteral("'%1' is not a valid hexadecimal digit").arg(c));
}
QChar hexDigit(int v)
{
    return QLatin1Char("0123456789ABCDEF"[v & 15]);
}
} // namespace

QChar XorHexDigit(QChar a, QChar b)
{
    return hexDigit(hexValue(a) ^ hexValue(b));
}

QString XorHexStrings(const QString &s, const QString &k)
{
    if (k.isEmpty())
        return s;
    QString out(s.size(), QLatin1Char('0'));
    for (int j = 0; j < s.size(); ++j)
        out[j] = XorHexDigit(s[j], k[j % k.size()]);
    return out;
}

QString KeyForDigit(QChar d)
{
    int v;
    try {
        v = hexValue(d);
    } catch (const EConvertError &) {
        return QString();
    }
    return ScrambleKeys().value(v % 8);
}

QString ScrambleText(const QString &s)
{
    QString r = TextToHex(s);
    const QStringList keys = ScrambleKeys();
    for (int round = 0; round < 6; ++round) {
        const QChar d = hexDigit(int(QRandomGenerator::system()->bounded(16)));
        const QString k = TextToHex(keys.value(hexValue(d) % 8));
        r = d + XorHexStrings(r, k);
    }
    return r;
}

QString RandomComplexPassword()
{
    enum { Digit, Lower, Upper, Special };
    QRandomGenerator *rnd = QRandomGenerator::system();
    int counters[4] = {0, 0, 0, 0};
    int slack = 8;
    QString p;
    auto add = [&](int cls) {
        QChar c;
        switch (cls) {
        case Digit: c = QLatin1Char(char('0' + rnd->bounded(10))); break;
        case Lower: c = QLatin1Char(char('a' + rnd->bounded(26))); break;
        case Upper: c = QLatin1Char(char('A' + rnd->bounded(26))); break;
        default: c = PasswordSpecials[int(rnd->bounded(PasswordSpecials.size()))]; break;
        }
        p += c;
        if (++counters[cls] <= 2)
            --slack;
    };
    add(int(rnd->bounded(3)));
    while (p.size() < 15 - slack)
        add(int(rnd->bounded(4)));
    for (int cls = Digit; cls <= Special; ++cls)
        while (counters[cls] < 2)
            add(cls);
    return p;
}
