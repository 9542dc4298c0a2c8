#pragma once
// The picture window: shows a picture modally (from a file, from a blob field, or one of a list with
// next and previous arrows). JPEG pictures open at the largest of four decoding scales that fits the
// screen and Ctrl + wheel rescales them. The same window picks screen colours: it captures the
// desktop and Ctrl + click collects colour codes.
#include "VexlForms.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointer>
#include <functional>

class QLabel;
class TVexlActiveMemo;
class TVexlField;
class TVexlGlassButton;
class TVexlPanel;
class TVexlScrollBox;
class TVexlTouchButton;

// One picture of a list: the file name, and the picture itself when the caller has it already.
struct TPictureEntry {
    QString FileName;
    QImage Picture;
};

// The screen size the window fits into; unset: the primary screen's available size.
extern std::function<QSize()> PictureScreenSize;
// Prints the picture into the page rectangle; unset: the platform's print dialog when available.
extern std::function<void(const QImage &picture)> PrintPictureHook;
// Where a picture is printed on a page: enlarged to the page (by height when taller than wide, else by
// width) when smaller in both directions, then reduced to fit; from the page's top left corner.
QRect PrintedPictureRect(const QSize &picture, const QSize &page);

class TFrmPoza : public TVexlTitleForm {
    Q_OBJECT
public:
    explicit TFrmPoza(QWidget *owner = nullptr);
    ~TFrmPoza() override;

    TVexlScrollBox *ScrollArea = nullptr;
    QLabel *Poza = nullptr;
    TVexlPanel *PDoc = nullptr;
    TVexlGlassButton *BPick = nullptr, *BCopy = nullptr, *BOpen = nullptr;
    TVexlPanel *PanelArrows = nullptr;
    TVexlGlassButton *prevPict = nullptr, *nextPict = nullptr;
    TVexlPanel *PanelMsg = nullptr;
    TVexlPanel *Panel9 = nullptr;
    TVexlTouchButton *BPrint = nullptr, *BClose = nullptr;
    TVexlActiveMemo *MsgMemo = nullptr;

    // The source of a picture without a list.
    QString FileName;
    TVexlField *BlobField = nullptr;

    // Loads the current picture and sizes the window; False when the file was missing or unreadable.
    bool LoadPicture();
    // The list of pictures; the first becomes current.
    void SetImgList(const QList<TPictureEntry> &list);
    int CurrentImgIndex() const { return currentImgIndex; }
    const QImage &Picture() const { return FPicture; }
    bool IsJpeg() const { return FIsJpeg; }
    // Sizes the window to the picture at the current scale; True when it fits the screen.
    bool SizeToPicture();
    // Switches the window into the colour picker (buttons, memo, caption, captured screen).
    void PrepareColorPicking();

    void nextPictClick();
    void prevPictClick();
    void BPickClick();
    void BCopyClick();
    void BOpenClick();
    void BPrintClick();
    // Ctrl + wheel: up enlarges (lower scale index), down reduces.
    void ZoomBy(int wheelDelta);
    // Ctrl + release on the picture at a point of the picture: its colour is collected.
    void PickColorAt(const QPoint &picturePoint);
    // A click in the memo: the line under the caret becomes the window's colour.
    void MsgMemoClick();
    // Before the window closes: offers to copy collected colours.
    void AskCopyColors();
    // The screen colour picker, modal (PickScreenColor). A name of its own, so that the later-loaded
    // module reaches its own copy and not the program's forwarder (LaterLibraries.cpp).
    static void PickColors();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    void ShowImage(const QImage &image);
    bool DecodeJpeg();
    void LayoutParts();
    void UpdateArrows();
    // A wheel turn: one rescale for every whole notch, also when a fine wheel or a touch pad sends it in parts.
    void WheelZoom(int angleDelta);

    QList<TPictureEntry> imgList;
    int currentImgIndex = -1;
    QImage FPicture;
    QByteArray FJpegData;
    bool FIsJpeg = false;
    bool FAsked = false;
    int FWheelRest = 0; // the part of a notch turned so far
};

// The window that is open, and the JPEG scale index (0 full size, 1 half, 2 quarter, 3 eighth).
extern QPointer<TFrmPoza> PozaWindow;
extern int JpegScaleIndex;

// Shows a picture modally from a file, a blob field or a list (Reserved is not used); failures are
// swallowed and the window is freed at the end.
void ShowPicture(const QString &FileName, const QString &Reserved, const QString &Caption, TVexlField *BlobField,
                 const QList<TPictureEntry> &List = {});
// A picture file, or the picture held in blob (written to a private file with the extension ext), in
// this window: what OpenFileOrUrl does with pictures once InstallPictureWindow has run.
void ShowPictureOrBlob(const QString &file, const QString &ext, const QString &caption, const QByteArray &blob);
// Makes this window the one that files and blobs of pictures open in (OpenFileOrUrl).
void InstallPictureWindow();
// The screen colour picker, modal: the colours Ctrl + clicked are listed in the window and, when the
// person agrees on closing, copied to the clipboard as "$" and six hexadecimal digits, one a line.
void PickScreenColor();
