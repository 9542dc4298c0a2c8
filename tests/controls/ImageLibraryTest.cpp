// The image library: look-up by name, fallbacks, provider tables, background pictures.
#include "Globals.h"
#include "MessageDialog.h"
#include "TestFolders.h"
#include "TestMessages.h"
#include "TextModules.h"
#include "VexlDesignObj.h"
#include "VexlImageNames.h"
#include "VexlImageSource.h"
#include "VexlPictures.h"

#include <QDir>
#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>

namespace {
// Checks the global ImageLibrary: its two picture stores, the providers that look pictures up by
// kind number, and the replacement of face pictures by files the user picks. The fixture builds a
// new library for each test, so a face replaced in one test cannot show up in the next, and it
// records messages so that error reports can be compared as text. Tests that load pictures write
// small one-colour bitmaps and then look at single pixels. Pointer comparisons ask whether two
// look-ups give the same stored picture; comparisons of QImage values ask whether the content is
// equal.
class ImageLibraryTest : public ProgramFolderTest, protected MessageRecorder {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        CreateTextModules();
        CreateImageLibrary();
        savedGui = GuiApplication;
        GuiApplication = true;
        RecordMessages();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp; the library goes before the base fixture does.
        StopRecordingMessages();
        GuiApplication = savedGui;
        FreeImageLibrary();
        ProgramFolderTest::TearDown();
    }
    // A uniform bitmap lets a test compare whichever pixel it likes with an exact colour, since
    // BMP keeps RGB32 values unchanged. A failed ASSERT here leaves just this helper, and the test
    // itself goes on.
    void writeImage(const QString &path, const QColor &color)
    {
        QImage img(8, 8, QImage::Format_RGB32);
        img.fill(color);
        ASSERT_TRUE(img.save(path, "BMP"));
    }
    bool savedGui = false;
};
} // namespace

TEST_F(ImageLibraryTest, EveryKindHasAPictureAndMissingOnesFallBackToLorand)
{
    TVexlBtnImageProvider *bmp = ImageLibrary->BtnImg();
    TVexlBtnGrafProvider *graf = ImageLibrary->BtnGraf();
    // Lorand's picture is the fallback the rest is measured against, so the test stops here if it
    // is missing.
    ASSERT_NE(bmp->BtnImageList[mkLorand], nullptr);
    QImage *lorandBmp = bmp->BtnImageList[mkLorand]->Image();
    for (int k = 0; k < ButtonKindCount; ++k) {
        SCOPED_TRACE(ButtonKindName(k).toStdString());
        ASSERT_NE(bmp->BtnGetImage(k), nullptr);
        ASSERT_NE(graf->BtnGetGraphic(k), nullptr);
        ASSERT_FALSE(graf->BtnGetGraphic(k)->isNull());
        // Every graphic is found under its own name: nothing falls back in the second store.
        EXPECT_NE(graf->BtnImageListNew[k], nullptr);
        // Kinds inside the table, and those up to mkPrint3, have an entry of their own in the
        // first store. Later ones have none, and BtnGetImage must hand out the very same Lorand
        // object, not a copy.
        if (k < ButtonKindTableCount || k <= mkPrint3)
            EXPECT_NE(bmp->BtnImageList[k], nullptr);
        else
            EXPECT_EQ(bmp->BtnGetImage(k), lorandBmp);
    }
    EXPECT_EQ(bmp->BtnGetImage(mkDiskIn1), lorandBmp);
    EXPECT_EQ(bmp->BtnGetImage(mkPrint1), ImageLibrary->Picture("MeniuBlue"));
    // A kind below the range also gives Lorand's picture, so button code gets no null pointer
    // here; the other providers answer null instead.
    EXPECT_EQ(bmp->BtnGetImage(-5), lorandBmp);
    EXPECT_EQ(graf->BtnGetGraphic(mkRetry3), ImageLibrary->GrafSource()->Picture("Retry3"));
    // The picture name is not always the kind name without its prefix: mkClock is drawn with
    // "Ceas", and must not pick up what the name "Clock" gives.
    EXPECT_EQ(graf->BtnGetGraphic(mkClock), ImageLibrary->GrafSource()->Picture("Ceas"));
    EXPECT_NE(graf->BtnGetGraphic(mkClock), ImageLibrary->GrafSource()->Picture("Clock"));
    // Three cells side by side: normal, disabled, lighted.
    const QImage *save = bmp->BtnGetImage(mkSave);
    EXPECT_EQ(save->width(), save->height() * 3);
}

// The shape of a glyph cell (its opaque pixels), whatever its colour.
static QImage Shape(const QImage &strip)
{
    // Just the first cell, the normal state, is compared: a strip 66 pixels wide gives a mask of
    // 22.
    const int cell = strip.width() / 3;
    // Pixels with alpha above 100 turn white and the rest black, so colour and faint smoothed
    // edges have no say in the comparison.
    QImage mask(cell, strip.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < cell; ++x)
            mask.setPixel(x, y, qAlpha(strip.pixel(x, y)) > 100 ? 0xffffffu : 0u);
    return mask;
}

static int ShapeDifference(const QImage &a, const QImage &b)
{
    // Masks of different sizes cannot be compared pixel by pixel and count as wholly different.
    if (a.size() != b.size())
        return a.width() * a.height();
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += qGray(a.pixel(x, y)) != qGray(b.pixel(x, y));
    return n;
}

TEST_F(ImageLibraryTest, KindsShownTogetherDrawGlyphsOfDifferentShapes)
{
    // Kinds that stand side by side in one window: each must say what it does by its shape, not
    // only by its colour (previous and next, add and save, cancel and no, month back and forward).
    struct Group {
        // Names the window in the failure message.
        const char *where;
        QList<int> kinds;
        // Fetches the strip for a kind from the source that this window uses, as the same kind may
        // look different in each.
        std::function<QImage(int)> picture;
    };
    // The lambdas return copies by dereferencing the provider's pointer, so the kinds listed below
    // must have a picture.
    const auto graphic = [](int k) { return *ImageLibrary->BtnGraf()->BtnGetGraphic(k); };
    const auto bitmap = [](int k) { return *ImageLibrary->BtnImg()->BtnGetImage(k); };
    const auto nav = [](int k) { return *ImageLibrary->GrafSource()->NavBtn(k); };
    const Group groups[] = {
        {"record navigator", {mkSave, mkEdit, mkClose, mkCancel, mkPrev, mkPlus, mkNext}, nav},
        {"record buttons", {mkFirst, mkPrev, mkNext, mkLast, mkAdd, mkDelete, mkEdit, mkSave, mkCancel, mkPrint, mkFind, mkView, mkClose}, graphic},
        {"message dialog", {mkYes, mkNo, mkCancel}, bitmap},
        {"message dialog", {mkOK, mkNo, mkCancel}, bitmap},
        {"password dialog", {mkExit, mkOK, mkRetry}, bitmap},
        {"trace window", {mkFind, mkFindNext, mkView, mkPlusAdd, mkMinusDel, mkCancel, mkDetalii}, bitmap},
        {"progress window", {mkRecord, mkCancel}, graphic},
    };
    for (const Group &g : groups)
        for (int i = 0; i < g.kinds.size(); ++i)
            for (int j = i + 1; j < g.kinds.size(); ++j) {
                // Starting j at i + 1 compares each pair once and no glyph with itself: seven
                // kinds make 21 comparisons.
                const QImage a = Shape(g.picture(g.kinds[i])), b = Shape(g.picture(g.kinds[j]));
                // More than a twentieth of the cell must differ. For a 22 by 22 cell that is 484 /
                // 20 = 24, so at least 25 pixels.
                EXPECT_GT(ShapeDifference(a, b), a.width() * a.height() / 20)
                    << g.where << ": " << ButtonKindName(g.kinds[i]).toStdString() << " and "
                    << ButtonKindName(g.kinds[j]).toStdString();
            }
    // The navigator's pictures fit its 19-pixel buttons.
    for (int k : {mkPrev, mkPlus, mkNext})
        EXPECT_LE(ImageLibrary->GrafSource()->NavBtn(k)->height(), 17);
    // The month arrows of the main window point apart; the choosers differ from both.
    const auto title = [](const char *n) { return *ImageLibrary->GrafSource()->Picture(QString::fromLatin1(n)); };
    // Ink on the left half less ink on the right: the arrow's head weighs on the side it points to.
    const auto leaning = [](const QImage &img) {
        // Bright pixels count +1 on the left half and -1 on the right. With an odd width the
        // middle column counts 0: for 7 pixels, columns 0 to 2 are left, 4 to 6 right and 3
        // neither.
        int balance = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qGray(img.pixel(x, y)) > 150)
                    balance += x < img.width() / 2 ? 1 : x >= (img.width() + 1) / 2 ? -1 : 0;
        return balance;
    };
    // A margin of 2 either way keeps a nearly symmetrical glyph from passing as an arrow.
    EXPECT_GT(leaning(title("TitleLuna2")), 2) << "previous month points left";
    EXPECT_GT(leaning(title("TitleLuna1")), 2);
    EXPECT_LT(leaning(title("TitleLuna2A")), -2) << "next month points right";
    EXPECT_LT(leaning(title("TitleLuna1A")), -2);
    EXPECT_NE(title("TitleBut0"), title("TitleLuna2"));
}

TEST_F(ImageLibraryTest, NamesMatchWhateverTheirCase)
{
    // Equal pointers show that both spellings reach one stored picture.
    EXPECT_EQ(ImageLibrary->Picture("VIZUAL"), ImageLibrary->Picture("Vizual"));
    EXPECT_EQ(ImageLibrary->BtnImg()->BtnGetImage(mkView), ImageLibrary->Picture("vizual"));
    EXPECT_EQ(ImageLibrary->GrafSource()->Picture("retry3"), ImageLibrary->GrafSource()->Picture("RETRY3"));
    // An unknown name gives null at this level; the fallback to Lorand belongs to the button
    // provider.
    EXPECT_EQ(ImageLibrary->Picture("NoSuchPicture"), nullptr);
}

TEST_F(ImageLibraryTest, OtherProvidersFindEveryNameAndAnswerNothingOutOfRange)
{
    for (int i = 0; i < GlifeKindCount; ++i)
        EXPECT_NE(ImageLibrary->GlifeImg()->GlifeGetImage(i), nullptr) << GlifeKindName(i).toStdString();
    for (int i = 0; i < DlgIconCount; ++i)
        EXPECT_NE(ImageLibrary->DlgImg()->DlgGetImage(i), nullptr) << DlgIconName(i).toStdString();
    for (int i = 0; i < FacesKindCount; ++i)
        EXPECT_NE(ImageLibrary->FacesImg()->FacesGetImage(i), nullptr) << FacesKindName(i).toStdString();
    for (int i = 0; i < AnimatedKindCount; ++i) {
        TVexlImageList *list = ImageLibrary->AnimatedImg()->AnimatedGetImage(i);
        // Stops the test before the pointer is used in the next two checks.
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(list->ShareImages);
        EXPECT_FALSE(list->Frames.isEmpty());
    }
    // The count itself is the first index past the end; together with -1 and 99 this covers both
    // sides of the range.
    EXPECT_EQ(ImageLibrary->GlifeImg()->GlifeGetImage(GlifeKindCount), nullptr);
    EXPECT_EQ(ImageLibrary->DlgImg()->DlgGetImage(-1), nullptr);
    EXPECT_EQ(ImageLibrary->FacesImg()->FacesGetImage(99), nullptr);
    // Replacements after the walk: tab faces and the button face come from the second store.
    TVexlImageSource1 *second = ImageLibrary->GrafSource();
    EXPECT_EQ(ImageLibrary->FacesImg()->FacesGetImage(faceTabCtrl), second->Picture("MenuTabCtrlFace120"));
    EXPECT_EQ(ImageLibrary->FacesImg()->FacesGetImage(faceMenuTabCtrlL), second->Picture("MenuTabCtrlFace120L"));
    EXPECT_EQ(ImageLibrary->FacesImg()->FacesGetImage(faceButton), second->Picture("ButtonFace"));
    EXPECT_EQ(ImageLibrary->FacesImg()->FacesGetImage(faceSiglaVexlorand2), ImageLibrary->Picture("SiglaVexlorandImgX"));
    // The face provider's table is its own: the button provider never filled it.
    EXPECT_EQ(ImageLibrary->BtnImg()->FacesImageList[faceHatch], nullptr);
    EXPECT_NE(second->NavBtn(), nullptr);
}

TEST_F(ImageLibraryTest, IconStripsByColourNumber)
{
    EXPECT_EQ(ImageLibrary->IconsImg(1), ImageLibrary->Picture("BlueIcons"));
    // 7 shares the blue strip with 1, while 0 has the dark blue one and -1 the strip for disabled
    // icons.
    EXPECT_EQ(ImageLibrary->IconsImg(7), ImageLibrary->Picture("BlueIcons"));
    EXPECT_EQ(ImageLibrary->IconsImg(0), ImageLibrary->Picture("DarkBlueIcons"));
    EXPECT_EQ(ImageLibrary->IconsImg(-1), ImageLibrary->Picture("DisableIcons"));
    EXPECT_EQ(ImageLibrary->IconsImg(6), ImageLibrary->Picture("YellowIcons"));
    const QImage *strip = ImageLibrary->IconsImg(3);
    EXPECT_EQ(strip->height(), 32);
    // Room for at least 44 icons of 32 by 32 pixels side by side, that is 1408 pixels.
    EXPECT_GE(strip->width(), 44 * 32);
}

TEST_F(ImageLibraryTest, GlyphsAreDrawnWithoutTheIconTheme)
{
    // The theme folder is shared by the whole process. It is put back right after the strip is
    // drawn and before the first assertion, because a failing ASSERT returns at once and would
    // leave later tests without a theme.
    const QString saved = VexlPictures::ThemeFolder();
    VexlPictures::SetThemeFolder(QString());
    const QImage strip = VexlPictures::GlyphStrip(QStringLiteral("Save"), 22);
    VexlPictures::SetThemeFolder(saved);
    // Three square cells of the asked height: 3 * 22 = 66.
    ASSERT_EQ(strip.size(), QSize(66, 22));
    int opaque = 0;
    for (int y = 0; y < 22; ++y)
        for (int x = 0; x < 22; ++x)
            opaque += strip.pixelColor(x, y).alpha() > 0;
    // Guards against an empty drawing; 20 is a low bar out of the cell's 484 pixels.
    EXPECT_GT(opaque, 20);
    // The disabled cell is grey, the lighted one differs from the normal one.
    EXPECT_NE(strip.pixelColor(11, 11), strip.pixelColor(33 + 11, 11));
}

TEST_F(ImageLibraryTest, ChangeFaceBmpLoadsInPlaceAndRestoresTheBuiltIn)
{
    TVexlFacesImageProvider *faces = ImageLibrary->FacesImg();
    // A copy, not the pointer: the provider's picture is about to be replaced, and the copy still
    // holds the content to compare with.
    const QImage builtIn = *faces->FacesGetImage(faceMain);
    const QString file = exePath("Blue.bmp");
    writeImage(file, Qt::blue);

    EXPECT_TRUE(faces->ChangeFaceBmp(faceMain, file));
    EXPECT_EQ(faces->FacesGetImage(faceMain)->pixelColor(1, 1), QColor(Qt::blue));
    EXPECT_TRUE(faces->ChangeFaceBmp(faceMain, "?"));
    EXPECT_EQ(*faces->FacesGetImage(faceMain), builtIn);
    // Loading again after "?" must not spoil the untouched copy.
    EXPECT_TRUE(faces->ChangeFaceBmp(faceMain, file));
    EXPECT_TRUE(faces->ChangeFaceBmp(faceMain, "?"));
    EXPECT_EQ(*faces->FacesGetImage(faceMain), builtIn);

    // A missing file changes nothing; a broken one is refused and changes nothing.
    const QImage hatch = *faces->FacesGetImage(faceHatch);
    // A missing file counts as success and a broken one as failure, so the return value alone does
    // not tell whether the picture changed.
    EXPECT_TRUE(faces->ChangeFaceBmp(faceHatch, exePath("missing.bmp")));
    writeExeFile("Broken.bmp", "not a picture");
    EXPECT_FALSE(faces->ChangeFaceBmp(faceHatch, exePath("Broken.bmp")));
    EXPECT_EQ(*faces->FacesGetImage(faceHatch), hatch);
    // "?" leaves kinds without an untouched copy alone.
    EXPECT_TRUE(faces->ChangeFaceBmp(faceHatch, "?"));
    EXPECT_EQ(*faces->FacesGetImage(faceHatch), hatch);
}

TEST_F(ImageLibraryTest, DesignExecuteMakesTheFolderKeepsChoicesAndRestoresDefault)
{
    const QImage builtIn = *ImageLibrary->FacesImg()->FacesGetImage(faceListe);
    // The picked file lies outside the program folder, so finding it in FUNDAL later proves that
    // it was copied there.
    QDir outside(m_configDir.path());
    const QString picked = outside.filePath("Red.bmp");
    writeImage(picked, Qt::red);

    // The name goes in as the current choice and comes out as the new one; "?" stands for the
    // built-in picture.
    QString name = QStringLiteral("?");
    QString askedFolder, askedName;
    QWidget form;
    // The callback takes the place of the file dialog: it gets the folder and the proposed name
    // and returns the full path of the choice.
    ImageLibrary->DesignExecute(&form, faceListe, name, [&](const QString &folder, const QString &fileName) {
        askedFolder = folder;
        askedName = fileName;
        return picked;
    });
    // With no picture chosen yet, a pattern is proposed instead of a file name.
    EXPECT_EQ(askedName, "*.bmp");
    EXPECT_TRUE(askedFolder.endsWith("FUNDAL"));
    EXPECT_TRUE(QFile::exists(askedFolder + "/Default.bmp"));
    // The bare file name is kept, without the path, which is why the copy in the folder is needed.
    EXPECT_EQ(name, "Red.bmp");
    EXPECT_TRUE(QFile::exists(askedFolder + "/Red.bmp"));
    EXPECT_EQ(ImageLibrary->FacesImg()->FacesGetImage(faceListe)->pixelColor(2, 2), QColor(Qt::red));

    // The marker file means the built-in picture.
    ImageLibrary->DesignExecute(&form, faceListe, name, [&](const QString &folder, const QString &fileName) {
        askedName = fileName;
        return folder + "/Default.bmp";
    });
    // This time the earlier choice is proposed, and picking the marker turns the name back into
    // "?".
    EXPECT_EQ(askedName, "Red.bmp");
    EXPECT_EQ(name, "?");
    EXPECT_EQ(*ImageLibrary->FacesImg()->FacesGetImage(faceListe), builtIn);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(ImageLibraryTest, OnlyTheMarkerItselfMeansTheBuiltInPicture)
{
    // A real picture whose name merely contains the marker's name is a picture like any other.
    const QString picked = exePath("MyDEFAULT.BMP");
    writeImage(picked, Qt::green);
    QString name = QStringLiteral("?");
    ImageLibrary->DesignExecute(nullptr, faceMain, name, [&](const QString &, const QString &) { return picked; });
    EXPECT_EQ(name, "MyDEFAULT.BMP");
    EXPECT_EQ(ImageLibrary->FacesImg()->FacesGetImage(faceMain)->pixelColor(0, 0), QColor(Qt::green));
}

TEST_F(ImageLibraryTest, DesignExecuteReportsAnUnreadablePicture)
{
    writeExeFile("Bad.bmp", "garbage");
    const QImage before = *ImageLibrary->FacesImg()->FacesGetImage(faceMain);
    QString name = QStringLiteral("Old.bmp");
    ImageLibrary->DesignExecute(nullptr, faceMain, name, [&](const QString &, const QString &) { return exePath("Bad.bmp"); });
    // The old name is not kept after a failure: it becomes "?", even though the picture on screen
    // stays as it was.
    EXPECT_EQ(name, "?");
    // Exactly one message, checked before its text and type are read by index.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(shown[0].type, mtError);
    EXPECT_TRUE(messages[0].startsWith("Nu pot incarca # "));
    EXPECT_TRUE(messages[0].contains("Bad.bmp"));
    EXPECT_EQ(*ImageLibrary->FacesImg()->FacesGetImage(faceMain), before);
}

TEST_F(ImageLibraryTest, DesignExecuteReportsAFolderItCannotMake)
{
    // A plain file already holds the folder's name, so the folder cannot be created.
    writeExeFile("FUNDAL", "a file where the folder should be");
    QString name = QStringLiteral("Old.bmp");
    bool asked = false;
    ImageLibrary->DesignExecute(nullptr, faceMain, name, [&](const QString &, const QString &) {
        // Must not run: without the folder the function gives up before asking for a picture, and
        // the name falls back to "?".
        asked = true;
        return QString();
    });
    EXPECT_FALSE(asked);
    EXPECT_EQ(name, "?");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Nu pot crea directorul # "));
}

TEST_F(ImageLibraryTest, ReplaceColours)
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    // The blue pixel guards the byte order. A TColor keeps red in its lowest byte, unlike a QRgb,
    // so a conversion that swapped the two would turn this pixel white and leave the red ones.
    img.setPixelColor(0, 0, Qt::blue);
    ReplaceBitmapColor(img, clRed, clWhite);
    EXPECT_EQ(img.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(0, 0), QColor(Qt::blue));
}

TEST_F(ImageLibraryTest, InitNewDesignLoadsChosenBackgrounds)
{
    // The folder is spelled in mixed case here and as FUNDAL elsewhere; the picture must be found
    // either way.
    QDir(m_exeDir.path()).mkdir("Fundal");
    writeImage(exePath("Fundal/Sky.bmp"), Qt::cyan);
    // One kind has its own background and the light look, the other "?" and the dark look, so both
    // paths of the start-up load are covered.
    writeExeFile("DesignNew.ini", "[VXL_DESIGNs]\nBMP_DATESERV=Sky.bmp\nTIPDESIGN_DATE=1\nTIPDESIGN_LISTE=0\n"
                                  "BMP_LISTESERV=?\n");
    writeExeFile("DESIGN.INI", "[VXL_FORMS_PALETTE]\n2.2=255\n");
    const int savedModule = CurrentModule;
    // This fixture does not set the module, and the keys above are right for module 0 alone. It is
    // put back before the first expectation.
    CurrentModule = 0;
    ImageLibrary->InitNewDesign();
    CurrentModule = savedModule;
    EXPECT_EQ(ModuleDesigns[mDate]->sBMP, "Sky.bmp");
    EXPECT_EQ(ModuleDesigns[mDate]->TipDesign, 1);
    EXPECT_EQ(ModuleDesigns[mListe]->TipDesign, 0);
    EXPECT_EQ(ImageLibrary->FacesImg()->FacesGetImage(faceMain)->pixelColor(3, 3), QColor(Qt::cyan));
    // Compares the content, not the pointers: "?" leaves the list face looking like the picture in
    // the store.
    EXPECT_EQ(*ImageLibrary->FacesImg()->FacesGetImage(faceListe), *ImageLibrary->Picture("XImageListe"));
}

TEST_F(ImageLibraryTest, SecondStoreDoubleClickNamesTheKind)
{
    // The way back from picture name to kind name: "vizual" finds mkView whatever its case, and a
    // picture that belongs to no button kind gives mkCustom.
    EXPECT_EQ(TVexlImageSource1::KindNameOfPicture("Retry3"), "mkRetry3");
    EXPECT_EQ(TVexlImageSource1::KindNameOfPicture("vizual"), "mkView");
    EXPECT_EQ(TVexlImageSource1::KindNameOfPicture("BtnFace4"), "mkCustom");
}
