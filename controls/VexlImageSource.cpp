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
std::function<int()> MainWindowModuleKind;

TVexlPicture::TVexlPicture(const QString &name, const QImage &image, QObject *store) : QObject(store), Picture(image)
{
    setObjectName(name);
}

TVexlImageList::TVexlImageList(const QString &name, const QVector<QImage> &frames, QObject *store)
    : QObject(store), Frames(frames)
{
    setObjectName(name);
}

namespace {
QImage *FindPicture(const QObject *store, const QString &name)
{
    for (QObject *child : store->children())
        if (auto *pic = qobject_cast<TVexlPicture *>(child))
            if (pic->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return &pic->Picture;
    return nullptr;
}

// The provider's walk: each child picture of the store is compared with every name of the table.
template <std::size_t N, typename NameOf>
void MatchNames(const QObject *store, std::array<QImage *, N> &table, NameOf nameOf)
{
    for (QObject *child : store->children()) {
        auto *pic = qobject_cast<TVexlPicture *>(child);
        if (!pic)
            continue;
        for (std::size_t i = 0; i < N; ++i)
            if (pic->objectName().compare(nameOf(int(i)), Qt::CaseInsensitive) == 0)
                table[i] = &pic->Picture;
    }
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
    for (const TNamedPicture &p : VexlPictures::BuildSecondStore())
        new TVexlPicture(p.Name, p.Image, this);
}

QImage *TVexlImageSource1::Picture(const QString &name) const { return FindPicture(this, name); }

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
    if (kind < 0 || kind >= FacesKindCount)
        return false;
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
    if (fileName == QLatin1String("?")) {
        if (copy)
            FacesImageList[kind] = Parent->Picture(QString::fromLatin1(copy));
        return true;
    }
    if (!QFileInfo::exists(fileName))
        return true; // a missing file changes nothing
    QImage loadedImage(fileName);
    if (loadedImage.isNull())
        return false;
    // Never load over an untouched copy: the built-in picture must stay restorable.
    if (working) {
        QImage *target = Parent->Picture(QString::fromLatin1(working));
        if (!target)
            return false;
        *target = loadedImage;
        FacesImageList[kind] = target;
        return true;
    }
    if (!FacesImageList[kind])
        return false;
    *FacesImageList[kind] = loadedImage;
    return true;
}

void TVexlBtnImageProvider::Load() { MatchNames(Parent, BtnImageList, ButtonKindGlyphNamesUpper); }

QImage *TVexlBtnImageProvider::BtnGetImage(int kind) const
{
    if (kind < 0 || kind >= ButtonKindCount)
        return BtnImageList[mkLorand];
    return BtnImageList[kind] ? BtnImageList[kind] : BtnImageList[mkLorand];
}

void TVexlBtnGrafProvider::Load()
{
    TVexlImageSource1 *store = Parent->GrafSource();
    MatchNames(store, BtnImageListNew, ButtonKindGlyphNames);
    BtnImageListNew[mkClock] = store->Picture(QStringLiteral("Ceas"));
}

QImage *TVexlBtnGrafProvider::BtnGetGraphic(int kind) const
{
    if (kind < 0 || kind >= ButtonKindCount)
        return BtnImageListNew[mkLorand];
    return BtnImageListNew[kind] ? BtnImageListNew[kind] : BtnImageListNew[mkLorand];
}

void TVexlGlifeImageProvider::Load() { MatchNames(Parent, GlifeImageList, GlifeKindName); }

QImage *TVexlGlifeImageProvider::GlifeGetImage(int kind) const
{
    return kind >= 0 && kind < GlifeKindCount ? GlifeImageList[kind] : nullptr;
}

void TVexlDlgImageProvider::Load() { MatchNames(Parent, DlgImageList, DlgIconName); }

QImage *TVexlDlgImageProvider::DlgGetImage(int icon) const
{
    return icon >= 0 && icon < DlgIconCount ? DlgImageList[icon] : nullptr;
}

void TVexlFacesImageProvider::Load()
{
    MatchNames(Parent, FacesImageList, FacesKindName);
    TVexlImageSource1 *store = Parent->GrafSource();
    FacesImageList[faceTabCtrl] = store->Picture(QStringLiteral("MenuTabCtrlFace120"));
    FacesImageList[faceMenuTabCtrl] = store->Picture(QStringLiteral("MenuTabCtrlFace120"));
    FacesImageList[faceMenuTabCtrlL] = store->Picture(QStringLiteral("MenuTabCtrlFace120L"));
    FacesImageList[faceButton] = store->Picture(QStringLiteral("ButtonFace"));
}

QImage *TVexlFacesImageProvider::FacesGetImage(int kind) const
{
    return kind >= 0 && kind < FacesKindCount ? FacesImageList[kind] : nullptr;
}

void TVexlAnimatedImageProvider::Load()
{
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
    return kind >= 0 && kind < AnimatedKindCount ? AnimatedImageList[kind] : nullptr;
}

// ---- the library

TVexlImageSource::TVexlImageSource(QObject *owner) : QObject(owner)
{
    setObjectName(QStringLiteral("VexlImageSource"));
    FBtnImgProvider = new TVexlBtnImageProvider(this);
    FBtnGrafProvider = new TVexlBtnGrafProvider(this);
    FGlifeImgProvider = new TVexlGlifeImageProvider(this);
    FDlgImgProvider = new TVexlDlgImageProvider(this);
    FFacesImgProvider = new TVexlFacesImageProvider(this);
    FAnimatedImgProvider = new TVexlAnimatedImageProvider(this);
    for (const TNamedPicture &p : VexlPictures::BuildFirstStore())
        new TVexlPicture(p.Name, p.Image, this);
    new TVexlImageList(QStringLiteral("LeftHandImglist"), VexlPictures::LeftHandFrames(), this);
    new TVexlImageList(QStringLiteral("BulineImgList"), VexlPictures::BulineFrames(), this);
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
    delete fGrafSource;
}

void TVexlImageSource::loaded()
{
    if (bIsAlreadyLoaded)
        return;
    bIsAlreadyLoaded = true;
    *Picture(QStringLiteral("XImageListe")) = Picture(QStringLiteral("ImageListe"))->copy();
    *Picture(QStringLiteral("XImageDate")) = Picture(QStringLiteral("ImageDate"))->copy();
    *Picture(QStringLiteral("XImageService")) = Picture(QStringLiteral("ImageService"))->copy();
    FBtnImgProvider->Load();
    FBtnGrafProvider->Load();
    FGlifeImgProvider->Load();
    FDlgImgProvider->Load();
    FFacesImgProvider->Load();
    FAnimatedImgProvider->Load();

    // The lookup face takes a neutral grey where the escape glyph's background colour appears.
    QImage *escape = Picture(QStringLiteral("EscapeImg"));
    QImage *lookup = Picture(QStringLiteral("LookupFace"));
    if (escape && lookup && escape->width() > 2 && escape->height() > 2)
        ReplaceBitmapColor(*lookup, FromQColor(escape->pixelColor(2, 2)), 0xD6D6D6);
    // The tab face is tinted by a ramp from white towards green and then a darker green.
    QImage *tab = Picture(QStringLiteral("TabCtrlFace"));
    if (tab && tab->width() > 71 && tab->height() > 15) {
        const int columns[] = {1, 2, 3, 67, 68, 69, 71};
        QColor shade(Qt::white);
        const QColor green(0x00, 0x80, 0x00);
        QVector<TColor> found;
        for (int c : columns)
            found << FromQColor(tab->pixelColor(c, 15));
        for (int i = 0; i < found.size(); ++i) {
            const double t = qMin(1.0, (i + 1) * 0.25);
            shade = i < 4 ? QColor::fromRgbF(1 - t * (1 - green.redF()), 1 - t * (1 - green.greenF()), 1 - t * (1 - green.blueF()))
                          : green.darker(100 + 20 * (i - 3));
            if (tab->pixelColor(columns[i], 15).alpha() == 0)
                continue; // a transparent edge stays transparent
            ReplaceBitmapColor(*tab, found[i], FromQColor(shade));
        }
    }
}

QImage *TVexlImageSource::Picture(const QString &name) const { return FindPicture(this, name); }

TVexlImageList *TVexlImageSource::ImageList(const QString &name) const
{
    for (QObject *child : children())
        if (auto *list = qobject_cast<TVexlImageList *>(child))
            if (list->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return list;
    return nullptr;
}

TVexlImageSource1 *TVexlImageSource::GrafSource()
{
    if (!fGrafSource)
        fGrafSource = new TVexlImageSource1(nullptr);
    return fGrafSource;
}

QImage *TVexlImageSource::IconsImg(int colorNumber) const
{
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

void TVexlImageSource::InitNewDesign()
{
    const QString file = QStringLiteral("DesignNew.ini");
    if (MainWindowModuleKind) {
        const int kind = MainWindowModuleKind();
        if (kind >= 0 && kind < ModuleKindCount && ModuleDesigns[kind])
            ModuleDesigns[kind]->ReadDesignValues(mDate, file);
    }
    if (ModuleDesigns[mDate])
        ModuleDesigns[mDate]->ReadDesignValues(mDate, file);
    if (ModuleDesigns[mListe])
        ModuleDesigns[mListe]->ReadDesignValues(mListe, file);
    LoadFormsPalette();
    const QString folder = FindFileNoCase(ProgramFolder(), QStringLiteral("Fundal"));
    if (ModuleDesigns[mDate] && ModuleDesigns[mDate]->sBMP != QLatin1String("?"))
        FFacesImgProvider->ChangeFaceBmp(faceMain, FindFileNoCase(folder, ModuleDesigns[mDate]->sBMP));
    if (ModuleDesigns[mListe] && ModuleDesigns[mListe]->sBMP != QLatin1String("?"))
        FFacesImgProvider->ChangeFaceBmp(faceListe, FindFileNoCase(folder, ModuleDesigns[mListe]->sBMP));
}

void TVexlImageSource::DesignExecute(QWidget *form, TVexlFacesKindType kind, QString &pictureName,
                                     const PictureFileDialog &dialog)
{
    QString folder = FindFileNoCase(ProgramFolder(), QStringLiteral("FUNDAL"));
    if (!QFileInfo(folder).isDir()) {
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
    if (info.fileName().compare(QLatin1String("Default.bmp"), Qt::CaseInsensitive) == 0) {
        FFacesImgProvider->ChangeFaceBmp(kind, QStringLiteral("?"));
        pictureName = QStringLiteral("?");
    } else {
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
        if (QFileInfo(target).canonicalFilePath() != info.canonicalFilePath()) {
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
    const QRgb from = ToQColor(oldColor).rgb() & 0xFFFFFF;
    const QColor to = ToQColor(newColor);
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
    QImage image = picture->pixmap().toImage();
    if (image.isNull())
        return;
    ReplaceBitmapColor(image, oldColor, newColor);
    picture->setPixmap(QPixmap::fromImage(image));
}

void CreateImageLibrary()
{
    if (ImageLibrary)
        return;
    // The framework's font is drawn with a font that the system ships.
    QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    for (int k = 0; k < ModuleKindCount; ++k)
        ModuleDesigns[k] = new TDesignObj;
    ImageLibrary = new TVexlImageSource(nullptr);
    if (qApp) {
        QPalette tips = QToolTip::palette();
        tips.setColor(QPalette::ToolTipBase, ToQColor(0xE6E2D9));
        QToolTip::setPalette(tips);
    }
}

void FreeImageLibrary()
{
    delete ImageLibrary;
    ImageLibrary = nullptr;
    for (auto &d : ModuleDesigns) {
        delete d;
        d = nullptr;
    }
}
