// The calculator strip: numbers added with the chosen operator, the live value and its colours,
// the keys of the expression, the buttons, and the strip attached to a form.
#include "Globals.h"
#include "VexlActiveControls.h"
#include "VexlButtons.h"
#include "VexlForms.h"
#include "VexlImageSource.h"
#include "VexlSmartComp.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class SmartCompTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CreateImageLibrary(); }
    void SetUp() override { strip = std::make_unique<TFrmSmartComp>(); }
    void key(int k, const QString &text)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(strip->SComp, &e);
    }
    QString expr() const { return strip->SComp->text(); }
    QString value() const { return strip->SmartResult->Caption(); }
    std::unique_ptr<TFrmSmartComp> strip;
};

TEST_F(SmartCompTest, StartsWithThePlaceholderAndCollapsed)
{
    EXPECT_EQ(expr(), "DuzerEderaduz");
    EXPECT_TRUE(strip->SComp->font().italic());
    EXPECT_EQ(strip->SComp->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(value(), "0");
    EXPECT_TRUE(strip->CompPanel->Hidden());
    EXPECT_TRUE(strip->BPlus->isChecked());
    EXPECT_EQ(strip->windowTitle(), "DuzerEderaduz");

    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(strip->SComp, &in);
    EXPECT_EQ(expr(), "");
    EXPECT_TRUE(strip->SComp->font().bold());
    EXPECT_FALSE(strip->SComp->font().italic());
    EXPECT_EQ(strip->SComp->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(SmartCompTest, AddedNumbersJoinWithTheOperatorThatIsDown)
{
    strip->SCAdd(5);
    EXPECT_EQ(expr(), "5") << "the first number clears the placeholder";
    strip->BMinus->setChecked(true);
    strip->SCAdd(-3);
    EXPECT_EQ(expr(), "5-(-3)");
    EXPECT_EQ(value(), "8");
    EXPECT_FALSE(strip->ErrorFlag());

    struct Case {
        const char *before;
        TVexlCalcOpButton *TFrmSmartComp::*down;
        double number;
        const char *after;
    } cases[] = {
        {"", &TFrmSmartComp::BPlus, 2.5, "2,5"},
        {"(", &TFrmSmartComp::BOri, 4, "(4"},
        {"2+", &TFrmSmartComp::BPe, 4, "2+4"},
        {"(1+2)", &TFrmSmartComp::BOri, 4, "(1+2)*4"},
        {"7", &TFrmSmartComp::BPe, -0.5, "7/(-0,5)"},
        {"7", &TFrmSmartComp::BPlus, 1234567, "7+1234567"},
    };
    for (const Case &c : cases) {
        strip->SComp->setText(QString::fromLatin1(c.before));
        (strip.get()->*c.down)->setChecked(true);
        strip->SCAdd(c.number);
        EXPECT_EQ(expr(), QString::fromLatin1(c.after)) << c.before;
    }
    // The form's AddOperand is the same.
    strip->SComp->setText("1");
    strip->BPlus->setChecked(true);
    static_cast<IVexlCalculatorStrip *>(strip.get())->AddOperand(2);
    EXPECT_EQ(expr(), "1+2");
    EXPECT_EQ(value(), "3");
}

TEST_F(SmartCompTest, FailedValueKeepsThePreviousOneOnRed)
{
    strip->SComp->setText("2*3");
    EXPECT_EQ(value(), "6");
    EXPECT_EQ(strip->SmartResult->Color(), SmartResultOkColor);
    strip->SComp->setText("2*(3");
    EXPECT_TRUE(strip->ErrorFlag());
    EXPECT_EQ(value(), "6");
    EXPECT_EQ(strip->SmartResult->Color(), clRed);
    strip->SComp->setText("2*(3)");
    EXPECT_EQ(strip->SmartResult->Color(), SmartResultOkColor);
    strip->SComp->setText("10/4");
    EXPECT_EQ(value(), "2,5");
}

TEST_F(SmartCompTest, KeysOfTheExpression)
{
    strip->SComp->setText("");
    key(Qt::Key_1, "1");
    key(Qt::Key_Period, ".");
    key(Qt::Key_5, "5");
    key(Qt::Key_Plus, "+");
    key(Qt::Key_2, "2");
    key(Qt::Key_Comma, ",");
    key(Qt::Key_5, "5");
    EXPECT_EQ(expr(), "1,5+2,5");
    EXPECT_EQ(value(), "4");
    key(Qt::Key_Return, "\r");
    EXPECT_EQ(expr(), "4") << "Enter puts the value in place of the expression";
    EXPECT_EQ(strip->SComp->cursorPosition(), 1);
}

TEST_F(SmartCompTest, ButtonsOfTheStrip)
{
    strip->SComp->setText("12");
    strip->BBack->Click();
    EXPECT_EQ(expr(), "1");
    strip->BClear->Click();
    EXPECT_EQ(expr(), "");
    strip->BBack->Click();
    EXPECT_EQ(expr(), "");

    strip->SComp->setText("3");
    for (TVexlCalcOpButton *b : {strip->BPlus, strip->BMinus, strip->BOri, strip->BPe}) {
        QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(3, 3), b->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b, &dbl);
    }
    EXPECT_EQ(expr(), "3+-*/");
    strip->SComp->setText("");
    strip->SCBLParClick();
    strip->SCSpeedButton1Click();
    strip->SCBRParClick();
    EXPECT_EQ(expr(), "(,)");

    // The value back into the expression, by the equal button and by a double click on it.
    strip->SComp->setText("1000*3");
    strip->SmartResult->SetCaption("3.000");
    strip->BEgal->Click();
    EXPECT_EQ(expr(), "3000");
    strip->SComp->setText("1+1");
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(strip->SmartResult, &dbl);
    EXPECT_EQ(expr(), "2");
    // Only one operator is down at a time.
    strip->BOri->click();
    EXPECT_FALSE(strip->BPlus->isChecked());
    EXPECT_TRUE(strip->BOri->isChecked());
}

TEST_F(SmartCompTest, AttachedToAFormItTakesTheFormsOperands)
{
    auto host = std::make_unique<TVexlForm>();
    host->resize(600, 400);
    TFrmSmartComp *attached = AttachSmartComp(host.get());
    ASSERT_NE(attached, nullptr);
    EXPECT_EQ(host->SComp.data(), attached->CompPanel);
    EXPECT_EQ(attached->CompPanel->parentWidget(), host.get());
    EXPECT_EQ(attached->CompPanel->y(), 5);
    EXPECT_TRUE(attached->CompPanel->Hidden());
    host->AddOperand(4);
    host->AddOperand(-1.25);
    EXPECT_EQ(attached->SComp->text(), "4+(-1,25)");
    EXPECT_EQ(attached->SmartResult->Caption(), "2,75");

    attached->CompPanel->SetHidden(false);
    EXPECT_TRUE(attached->SComp->isVisibleTo(host.get()));
    EXPECT_GT(attached->SComp->width(), 0);
    const QString dir = QStringLiteral(VX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(attached->CompPanel->grab().save(dir + "/SmartComp.png"));

    QPointer<QWidget> bar = attached->CompPanel;
    host.reset();
    EXPECT_TRUE(bar.isNull());
    EXPECT_EQ(AttachSmartComp(nullptr), nullptr);
}

} // namespace
