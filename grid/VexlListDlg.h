#pragma once
// The list dialog: a small modal window under a control (or at a point, or centred) that offers a
// list of texts and returns the chosen index. Items carry an object, colours, a glyph and a deleted
// mark; the list may stay sorted (then typing searches it), allow several choices in one showing and
// lose items as they are chosen. The data-aware kind fills itself from a lookup source.
#include "VexlColors.h"
#include "VexlForms.h"
#include "VexlGridServices.h"

#include <QFont>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTableWidget>

#include <functional>
#include <memory>
#include <vector>

class TVexlDataSource;
class TVexlListDlg;
class QCheckBox;
class QPushButton;
class TVexlGlassButton;
class TVexlTouchButton;

class TVexlListDlgItem {
public:
    virtual ~TVexlListDlgItem();
    QString Display;
    QString Hint;
    TColor BkColor = clWhite;
    TColor FntColor = clBlack;
    QFont::Weight FntWeight = QFont::Normal;
    bool FntItalic = false;
    int GlifeKind = 0;
    bool FreeObjOnDestroy = false;
    bool Deleted = false;
    QObject *Obj() const { return m_obj; }
    // A new object replaces the old one, which goes when the item owns its objects.
    void SetObj(QObject *obj);

private:
    QObject *m_obj = nullptr;
};

class TVexlDBListDlgItem : public TVexlListDlgItem {
public:
    qint64 FCod = 0;
};

// Where the window stands. Inputs as the dialog holds them; the result is the window rectangle.
struct TListDlgPlacementInput {
    int Left = 0, Top = 0;
    int Width = 192;        // least width of the dialog
    int W = 0, H = 0;       // width and row height asked by the caller, 0 = none
    int RowHeight = 19;     // the grid's row height
    int VisibleItems = 5;
    int ControlWidth = 0, ControlHeight = 0;
    int TextWidth = 0;      // widest item text
    bool Centred = false;   // no control: the middle of the screen
    QRect Screen;
    int MainFormRight = 0;  // right edge of the main form; 0 = the screen's
};
QRect ListDlgPlacement(const TListDlgPlacementInput &in);

// The window of the dialog.
class TVexlListDialogFrm : public TVexlTitleForm, public IVexlRightClickCloser, public IVexlListDialogForm {
    Q_OBJECT
public:
    TVexlListDialogFrm(QWidget *owner, TVexlListDlg *dlg);
    QTableWidget *Grid = nullptr;
    QWidget *PQA = nullptr;
    QCheckBox *CQA = nullptr;
    QPushButton *BTested = nullptr, *BUntested = nullptr;
    // The title strip's search buttons (F4, F5) and its close button (Cancel).
    TVexlGlassButton *BFind = nullptr, *BFindNext = nullptr;
    TVexlTouchButton *BClose = nullptr;
    void FindText();
    void FindNext();
    // The developers' marks: the current row's Hint names the action (a tag number in the lists window).
    void MarkAction(bool tested);
    // The search keyboard of touch input ("%SEARCH%" over the list); tests replace it. 1 chooses the
    // current row, anything else cancels.
    static std::function<int(TVexlListDialogFrm *form)> SearchKeyboard;
    QString SText;
    bool ExactMatch = false;
    QString KeysBuffer;
    int Selection = -1;
    TVexlListDlg *Dlg = nullptr;
    // The list's colours: the module look's view grid colour lightened by 40 when the view options
    // exist, else white.
    TColor GridColor = clWhite;
    TColor FixedColor = clWhite;

    void Fill();
    // The window in the module look the view options select: the form in the view colour, the list
    // in the lightened view grid colour, the title in the view title font's colour and name.
    void ApplyModuleLook();
    void ChooseCurrent();
    // One typed key of the type-ahead; true when it was taken.
    bool TypeAhead(int key, const QString &text);
    int RightClickKey() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void DoShow() override;

private:
    void layoutGrid();
    void openSearchKeyboard();
};

class TVexlListDlg : public QObject {
    Q_OBJECT
public:
    explicit TVexlListDlg(QObject *owner = nullptr);
    ~TVexlListDlg() override;

    int Left() const { return m_left; }
    void SetLeft(int v) { setAndRefresh(m_left, v); }
    int Top() const { return m_top; }
    void SetTop(int v) { setAndRefresh(m_top, v); }
    int Width() const { return m_width; }
    void SetWidth(int v) { setAndRefresh(m_width, v); }
    int Height() const { return m_height; }
    void SetHeight(int v) { setAndRefresh(m_height, v); }
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &v);
    int SelectedIndex() const { return m_selectedIndex; }
    void SetSelectedIndex(int v) { setAndRefresh(m_selectedIndex, v); }
    int VisibleItems() const { return m_visibleItems; }
    void SetVisibleItems(int v) { setAndRefresh(m_visibleItems, v); }
    bool Sorted = true;
    QFont GridFont;
    bool MultiSelect = false;
    bool AutoRemoveOnSelect = false;
    bool AutoCloseIfEmpty = true;
    QString Title;
    bool UseGlife = false;
    bool UseColors = false;
    bool CanDelete = false;
    bool SkipCloseOnRightClick = false;
    std::function<void(TVexlListDlg *sender, int index)> OnItemSelect;
    std::function<void(TVexlListDlg *sender)> OnBeforeShowDlg;

    int Count() const { return int(m_items.size()); }
    TVexlListDialogFrm *DlgForm() const { return m_form; }

    // Index of the new item, or -1 on a sorted list.
    int Add(const QString &text, QObject *obj = nullptr);
    int Add(TVexlListDlgItem *item); // takes ownership
    void Del(const QString &text);
    void Del(int index);
    void Clear();
    int Contains(const QString &text) const;
    TVexlListDlgItem *GetItem(int index) const;
    // The old item becomes the caller's.
    void SetItem(int index, TVexlListDlgItem *item);

    virtual int Execute(QWidget *control = nullptr, int aWidth = 0, int aDefaultRowHeight = 0);
    virtual int ExecutePoint(const QPoint &point);

    // Placement and filling of the open window.
    void Refresh(int w = 0, int h = 0);

    // Replaces the modal run (tests); nullptr runs the window's exec().
    static std::function<int(TVexlListDialogFrm *form)> ModalRunner;

protected:
    int showForm(TVexlListDialogFrm *form);
    void setAndRefresh(int &field, int v);
    std::vector<std::unique_ptr<TVexlListDlgItem>> m_items;
    QPointer<TVexlListDialogFrm> m_form;
    int m_controlW = 0, m_controlH = 0;
    bool m_centred = false;

private:
    friend class TVexlListDialogFrm;
    int m_left = 0, m_top = 0, m_width = 192, m_height = 192;
    QString m_caption;
    int m_selectedIndex = -1;
    int m_visibleItems = 5;
    int m_lastW = 0, m_lastH = 0;
};

// Fills itself from a lookup data source just before it shows.
class TVexlDBListDlg : public TVexlListDlg {
    Q_OBJECT
public:
    explicit TVexlDBListDlg(QObject *owner = nullptr);
    ~TVexlDBListDlg() override;
    QString LookupField;
    QString LookupDisplay;
    TVexlDataSource *LookupSource() const;
    void SetLookupSource(TVexlDataSource *source);
    void FillFromSource();
    int Execute(QWidget *control = nullptr, int aWidth = 0, int aDefaultRowHeight = 0) override;
    int ExecutePoint(const QPoint &point) override;

private:
    class Link;
    std::unique_ptr<Link> m_link;
};
