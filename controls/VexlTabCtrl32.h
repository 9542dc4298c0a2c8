#pragma once
// Page controls with a skinned look: the tabs are cut from a face picture of the image library,
// recoloured to the form's colours, drawn by the control itself and hot-tracked under the mouse; a
// single tab can be disabled. TVexlTabCtrl32 is the designable page control of data-entry forms and
// TVexlMenuTabCtrl32 the main window's menu tabs, coloured by the module looks.
#include "VexlActiveControls.h"
#include "VexlColors.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QPainter;
class TVexlTabSheet;
class TVexlResizePanels;

// The page control. Its pages are TVexlTabSheet children; the active one fills the page area below
// the tabs, the others are hidden.
class TVexlTabCtrl32 : public TVexlDesignable<QWidget>, public IVexlColored, public IVexlCaptioned {
    Q_OBJECT
    Q_PROPERTY(bool Selectat READ Selectat WRITE SetSelectat)
    Q_PROPERTY(bool Invisible READ Invisible WRITE SetInvisible)
    Q_PROPERTY(bool IsBold READ IsBold WRITE SetIsBold)
    Q_PROPERTY(int TabWSize READ TabWSize WRITE SetTabWSize)
    Q_PROPERTY(int TabHSize READ TabHSize WRITE SetTabHSize)
    Q_PROPERTY(QFont TitleFont READ TitleFont WRITE SetTitleFont)
    Q_PROPERTY(int CustomTabWidth READ CustomTabWidth WRITE SetCustomTabWidth)
    Q_PROPERTY(int ShortcutColor READ ShortcutColor WRITE SetShortcutColor)
    Q_PROPERTY(int MisterColor READ MisterColor WRITE SetMisterColor)
    Q_PROPERTY(int MiddleColor READ MiddleColor WRITE SetMiddleColor)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int ActivePageIndex READ ActivePageIndex WRITE SetActivePageIndex)
    Q_PROPERTY(bool MultiLine READ MultiLine WRITE SetMultiLine)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString HelpKeyword READ HelpKeyword WRITE SetHelpKeyword)
    Q_PROPERTY(QVariant Align READ DesignAlign WRITE SetDesignAlign)
    Q_PROPERTY(QVariant ParentColor READ DesignParentColor WRITE SetDesignParentColor)

    friend class TVexlTabSheet;

public:
    explicit TVexlTabCtrl32(QWidget *owner = nullptr);
    ~TVexlTabCtrl32() override;

    // ---- look
    int TabWSize() const { return FTabWSize; }
    void SetTabWSize(int value);
    int TabHSize() const { return FTabHSize; }
    void SetTabHSize(int value);
    const QFont &TitleFont() const { return FTitleFont; }
    void SetTitleFont(const QFont &value);
    // The colour of the title font (the platform's font carries it).
    TColor TitleFontColor() const { return FTitleFontColor; }
    void SetTitleFontColor(TColor value);
    int CustomTabWidth() const { return FCustomTabWidth; }
    void SetCustomTabWidth(int value);
    TColor ShortcutColor() const { return FShortcutColor; }
    void SetShortcutColor(TColor value);
    TColor MisterColor() const { return FMisterColor; }
    void SetMisterColor(TColor value);
    TColor MiddleColor() const { return FMiddleColor; }
    void SetMiddleColor(TColor value);
    // The control's own colour (the strip above the tabs).
    TColor Color() const override { return FColor; }
    void SetColor(TColor value) override;
    bool MultiLine() const { return FMultiLine; }
    void SetMultiLine(bool value);

    // The active page's caption (the last one read or written while there is no active page);
    // writing it renames the active page.
    QString Caption() const override;
    void SetCaption(const QString &value) override;

    // ---- design mixin beside the flags of TVexlDesignMixin
    bool fSelectat() const { return Selectat(); }
    bool FaraAddWiz = false; // no recorder lines
    TColor OldColor = clBtnFace;
    bool IsMenuTab = false;
    // True while the window description is being read: selections pass without the rules.
    bool Loading = false;
    bool Designing() const { return FDesigning; }
    void SetDesigning(bool value) { FDesigning = value; }

    // ---- pages
    int PageCount() const { return FPages.size(); }
    TVexlTabSheet *Pages(int index) const;
    int IndexOfPage(const TVexlTabSheet *page) const { return FPages.indexOf(const_cast<TVexlTabSheet *>(page)); }
    TVexlTabSheet *ActivePage() const;
    void SetActivePage(TVexlTabSheet *page);
    int ActivePageIndex() const { return FActiveIndex; }
    void SetActivePageIndex(int index);
    // The selected tab among the visible ones (-1 when none), as the tab strip counts.
    int TabIndex() const;
    // Selecting a tab by its index among the visible tabs, under the selection rules: -1 when
    // refused, else the index. Code that sets the tab index goes through here.
    int SetTabIndex(int index);
    // A tab can be shown when the control is designing, or its page exists and is enabled.
    bool CanShowTab(int tabIndex) const;
    // The page behind a visible tab, or nullptr.
    TVexlTabSheet *PageOfTab(int tabIndex) const;
    int VisibleTabCount() const;

    // ---- geometry
    int TabHeight() const { return FTabHeight; }
    int TabWidth() const;
    // The rectangle of a visible tab in client coordinates (empty when out of range).
    QRect TabRect(int tabIndex) const;
    // The visible tab at the point, or -1.
    int IndexOfTabAt(const QPoint &pos) const;
    // Where the pages lie.
    QRect DisplayRect() const;
    // The colour every page takes.
    TColor PageColor() const { return FPageColor; }
    // Applies the size rules (font bold, page colour, tab height and width) and lays the pages out.
    void UpdateTabSizes();

    // ---- working face
    const QImage &TabFace() const { return FTabCtlFace; }
    int HotTab() const { return LastFocused; }

    // A change is allowed when OnChanging (starting True) allows it.
    virtual bool CanChange();
    // After the selection changed.
    virtual void Change();
    // The recorder line of the active page.
    void AddWiz();

    std::function<void(bool &allowChange)> OnChanging;
    std::function<void()> OnChange;

    // Draws the whole control (the paint event's work), for tests and pictures.
    void PaintControl(QPainter &painter, const QRect &clip);

protected:
    // Recolours a freshly copied face from MiddleColor.
    virtual void TintTabFace();
    // Draws one tab (by its visible index).
    virtual void DrawTabFace(QPainter &painter, int Index, bool Enabled, bool Hot, bool Selected);
    // Rebuilds the working face.
    virtual void CreateFace();
    // The look's caption colour for a tab; the plain control keeps the font's.
    virtual TColor TabCaptionColor(bool selected) const;
    virtual void PaintTabs(QPainter &painter, const QRect &clip);
    // The page colour the size rules settle on.
    virtual TColor ComputePageColor();
    // The tab height when TabHSize is 0.
    virtual int DefaultTabHeight() const { return 34; }

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // Copies a face of the image library into the working face (a null face when there is none).
    void CopyLibraryFace(int faceKind);

    QImage FTabCtlFace;                  // working copy of the face
    const QImage *FImageBuffer = nullptr; // the library's face last copied
    QFont FTmpFont;                       // font saved while a tab is drawn
    int LastFocused = -1;                 // the hot tab

private:
    void InsertPage(TVexlTabSheet *page);
    void RemovePage(TVexlTabSheet *page);
    void LayoutPages();
    // The selection without rules; runs Change when it changed.
    void DoSelect(int pageIndex, bool focus);
    void RepaintTab(int tabIndex);
    void CheckParentColor();

    QList<TVexlTabSheet *> FPages;
    int FActiveIndex = -1;
    int FTabWSize = 0;
    int FTabHSize = 0;
    int FTabHeight = 34;
    QFont FTitleFont;
    TColor FTitleFontColor = clBlack;
    int FCustomTabWidth = 0;
    TColor FShortcutColor = clRed;
    TColor FMisterColor = 0;
    TColor FMiddleColor = 0xD6D6D6;
    TColor FColor = clBtnFace;
    TColor FPageColor = 0xD6D6D6;
    bool FMultiLine = false;
    bool FDesigning = false;
    mutable QString FCaption;
};

// A page of a TVexlTabCtrl32. It carries the designer's flags like every designable control.
class TVexlTabSheet : public QWidget, public TVexlDesignMixin, public IVexlColored, public IVexlCaptioned {
    Q_OBJECT
    friend class TVexlTabCtrl32;
    Q_PROPERTY(bool Selectat READ Selectat WRITE SetSelectat)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString HelpKeyword READ HelpKeyword WRITE SetHelpKeyword)
    Q_PROPERTY(QVariant Align READ DesignAlign WRITE SetDesignAlign)
    Q_PROPERTY(QVariant ParentColor READ DesignParentColor WRITE SetDesignParentColor)
    Q_PROPERTY(bool Invisible READ Invisible WRITE SetInvisible)
    Q_PROPERTY(bool TabEnabled READ TabEnabled WRITE SetTabEnabled)
    Q_PROPERTY(bool TabVisible READ TabVisible WRITE SetTabVisible)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(int Color READ Color WRITE SetColor)
    Q_PROPERTY(int PageIndex READ PageIndex WRITE SetPageIndex)

public:
    // With a page control as owner the sheet becomes its last page; any other owner is only its parent.
    explicit TVexlTabSheet(QWidget *owner = nullptr);
    ~TVexlTabSheet() override;

    TVexlTabCtrl32 *PageControl() const { return FPageControl; }
    // Moves the sheet to another page control (or out of any with nullptr).
    void SetPageControl(TVexlTabCtrl32 *value);
    bool TabEnabled() const { return FTabEnabled; }
    void SetTabEnabled(bool value);
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool value);
    QString Caption() const override { return FCaption; }
    void SetCaption(const QString &value) override;
    TColor Color() const override { return FColor; }
    void SetColor(TColor value) override;
    int PageIndex() const;
    void SetPageIndex(int value);
    // The index among the visible tabs, -1 when the tab is hidden.
    int TabIndex() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointer<TVexlTabCtrl32> FPageControl;
    bool FTabEnabled = true;
    bool FTabVisible = true;
    QString FCaption;
    TColor FColor = 0xD6D6D6;
    std::unique_ptr<TVexlResizePanels> FResizeCursor;
    bool FDblClick = false;
    bool FInSelect = false;
};

// The main window's menu tabs: coloured by the look of TipTab, a module kind + 2 (2..7 pick ModuleDesigns[0..5];
// any other value has no look and keeps the plain colours).
class TVexlMenuTabCtrl32 : public TVexlTabCtrl32 {
    Q_OBJECT
    Q_PROPERTY(int TipTab READ TipTab WRITE SetTipTab)

public:
    // TipTab comes from the owner's module kind when the owner is a framework main window.
    explicit TVexlMenuTabCtrl32(QWidget *owner = nullptr);

    int TipTab() const { return FTipTab; }
    void SetTipTab(int value);

protected:
    void TintTabFace() override {}
    void CreateFace() override;
    TColor TabCaptionColor(bool selected) const override;
    void PaintTabs(QPainter &painter, const QRect &clip) override;
    TColor ComputePageColor() override;
    int DefaultTabHeight() const override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int FTipTab = 0;
};
