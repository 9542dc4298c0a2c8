/*
 * Holds the program's pictures by name and hands them out by kind number, drawing each one only
 * when it is first asked for. CreateImageLibrary builds the looks and the library; the library
 * fills its first store, and the providers match their kind tables against it. The second store is
 * built on the first call of GrafSource, which also completes the button graphics and four faces.
 * InitNewDesign and DesignExecute then replace face backgrounds with files from the "Fundal"
 * folder. Getters return pointers to images that the stores own, so callers must not delete them
 * or use them after FreeImageLibrary.
 */
#include "VexlImageSource.h"

#include "IniFile.h"
#include "MessageDialog.h"
#include "ProgramFolder.h"
#include "TextModules.h"
#include "VexlDesignObj.h"
#include "VexlImageNames.h"
#include "VexlPictures.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QSaveFile>
#include <QToolTip>
#include <QWidget>

TVexlImageSource *ImageLibrary = nullptr;
// May stay unset; InitNewDesign then skips the look of the main window's kind.
std::function<int()> MainWindowModuleKind;

TVexlPicture::TVexlPicture(const QString &name, const QImage &image, QObject *store)
    : QObject(store), FImage(image), FDrawn(true)
{
    setObjectName(name);
}

TVexlPicture::TVexlPicture(const QString &name, Drawing drawing, QObject *store)
    : QObject(store), FDrawing(std::move(drawing))
{
    setObjectName(name);
}

// Runs the deferred drawing at most once and returns the address of the member, so the pointer
// stays the same when the image is replaced later.
QImage *TVexlPicture::Image()
{
    if (!FDrawn) {
        // Set before drawing, so a drawing that asks for its own picture gets the present image
        // instead of recursing without end.
        FDrawn = true;
        if (FDrawing)
            FImage = FDrawing();
    }
    return &FImage;
}

void TVexlPicture::SetImage(const QImage &image)
{
    FImage = image;
    // Stops a drawing that is still pending from overwriting the new image.
    FDrawn = true;
}

// Shares the other picture's drawing where there is one, so this picture is drawn afresh on its
// own first use and does not pick up an image set on the other. Only a picture that has an image
// and no drawing is copied, pixels included.
void TVexlPicture::DrawLike(const TVexlPicture &other)
{
    if (other.FDrawn && !other.FDrawing) {
        SetImage(other.FImage.copy());
        return;
    }
    FDrawing = other.FDrawing;
    FDrawn = false;
}

// Changes a finished image at once; otherwise the change is chained behind the pending drawing.
// Several changes therefore run in the order in which they were added, and none of them forces the
// picture to be drawn early.
void TVexlPicture::AfterDrawing(std::function<void(QImage &)> change)
{
    if (FDrawn) {
        change(FImage);
        return;
    }
    FDrawing = [drawing = std::move(FDrawing), change = std::move(change)] {
        QImage image = drawing ? drawing() : QImage();
        change(image);
        return image;
    };
}

TVexlImageList::TVexlImageList(const QString &name, const QVector<QImage> &frames, QObject *store)
    : QObject(store), Frames(frames)
{
    setObjectName(name);
}

TVexlImageList::TVexlImageList(const QString &name, std::function<QVector<QImage>()> drawing, QObject *store)
    : QObject(store), FDrawing(std::move(drawing))
{
    setObjectName(name);
}

void TVexlImageList::DrawFrames()
{
    if (!FDrawing)
        return;
    Frames = FDrawing();
    // Clearing the function makes later calls do nothing, so the frames are drawn once.
    FDrawing = nullptr;
}

// The index only refers to the picture; the store stays its owner through the QObject parent.
void TVexlPictureIndex::Add(TVexlPicture *picture)
{
    // The first picture of a name stays the one found.
    const QString key = picture->objectName().toCaseFolded();
    if (!FByName.contains(key))
        FByName.insert(key, picture);
}

TVexlPicture *TVexlPictureIndex::Find(const QString &name) const
{
    return FByName.value(name.toCaseFolded(), nullptr);
}

namespace {
// The face kinds whose pictures live in the second store.
bool FaceFromSecondStore(int kind)
{
    // Their table entries are replaced when the second store is created, so callers must go
    // through GrafSource before they use them.
    return kind == faceTabCtrl || kind == faceMenuTabCtrl || kind == faceMenuTabCtrlL || kind == faceButton;
}

QImage *Drawn(TVexlPicture *picture)
{
    return picture ? picture->Image() : nullptr;
}

// The provider's table: each name of the table finds the store's picture of that name.
template <std::size_t N, typename Store, typename NameOf>
void MatchNames(const Store *store, std::array<TVexlPicture *, N> &table, NameOf nameOf)
{
    // A name without a picture leaves its table entry as it was, and the getters decide what to
    // return for it.
    for (std::size_t i = 0; i < N; ++i)
        if (TVexlPicture *picture = store->NamedPicture(nameOf(int(i))))
            table[i] = picture;
}

QString DoubledBackslashes(QString s)
{
    return s.replace(QLatin1String("\\"), QLatin1String("\\\\"));
}

void ShowError(const QString &text)
{
    MessageDialog(text, QString(), mtError, btn(mbOK), mbOK);
}
} // namespace

// ---- second store

TVexlImageSource1::TVexlImageSource1(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("VexlImageSource1"));
    for (const TNamedPicture &p : VexlPictures::SecondStorePictures())
        FPictures.Add(new TVexlPicture(p.Name, p.Make, this));
}

QImage *TVexlImageSource1::Picture(const QString &name) const { return Drawn(FPictures.Find(name)); }

QImage *TVexlImageSource1::NavBtn(int kind) const
{
    // For mkFirst this looks for "NavFirst"; a kind without a picture of its own gets the general
    // one.
    const QString name = ButtonKindName(kind);
    if (!name.isEmpty())
        if (QImage *own = Picture(QStringLiteral("Nav") + name.mid(2)))
            return own;
    return NavBtn();
}

// The reverse of ButtonKindGlyphNames. Where several kinds share a picture, as mkYes and
// mkYesToAll share "OK", the one with the lowest number is returned.
QString TVexlImageSource1::KindNameOfPicture(const QString &pictureName)
{
    for (int k = 0; k < ButtonKindCount; ++k)
        if (ButtonKindGlyphNames(k).compare(pictureName, Qt::CaseInsensitive) == 0)
            return ButtonKindName(k);
    return QStringLiteral("mkCustom");
}

// ---- providers

bool TVexlCustomImageProvider::ChangeFaceBmp(TVexlFacesKindType kind, const QString &fileName)
{
    // The result tells whether the request could be handled, not whether the face changed: a
    // missing file returns true as well.
    if (kind < 0 || kind >= FacesKindCount)
        return false;
    // The second store must exist first, or its later creation would overwrite the table entry set
    // here.
    if (FaceFromSecondStore(kind))
        Parent->GrafSource();
    // The backgrounds: the working picture and its untouched copy.
    const char *working = nullptr;
    const char *copy = nullptr;
    if (kind == faceListe) {
        working = "ImageListe";
        copy = "XImageListe";
    } else if (kind == faceMain) {
        working = "ImageDate";
        copy = "XImageDate";
    } else if (kind == faceService) {
        working = "ImageService";
        copy = "XImageService";
    }
    // "?" asks for the built-in picture. The three backgrounds switch their table entry to the
    // untouched copy; for other kinds nothing changes.
    if (fileName == QLatin1String("?")) {
        if (copy)
            FacesImageList[kind] = Parent->NamedPicture(QString::fromLatin1(copy));
        return true;
    }
    if (!QFileInfo::exists(fileName))
        return true; // a missing file changes nothing
    QImage loadedImage(fileName);
    if (loadedImage.isNull())
        return false;
    // Never load over an untouched copy: the built-in picture must stay restorable.
    if (working) {
        TVexlPicture *target = Parent->NamedPicture(QString::fromLatin1(working));
        if (!target)
            return false;
        // The entry must point back to the working picture, because an earlier "?" may have left
        // it on the copy.
        target->SetImage(loadedImage);
        FacesImageList[kind] = target;
        return true;
    }
    if (!FacesImageList[kind])
        return false;
    // Replaces the image inside the shared picture, so other kinds that use the same name change
    // with it.
    FacesImageList[kind]->SetImage(loadedImage);
    return true;
}

void TVexlBtnImageProvider::Load() { MatchNames(Parent, BtnImageList, ButtonKindGlyphNamesUpper); }

QImage *TVexlBtnImageProvider::BtnGetImage(int kind) const
{
    // An unknown kind, or one without a picture, shows the mkLorand picture; the result is null
    // only if that is missing too.
    if (kind < 0 || kind >= ButtonKindCount || !BtnImageList[kind])
        return Drawn(BtnImageList[mkLorand]);
    return Drawn(BtnImageList[kind]);
}

void TVexlBtnGrafProvider::Load()
{
    // GrafSource calls this method after it has stored the new object, so the call here returns at
    // once and does not recurse.
    TVexlImageSource1 *store = Parent->GrafSource();
    MatchNames(store, BtnImageListNew, ButtonKindGlyphNames);
    // The name rule would look for "Clock", but this picture is named "Ceas".
    BtnImageListNew[mkClock] = store->NamedPicture(QStringLiteral("Ceas"));
}

QImage *TVexlBtnGrafProvider::BtnGetGraphic(int kind) const
{
    // Called for its effect: it creates the second store and fills the table before the table is
    // read.
    Parent->GrafSource();
    if (kind < 0 || kind >= ButtonKindCount || !BtnImageListNew[kind])
        return Drawn(BtnImageListNew[mkLorand]);
    return Drawn(BtnImageListNew[kind]);
}

void TVexlGlifeImageProvider::Load() { MatchNames(Parent, GlifeImageList, GlifeKindName); }

QImage *TVexlGlifeImageProvider::GlifeGetImage(int kind) const
{
    // Unlike the button kinds there is no substitute here, so callers must expect a null pointer.
    return kind >= 0 && kind < GlifeKindCount ? Drawn(GlifeImageList[kind]) : nullptr;
}

void TVexlDlgImageProvider::Load() { MatchNames(Parent, DlgImageList, DlgIconName); }

QImage *TVexlDlgImageProvider::DlgGetImage(int icon) const
{
    return icon >= 0 && icon < DlgIconCount ? Drawn(DlgImageList[icon]) : nullptr;
}

void TVexlFacesImageProvider::Load() { MatchNames(Parent, FacesImageList, FacesKindName); }

void TVexlFacesImageProvider::TakeSecondStoreFaces(const TVexlImageSource1 *store)
{
    // Overwrites what Load matched in the first store. Two kinds share "MenuTabCtrlFace120", so an
    // image set for one shows in both.
    FacesImageList[faceTabCtrl] = store->NamedPicture(QStringLiteral("MenuTabCtrlFace120"));
    FacesImageList[faceMenuTabCtrl] = store->NamedPicture(QStringLiteral("MenuTabCtrlFace120"));
    FacesImageList[faceMenuTabCtrlL] = store->NamedPicture(QStringLiteral("MenuTabCtrlFace120L"));
    FacesImageList[faceButton] = store->NamedPicture(QStringLiteral("ButtonFace"));
}

QImage *TVexlFacesImageProvider::FacesGetImage(int kind) const
{
    if (FaceFromSecondStore(kind))
        Parent->GrafSource();
    return kind >= 0 && kind < FacesKindCount ? Drawn(FacesImageList[kind]) : nullptr;
}

void TVexlAnimatedImageProvider::Load()
{
    // The lists are found as children of the library, which is why its constructor creates them
    // before it calls loaded.
    for (QObject *child : Parent->children()) {
        auto *list = qobject_cast<TVexlImageList *>(child);
        if (!list)
            continue;
        for (int i = 0; i < AnimatedKindCount; ++i)
            if (list->objectName().compare(AnimatedKindName(i), Qt::CaseInsensitive) == 0) {
                AnimatedImageList[i] = list;
                list->ShareImages = true;
            }
    }
}

TVexlImageList *TVexlAnimatedImageProvider::AnimatedGetImage(int kind) const
{
    TVexlImageList *list = kind >= 0 && kind < AnimatedKindCount ? AnimatedImageList[kind] : nullptr;
    // Frames are drawn on request, so matching the names in Load costs no drawing.
    if (list)
        list->DrawFrames();
    return list;
}

// ---- the library

TVexlImageSource::TVexlImageSource(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("VexlImageSource"));
    // The order matters: loaded uses the providers, the pictures and the image lists, so all of
    // them must exist before it runs.
    FBtnImgProvider = new TVexlBtnImageProvider(this);
    FBtnGrafProvider = new TVexlBtnGrafProvider(this);
    FGlifeImgProvider = new TVexlGlifeImageProvider(this);
    FDlgImgProvider = new TVexlDlgImageProvider(this);
    FFacesImgProvider = new TVexlFacesImageProvider(this);
    FAnimatedImgProvider = new TVexlAnimatedImageProvider(this);
    for (const TNamedPicture &p : VexlPictures::FirstStorePictures())
        FPictures.Add(new TVexlPicture(p.Name, p.Make, this));
    new TVexlImageList(QStringLiteral("LeftHandImglist"), VexlPictures::LeftHandFrames, this);
    new TVexlImageList(QStringLiteral("BulineImgList"), VexlPictures::BulineFrames, this);
    loaded();
}

TVexlImageSource::~TVexlImageSource()
{
    delete FBtnImgProvider;
    delete FBtnGrafProvider;
    delete FGlifeImgProvider;
    delete FDlgImgProvider;
    delete FFacesImgProvider;
    delete FAnimatedImgProvider;
    // The second store was created without an owner and must be deleted here; it is still null if
    // it was never used. The first store's pictures and lists are children and go with the QObject
    // base afterwards.
    delete fGrafSource;
}

void TVexlImageSource::loaded()
{
    // A second run would chain the colour changes below onto the pictures twice.
    if (bIsAlreadyLoaded)
        return;
    bIsAlreadyLoaded = true;
    // The untouched copies of the backgrounds are drawn as the backgrounds themselves.
    const char *const backgrounds[][2] = {{"XImageListe", "ImageListe"}, {"XImageDate", "ImageDate"}, {"XImageService", "ImageService"}};
    // The results are dereferenced directly, so all six names must be present in the first store.
    for (const auto &pair : backgrounds)
        NamedPicture(QString::fromLatin1(pair[0]))->DrawLike(*NamedPicture(QString::fromLatin1(pair[1])));
    // The graphics provider, and the faces that come from the second store, are loaded with that
    // store when it is first used.
    FBtnImgProvider->Load();
    FGlifeImgProvider->Load();
    FDlgImgProvider->Load();
    FFacesImgProvider->Load();
    FAnimatedImgProvider->Load();

    // The lookup face takes a neutral grey where the escape glyph's background colour appears.
    TVexlPicture *escape = NamedPicture(QStringLiteral("EscapeImg"));
    // The glyph is fetched inside the change, so it is drawn only when the lookup face is. Both
    // pictures belong to this store, which keeps the captured pointer valid.
    if (TVexlPicture *lookup = NamedPicture(QStringLiteral("LookupFace")); lookup && escape)
        lookup->AfterDrawing([escape](QImage &face) {
            const QImage *glyph = escape->Image();
            // Pixel (2, 2) serves as the background sample, so the glyph must be at least 3 by 3.
            if (glyph->width() > 2 && glyph->height() > 2)
                ReplaceBitmapColor(face, FromQColor(glyph->pixelColor(2, 2)), 0xD6D6D6);
        });
    // The tab face is tinted by a ramp from white towards green and then a darker green.
    if (TVexlPicture *tab = NamedPicture(QStringLiteral("TabCtrlFace")))
        tab->AfterDrawing([](QImage &face) {
            // Column 71 and row 15 are read below, so a smaller face is left as it is.
            if (face.width() <= 71 || face.height() <= 15)
                return;
            const int columns[] = {1, 2, 3, 67, 68, 69, 71};
            QColor shade(Qt::white);
            const QColor green(0x00, 0x80, 0x00);
            QVector<TColor> found;
            // All seven samples are taken before the first replacement; otherwise a shade already
            // put in could be read as an original colour.
            for (int c : columns)
                found << FromQColor(face.pixelColor(c, 15));
            for (int i = 0; i < found.size(); ++i) {
                // Steps 0 to 3 mix 25, 50, 75 and 100 percent green into white, so the first is
                // about (191, 223, 191) and the fourth is pure green. Steps 4 to 6 use
                // darker(120), darker(140) and darker(160); the first of these lowers green from
                // 128 to about 107.
                const double t = qMin(1.0, (i + 1) * 0.25);
                shade = i < 4 ? QColor::fromRgbF(1 - t * (1 - green.redF()), 1 - t * (1 - green.greenF()), 1 - t * (1 - green.blueF()))
                              : green.darker(100 + 20 * (i - 3));
                if (face.pixelColor(columns[i], 15).alpha() == 0)
                    continue; // a transparent edge stays transparent
                ReplaceBitmapColor(face, found[i], FromQColor(shade));
            }
        });
}

QImage *TVexlImageSource::Picture(const QString &name) const { return Drawn(FPictures.Find(name)); }

// Matches without case and draws the frames before returning the list, so the caller gets a filled
// one, or null for an unknown name.
TVexlImageList *TVexlImageSource::ImageList(const QString &name) const
{
    for (QObject *child : children())
        if (auto *list = qobject_cast<TVexlImageList *>(child))
            if (list->objectName().compare(name, Qt::CaseInsensitive) == 0) {
                list->DrawFrames();
                return list;
            }
    return nullptr;
}
TVexlImageSource1 *TVexlImageSource::GrafSource()
{
    if (!fGrafSource) {
        // The pointer must be set before the two calls below, since FBtnGrafProvider->Load calls
        // GrafSource again and would otherwise create another store without end.
        fGrafSource = new TVexlImageSource1(nullptr);
        FBtnGrafProvider->Load();
        FFacesImgProvider->TakeSecondStoreFaces(fGrafSource);
    }
    return fGrafSource;
}

QImage *TVexlImageSource::IconsImg(int colorNumber) const
{
    // Number 1 and any number not listed keep the blue icons.
    const char *name = "BlueIcons";
    switch (colorNumber) {
    case 0: name = "DarkBlueIcons"; break;
    case 2: name = "TurquazIcons"; break;
    case 3: name = "GreenIcons"; break;
    case 4: name = "RedIcons"; break;
    case 5: name = "OrangeIcons"; break;
    case 6: name = "YellowIcons"; break;
    case -1: name = "DisableIcons"; break;
    default: break;
    }
    return Picture(QString::fromLatin1(name));
}

// Loads the stored looks and then the backgrounds they name. The looks come first because sBMP is
// taken from them.
void TVexlImageSource::InitNewDesign()
{
    const QString file = QStringLiteral("DesignNew.ini");
    if (MainWindowModuleKind) {
        const int kind = MainWindowModuleKind();
        // The main window's kind takes the values stored for mDate. If that kind is mListe, the
        // read further down replaces them with its own.
        if (kind >= 0 && kind < ModuleKindCount && ModuleDesigns[kind])
            ModuleDesigns[kind]->ReadDesignValues(mDate, file);
    }
    if (ModuleDesigns[mDate])
        ModuleDesigns[mDate]->ReadDesignValues(mDate, file);
    if (ModuleDesigns[mListe])
        ModuleDesigns[mListe]->ReadDesignValues(mListe, file);
    LoadFormsPalette();
    const QString folder = FindFileNoCase(ProgramFolder(), QStringLiteral("Fundal"));
    // "?" is skipped, so the face keeps its present picture; a named file that is missing changes
    // nothing either.
    if (ModuleDesigns[mDate] && ModuleDesigns[mDate]->sBMP != QLatin1String("?"))
        FFacesImgProvider->ChangeFaceBmp(faceMain, FindFileNoCase(folder, ModuleDesigns[mDate]->sBMP));
    if (ModuleDesigns[mListe] && ModuleDesigns[mListe]->sBMP != QLatin1String("?"))
        FFacesImgProvider->ChangeFaceBmp(faceListe, FindFileNoCase(folder, ModuleDesigns[mListe]->sBMP));
}

// Lets the user choose a background for the face. pictureName goes in as the present choice and
// comes out as "?" for the built-in picture or as a bare file name, the form in which
// InitNewDesign looks up sBMP. Cancelling an existing folder's dialog leaves it untouched.
void TVexlImageSource::DesignExecute(QWidget *form, TVexlFacesKindType kind, QString &pictureName,
                                     const PictureFileDialog &dialog)
{
    QString folder = FindFileNoCase(ProgramFolder(), QStringLiteral("FUNDAL"));
    if (!QFileInfo(folder).isDir()) {
        // A folder that does not exist yet cannot hold the present picture, so the choice falls
        // back to the built-in one even if the dialog is cancelled.
        pictureName = QStringLiteral("?");
        if (!QDir().mkpath(folder)) {
            ShowError(MLCtrl32 ? MLCtrl32->format(QStringLiteral("mlNuPotCreaDirectorulS"), {DoubledBackslashes(folder)})
                               : folder);
            return;
        }
        // The marker whose choice means the built-in picture.
        IniFile marker(folder + QStringLiteral("/Default.bmp"));
        marker.writeString(QStringLiteral("VXL"), QStringLiteral("BMP"), QStringLiteral("Forteaza BMP implicit"));
        marker.save();
    }
    const QString start = pictureName == QLatin1String("?") ? QStringLiteral("*.bmp") : pictureName;
    const QString chosen = dialog ? dialog(folder, start) : QString();
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    // Only the file name counts, so a "Default.bmp" in another folder has the same effect.
    if (info.fileName().compare(QLatin1String("Default.bmp"), Qt::CaseInsensitive) == 0) {
        FFacesImgProvider->ChangeFaceBmp(kind, QStringLiteral("?"));
        pictureName = QStringLiteral("?");
    } else {
        // Reading the file here first allows a message for an unreadable one, before the face is
        // touched.
        QImageReader reader(chosen);
        const QImage image = reader.read();
        if (image.isNull()) {
            pictureName = QStringLiteral("?");
            ShowError(MLCtrl32 ? MLCtrl32->format(QStringLiteral("mlNuPotIncarcaSFormatNecunoscut"), {DoubledBackslashes(chosen)})
                               : chosen);
            return;
        }
        FFacesImgProvider->ChangeFaceBmp(kind, chosen);
        pictureName = info.fileName();
        // The folder keeps every chosen background.
        const QString target = folder + QLatin1Char('/') + info.fileName();
        // The canonical path is empty for a file that does not exist, so a new name is written,
        // while a picture chosen from the folder itself is not saved over itself. A different file
        // of the same name there is replaced.
        if (QFileInfo(target).canonicalFilePath() != info.canonicalFilePath()) {
            // QSaveFile puts the new file in place only on commit, so a failed save leaves an
            // earlier file of that name intact.
            QSaveFile out(target);
            if (out.open(QIODevice::WriteOnly) && image.save(&out, reader.format().constData()))
                out.commit();
            else
                out.cancelWriting();
        }
    }
    if (form)
        form->update();
}

void ReplaceBitmapColor(QImage &image, TColor oldColor, TColor newColor)
{
    // The mask drops alpha, so only red, green and blue are compared; the loop then asks for full
    // opacity separately, and soft edges keep their colour.
    const QRgb from = ToQColor(oldColor).rgb() & 0xFFFFFF;
    const QColor to = ToQColor(newColor);
    // Indexed and other formats are converted first, because setPixelColor cannot put an arbitrary
    // colour into a palette image.
    if (image.format() != QImage::Format_ARGB32 && image.format() != QImage::Format_ARGB32_Premultiplied &&
        image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if ((c.rgb() & 0xFFFFFF) == from && c.alpha() == 255)
                image.setPixelColor(x, y, to);
        }
}

void ReplaceImageColor(QLabel *picture, TColor oldColor, TColor newColor)
{
    if (!picture)
        return;
    // The label's pixmap is changed by way of an image copy and set again; a label without a
    // picture gives a null image and is left alone.
    QImage image = picture->pixmap().toImage();
    if (image.isNull())
        return;
    ReplaceBitmapColor(image, oldColor, newColor);
    picture->setPixmap(QPixmap::fromImage(image));
}

void CreateImageLibrary()
{
    // Repeated calls keep the existing library and looks, so pointers already handed out stay
    // valid.
    if (ImageLibrary)
        return;
    // The framework's font is drawn with a font that the system ships.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    for (int k = 0; k < ModuleKindCount; ++k)
        ModuleDesigns[k] = new TDesignObj;
    // Created without an owner, so only FreeImageLibrary deletes it.
    ImageLibrary = new TVexlImageSource(nullptr);
    // The tooltip palette is touched only when an application object exists.
    if (qApp) {
        QPalette tips = QToolTip::palette();
        tips.setColor(QPalette::ToolTipBase, ToQColor(0xE6E2D9));
        QToolTip::setPalette(tips);
    }
}

void FreeImageLibrary()
{
    delete ImageLibrary;
    // Resetting the pointers makes a second call harmless and lets CreateImageLibrary build
    // everything anew.
    ImageLibrary = nullptr;
    for (auto &d : ModuleDesigns) {
        delete d;
        d = nullptr;
    }
}
