#pragma once
// The main window's menus: an action manager (actions, and per bar a tree of client items that show
// them) and the menu bar that shows one bar, restyled with the module look of its window. The bar is
// a QMenuBar whose top-level entries are painted by TVexlCustomMenuButton; its drop-downs are
// TVexlCustomActionPopupMenu, whose entries are painted by TVexlMenuItem. The colour rules are plain
// functions so that they can be checked without painting.
#include "VexlColors.h"
#include "VexlCtrl32Global.h"

#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class TVexlActionMainMenuBar;
class TVexlActionManager;

// The module colours of the menus; off: the standard colours.
extern bool UseModuleColors;

// One entry of an action bar: shows its Action (or only a caption) and may hold sub-items.
class TVexlActionClientItem : public QObject {
    Q_OBJECT
public:
    explicit TVexlActionClientItem(QObject *parent = nullptr);

    QString Caption() const { return FCaption; }
    void SetCaption(const QString &value);
    QAction *Action() const { return FAction; }
    void SetAction(QAction *action);
    bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    // Items the platform's usage tracking would hide ("unused"); drawn in their own colour.
    bool Unused = false;

    const QList<TVexlActionClientItem *> &Items() const { return FItems; }
    // A new sub-item; its caption is the action's when none is given.
    TVexlActionClientItem *AddItem(const QString &caption, QAction *action = nullptr);
    // The item's identity as the menus' designed captions are kept: its address in decimal.
    QString Identity() const { return QString::number(quintptr(this)); }

    // The entry that shows the item in a built menu (kept in step with caption and visibility).
    QPointer<QAction> Shown;

Q_SIGNALS:
    void changed();

private:
    QString FCaption;
    QPointer<QAction> FAction;
    bool FVisible = true;
    QList<TVexlActionClientItem *> FItems;
};

// One action bar of the manager: its top-level items and the menu bar that shows them.
class TVexlActionBarItem : public QObject {
    Q_OBJECT
public:
    explicit TVexlActionBarItem(QObject *parent = nullptr) : QObject(parent) {}
    const QList<TVexlActionClientItem *> &Items() const { return FItems; }
    TVexlActionClientItem *AddItem(const QString &caption, QAction *action = nullptr);
    QPointer<TVexlActionMainMenuBar> ActionBar;

private:
    QList<TVexlActionClientItem *> FItems;
};

// The window's actions and action bars. Actions are its QAction children, in creation order.
class TVexlActionManager : public QObject {
    Q_OBJECT
public:
    explicit TVexlActionManager(QObject *owner = nullptr);
    QAction *AddAction(const QString &name, const QString &caption, int tag = 0);
    QList<QAction *> Actions() const;
    TVexlActionBarItem *AddActionBar();
    const QList<TVexlActionBarItem *> &ActionBars() const { return FActionBars; }

private:
    QList<TVexlActionBarItem *> FActionBars;
};

// The six menu colours of a module look (defaults when the looks are not created).
struct TMenuLook {
    TColor MainMenuSelFontColor = clWhite;
    TColor MainMenuFontColor = clWhite;
    TColor SubMenuColor = clWhite;
    TColor SubMenuSelColor = clNavy;
    TColor SubMenuFontColor = clBlack;
    TColor SubMenuSelFontColor = clWhite;
};
TMenuLook MenuLookOf(TVexlModuleKind kind);

// The colours a bar's buttons and popups take (MakeNice fills them from the module look).
struct TVexlActionBarColorMap {
    TColor Color = 0x727272;
    TColor FontColor = clWhite;
    TColor SelectedFontColor = clWhite;   // selected button's font
    TColor MenuColor = clWhite;
    TColor DisabledFont = clGray;
    TColor DisabledFontShadow = clWhite;
    TColor SelectedFontColorItems = clWhite;
    TColor SelectedColor = clNavy;
};

// ---- colour rules

// Text colour of a top-level button: the hot or pressed colour while hot or pressed, else normal.
TColor MenuButtonTextColor(const TMenuLook &look, bool hot, bool pressed, TColor normal, TColor trackingColor,
                           bool useModuleColors);
// The one-pixel line of the module frame: drawn for an enabled button that is pressed, not flat, hot
// or checked (only with the module colours).
bool MenuButtonDrawsFrameLine(bool enabled, bool pressed, bool flat, bool hot, bool checked);

struct TMenuItemState {
    bool Selected = false;
    bool Enabled = true;
    bool KeyboardSelected = false;
    bool Designing = false;
    bool Unused = false;
    bool SeparatorBetweenUnused = false;
    bool Transparent = false;
    bool Checked = false;
    bool ShowsGlyph = false;
    bool Separator = false;
    bool HasSubMenu = false;
};

struct TMenuItemPaint {
    bool Fill = true;
    TColor Background = clWhite;
    bool ShrinkRight = false;      // the selected fill leaves the last pixel column
    bool EdgeLines = false;        // grey lines along the top and bottom
    bool CheckSquare = false;      // the 4 x 4 mark of a checked item
    TColor CheckOutline = clWhite;
    TColor Text = clBlack;
    bool GlyphBox = false;         // the 19-pixel box at the left is filled
    TColor GlyphBoxColor = clWhite;
    bool Arrow = false;            // the right-pointing mark of a selected item
    TColor ArrowColor = clWhite;
    TColor SeparatorColor = clBlack;
};
// Everything an entry's painting decides, from its state and the menu's look.
TMenuItemPaint MenuItemPaintRules(const TMenuLook &look, const TMenuItemState &state, bool useModuleColors);
// The platform's highlight of a colour: its lightness raised by the amount (of 240).
TColor HighLightColor(TColor color, int luminance);
// A caption as drawn: its first "&" removed when hot keys are not kept visible.
QString MenuItemDrawnCaption(const QString &caption, bool persistentHotKeys);
// The three points of the sub-menu mark in a glyph box.
QList<QPoint> MenuArrowPoints(const QRect &glyphBox);

// ---- the four classes

// A top-level entry of the bar (painting helper; the bar owns one per entry).
class TVexlCustomMenuButton : public QObject {
    Q_OBJECT
public:
    // Kind from the bar when the owner is one, else mDate.
    explicit TVexlCustomMenuButton(QObject *owner, QAction *entry = nullptr);
    TVexlModuleKind Kind = mDate;
    TColor Color = 0x000009;
    TColor FMenuTrackingColor = clMenuTracking;
    QPointer<QAction> Entry;
    bool Flat = true;
    bool Checked = false;

    void DrawText(QPainter &painter, const QRect &rect, const QString &caption, bool hot, bool pressed, TColor normal);
    void DrawFrame(QPainter &painter, const QRect &rect, bool enabled, bool hot, bool pressed);
};

class TVexlMenuItem;

class TVexlCustomActionPopupMenu : public QMenu {
    Q_OBJECT
public:
    // Kind from the bar when the owner is one, else mDate; parent is the menu it opens from.
    explicit TVexlCustomActionPopupMenu(QObject *owner, QWidget *parent = nullptr);
    TVexlModuleKind Kind = mDate;
    TColor Color = clWhite;
    QPointer<TVexlActionMainMenuBar> Bar;
    // The painted look of one entry (tests and the menu's own painting).
    void PaintEntry(QPainter &painter, QAction *action, const QRect &rect, bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

// One entry of a popup (painting helper).
class TVexlMenuItem {
public:
    // Kind from the popup when the owner is one, else mDate.
    explicit TVexlMenuItem(QObject *owner);
    TVexlModuleKind Kind = mDate;
    TColor fSepColor = clBlack;
    TColor Color = clWhite;
    bool PersistentHotKeys = false;

    void Paint(QPainter &painter, const QRect &rect, const QString &caption, const TMenuItemState &state);
};

class TVexlActionMainMenuBar : public QMenuBar {
    Q_OBJECT
public:
    // Kind from the window when it is a main window, else mDate.
    explicit TVexlActionMainMenuBar(QWidget *owner = nullptr);
    TVexlModuleKind Kind = mDate;
    TColor OldColor = 0;
    TColor Color = 0x727272;
    TVexlActionBarColorMap ColorMap;
    bool PersistentHotKeys = false;
    int VerticalMargin = 0;

    // Shows an action bar of the manager (built now and kept in step with its items).
    void SetActionClient(TVexlActionBarItem *bar);
    TVexlActionBarItem *ActionClient() const { return FClient; }
    // Builds the menus again from the items.
    void RebuildMenus();
    TVexlCustomMenuButton *ButtonOf(QAction *entry) const;
    TVexlCustomActionPopupMenu *PopupOf(TVexlActionClientItem *item) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void addItems(QMenu *menu, TVexlActionClientItem *item);
    QPointer<TVexlActionBarItem> FClient;
    QList<TVexlCustomMenuButton *> FButtons;
};
