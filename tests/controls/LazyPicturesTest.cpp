// Pictures are drawn the first time they are asked for. Whatever asks first, in whatever order and in
// whatever state, the result is the one of a library that had drawn every picture beforehand.
#include "TestFolders.h"
#include "TextModules.h"
#include "VexlButtons.h"
#include "VexlImageNames.h"
#include "VexlImageSource.h"
#include "VexlPictures.h"

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QIcon>
#include <QMap>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <functional>
#include <gtest/gtest.h>

namespace {
// Antialiased edges may differ by a shade; anything more is a different picture.
constexpr int Tolerance = 2;

// Gives the largest gap found in one channel of one pixel, so a single wrong pixel is enough to
// exceed the tolerance. Pixels (10, 20, 30, 255) and (10, 23, 30, 250) differ by 5, from the
// alpha. Two null images have the same size and no pixels, and count as equal with 0.
int WorstDifference(const QImage &a, const QImage &b)
{
    // A different size can't be compared pixel by pixel; INT_MAX is above whatever tolerance a
    // caller sets.
    if (a.size() != b.size())
        return INT_MAX;
    // One common format makes the loop compare colours rather than the way each picture happens to
    // be stored.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            worst = std::max({worst, qAbs(qRed(p) - qRed(q)), qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)),
                              qAbs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

// Keeps the order of the table, which the tests reverse to ask for the pictures from the last to
// the first.
QStringList NamesOf(const QVector<TNamedPicture> &pictures)
{
    QStringList names;
    for (const TNamedPicture &p : pictures)
        names << p.Name;
    return names;
}

// Every picture of both stores by name ("1/Save", "2/BtnFace4"), asked in the given order.
QMap<QString, QImage> AskAll(const QStringList &first, const QStringList &second, bool secondStoreFirst)
{
    // The prefix keeps a name found in both stores from overwriting itself. The images are held by
    // value and QImage counts references to its pixels, so the map can outlive the library it was
    // filled from.
    QMap<QString, QImage> seen;
    const auto askFirst = [&] {
        for (const QString &n : first)
            seen.insert(QStringLiteral("1/") + n, *ImageLibrary->Picture(n));
    };
    const auto askSecond = [&] {
        for (const QString &n : second)
            seen.insert(QStringLiteral("2/") + n, *ImageLibrary->GrafSource()->Picture(n));
    };
    // The order changes what gets drawn first but not the shape of the answer: the map sorts by
    // key, so results from both branches can be compared directly.
    if (secondStoreFirst) {
        askSecond();
        askFirst();
    } else {
        askFirst();
        askSecond();
    }
    return seen;
}

// Every picture the providers serve, and the animations.
void DrawEverything()
{
    // The returned images are dropped; the calls are made for their side effect, since asking for
    // a picture is what draws it.
    for (int k = 0; k < ButtonKindCount; ++k) {
        ImageLibrary->BtnImg()->BtnGetImage(k);
        ImageLibrary->BtnGraf()->BtnGetGraphic(k);
    }
    for (int i = 0; i < GlifeKindCount; ++i)
        ImageLibrary->GlifeImg()->GlifeGetImage(i);
    for (int i = 0; i < DlgIconCount; ++i)
        ImageLibrary->DlgImg()->DlgGetImage(i);
    for (int i = 0; i < FacesKindCount; ++i)
        ImageLibrary->FacesImg()->FacesGetImage(i);
    // This range starts at -1, unlike the loops around it that start at 0, so nine values are
    // asked.
    for (int c = -1; c <= 7; ++c)
        ImageLibrary->IconsImg(c);
    for (int i = 0; i < AnimatedKindCount; ++i)
        ImageLibrary->AnimatedImg()->AnimatedGetImage(i);
}

// Prepares the program folder and the texts but not the image library, because the tests
// themselves decide when it starts and what is asked of it first.
class LazyPicturesTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
    }
    void TearDown() override
    {
        // The library goes before the base class takes its folder down, the reverse of the order
        // of creation.
        FreeImageLibrary();
        ProgramFolderTest::TearDown();
    }
    // A library that starts afresh.
    void restartLibrary()
    {
        // The button test gets here before it has created a library, so freeing must also work
        // when there is none. Pointers taken from the old library are stale after this call and
        // have to be fetched again.
        FreeImageLibrary();
        CreateImageLibrary();
    }
    // Saves a plain 8 by 8 bitmap. A failed ASSERT leaves this helper but not the calling test,
    // which then goes on to its next check.
    void writeImage(const QString &path, const QColor &color)
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(color);
        ASSERT_TRUE(img.save(path, "BMP"));
    }
};
} // namespace

// Looks at the pictures through NamedPicture, which hands out the entry with its drawn state;
// going through Picture would draw them and spoil the check.
TEST_F(LazyPicturesTest, StartingTheLibraryDrawsNothing)
{
    CreateImageLibrary();
    for (const QString &n : NamesOf(VexlPictures::FirstStorePictures())) {
        // Fatal, because the next line dereferences the entry.
        ASSERT_NE(ImageLibrary->NamedPicture(n), nullptr) << n.toStdString();
        EXPECT_FALSE(ImageLibrary->NamedPicture(n)->IsDrawn()) << n.toStdString();
    }
    for (const QString &n : NamesOf(VexlPictures::SecondStorePictures())) {
        ASSERT_NE(ImageLibrary->GrafSource()->NamedPicture(n), nullptr) << n.toStdString();
        EXPECT_FALSE(ImageLibrary->GrafSource()->NamedPicture(n)->IsDrawn()) << n.toStdString();
    }
    // Asking draws that picture and keeps it: the same image at the same place every time.
    QImage *save = ImageLibrary->BtnImg()->BtnGetImage(mkSave);
    // The entry found by name is the one the button kind drew, and a neighbour in the same store
    // is still undrawn: one request does not draw the store.
    EXPECT_TRUE(ImageLibrary->NamedPicture(QStringLiteral("SAVE"))->IsDrawn());
    EXPECT_FALSE(ImageLibrary->NamedPicture(QStringLiteral("OK"))->IsDrawn());
    // Compares pointers, not pixels: a second request must not replace the image a caller may
    // still be holding.
    EXPECT_EQ(ImageLibrary->BtnImg()->BtnGetImage(mkSave), save);
    EXPECT_FALSE(save->isNull());
}

// Builds a reference from a library with everything drawn, then asks a fresh library in the
// opposite order with files already loaded into two faces, and compares the two maps name by name.
TEST_F(LazyPicturesTest, PicturesMatchWhicheverIsAskedFirst)
{
    const QStringList first = NamesOf(VexlPictures::FirstStorePictures());
    const QStringList second = NamesOf(VexlPictures::SecondStorePictures());
    CreateImageLibrary();
    DrawEverything();
    // Copied before a file is loaded, so the reference holds the built-in pictures for the two
    // faces as well.
    const QMap<QString, QImage> eager = AskAll(first, second, false);

    // Backwards, second store first: the recoloured faces before the glyph they take their colour
    // from, the untouched background copies before the backgrounds, after files were loaded into them.
    restartLibrary();
    writeImage(exePath("Blue.bmp"), Qt::blue);
    // Fetched after the restart, as the provider of the previous library went with it.
    TVexlFacesImageProvider *faces = ImageLibrary->FacesImg();
    // Both faces get a file while their built-in pictures are still undrawn. A later first request
    // must neither draw over the loaded file nor let the blue reach the pictures made from the
    // built-in ones.
    ASSERT_TRUE(faces->ChangeFaceBmp(faceMain, exePath("Blue.bmp")));
    ASSERT_TRUE(faces->ChangeFaceBmp(faceListe, exePath("Blue.bmp")));
    QStringList backwards = first;
    std::reverse(backwards.begin(), backwards.end());
    QStringList secondBackwards = second;
    std::reverse(secondBackwards.begin(), secondBackwards.end());
    const QMap<QString, QImage> lazy = AskAll(backwards, secondBackwards, true);

    // Equal sizes rule out missing names; on a const map, [] would answer a missing key with a
    // null image.
    ASSERT_EQ(lazy.size(), eager.size());
    for (auto it = eager.cbegin(); it != eager.cend(); ++it) {
        // These are the two faces that were given a file, so they must show its blue and not the
        // reference.
        if (it.key() == QLatin1String("1/ImageDate") || it.key() == QLatin1String("1/ImageListe")) {
            EXPECT_EQ(lazy[it.key()].pixelColor(1, 1), QColor(Qt::blue)) << it.key().toStdString();
            continue;
        }
        EXPECT_LE(WorstDifference(lazy[it.key()], it.value()), Tolerance) << it.key().toStdString();
    }
    // "?" brings back the built-in picture, never the loaded one.
    ASSERT_TRUE(faces->ChangeFaceBmp(faceMain, QStringLiteral("?")));
    EXPECT_LE(WorstDifference(*faces->FacesGetImage(faceMain), eager[QStringLiteral("1/ImageDate")]), Tolerance);
}

// Paints the same button twice, once with every picture drawn beforehand and once with a fresh
// library, so that its first paint in an unusual state is what triggers the drawing.
TEST_F(LazyPicturesTest, ButtonsFirstPaintedDisabledOrLightedLookAsWithEveryPictureDrawn)
{
    struct Case {
        const char *name;
        // Returns a button parented to the host, which deletes it; the caller must not.
        std::function<QWidget *(QWidget *)> make;
    };
    const Case cases[] = {
        {"touch with disc", [](QWidget *host) {
             auto *b = new TVexlTouchButton(host, mkSave);
             b->resize(140, 60);
             b->SetTipBulina(1);
             return static_cast<QWidget *>(b);
         }},
        {"touch with two glyphs", [](QWidget *host) {
             auto *b = new TVexlTouchButton(host, mkRetry);
             b->resize(140, 50);
             b->SetNumGlyphs(2);
             b->SetTipBulina(3);
             return static_cast<QWidget *>(b);
         }},
        {"glass", [](QWidget *host) {
             auto *b = new TVexlGlassButton(host, mkRetry3);
             b->resize(130, 40);
             b->SetTipBulina(4);
             return static_cast<QWidget *>(b);
         }},
        {"nice with caption", [](QWidget *host) {
             auto *b = new TVexlNiceButton(host, mkOK);
             b->SetColor(0xD0D0D0);
             return static_cast<QWidget *>(b);
         }},
        {"speed", [](QWidget *host) {
             auto *b = new TVexlNiceSpeedButton(host);
             b->resize(40, 36);
             b->SetKind(mkDelete);
             b->SetTipBulina(7);
             return static_cast<QWidget *>(b);
         }},
    };
    // The host lives inside this function, so no button survives into the next library restart.
    // The state is set before the grab, so the normal look is not grabbed first.
    const auto paint = [](const Case &c, bool disabled) {
        QWidget host;
        host.resize(300, 120);
        QWidget *button = c.make(&host);
        button->move(10, 10);
        if (disabled) {
            button->setEnabled(false);
        } else if (auto *nice = qobject_cast<TVexlNiceButton *>(button)) {
            // This kind is lit through its own setter; the others light up when the mouse enters
            // them.
            nice->SetLighted(true);
        } else {
            // sendEvent delivers at once, so the button has handled the entry before it is
            // grabbed.
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), button->mapToGlobal(QPointF(2, 2)));
            QApplication::sendEvent(button, &enter);
        }
        // Renders the widget without showing a window.
        return button->grab().toImage();
    };
    for (const Case &c : cases)
        for (const bool disabled : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (disabled ? ", disabled" : ", lighted"));
            // Both runs start from a new library; otherwise the pictures drawn for one case would
            // already be there for the next.
            restartLibrary();
            DrawEverything();
            const QImage eager = paint(c, disabled);
            restartLibrary();
            const QImage lazy = paint(c, disabled);
            EXPECT_LE(WorstDifference(lazy, eager), Tolerance);
        }
}

TEST_F(LazyPicturesTest, ThemeIconsAreFoundByQtsLookUpUnderTheirExactName)
{
    // A small theme of our own: a symbolic icon at 16 and 24, and a coloured icon whose name Qt's
    // look-up falls back to for longer names.
    QDir root(m_configDir.path());
    ASSERT_TRUE(root.mkpath("icons/Proba/16x16/actions") && root.mkpath("icons/Proba/24x24/actions"));
    QFile index(root.filePath("icons/Proba/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=Proba\nDirectories=16x16/actions,24x24/actions\n\n"
                "[16x16/actions]\nSize=16\nType=Fixed\n\n[24x24/actions]\nSize=24\nType=Fixed\n");
    index.close();
    // With size 24 the glyph is opaque in columns 0 to 11 and transparent from 12 on. The coloured
    // icon is red all over, so an opaque right half would show that the wrong file was taken.
    for (const int size : {16, 24}) {
        QImage img(size, size, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.fillRect(0, 0, size / 2, size, Qt::black); // the left half only
        p.end();
        ASSERT_TRUE(img.save(root.filePath(QStringLiteral("icons/Proba/%1x%1/actions/cerc-symbolic.symbolic.png").arg(size))));
        QImage colour(size, size, QImage::Format_ARGB32);
        colour.fill(Qt::red);
        ASSERT_TRUE(colour.save(root.filePath(QStringLiteral("icons/Proba/%1x%1/actions/cerc.png").arg(size))));
    }
    // The theme folder is shared by the whole process. It is put back before the first ASSERT on
    // the results, so a failure there can't leave later tests with the small theme.
    const QString saved = VexlPictures::ThemeFolder();
    VexlPictures::SetThemeFolder(root.filePath("icons/Proba"));
    const QImage exact = VexlPictures::ThemeIcon(QStringLiteral("cerc"), 24);
    const QImage between = VexlPictures::ThemeIcon(QStringLiteral("cerc"), 20);
    const QImage fallback = VexlPictures::ThemeIcon(QStringLiteral("cerc-plin"), 20);
    const QImage missing = VexlPictures::ThemeIcon(QStringLiteral("patrat"), 16);
    VexlPictures::SetThemeFolder(saved);

    ASSERT_EQ(exact.size(), QSize(24, 24));
    // Column 2 lies in the black half and column 20 in the empty one, which tells the symbolic
    // file from the red one.
    EXPECT_EQ(exact.pixelColor(2, 12).alpha(), 255);
    EXPECT_EQ(exact.pixelColor(20, 12).alpha(), 0);
    // 20 is drawn from the larger 24 and scaled down.
    ASSERT_EQ(between.size(), QSize(20, 20));
    // Scaled from 24 to 20, the edge moves from column 12 to 10. Columns 3 and 17 are well away
    // from it, and the loose limits allow for smoothing.
    EXPECT_GT(between.pixelColor(3, 10).alpha(), 200);
    EXPECT_LT(between.pixelColor(17, 10).alpha(), 50);
    // "cerc-plin" is not "cerc": the shorter name Qt falls back to does not count.
    EXPECT_TRUE(fallback.isNull());
    EXPECT_TRUE(missing.isNull());
    // The installed theme answers again once it is back.
    EXPECT_FALSE(VexlPictures::ThemeIcon(QStringLiteral("document-save"), 18).isNull());
}
