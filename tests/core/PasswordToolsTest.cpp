/*
 * Checks the password helpers: the hex and XOR building blocks, the scrambling built on them, and
 * the random password generator. Scrambling picks its keys at random, so its output is not
 * compared with fixed text; a local inverse undoes it and the result is compared with the plain
 * hex. The key list is read again after an ini file is written, which shows where a changed key
 * takes effect.
 */
#include "PasswordTools.h"
#include "TestFolders.h"
#include "VexlException.h"

#include <QSet>

TEST(PasswordTools, HexHelpers)
{
    EXPECT_EQ(TextToHex("abc"), "616263");
    // Codes are not padded with zeros: character 9 gives one digit and 0x0103 gives three, so hex
    // length is not simply twice the text length.
    EXPECT_EQ(TextToHex(QString(QChar(9))), "9");
    EXPECT_EQ(TextToHex(QString(QChar(0x0103))), "103");
    EXPECT_EQ(XorHexDigit('F', '0'), QChar('F'));
    EXPECT_EQ(XorHexDigit('A', 'A'), QChar('0'));
    // Lower-case digits are accepted and the result is upper case: 10 xor 5 is 15, or F.
    EXPECT_EQ(XorHexDigit('a', '5'), QChar('F'));
    EXPECT_THROW(XorHexDigit('G', '0'), EConvertError);
    EXPECT_EQ(XorHexStrings("FFFF", "12"), "EDED"); // the key repeats
    // Digits eight apart share a key, because eight keys serve sixteen digits.
    EXPECT_EQ(KeyForDigit('0'), KeyForDigit('8'));
    EXPECT_EQ(KeyForDigit('7'), KeyForDigit('F'));
    EXPECT_EQ(KeyForDigit('Z'), "");
}

TEST(PasswordTools, DefaultKeysHaveTheirLengths)
{
    const QStringList keys = DefaultScrambleKeys();
    const int lengths[] = {21, 17, 3, 11, 5, 13, 7, 19};
    ASSERT_EQ(keys.size(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(keys[i].size(), lengths[i]) << i;
}

namespace {
// Undoes ScrambleText with the same keys: proves every round is recoverable.
QString unscramble(const QString &scrambled, const QStringList &keys)
{
    QString r = scrambled;
    while (r.size() > 0) {
        const QString digit = r.left(1);
        bool ok;
        const int d = digit.toInt(&ok, 16);
        if (!ok)
            return {};
        // The leading digit names the key that covered everything after it, so each pass drops one
        // digit and lifts one layer.
        r = XorHexStrings(r.mid(1), TextToHex(keys[d % 8]));
        // Six rounds add six digits: "Parola#1" has 16 hex digits, scrambles to 22, and the loop
        // stops at 16 again.
        if (r.size() == scrambled.size() - 6)
            break;
    }
    return r;
}
} // namespace

TEST(PasswordTools, ScrambleIsRandomButRecoverable)
{
    EXPECT_EQ(ScrambleText("").size(), 6);
    const QString a = ScrambleText("Parola#1");
    const QString b = ScrambleText("Parola#1");
    EXPECT_EQ(a.size(), TextToHex("Parola#1").size() + 6);
    EXPECT_EQ(a.size(), b.size());
    // Equal results are possible (one chance in 16^6), never for twenty tries in a row.
    QSet<QString> seen;
    for (int i = 0; i < 20; ++i)
        seen.insert(ScrambleText("Parola#1"));
    EXPECT_GT(seen.size(), 1);
    EXPECT_EQ(unscramble(a, ScrambleKeys()), TextToHex("Parola#1"));
}

class ScrambleKeySetting : public ProgramFolderTest {};

TEST_F(ScrambleKeySetting, KeysComeFromDefaultsIniWhenSet)
{
    EXPECT_EQ(ScrambleKeys(), DefaultScrambleKeys());
    writeExeFile("Defaults.Ini", "[SCRAMBLE]\nKey3=xyz\n");
    QStringList expected = DefaultScrambleKeys();
    // Key numbers in the ini file start at 1, so Key3 replaces the entry at index 2.
    expected[2] = "xyz";
    EXPECT_EQ(ScrambleKeys(), expected);
    const QString s = ScrambleText("abc");
    EXPECT_EQ(unscramble(s, expected), TextToHex("abc"));
}

TEST(PasswordTools, RandomComplexPasswordRules)
{
    QSet<QChar> specialsSeen;
    for (int i = 0; i < 2000; ++i) {
        const QString p = RandomComplexPassword();
        ASSERT_EQ(p.size(), 15) << qPrintable(p);
        ASSERT_FALSE(PasswordSpecials.contains(p[0])) << qPrintable(p);
        int digits = 0, lower = 0, upper = 0, specials = 0;
        for (const QChar c : p) {
            if (c >= '0' && c <= '9')
                ++digits;
            else if (c >= 'a' && c <= 'z')
                ++lower;
            else if (c >= 'A' && c <= 'Z')
                ++upper;
            else if (PasswordSpecials.contains(c)) {
                ++specials;
                specialsSeen.insert(c);
            } else
                FAIL() << "unexpected character in " << qPrintable(p);
        }
        ASSERT_GE(digits, 2) << qPrintable(p);
        ASSERT_GE(lower, 2) << qPrintable(p);
        ASSERT_GE(upper, 2) << qPrintable(p);
        ASSERT_GE(specials, 2) << qPrintable(p);
    }
    // Every special character can be drawn.
    EXPECT_EQ(specialsSeen.size(), PasswordSpecials.size());
}
