#pragma once
// The image library: two picture stores full of named pictures and six providers that turn the
// framework's enumerations (button kind, glyph kind, dialog icon, face kind, animation) into pictures
// by name. Also the user's background pictures of the main and list windows (folder "Fundal").
// A picture is drawn the first time it is asked for and kept; starting the library draws nothing.
#include "VexlButtonKind.h"
#include "VexlColors.h"
#include "VexlCtrl32Global.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QVector>
#include <array>
#include <functional>

class QWidget;

// One named picture of a store, drawn when first asked for; providers point at it, and its image may
// change in place.
class TVexlPicture : public QObject {
    Q_OBJECT
public:
    using Drawing = std::function<QImage()>;
    TVexlPicture(const QString &name, const QImage &image, QObject *store);
    TVexlPicture(const QString &name, Drawing drawing, QObject *store);

    // The picture, drawn on the first call and kept; the pointer stays the same for the store's life.
    QImage *Image();
    bool IsDrawn() const { return FDrawn; }
    // Another picture in its place (a loaded background).
    void SetImage(const QImage &image);
    // Draws as the other picture was first drawn (an untouched copy).
    void DrawLike(const TVexlPicture &other);
    // A change applied to the drawn picture, now or when it is drawn.
    void AfterDrawing(std::function<void(QImage &)> change);

private:
    QImage FImage;
    Drawing FDrawing;
    bool FDrawn = false;
};

// Frames of an animation, drawn when the list is first asked for; shared lists may be used by
// controls without copying.
class TVexlImageList : public QObject {
    Q_OBJECT
public:
    TVexlImageList(const QString &name, const QVector<QImage> &frames, QObject *store);
    TVexlImageList(const QString &name, std::function<QVector<QImage>()> drawing, QObject *store);
    // Draws the frames if they are not drawn yet.
    void DrawFrames();
    QVector<QImage> Frames;
    bool ShareImages = false;

private:
    std::function<QVector<QImage>()> FDrawing;
};

// Named pictures of a store, found by name without regard to case.
class TVexlPictureIndex {
public:
    void Add(TVexlPicture *picture);
    TVexlPicture *Find(const QString &name) const;

private:
    QHash<QString, TVexlPicture *> FByName;
};

// The second store: button graphics by kind, 9-slice faces, title-bar pieces, tab faces.
class TVexlImageSource1 : public QObject {
    Q_OBJECT
public:
    explicit TVexlImageSource1(QObject *owner = nullptr);
    // The picture of that name (case-blind), drawn if need be, or nullptr.
    QImage *Picture(const QString &name) const;
    // The same without drawing it.
    TVexlPicture *NamedPicture(const QString &name) const { return FPictures.Find(name); }
    QImage *NavBtn() const { return Picture(QStringLiteral("Nav")); }
    // The navigation picture of a navigator button's kind ("NavSave" for mkSave), each kind its own
    // glyph at the navigator's small size; the plain navigation picture for kinds without one.
    QImage *NavBtn(int kind) const;
    // The name of the button kind whose graphic the picture is ("mkCustom" when none); the developers'
    // tool puts it on the clipboard when a picture is double-clicked.
    static QString KindNameOfPicture(const QString &pictureName);

private:
    TVexlPictureIndex FPictures;
};

class TVexlImageSource;

class TVexlCustomImageProvider {
public:
    explicit TVexlCustomImageProvider(TVexlImageSource *parent) : Parent(parent) {}
    virtual ~TVexlCustomImageProvider() = default;
    virtual void Load() = 0;

    // "?" points the window backgrounds back to their untouched copies; an existing file is loaded
    // into the face's picture. False when a file was named but could not be loaded (nothing changed).
    bool ChangeFaceBmp(TVexlFacesKindType kind, const QString &fileName);

    TVexlImageSource *Parent;
    // The pictures by enumeration value; getters draw them when first asked for.
    std::array<TVexlPicture *, ButtonKindCount> BtnImageListNew = {};
    std::array<TVexlPicture *, ButtonKindCount> BtnImageList = {};
    std::array<TVexlPicture *, GlifeKindCount> GlifeImageList = {};
    std::array<TVexlPicture *, DlgIconCount> DlgImageList = {};
    std::array<TVexlPicture *, FacesKindCount> FacesImageList = {};
    std::array<TVexlImageList *, AnimatedKindCount> AnimatedImageList = {};
};

class TVexlBtnImageProvider : public TVexlCustomImageProvider {
public:
    using TVexlCustomImageProvider::TVexlCustomImageProvider;
    void Load() override;
    // The kind's bitmap; the mkLorand bitmap when the kind has none.
    QImage *BtnGetImage(int kind) const;
};

class TVexlBtnGrafProvider : public TVexlCustomImageProvider {
public:
    using TVexlCustomImageProvider::TVexlCustomImageProvider;
    void Load() override;
    QImage *BtnGetGraphic(int kind) const;
};

class TVexlGlifeImageProvider : public TVexlCustomImageProvider {
public:
    using TVexlCustomImageProvider::TVexlCustomImageProvider;
    void Load() override;
    QImage *GlifeGetImage(int kind) const;
};

class TVexlDlgImageProvider : public TVexlCustomImageProvider {
public:
    using TVexlCustomImageProvider::TVexlCustomImageProvider;
    void Load() override;
    QImage *DlgGetImage(int icon) const;
};

class TVexlFacesImageProvider : public TVexlCustomImageProvider {
public:
    using TVexlCustomImageProvider::TVexlCustomImageProvider;
    // The faces of the first store.
    void Load() override;
    // The tab faces and the button face, which come from the second store.
    void TakeSecondStoreFaces(const TVexlImageSource1 *store);
    QImage *FacesGetImage(int kind) const;
};

class TVexlAnimatedImageProvider : public TVexlCustomImageProvider {
public:
    using TVexlCustomImageProvider::TVexlCustomImageProvider;
    void Load() override;
    TVexlImageList *AnimatedGetImage(int kind) const;
};

// Picks a background picture: the starting folder and file name in, the chosen file out (empty = none).
using PictureFileDialog = std::function<QString(const QString &folder, const QString &fileName)>;

class TVexlImageSource : public QObject {
    Q_OBJECT
public:
    explicit TVexlImageSource(QObject *owner = nullptr);
    ~TVexlImageSource() override;

    // The picture of that name (case-blind), drawn if need be, or nullptr.
    QImage *Picture(const QString &name) const;
    // The same without drawing it.
    TVexlPicture *NamedPicture(const QString &name) const { return FPictures.Find(name); }
    TVexlImageList *ImageList(const QString &name) const;

    TVexlBtnImageProvider *BtnImg() const { return FBtnImgProvider; }
    TVexlBtnImageProvider *NiceBtnImg() const { return FBtnImgProvider; }
    TVexlBtnGrafProvider *BtnGraf() const { return FBtnGrafProvider; }
    TVexlGlifeImageProvider *GlifeImg() const { return FGlifeImgProvider; }
    TVexlDlgImageProvider *DlgImg() const { return FDlgImgProvider; }
    TVexlFacesImageProvider *FacesImg() const { return FFacesImgProvider; }
    TVexlAnimatedImageProvider *AnimatedImg() const { return FAnimatedImgProvider; }
    // The second store, created on first use; the graphics provider and the faces taken from it are
    // loaded then.
    TVexlImageSource1 *GrafSource();

    // Icon strip by colour number: 0 dark blue, 2 turquoise, 3 green, 4 red, 5 orange, 6 yellow,
    // -1 disabled, any other blue.
    QImage *IconsImg(int colorNumber) const;

    // Reloads the looks of the main window's kind, the data and list kinds, the forms palette and
    // the chosen background pictures.
    void InitNewDesign();
    // Lets the user pick a background picture for the face; pictureName is the current name ("?" =
    // built-in) in and the new one out. The dialog is given by the caller.
    void DesignExecute(QWidget *form, TVexlFacesKindType kind, QString &pictureName, const PictureFileDialog &dialog);

private:
    void loaded();

    TVexlPictureIndex FPictures;
    TVexlImageSource1 *fGrafSource = nullptr;
    TVexlBtnImageProvider *FBtnImgProvider;
    TVexlBtnGrafProvider *FBtnGrafProvider;
    TVexlGlifeImageProvider *FGlifeImgProvider;
    TVexlDlgImageProvider *FDlgImgProvider;
    TVexlFacesImageProvider *FFacesImgProvider;
    TVexlAnimatedImageProvider *FAnimatedImgProvider;
    bool bIsAlreadyLoaded = false;
};

// Every pixel of the old colour gets the new one.
void ReplaceBitmapColor(QImage &image, TColor oldColor, TColor newColor);
// The same for the picture a label shows.
class QLabel;
void ReplaceImageColor(QLabel *picture, TColor oldColor, TColor newColor);

// The global library, nullptr until CreateImageLibrary.
extern TVexlImageSource *ImageLibrary;
// Module kind of the application's main window, when it is a framework main window (-1 otherwise);
// set by the main window frame.
extern std::function<int()> MainWindowModuleKind;
// Start-up of the library: the six module looks with their defaults, then the library. Runs once.
void CreateImageLibrary();
void FreeImageLibrary();
