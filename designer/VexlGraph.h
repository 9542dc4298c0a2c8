#pragma once
// One tile of an action board: a light widget drawn on its board's window in one of twelve shapes,
// with a text, an action or a command; in edit mode it is moved and resized with the mouse.
#include "ColorNumbers.h"

#include <QFont>
#include <QPointer>
#include <QTextLayout>
#include <QWidget>
#include <memory>

class QAction;
class TABO_Obj;

enum TGrShape {
    tsRectangle, tsRoundRect, tsCircular, tsLineNS, tsLineVE, tsLineNVSE, tsLineSVNE,
    tsFrame, tsLinkNS, tsLinkSN, tsLinkEV, tsLinkVE
};
constexpr int GrShapeCount = 12;
// The inspector's caption of a shape.
QString GrShapeCaption(int shape);

enum TStareVXG { stEnabled, stDisabled, stSelected };

enum TResizeMode {
    trsNone, trsMove, trsBottom, trsRightBottom, trsRight, tsrRightTop, trsTop, trsLeftTop, trsLeft, trsLeftBottom
};

// The drag mode of a pointer P (owner coordinates) over a tile's rectangle: 10-px bands on each side
// of the edges, tested in a fixed order.
TResizeMode ResizeModeAt(const QRect &tile, const QPoint &p);
Qt::CursorShape ResizeModeCursor(TResizeMode mode);
// The tile's new bounds for a drag from old to p; the grabbed edge goes to the pointer and the
// opposite edge stays.
QRect DraggedBounds(const QRect &tile, TResizeMode mode, const QPoint &old, const QPoint &p);
// Whether those bounds may be applied inside the owner's client rectangle.
bool DragBoundsAllowed(const QRect &bounds, const QRect &client);

class TVexlGraph : public QWidget {
    Q_OBJECT
public:
    explicit TVexlGraph(QWidget *owner);
    ~TVexlGraph() override;

    // ---- properties
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TStareVXG Stare() const { return FStare; }
    void SetStare(TStareVXG value);
    QString Text() const { return FText; }
    void SetText(const QString &value);
    QString Command() const { return FCommand; }
    void SetCommand(const QString &value);
    QAction *Action() const { return FAction; }
    void SetAction(QAction *value);
    bool Down() const { return FDown; }
    void SetDown(bool value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    bool Selectat() const { return FSelectat; }
    void SetSelectat(bool value);
    bool InvisibleFrame() const { return FInvisibleFrame; }
    void SetInvisibleFrame(bool value);
    TResizeMode ResizeMode() const { return FResizeMode; }
    void SetResizeMode(TResizeMode value);
    bool AllowResize() const { return FAllowResize; }
    void SetAllowResize(bool value);
    QFont Font() const { return FFont; }
    void SetFont(const QFont &font);
    TColor FontColor() const { return FEnabledFontColor; }
    void SetFontColor(TColor color);
    TColor LightColor() const { return FLightColor; }
    TColor DarkColor() const { return FDarkColor; }
    TColor ExtraLightColor() const { return FExtraLightColor; }
    TColor ExtraDarkColor() const { return FExtraDarkColor; }
    int Tag() const { return FTag; }
    void SetTag(int tag) { FTag = tag; }

    // Back to the state the constructor leaves (a reloaded board gives the widget a new row); the
    // board link and the events stay.
    void ResetForReuse();

    virtual void IncABOObjChanges();
    void SetBoard(TABO_Obj *board);
    TABO_Obj *Board() const { return FABOObj; }

    // ---- public state the board and the window use
    QPointer<TABO_Obj> FABOObj;
    TGrShape FShape = tsRectangle;
    TColor FEnabledColor = 0x0094AD65;
    TColor FEnabledFontColor = clBlack;
    Qt::Alignment FTextAlign = Qt::AlignHCenter;
    bool inResize = false;
    int IndexLocal = 1;
    bool is3D = false;
    bool Moved = false;
    QPoint OldPoint;
    double Scara = 1.0;
    bool Activ = false;
    int Level = 0;
    int FShadowSz = 2;
    int FRoundSz = 10;
    bool FIsTxtBottom = false, FIsTxtTop = false;
    bool FIsShadow = false;
    bool FaraAfisareText = false;
    bool FMouseOver = false;

    // Draws the tile as it stands into any painter (also used for pictures of the board).
    void PaintTo(QPainter &p);

signals:
    void OnClick(TVexlGraph *tile);
    void OnSetAction(QWidget *control);

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void PaintShape(QPainter &p, TColor pen, TColor brush, int dx, int dy, int shrink, bool face3D);
    // Background, shape layers and frames: everything but the text and the drag outline.
    void PaintBody(QPainter &p, const QBrush &background);
    void PaintText(QPainter &p);
    void PaintDragOutline(QPainter &p);
    void ContextMenuAt(const QPoint &globalPos);

    bool FDblClick = false;
    bool FDown = false;
    bool FInvisibleFrame = false;
    bool FWordWrap = true;
    QFont FFont;
    QString FCommand, FText;
    TColor FColor = 0x0094AD65;
    // The colour the text is drawn in: the enabled font colour, gray while disabled.
    TColor FTextColor = clBlack;
    TColor FLightColor = 0, FDarkColor = 0, FExtraLightColor = 0, FExtraDarkColor = 0;
    TStareVXG FStare = stEnabled;
    TResizeMode FResizeMode = trsNone;
    bool FAllowResize = false;
    QPointer<QAction> FAction;
    bool FSelectat = false;
    int FTag = 0;
    bool FPressed = false; // a plain press that may become a click

private:
    // The text laid out once per text, font and width; painting only draws it.
    struct TextBlock {
        QTextLayout layout;
        int height = 0;
        int width = -1;
        Qt::Alignment align;
    };
    const TextBlock &LaidOutText();
    void TextChanged();
    std::unique_ptr<TextBlock> FTextBlock;
};

// The rubber band the window draws while a selection rectangle is dragged over the board.
class TVexlResizeCursor : public TVexlGraph {
    Q_OBJECT
public:
    explicit TVexlResizeCursor(QWidget *owner);
    void IncABOObjChanges() override {}

protected:
    void paintEvent(QPaintEvent *) override;
};
