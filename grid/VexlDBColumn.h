#pragma once
// The column of the data grid: its title with an optional title control, per-user overrides of
// title, remarks, bold and alignment captured against the design values, column groups, masking,
// zebra rows, pick lists, lookups with their key cache and chooser, and the auto-complete button.
#include "VexlButtonKind.h"
#include "VexlButtons.h"
#include "LayoutStore.h"
#include "VexlColors.h"
#include "VexlDBDataView.h"

#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TVexlDataSet;
class TVexlDataSource;
class TVexlField;
class TVexlDBCustomGrid;
class TVexlDBColumn;
class TVexlDBListDlg;

// A text of the control texts module, or the system's own wording while the module lacks it.
QString GridText(const char *name, const char *fallback);

enum TVexlDBColumnButtonStyle { cbsNone, cbsComboOnly, cbsComboEdit, cbsLookupOnly, cbsLookupEdit };
enum TVexlDBLookupColumnStyle { lcsView, lcsDialog };
enum TVexlDBColumnTitleCtrlType { ctctButton, ctctCheckbox };
enum TVexlTitleAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

using TVexlDBColumnLockCheck = std::function<void(TVexlDBColumn *sender, int aCol, int aRow, bool &lock)>;

struct TVexlDBCachedKey {
    qint64 KeyValue = 0;
    QString Value;
    TColor OldColor = 0;
};

// Settings of the control shown inside a title cell. The fields may be written directly while a
// title is being set up; the setters also bring the live control up to date.
class TVexlDBColumnTitleCtrlProps {
public:
    bool Active() const { return m_active; }
    void SetActive(bool v); // always off in test mode
    TVexlTitleAlign Align = alRight;
    int Top = 0, Left = 0, Width = 10, Height = 10;
    TVexlDBColumnTitleCtrlType CtrlType = ctctButton;
    QString Caption;
    QImage Glyph;
    TVexlButtonKind Kind = mkCustom; // gives the button its standard glyph
    TButtonLayout ButtonLayout = blGlyphLeft;
    QFont Font;
    bool Checked = false;
    bool AlignLeft = true; // caption side of a check box
    bool ShowHint = false;
    QString Hint;
    bool Enabled = true;
    void Assign(const TVexlDBColumnTitleCtrlProps &src);

    void SetAlign(TVexlTitleAlign v) { set(Align, v); }
    void SetLeft(int v) { set(Left, v); }
    void SetTop(int v) { set(Top, v); }
    void SetWidth(int v) { set(Width, v); }
    void SetHeight(int v) { set(Height, v); }
    void SetCaption(const QString &v) { set(Caption, v); }
    void SetGlyph(const QImage &v) { set(Glyph, v); }
    void SetKind(TVexlButtonKind v) { set(Kind, v); }
    void SetButtonLayout(TButtonLayout v) { set(ButtonLayout, v); }
    // A font changed in any of its attributes comes back through here.
    void SetFont(const QFont &v) { set(Font, v); }
    void SetChecked(bool v) { set(Checked, v); }
    void SetAlignLeft(bool v) { set(AlignLeft, v); }
    // A holder's control is made again in the new kind.
    void SetCtrlType(TVexlDBColumnTitleCtrlType v) { set(CtrlType, v); }
    void SetShowHint(bool v) { set(ShowHint, v); }
    void SetHint(const QString &v) { set(Hint, v); }
    void SetEnabled(bool v) { set(Enabled, v); }
    // Set by the title that owns the settings: brings its control up to date. A copy of the settings
    // belongs to no title, so it does not take the hook along.
    struct ChangeHook {
        std::function<void()> Run;
        ChangeHook() = default;
        ChangeHook(const ChangeHook &) {}
        ChangeHook &operator=(const ChangeHook &) { return *this; }
    } OnChange;

private:
    template <typename T> void set(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        if (OnChange.Run)
            OnChange.Run();
    }
    bool m_active = false;
};

// The rectangle of a title control inside the title cell P.
QRect TitleCtrlAlignRect(const TVexlDBColumnTitleCtrlProps &props, const QRect &p, int columnWidth,
                         bool hasRemarks, int titleRowHeight);

class TVexlDBColumnTitle {
public:
    explicit TVexlDBColumnTitle(TVexlDBColumn *column);
    ~TVexlDBColumnTitle();
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &c) { m_caption = c; m_captionSet = true; }
    bool CaptionAssigned() const { return m_captionSet; }
    QFont Font;
    TColor Color = clBtnFace;
    Qt::Alignment Alignment = Qt::AlignLeft;
    TVexlDBColumnTitleCtrlProps &ButtonProps() { return m_props; }
    void SetButtonProps(const TVexlDBColumnTitleCtrlProps &props);
    // The title's caption, or the field's display name (the column's field name as spelled at load
    // when the two differ only in letter case).
    QString PatchCaption() const;
    // The live control, created on first use (parent: the grid).
    QWidget *Ctrl();
    QWidget *CtrlIfMade() const { return m_ctrl; }
    // Places the control in the title cell last painted.
    void Draw(const QRect &cell);
    void UpdateCtrl();
    QRect CtrlRect() const { return m_ctrlRect; }

private:
    void makeControl();
    TVexlDBColumn *m_column;
    QString m_caption;
    bool m_captionSet = false;
    TVexlDBColumnTitleCtrlProps m_props;
    QPointer<QWidget> m_ctrl;
    TVexlDBColumnTitleCtrlType m_madeType = ctctButton;
    QRect m_parentRect, m_ctrlRect;
};

// Adds share to every column's width, one more (or one less) to the first ones while rest lasts;
// rest keeps what is left over.
void SpreadColumnWidths(const std::vector<TVexlDBColumn *> &columns, int share, int &rest);

class TVexlDBColumn : public QObject, public IVexlPersistent, public IVexlColumnItem {
    Q_OBJECT
public:
    explicit TVexlDBColumn(TVexlDBCustomGrid *grid);
    ~TVexlDBColumn() override;

    TVexlDBCustomGrid *Grid() const { return m_grid; }
    int Index() const;
    TVexlDBColumnTitle *Title() const { return m_title.get(); }

    // ---- the toolkit column's part
    QString FieldName() const { return m_fieldName; }
    void SetFieldName(const QString &name);
    TVexlField *Field() const; // nullptr without an open data set or such a field
    int Width() const { return m_width; }
    void SetWidth(int w);
    bool Visible() const { return m_visible; }
    void SetVisible(bool v);
    bool ReadOnly = false;
    TColor Color = clWindow;
    QFont Font;
    TColor FontColor = clWindowText;
    Qt::Alignment Alignment = Qt::AlignLeft;
    QStringList PickList;
    int DropDownRows = 7;
    bool Showing() const { return m_visible && m_width > 0; }

    // ---- published
    QString Observatii() const { return m_observatii; }
    void SetObservatii(const QString &v);
    QString Titlu() const { return m_titlu; }
    void SetTitlu(const QString &v);
    int ColBold() const { return m_colBold; }
    void SetColBold(int v);
    int TitluBold() const { return m_titluBold; }
    void SetTitluBold(int v);
    int TitluLeft() const { return m_titluLeft; }
    void SetTitluLeft(int v);
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString &v);
    TVexlDBColumnButtonStyle ButtonStyle() const { return m_buttonStyle; }
    void SetButtonStyle(TVexlDBColumnButtonStyle v);
    bool TranslateValue = false;
    bool Hidden() const;
    void SetHidden(bool v);
    bool UseZebraColor = true;
    bool IsSelector() const { return m_isSelector; }
    void SetIsSelector(bool v);
    bool IsAutonumbering = false;
    bool IsFiltered = true;
    bool IsAutoComplete() const { return m_isAutoComplete; }
    void SetIsAutoComplete(bool v);
    bool IsSecondary = false;
    bool IsTertiary = false;
    bool DynamicWidth = false;
    int InvisibleWidth = 0;
    QString LookupField() const { return m_lookupField; }
    void SetLookupField(const QString &v);
    QString LookupDisplay() const { return m_lookupDisplay; }
    void SetLookupDisplay(const QString &v);
    TVexlDataSource *LookupSource() const { return m_lookupSource; }
    void SetLookupSource(TVexlDataSource *v);
    TVexlDBLookupColumnStyle LookupStyle = lcsView;
    bool DefaultMonthYear = false;
    bool MonthYearReadOnly = false;
    QString Separator = QStringLiteral(";");
    int DataType = 0;
    bool Lockable = false;
    bool LockableCheck = false;
    TVexlDBColumnLockCheck LockCheck;
    // Tree icons: setting one (or its transparency point, or the flag) repaints the grid; an empty
    // icon counts as never set and its transparency point goes back to (0,0).
    bool TreeColumn() const { return m_treeColumn; }
    void SetTreeColumn(bool v);
    QImage TreeIconNode() const { return m_treeIconNode; }
    void SetTreeIconNode(const QImage &icon);
    QImage TreeIconLeaf() const { return m_treeIconLeaf; }
    void SetTreeIconLeaf(const QImage &icon);
    QPoint TreeIconNodeTransp() const { return m_treeIconNodeTransp; }
    void SetTreeIconNodeTransp(const QPoint &p);
    QPoint TreeIconLeafTransp() const { return m_treeIconLeafTransp; }
    void SetTreeIconLeafTransp(const QPoint &p);
    bool OldVisible = false;
    bool CanSelect() const { return m_canSelect; }
    void SetCanSelect(bool v);
    bool Sortable = false;
    std::function<void(QObject *sender)> OnTitleButtonClick;

    // ---- public
    int SortedWay() const { return m_sortedWay; }
    void SetSortedWay(int v);
    qint64 KeyValue() const { return m_keyValue; }
    void SetKeyValue(qint64 v);
    QString LookupText;
    bool IsLookupBtn() const;
    QPointer<QWidget> LookupControl;
    int InternalIndex = -1;
    TColor OldColColor = 0, OldTitleColor = 0;
    bool WithDrawFocusRect = true;
    bool ButtonNotReadOnly = false;
    TVexlField *FieldForColor = nullptr;
    TColor FZebraColor = 0;
    bool NotTouchMode = false;
    TVexlDataSet *ExternalMemTable = nullptr;
    TVexlDataSet *ExternalMemDetail = nullptr;
    QString LookupFieldDetail, LookupDisplayDetail;
    QString FOriginalFieldName;

    // ---- layout: one record per property under ParentKey + "@" + field name
    void WriteObj(IVexlWriter *) override {}
    void ReadObj(IVexlReader *) override {}
    void WriteChildObj(const QString &parentKey, IVexlWriter *writer) override;
    // Malformed Booleans and colours raise EConvertError (they end the grid's read).
    void ReadChildObj(const QString &parentKey, IVexlReader *reader) override;
    int FStoredSortedWay = 0; // the sort order the last read found, 0 for none

    // ---- operations
    void Assign(const TVexlDBColumn &src);
    // A copy for a view's column list: on the same grid, with the same settings.
    QObject *CopyInto(TDBGridColumns *owner) const override;
    void RefreshLookupText();
    QString GetLookupText(qint64 aKeyValue);
    QString BuildLookupDisplay(const QString &displayList, TVexlDataSet *ds, TVexlDataSet *detail);
    // The text that paints a lookup cell for a row's key.
    QString CachedLookupText(qint64 key, bool isNull);
    void ClearLookupCache();
    int LookupCacheCount() const { return int(m_cache.size()); }
    bool IsCellLocked(int aCol, int aRow);
    void Edit();
    void ApplyChosenKey(TVexlDataSet *ds);
    void InitAutoComplete();
    void AutoCompleteColls(QObject *sender);
    // Takes the design values before the user's layout is applied.
    void CaptureDesignValues();
    TVexlDBListDlg *LookupListDialog();
    // The column's own field link on the grid's data source: KeyValue follows the field of the
    // current record, and a dialog-style lookup opens and closes with the grid's data set.
    void UpdateFieldLink();
    void FieldActiveChanged();
    // The key of the current record: 0 for a missing or null field.
    qint64 KeyFromField() const;

    // The design values as captured.
    QString FOldObservatii, FOldTitlu;
    int FOldColBold = -100, FOldTitluBold = -100, FOldTitluLeft = -100;

private:
    void changed();
    void invalidateGrid();
    bool m_treeColumn = false;
    QImage m_treeIconNode, m_treeIconLeaf;
    QPoint m_treeIconNodeTransp, m_treeIconLeafTransp;
    void setTitleBoldFont(bool bold);
    TVexlDBCustomGrid *m_grid;
    std::unique_ptr<TVexlDBColumnTitle> m_title;
    QString m_fieldName;
    int m_width = 64;
    bool m_visible = true;
    QString m_observatii, m_titlu, m_displayFormat;
    int m_colBold = -100, m_titluBold = -100, m_titluLeft = -100;
    TVexlDBColumnButtonStyle m_buttonStyle = cbsNone;
    bool m_hidden = false;
    bool m_isSelector = false, m_isAutoComplete = false;
    QString m_lookupField, m_lookupDisplay;
    QPointer<TVexlDataSource> m_lookupSource;
    bool m_canSelect = true;
    int m_sortedWay = 0;
    qint64 m_keyValue = 0;
    bool m_keyNotFound = false;
    std::vector<TVexlDBCachedKey> m_cache;
    TVexlDBListDlg *m_listDlg = nullptr;
    bool m_lookupPrepared = false;
    std::function<void(TVexlDataSet *)> m_savedAfterChoose;
    bool m_hasSavedAfterChoose = false;
    class TFieldLink;
    std::unique_ptr<TFieldLink> m_fieldLink;
};
