// Board files, which a user may copy between computers or a damaged disk may break: any bytes load
// as tiles or leave the board empty; every tile is no larger than the screen and lies where the
// window's arithmetic reaches, the board paints, and saving it and loading it again shows the same
// board.
#include "FuzzSupport.h"

#include "ActionBoard.h"
#include "VexlGraph.h"
#include "VexlMainWnd.h"

#include <QFile>
#include <QImage>
#include <QWidget>
#include <memory>

namespace {
struct Shown {
    QRect geometry;
    QString text, command;
    int pointSize;
    bool operator==(const Shown &o) const { return geometry == o.geometry && text == o.text && command == o.command && pointSize == o.pointSize; }
};

QString describe(const QList<Shown> &tiles)
{
    QString out;
    for (const Shown &s : tiles)
        out += QStringLiteral("%1,%2 %3x%4 %5pt \"%6\"\n")
                   .arg(s.geometry.x())
                   .arg(s.geometry.y())
                   .arg(s.geometry.width())
                   .arg(s.geometry.height())
                   .arg(s.pointSize)
                   .arg(s.text);
    return out;
}

// A board on a window of its own, loaded from the file.
QList<Shown> load(const QString &path, const QString &saveTo)
{
    QWidget window;
    window.setObjectName(QStringLiteral("FuzzBoard"));
    window.resize(640, 480);
    auto board = std::make_unique<TABO_Obj>(&window, true, false, nullptr);
    board->LoadIcons(aboLocal, path, true);
    const QSize screen = TVexlMainWnd::ScreenRect().size();
    QList<Shown> shown;
    for (TVexlGraph *t : board->IconsColl) {
        const QRect g = t->geometry();
        const QString detail = describe({Shown{g, t->Text(), t->Command(), t->Font().pointSize()}});
        FUZZ_CHECK(g.width() >= 0 && g.height() >= 0 && g.width() <= qMax(screen.width(), 640) && g.height() <= qMax(screen.height(), 480), detail);
        FUZZ_CHECK(qAbs(qint64(g.x())) <= (qint64(1) << 22) && qAbs(qint64(g.y())) <= (qint64(1) << 22), detail);
        shown << Shown{g, t->Text(), t->Command(), t->Font().pointSize()};
    }
    if (!saveTo.isEmpty()) {
        QImage picture(window.size(), QImage::Format_ARGB32_Premultiplied);
        window.render(&picture);
        board->SaveIcons(aboLocal, saveTo, true);
    }
    return shown;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzScratchFolder() + QStringLiteral("/Fuzz.ABO");
    const QString again = FuzzScratchFolder() + QStringLiteral("/FuzzAgain.ABO");
    QFile::remove(path);
    QFile::remove(again);
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            FuzzFail("open scratch file", path);
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    const QList<Shown> first = load(path, again);
    const QList<Shown> second = load(again, QString());
    FUZZ_CHECK(first == second, describe(first) + QLatin1String("---- after saving:\n") + describe(second));
    return 0;
}
