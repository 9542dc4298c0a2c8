// The tooltip window: its two-second close, the focus back to its master and the keys passed on.
#include "VexlImageSource.h"
#include "VexlTitleBar.h"
#include "VexlToolTipFrm.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

class ToolTipTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { CreateImageLibrary(); }
    void SetUp() override
    {
        host = std::make_unique<QWidget>();
        host->resize(300, 200);
        master = new QLineEdit(host.get());
        host->show();
        QApplication::processEvents();
        tip = new TToolTipFrm(host.get());
        tip->Master = master;
        tip->MsgLabel->setText("Cauta: ab");
    }
    void type(int key, const QString &text, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, key, mods, text);
        QApplication::sendEvent(tip, &e);
    }
    std::unique_ptr<QWidget> host;
    QLineEdit *master = nullptr;
    TToolTipFrm *tip = nullptr;
};

TEST_F(ToolTipTest, LookAndTimer)
{
    EXPECT_FALSE(tip->TitleBar() && tip->TitleBar()->isVisible());
    EXPECT_EQ(tip->Color(), 0x494845);
    EXPECT_EQ(tip->TClose->interval(), 2000);
    EXPECT_FALSE(tip->TClose->isActive());
    EXPECT_TRUE(tip->windowFlags() & Qt::WindowStaysOnTopHint);
    tip->show();
    EXPECT_TRUE(tip->TClose->isActive());
    const QString dir = QStringLiteral(VX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    EXPECT_TRUE(tip->grab().save(dir + "/ToolTip.png"));
    tip->TCloseTimer(); // the timer's two seconds are up
    EXPECT_FALSE(tip->isVisible());
    EXPECT_FALSE(tip->TClose->isActive());
    EXPECT_EQ(QApplication::focusWidget(), master);
}

TEST_F(ToolTipTest, KeysGoOnToTheMaster)
{
    int enters = 0;
    QObject::connect(master, &QLineEdit::returnPressed, [&] { ++enters; });
    tip->show();
    type(Qt::Key_A, "a");
    type(Qt::Key_B, "b");
    type(Qt::Key_C, "C", Qt::ShiftModifier);
    EXPECT_EQ(master->text(), "abC");
    type(Qt::Key_Return, "\r", Qt::ControlModifier);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(master->text(), "abC");
    type(Qt::Key_Backspace, "\b");
    EXPECT_EQ(master->text(), "ab");
}

TEST_F(ToolTipTest, MasterThatCannotTakeTheFocusJustCloses)
{
    auto *other = new QLineEdit(host.get());
    other->setFocus();
    for (int k = 0; k < 2; ++k) {
        if (k == 0)
            master->setEnabled(false);
        else {
            master->setEnabled(true);
            master->hide();
        }
        tip->show();
        tip->close();
        EXPECT_FALSE(tip->isVisible());
        EXPECT_NE(QApplication::focusWidget(), master);
    }
    // Closing a hidden tooltip gives no focus either; without a master keys go nowhere.
    master->show();
    tip->Close();
    EXPECT_NE(QApplication::focusWidget(), master);
    tip->Master = nullptr;
    tip->show();
    type(Qt::Key_A, "a");
    EXPECT_TRUE(master->text().isEmpty());
}

} // namespace
