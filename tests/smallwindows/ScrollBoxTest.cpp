// The scroll box that keeps the arrow keys and the paper panel's rows.
#include "VexlImageSource.h"
#include "VexlScrollBox.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

class PaperProbe : public TVexlPaperPanel {
public:
    using TVexlPaperPanel::TVexlPaperPanel;
    void SetPictures(const QImage *paper, const QImage *middle)
    {
        FHartie = paper;
        FMijloc = middle;
    }
};

TEST(ScrollBoxTest, ArrowKeysScrollAndKeepTheFocus)
{
    QWidget form;
    auto *before = new QLineEdit(&form);
    auto *box = new TVexlScrollBox(&form);
    auto *after = new QLineEdit(&form);
    box->setGeometry(0, 30, 200, 200);
    after->move(0, 240);
    auto *picture = new QLabel;
    picture->setFixedSize(800, 800);
    box->setWidget(picture);
    form.resize(300, 300);
    form.show();
    QApplication::processEvents();
    box->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), box);

    struct Case {
        int key;
        bool vertical;
        int sign;
    } cases[] = {{Qt::Key_Down, true, 1}, {Qt::Key_Right, false, 1}, {Qt::Key_Up, true, -1}, {Qt::Key_Left, false, -1}};
    for (const Case &c : cases) {
        QScrollBar *bar = c.vertical ? box->verticalScrollBar() : box->horizontalScrollBar();
        const int start = bar->value();
        QKeyEvent override(QEvent::ShortcutOverride, c.key, Qt::NoModifier);
        QApplication::sendEvent(box, &override);
        EXPECT_TRUE(override.isAccepted()) << "the box claims the arrow " << c.key;
        QKeyEvent press(QEvent::KeyPress, c.key, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
        EXPECT_EQ((bar->value() - start) * c.sign, bar->singleStep()) << c.key;
        EXPECT_EQ(QApplication::focusWidget(), box);
    }
    (void)before;
}

TEST(PaperPanelTest, RowsOfPaperDownThePanel)
{
    CreateImageLibrary();
    QWidget form;
    PaperProbe panel(&form);
    EXPECT_EQ(panel.size(), QSize(32, 300));
    ASSERT_FALSE(panel.PaperRowTops().isEmpty()) << "the library's paper";

    QImage paper(20, 100, QImage::Format_ARGB32);
    paper.fill(Qt::yellow);
    QImage middle(32, 100, QImage::Format_ARGB32);
    middle.fill(Qt::blue);
    panel.SetPictures(&paper, &middle);
    panel.resize(32, 600);
    EXPECT_EQ(panel.PaperRowTops(), (QVector<int>{0, 100, 200, 300, 400, 500}));
    panel.resize(32, 601);
    EXPECT_EQ(panel.PaperRowTops().size(), 7);
    QImage img(panel.size(), QImage::Format_ARGB32);
    panel.render(&img);
    EXPECT_EQ(img.pixelColor(16, 550), QColor(Qt::yellow)) << "paper centred over the middle picture";
    EXPECT_EQ(img.pixelColor(2, 550), QColor(Qt::blue));
    const QString dir = QStringLiteral(VX_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    PaperProbe shown(&form);
    shown.resize(40, 260);
    EXPECT_TRUE(shown.grab().save(dir + "/PaperPanel.png"));

    // Without a paper picture, or with one of no height, it paints as a plain panel.
    panel.SetPictures(nullptr, &middle);
    EXPECT_TRUE(panel.PaperRowTops().isEmpty());
    panel.render(&img);
    QImage empty;
    panel.SetPictures(&empty, &middle);
    EXPECT_TRUE(panel.PaperRowTops().isEmpty());
    panel.render(&img);
}

} // namespace
