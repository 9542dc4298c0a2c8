#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
TVexlRunFont baseFont()
{
    QFont f;
    f.setPixelSize(11);
    return TVexlRunFont{f, clBlack};
}

// Texts of every run, row by row: "row0run0|row0run1/row1run0".
QString runs(const TVexl_MultiLine &t)
{
    QStringList rows;
    for (int r = 0; r < t.Count(); ++r) {
        QStringList words;
        for (int k = 0; k < t.GetRow(r)->Count(); ++k)
            words << t.GetRow(r)->GetWord(k)->Word();
        rows << words.join('|');
    }
    return rows.join('/');
}
} // namespace

TEST(ActiveMarkup, RunsRowsAndEscapes)
{
    struct {
        QString caption, runs;
    } cases[] = {
        {"Total: @11$1 120", "Total: | 120"},
        {"x%y%z", "x|y|z"},
        {"100%", "100%"},          // a code in last position is text
        {"end\\", "end"},          // a trailing backslash is dropped
        {"A\\%B", "A%B"},
        {"Line1\r&Open", "Line1/ |Open"},
        {"^xA", "xA"},             // "^" + a non-digit: the letter stays
        {"$xPlain", "Plain"},      // "$" + any character is consumed
        {"a\nb", "a\nb"},          // only CR breaks lines
        {"\r\r", " / |\r"},       // the last CR is text
    };
    for (const auto &c : cases) {
        const TActiveMarkup m = ParseActiveMarkup(c.caption, baseFont());
        EXPECT_EQ(runs(*m.Text), c.runs) << qPrintable(c.caption);
    }
}

TEST(ActiveMarkup, FontsColoursFlagsAndAccelerator)
{
    TActiveMarkup m = ParseActiveMarkup("Total: @11$1 120", baseFont());
    const TVexl_Word *plain = m.Text->GetRow(0)->GetWord(0);
    const TVexl_Word *bold = m.Text->GetRow(0)->GetWord(1);
    EXPECT_FALSE(plain->Font().Font.bold());
    EXPECT_EQ(plain->Font().Color, clBlack);
    EXPECT_TRUE(bold->Font().Font.bold());
    EXPECT_EQ(bold->Font().Color, NamedColorTable[11].Value);

    m = ParseActiveMarkup("$1$2a$xb", baseFont());
    EXPECT_TRUE(m.Text->GetRow(0)->GetWord(0)->Font().Font.bold());
    EXPECT_TRUE(m.Text->GetRow(0)->GetWord(0)->Font().Font.italic());
    EXPECT_FALSE(m.Text->GetRow(0)->GetWord(1)->Font().Font.bold());

    struct {
        QString caption;
        TColor color;
    } colours[] = {{"@zA", NamedColorTable[0].Value}, {"@205A", clBlack}, {"@204A", NamedColorTable[204].Value}};
    for (const auto &c : colours)
        EXPECT_EQ(ParseActiveMarkup(c.caption, baseFont()).Text->GetRow(0)->GetWord(0)->Font().Color, c.color)
            << qPrintable(c.caption);

    m = ParseActiveMarkup("^14Big", baseFont());
    EXPECT_EQ(m.Text->GetRow(0)->GetWord(0)->Font().Font.pointSize(), 14);

    m = ParseActiveMarkup("x%y%z~w", baseFont());
    EXPECT_TRUE(m.Text->GetRow(0)->GetWord(1)->IsShadow());
    EXPECT_FALSE(m.Text->GetRow(0)->GetWord(2)->IsShadow());
    EXPECT_TRUE(m.Text->GetRow(0)->GetWord(3)->IsBlinking());

    // The accelerator is the "O" of "Open", not the blank that starts the second row.
    m = ParseActiveMarkup("Line1\r&Open", baseFont());
    EXPECT_EQ(m.ShortcutLine, 1);
    EXPECT_EQ(m.ShortcutColumn, 1);
}

TEST(ActiveMarkup, RowMetrics)
{
    const TActiveMarkup m = ParseActiveMarkup("one\rtwo\rthree", baseFont());
    ASSERT_EQ(m.Text->Count(), 3);
    int sum = 0;
    for (int r = 0; r < 3; ++r)
        sum += m.Text->GetRow(r)->Height();
    EXPECT_EQ(m.Text->Height(), sum);
    const TActiveMarkup two = ParseActiveMarkup("ab^20cd", baseFont());
    const TVexl_Row *row = two.Text->GetRow(0);
    EXPECT_EQ(row->GetWord(1)->PozX, row->GetWord(0)->Width());
    EXPECT_EQ(row->MaxAscent(), qMax(row->GetWord(0)->Ascent(), row->GetWord(1)->Ascent()));
}

TEST(ActiveLabel, DrawsGrowsAndBlinks)
{
    QWidget parent;
    parent.resize(300, 200);
    auto *label = new TVexlActiveLabel(&parent);
    label->resize(10, 5);
    label->SetIsFormated(true);
    label->SetCaption("one\r~blink~\rthree");
    const QImage img = label->grab().toImage();
    EXPECT_GE(label->height(), label->ParsedText()->Height()); // three rows fit
    EXPECT_EQ(label->calculatedHeight(), label->ParsedText()->Height());
    EXPECT_FALSE(img.isNull());
    ASSERT_EQ(label->BlinkingRunCount(), 1);
    label->SetLabelColor(0x00FF00);
    label->Transparent = false;
    label->grab();
    label->BlinkTick(); // hidden phase: the label's colour
    ASSERT_EQ(label->LastBlinkColors().size(), 1);
    EXPECT_EQ(label->LastBlinkColors()[0], 0x00FF00);
    label->BlinkTick(); // visible phase: the run's own colour
    EXPECT_EQ(label->LastBlinkColors()[0], clBlack);
}

TEST(ActiveLabel, AcceleratorIsDrawnInItsColour)
{
    TVexlActiveLabel label;
    label.resize(200, 40);
    label.SetIsFormated(true);
    label.Transparent = false;
    label.SetLabelColor(clWhite);
    label.SetAccelColor(clRed);
    label.SetCaption("^20&Open");
    const QImage img = label.grab().toImage();
    bool red = false;
    for (int y = 0; y < img.height() && !red; ++y)
        for (int x = 0; x < 30 && !red; ++x) {
            const QColor c = img.pixelColor(x, y);
            red = c.red() > 200 && c.green() < 80 && c.blue() < 80;
        }
    EXPECT_TRUE(red);
}

namespace {
// The rightmost column with dark ink of a label drawn on white.
int inkRight(TVexlActiveLabel &label)
{
    QImage img(label.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    label.render(&img);
    int right = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.pixelColor(x, y).lightness() < 128)
                right = x;
    return right;
}

// A label at height y of the form and an edit beside it, which takes the label as its own when bound.
struct LabelledEdit {
    TVexlActiveLabel *Label;
    TVexlActiveEdit *Edit;
};
LabelledEdit labelledEdit(QWidget &form, int y, const QString &caption, bool formatted, bool bound = true)
{
    auto *label = new TVexlActiveLabel(&form);
    label->SetIsFormated(formatted);
    label->SetCaption(caption);
    label->setGeometry(10, y, 80, 20);
    auto *edit = new TVexlActiveEdit(&form);
    edit->setGeometry(100, y, 100, 22);
    if (bound)
        edit->SetAssocLabel(label);
    return {label, edit};
}

// Shown and active, so that the form's shortcuts take the keys.
bool showActive(QWidget &form)
{
    form.show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}
} // namespace

// The caption's accelerator: Alt + the letter clicks the label and puts the focus on its control, for
// a plain caption and a formatted one; a label without a control takes no key.
TEST(ActiveLabel, TheAcceleratorClicksTheLabelAndFocusesItsControl)
{
    QWidget form;
    form.resize(300, 200);
    auto [plain, name] = labelledEdit(form, 10, QStringLiteral("&Nume"), false);
    auto [formatted, code] = labelledEdit(form, 50, QStringLiteral("$1&Cod fiscal"), true);
    TVexlActiveEdit *other = labelledEdit(form, 90, QStringLiteral("&Xyz"), false, false).Edit;
    int clicks = 0;
    plain->OnClick = [&] { ++clicks; };
    ASSERT_TRUE(showActive(form));
    other->setFocus();

    EXPECT_EQ(plain->AccelChar(), QLatin1Char('N'));
    EXPECT_EQ(formatted->AccelChar(), QLatin1Char('C'));
    QTest::keyClick(&form, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(clicks, 1);
    QTest::keyClick(&form, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(code->hasFocus());
    QTest::keyClick(&form, Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(code->hasFocus()) << "a label without a control takes no key";

    // A new caption moves the accelerator.
    plain->SetCaption(QStringLiteral("Pre&nume"));
    QTest::keyClick(&form, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(name->hasFocus());
    EXPECT_EQ(clicks, 2);
}

// A caption given while the label is plain takes its formatted accelerator once the label becomes
// formatted ("\&" is a written "&" there, a mark in a plain caption), and a later caption moves it.
TEST(ActiveLabel, TheFormattedAcceleratorComesWithTheFormattingAndTheCaption)
{
    QWidget form;
    form.resize(300, 100);
    auto [label, edit] = labelledEdit(form, 10, QStringLiteral("\\&A&Bc"), false);
    auto *other = new TVexlActiveEdit(&form);
    other->setGeometry(100, 50, 100, 22);
    ASSERT_TRUE(showActive(form));
    EXPECT_EQ(label->AccelChar(), QLatin1Char('A'));

    label->SetIsFormated(true);
    EXPECT_EQ(label->AccelChar(), QLatin1Char('B'));
    other->setFocus();
    QTest::keyClick(&form, Qt::Key_A, Qt::AltModifier);
    EXPECT_TRUE(other->hasFocus()) << "the plain caption's letter no longer counts";
    QTest::keyClick(&form, Qt::Key_B, Qt::AltModifier);
    EXPECT_TRUE(edit->hasFocus());

    label->SetCaption(QStringLiteral("$1Pre&nume"));
    EXPECT_EQ(label->AccelChar(), QLatin1Char('n'));
    other->setFocus();
    QTest::keyClick(&form, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(edit->hasFocus());
}

// Unformatted, "&" marks the accelerator and is not drawn; "&&" draws one "&".
TEST(ActiveLabel, APlainCaptionDrawsTheAcceleratorMarkNotTheAmpersand)
{
    TVexlActiveLabel marked, bare, doubled;
    for (TVexlActiveLabel *l : {&marked, &bare, &doubled})
        l->resize(120, 20);
    marked.SetCaption(QStringLiteral("&Nume"));
    bare.SetCaption(QStringLiteral("Nume"));
    doubled.SetCaption(QStringLiteral("A&&B"));
    EXPECT_NEAR(inkRight(marked), inkRight(bare), 1);
    TVexlActiveLabel literal;
    literal.resize(120, 20);
    literal.ShowAccelChar = false;
    literal.SetCaption(QStringLiteral("&Nume"));
    EXPECT_GT(inkRight(literal), inkRight(bare) + 3) << "without the accelerator the \"&\" stands as written";
    TVexlActiveLabel ab;
    ab.resize(120, 20);
    ab.SetCaption(QStringLiteral("AB"));
    EXPECT_GT(inkRight(doubled), inkRight(ab) + 3) << "\"&&\" shows one \"&\"";
}

TEST(InfoMarkup, Cases)
{
    auto text = [](const TInfoLines &lines) {
        QStringList out;
        for (const auto &line : lines) {
            QStringList segs;
            for (const auto &s : line)
                segs << s.Text;
            out << segs.join('|');
        }
        return out.join('/');
    };
    EXPECT_EQ(text(ParseInfoMarkup("abc@5", baseFont())), "abc|");
    EXPECT_EQ(ParseInfoMarkup("abc@5", baseFont()).last().last().Font.Color, InfoLabelColors[5]);
    EXPECT_EQ(text(ParseInfoMarkup("end\\", baseFont())), "end\\"); // the backslash stays here
    EXPECT_EQ(text(ParseInfoMarkup("a\\@b", baseFont())), "a@b");
    EXPECT_EQ(text(ParseInfoMarkup("$5x", baseFont())), "x");
    EXPECT_FALSE(ParseInfoMarkup("$5x", baseFont())[0][0].Font.Font.bold());
    EXPECT_EQ(ParseInfoMarkup("@37x", baseFont())[0][0].Font.Color, clBlack);
    EXPECT_EQ(text(ParseInfoMarkup("a\rb", baseFont())), "a/b");
    const TInfoLines styled = ParseInfoMarkup("$2bold$1it%sh&14", baseFont());
    EXPECT_TRUE(styled[0][0].Font.Font.bold());
    EXPECT_TRUE(styled[0][1].Font.Font.italic());
    EXPECT_FALSE(styled[0][1].Font.Font.bold());
    EXPECT_TRUE(styled[0][2].Shadow);
    EXPECT_EQ(styled[0].last().Font.Font.pointSize(), 14);
    EXPECT_EQ(text(ParseInfoMarkup("@x", baseFont())), "x"); // no digits: only "@" is consumed
}

TEST(InfoLabel, CentresItselfInItsParent)
{
    QWidget parent;
    parent.resize(400, 100);
    auto *label = new TVexlFmtLabel(&parent);
    label->SetAlign(alMCenter);
    label->SetCaption("Informatie");
    label->LayoutText();
    EXPECT_EQ(label->x(), (400 - label->width()) / 2);
    EXPECT_EQ(label->y(), (100 - label->height()) / 2);
    label->SetAlign(alMRight);
    label->LayoutText();
    EXPECT_EQ(label->x(), 400 - label->width() - 2);
}

// Lines stand under one another: a label of several lines is as wide as its widest, whatever its
// alignment, and so stays where its single-line width would put it.
TEST(InfoLabel, SeveralLinesAreAsWideAsTheWidest)
{
    QWidget parent;
    parent.resize(600, 100);
    for (Qt::Alignment a : {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter}) {
        auto *label = new TVexlFmtLabel(&parent);
        label->setAlignment(a);
        label->resize(1, 1);
        label->SetCaption("Prima linie lunga\rdoi\rtrei");
        label->LayoutText();
        const QFontMetrics m(label->font());
        EXPECT_EQ(label->width(), m.horizontalAdvance("Prima linie lunga")) << int(a);
        EXPECT_EQ(label->height(), 3 * m.height());
        delete label;
    }
}
