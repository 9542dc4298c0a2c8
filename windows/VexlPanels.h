#pragma once
// Panels of the framework's chrome and designer: panels that drag their form, a collapsible button
// bar, a panel that imitates (and dims) what lies behind it, a painted panel that the run-time designer
// selects, marks, resizes and drops controls on, and the designer's rubber band.
#include "DesignMarks.h"
#include "DesignResize.h"
#include "VexlResizePanels.h"
#include "VexlColors.h"
#include "VexlButtons.h"
#include "VexlCtrl32Global.h"

#include <QFrame>
#include <QImage>
#include <QPointer>
#include <functional>

class QAbstractButton;
class TVexlTouchButton;

enum TVexlPanelAlign { alPanelNone, alPanelTop, alPanelBottom };

// A plain panel: a fill in its colour and a centred caption (set as plain text).
class TVexlPanel : public QFrame, public IVexlColored, public IVexlCaptioned {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString HelpKeyword READ HelpKeyword WRITE SetHelpKeyword)

public:
    explicit TVexlPanel(QWidget *parent = nullptr);
    QString Caption() const override { return FCaption; }
    void SetCaption(const QString &value) override;
    TColor Color() const override { return FColor; }
    void SetColor(TColor value) override;
    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }
    QString HelpKeyword() const { return FHelpKeyword; }
    void SetHelpKeyword(const QString &value) { FHelpKeyword = value; }
    // Without it the panel paints its own colour; with it the parent shows through.
    bool ParentBackground = false;
    TVexlPanelAlign Align = alPanelNone;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString FCaption;
    TColor FColor = clBtnFace;
    int FTag = 0;
    QString FHelpKeyword;
};

// The main window as the move panel sees it: where a form snaps to.
class IVexlMenuTreeArea {
public:
    virtual ~IVexlMenuTreeArea() = default;
    virtual QRect TreeMenuRect() const = 0;
};

// Drags its owner (a windowed control given as Owner) or its form; optionally snaps the form to a side
// of the main window's menu-tree area when the drag ends.
class TVexlMovePanel : public TVexlPanel {
    Q_OBJECT
public:
    explicit TVexlMovePanel(QWidget *parent = nullptr);
    bool AutoArange = false;
    int MinX = 0, MaxX = 0, MinY = 0, MaxY = 0;
    // What the drag moves; the panel's form when none.
    QPointer<QWidget> Owner;
    bool MovedToTheLeft() const { return MoveToTheLeft; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool MoveToTheLeft = false;
    bool Moved = false;
    bool Down = false;
    int StartMoving = 1000;
    QPoint Orig;
};

class TVexlTitleMovePanel : public TVexlMovePanel {
    Q_OBJECT
public:
    using TVexlMovePanel::TVexlMovePanel;
};

// A button bar that collapses to a 15-pixel strip with only its toggle button left.
class TVexlNetscapeToolbar : public TVexlPanel {
    Q_OBJECT
    Q_PROPERTY(bool Hidden READ Hidden WRITE SetHidden)
public:
    explicit TVexlNetscapeToolbar(QWidget *parent = nullptr);
    ~TVexlNetscapeToolbar() override;
    bool Hidden() const { return FHidden; }
    // Collapses or expands when the value changes; OnShowHide fires in any case.
    void SetHidden(bool value);
    TVexlTouchButton *Button() const { return FButton; }
    int FullHeight() const { return FFullHeight; }
    std::function<void(TVexlNetscapeToolbar *)> OnShowHide;
    // The toggle button's click: flips Hidden and tells the main form.
    void Toggle();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void collapse();
    void expand();
    void placeButton();
    bool FHidden = false;
    int FFullHeight = 38;
    TVexlTouchButton *FButton = nullptr;
};

// Imitates the background behind it (the main window's gradient, or what the parent shows there) and
// lays a blend colour over it; the dimming panel of the forms.
class TVexlTransparentPanel : public QWidget, public IVexlGradientBack {
    Q_OBJECT
    Q_PROPERTY(int BlendColor READ BlendColor WRITE SetBlendColor)
    Q_PROPERTY(int BlendAlpha READ BlendAlpha WRITE SetBlendAlpha)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
public:
    explicit TVexlTransparentPanel(QWidget *parent = nullptr);
    TColor BlendColor() const { return FBlendColor; }
    void SetBlendColor(TColor value);
    int BlendAlpha() const { return FBlendAlpha; }
    void SetBlendAlpha(int value);
    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }

    const QImage &Background() const { return FBackground; }
    void CaptureBackground();
    void DropBackground() { FBackground = QImage(); }
    // The colour at the point with the blend applied.
    TColor GetColor(int x, int y) const;
    TColor GradientStartColor() const override { return AStartColor; }
    const QImage *CapturedBackground() const override { return !FBackground.isNull() && !UniColor ? &FBackground : nullptr; }

    int BmpTop = 0;
    TColor AStartColor = 0, AEndColor = 0;
    bool UniColor = false;
    bool MainWndParent = false;
    std::function<void(TVexlTransparentPanel *)> OnEndShow;

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    int Kind = 0;

private:
    QImage FBackground;
    TColor FBlendColor = clBlack;
    int FBlendAlpha = 0;
    int FTag = 0;
    bool m_capturing = false;
};

class TVexlResizePanels;

// A panel with a paint hook that the run-time designer selects, marks, resizes and drops controls on.
class TVexlPaintedPanel : public TVexlPanel {
    Q_OBJECT
public:
    explicit TVexlPaintedPanel(QWidget *parent = nullptr);
    ~TVexlPaintedPanel() override;

    bool Selectat() const { return fSelectat; }
    void SetSelectat(bool value);
    bool Invisible() const { return FInvisible; }
    void SetInvisible(bool value);
    std::function<void(TVexlPaintedPanel *, QPainter &)> OnPaint;

    bool VisibleInForm = false;
    bool HiddenByUser = false;
    bool CustomAdded = false;
    bool IsBold = false;
    QObject *Original = nullptr;
    QString Prefix = QStringLiteral("VXL_Panel");
    TVexlResizePanels *FResizeCursor = nullptr;
    const TVexlSelectionGrips &Grips() const { return FSelPanels; }
    QLabel *InvisibleMarker() const { return PInvisible; }
    // The resize zone under a screen point while the designer resizes the selected panel, else client.
    int DesignHitTest(const QPoint &screenPoint) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool FDblClick = false;
    QRect FSelectionRect;
    bool FInSelect = false;

private:
    bool fSelectat = false;
    bool FInvisible = false;
    TVexlSelectionGrips FSelPanels;
    TVexlInvisibleMarker PInvisible;
    // No resize is under way until a press on a border starts one.
    TVexlBorderResize m_resize{this};
};

