#pragma once
// The painted title strip of the framework's forms: a gradient or picture background, an icon area at
// the left, the caption, a greyed look while its form is disabled and, on data-entry forms, the 3 x 3
// palette of form colours in the icon area.
#include "VexlCaptioned.h"
#include "VexlColors.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>

enum TVexlIconStyle { isNone, isHoriz, isDetail, isMain, isVert };

// The image library's switch: gradients are painted (else a plain fill in the control colour).
extern bool GradientPainting;

class TVexlTitleBar : public QWidget, public IVexlColored, public IVexlCaptioned {
    Q_OBJECT
    Q_PROPERTY(bool Grayed READ Grayed WRITE SetGrayed)
    Q_PROPERTY(int TitleColor READ TitleColor WRITE SetTitleColor)
    Q_PROPERTY(int IconStyle READ IconStyleValue WRITE SetIconStyleValue)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int StartColor READ StartColor WRITE SetStartColor)
    Q_PROPERTY(int EndColor READ EndColor WRITE SetEndColor)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)

public:
    enum { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

    explicit TVexlTitleBar(QWidget *owner = nullptr);

    bool Grayed() const { return FGrayed; }
    // Kept only while AllowGrayed; paints at once when it changes.
    void SetGrayed(bool value);
    TColor TitleColor() const { return FTitleColor; }
    void SetTitleColor(TColor value);
    TVexlIconStyle IconStyle() const { return FIconStyle; }
    void SetIconStyle(TVexlIconStyle value);
    int IconStyleValue() const { return int(FIconStyle); }
    void SetIconStyleValue(int value) { SetIconStyle(TVexlIconStyle(value)); }
    QString Caption() const override { return FCaption; }
    void SetCaption(const QString &value) override;
    TColor StartColor() const { return FStartColor; }
    void SetStartColor(TColor value);
    TColor EndColor() const { return FEndColor; }
    void SetEndColor(TColor value);
    TColor Color() const override { return FColor; }
    void SetColor(TColor value) override;
    int Tag() const { return FTag; }
    void SetTag(int value);

    bool AllowGrayed = true;
    QString FontName;
    int FontSize = 8;
    int FontStyle = fsBold;
    TColor GrayedFontColor = clGray;
    TColor InactiveStartColor = clInactiveTitleBar;
    TColor InactiveEndColor = clInactiveTitleBar;
    TColor FontColor = clBlack;
    bool Special = false;
    bool AlignTop = true; // the bar stands along the top of its parent
    // The form recoloured through the palette (data-entry forms set it).
    void SetEditForm(QWidget *form);
    QWidget *EditForm() const { return FEditForm; }

    // Layout of the painting, public for the form and for tests.
    int IconSpace() const { return FIconSpace; }
    int CaptionWidth() const { return width() - FIconSpace - ScaledPixelAt(15); }
    QRect TextRect() const;
    TColor CaptionColor() const;
    // The colours the caption stands on (along its text), for a greyed caption that must read.
    QList<QColor> BackgroundBehind(const QRect &text, int textWidth) const;
    // The picture of the detail style as drawn: the dialog picture, made smaller when it would
    // reach past the bar's bottom edge.
    QImage DetailPicture() const;
    // Palette cell (column, row), 1-based, under a point; (0, 0) outside the palette square.
    QPoint PaletteCellAt(const QPoint &p) const;
    QRect PaletteCellRect(int column, int row) const;
    // The colour of the cell under the point, 0 outside.
    TColor PickColor(int x, int y) const;
    // Stores the colour in the cell under the point and in the look settings file.
    void SaveColor(int x, int y, TColor color);
    // Colour of a gradient at pos of length steps.
    static TColor GradientColorAt(TColor from, TColor to, int pos, int length);

    // The palette colour dialog (right click on a cell); tests replace it.
    static std::function<TColor(TColor)> ChooseColor;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void recalcWidths();
    void rebuildMainBitmaps();
    void paintGradient(QPainter &p, bool vertical);
    QFont textFont() const;
    double scara() const;
    static int ScaledPixelAt(int n);

    bool FGrayed = false;
    int FWidth = 0;
    int FIconSpace = 0;
    TVexlIconStyle FIconStyle = isNone;
    TColor FStartColor;
    TColor FEndColor;
    TColor FTitleColor = clWhite;
    TColor FColor;
    QImage FTitleBitmapGray;
    QImage FTitleBitmap;
    QString FCaption;
    int FTag = 0;
    QPointer<QWidget> FEditForm;
};
