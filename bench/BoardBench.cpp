// A board of 200 tiles: loading its file and painting the window, against decoding the same file
// and painting 200 rounded rectangles with their texts; one mouse move dragging 200 selected tiles,
// against moving 200 widgets. Prints each ratio; exits 1 when one misses its goal. The short mode
// (BenchMode.h) times each side twice.
#include "ActionBoard.h"
#include "BenchMode.h"
#include "ProgramFolder.h"
#include "TableFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {
qint64 Best(int rounds, const std::function<void()> &work)
{
    qint64 best = -1;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        const qint64 ns = t.nsecsElapsed();
        best = best < 0 ? ns : std::min(best, ns);
    }
    return std::max<qint64>(best, 1);
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    SetProgramFolder(dir.path());
    TVexlMainWnd::ScreenOverride = QRect(0, 0, 1600, 1200);
    TVexlMainWnd wnd(nullptr, mDate);
    wnd.setObjectName(QStringLiteral("BenchWnd"));
    wnd.resize(1500, 1100);
    wnd.show();
    const QString file = dir.filePath(QStringLiteral("bench.ABO"));
    {
        TABO_Obj board(&wnd, true, false, nullptr);
        for (int i = 0; i < 200; ++i) {
            TVexlGraph *t = board.AddNodeAt(QPoint(10 + (i % 20) * 70, 10 + (i / 20) * 100));
            t->resize(60, 80);
            t->SetText(QStringLiteral("Tile#%1").arg(i));
        }
        board.SaveIcons(aboLocal, file, true);
    }
    QImage image(wnd.size(), QImage::Format_ARGB32_Premultiplied);
    TABO_Obj board(&wnd, true, false, nullptr);
    const int rounds = bench::Sized(15, 2), dragRounds = bench::Sized(20, 2);
    const qint64 ours = Best(rounds, [&] {
        board.LoadIcons(aboLocal, file, true);
        wnd.render(&image);
    });
    // The same texts in the tiles' font and colour, each on its own rounded rectangle.
    QFont tileFont(QStringLiteral("Tahoma"), 9);
    tileFont.setBold(true);
    const qint64 base = Best(rounds, [&] {
        TableFileData d;
        ReadTableFile(file, d);
        QPainter p(&image);
        p.setFont(tileFont);
        for (const QVariantList &r : d.rows) {
            const QRect rect(r[4].toInt(), r[6].toInt(), r[7].toInt(), r[8].toInt());
            p.setBrush(QColor(0x65, 0xAD, 0x94));
            p.drawRoundedRect(rect, 10, 10);
            p.drawText(rect, Qt::AlignCenter, r[2].toString().replace(QLatin1Char('#'), QLatin1Char('\n')));
        }
    });
    const double paintRatio = double(ours) / double(base);
    std::printf("load and paint 200 tiles: %.2fx (goal <= 2)\n", paintRatio);

    board.EditLevelDEXECUTE();
    for (TVexlGraph *t : board.IconsColl)
        t->SetSelectat(true);
    TVexlGraph *grab = board.IconsColl.first();
    QList<QWidget *> plain;
    for (int i = 0; i < 200; ++i) {
        auto *w = new QWidget(&wnd);
        w->setGeometry(10 + (i % 20) * 70, 10 + (i / 20) * 100, 60, 80);
        w->show();
        plain << w;
    }
    int step = 0;
    {
        const QPoint inside(30, 40);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(inside), QPointF(grab->mapToGlobal(inside)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grab, &press);
    }
    const qint64 drag = Best(dragRounds, [&] {
        const int d = (++step % 2) ? 1 : -1;
        const QPoint p = grab->mapFromParent(grab->OldPoint + QPoint(d, 0));
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(grab->mapToGlobal(p)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(grab, &move);
    });
    step = 0;
    const qint64 moves = Best(dragRounds, [&] {
        const int d = (++step % 2) ? 1 : -1;
        for (QWidget *w : plain)
            w->setGeometry(w->geometry().translated(d, 0));
    });
    const double dragRatio = double(drag) / double(moves);
    std::printf("drag of 200 selected tiles: %.2fx (goal <= 1.5)\n", dragRatio);
    return bench::GoalsExit(paintRatio <= 2.0 && dragRatio <= 1.5);
}
