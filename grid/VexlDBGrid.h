#pragma once
// The framework's data grid. The toolkit part (fixed rows and columns, cell rectangles, mouse to
// cell, column resize, row select, the in-place editor) is our own over QAbstractScrollArea; on it
// sit zebra rows, the indicator pictures, selection by key, sorting and type-ahead search, lookups,
// title controls, width spreading and the hint panel. Painting reads rows by record number and
// never moves the data set's cursor.
#include "DataSet.h"
#include "DesignMarks.h"
#include "DesignResize.h"
#include "VexlColors.h"
#include "VexlDBColumn.h"
#include "VexlStringGrid.h"
#include "VexlGridServices.h"
#include "VexlTranslationEditors.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QFrame;
class QListWidget;
class QMenu;
class TVexlDBModule;
class TVexlForm;
class TVexlTouchButton;
class QPainter;
class TVexlDBCustomGrid;
class TVexlDBGridInplaceEdit;

enum TSeparatorModeStyle { smsNone, smsPrincipale, smsSecundare, smsTertiare };
enum TVexlDBAllowedOp : unsigned { aoInsert = 1, aoDelete = 2, aoSearch = 4 };
using TVexlDBAllowedOps = unsigned;
enum TVexlDBGridWorkingModifier : unsigned { gwmROOnEmptyDS = 1, gwmAutoResizeOnColChange = 2, gwmFocusOnTitleClick = 4 };
using TVexlDBGridWorkingModifiers = unsigned;
enum TRefreshButtonState { rbsUp, rbsDown };
enum TColumnEditorMsg { cemHide, cemFree };

// Options of the toolkit grid.
enum TDBGridOption : unsigned {
    dgEditing = 1u << 0, dgAlwaysShowEditor = 1u << 1, dgTitles = 1u << 2, dgIndicator = 1u << 3,
    dgColumnResize = 1u << 4, dgColLines = 1u << 5, dgRowLines = 1u << 6, dgTabs = 1u << 7,
    dgRowSelect = 1u << 8, dgAlwaysShowSelection = 1u << 9, dgConfirmDelete = 1u << 10,
    dgCancelOnExit = 1u << 11, dgMultiSelect = 1u << 12, dgTitleClick = 1u << 13, dgTitleHotTrack = 1u << 14
};
using TDBGridOptions = unsigned;
enum TGridDrawStateFlag : unsigned { gdSelected = 1, gdFocused = 2, gdFixed = 4 };
using TGridDrawState = unsigned;

// The grid's data link: the commit of the edited cell goes through the grid's update steps.
class TVexlDBGridDataLink : public TVexlDataLink {
public:
    explicit TVexlDBGridDataLink(TVexlDBCustomGrid *grid) : m_grid(grid) {}
    bool FModified_ = false;
    bool FInUpdateData_ = false;
    void Modified() { FModified_ = true; }
    void ActiveChanged() override;
    void DataSetChanged() override;
    void DataSetScrolled(int distance) override;
    void RecordChanged(TVexlField *field) override;
    void EditingChanged() override;
    void LayoutChanged() override;
    void UpdateData() override;

private:
    TVexlDBCustomGrid *m_grid;
};

// The in-place editor: a line edit with an optional button (pick list or ellipsis).
class TVexlDBGridInplaceEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TVexlDBGridInplaceEdit(TVexlDBCustomGrid *grid);
    TVexlDBCustomGrid *Grid() const { return m_grid; }
    std::function<void(QObject *sender, QPainter *canvas, const QRect &rect)> OnPaintInplaceEdit;
    enum TEditStyle { esSimple, esPickList, esEllipsis };
    TEditStyle EditStyle = esSimple;
    int ButtonWidth() const;
    bool FInUpdateContents = false;
    void UpdateContents();
    void DoEditButtonClick();
    QRect ButtonRect() const;
    // The text the cell shows: its own for cells typed into, else the lookup's or the pick list's text.
    QString ShownText() const;
    // The colour under the text: the column's, or the one its colour field holds.
    TColor BackColor() const;
    // A pick-list or ellipsis cell that takes typed text.
    bool TypedIntoWithButton() const;
    // The text as the field reads it: a date frame with nothing typed is empty, a blank time part
    // is left off.
    QString FieldText() const;
    // The text with the blanks of the date frame ("07.  .    ").
    QString MaskedText() const { return inputMask().isEmpty() ? text() : displayText(); }

    // The pick list's drop-down shows the text part of each line; the choice goes back as a code for
    // columns that translate values, else as the cell's text.
    QListWidget *PickListBox() const { return FPickList; }
    bool ListVisible() const;
    void DropDown();
    void CloseUp(bool accept);
    // A left click: the on-screen keyboard in touch input mode.
    void Click();
    // True when the double click went to the form's calculator strip.
    bool DblClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    bool keyPress(QKeyEvent *event);
    void choosePickItem(int index);
    TVexlDBCustomGrid *m_grid;
    QListWidget *FPickList = nullptr;
    bool FButtonDown = false;
};

// A form with an information panel: F3 typed in the filter row is not passed on while it is open.
class IVexlInfoPanelHost {
public:
    virtual ~IVexlInfoPanelHost() = default;
    virtual bool InfoPanelShown() const = 0;
};

class TVexlDBCustomGrid : public QAbstractScrollArea,
                          public IVexlFormGrid,
                          public IVexlSearchGrid,
                          public IVexlGridTranslation,
                          public IVexlPersistent {
    Q_OBJECT
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString HelpKeyword READ HelpKeyword WRITE SetHelpKeyword)
public:
    explicit TVexlDBCustomGrid(QWidget *owner = nullptr);
    ~TVexlDBCustomGrid() override;

    // ---- the toolkit grid
    TVexlDataSource *DataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TVexlDataSource *source);
    TVexlDataSet *DataSet() const { return FDataLink.DataSet(); }
    TVexlDBGridDataLink *DataLink() { return &FDataLink; }
    TDBGridOptions Options() const { return m_options; }
    void SetOptions(TDBGridOptions options);
    bool ReadOnly = false;
    TColor Color = clWindow;
    TColor FixedColor = clBtnFace;
    TColor FontColor = clWindowText;
    QFont TitleFont;
    bool DefaultDrawing = true;
    int DefaultRowHeight = 18;
    int Tag() const { return m_tag; }
    void SetTag(int tag) { m_tag = tag; }
    QString HelpKeyword() const { return m_helpKeyword; }
    void SetHelpKeyword(const QString &value) { m_helpKeyword = value; }
    bool Loading = false;

    // Columns; a grid without columns of its own shows one per field.
    int ColumnCount() const override { return int(m_columns.size()); }
    TVexlDBColumn *Column(int index) const;
    TVexlDBColumn *AddColumn(const QString &fieldName = QString());
    void ClearColumns();
    bool DefaultColumns() const { return m_defaultColumns; }
    TVexlDBColumn *ColumnByFieldName(const QString &fieldName) const { return GetColumnByFieldName(fieldName); }
    TVexlDBColumn *GetColumnByFieldName(const QString &fieldName) const;
    virtual void MoveColumnTo(int fromIndex, int toIndex);
    void ColumnChanged(TVexlDBColumn *column);

    // Grid coordinates: column 0 is the indicator when shown, row 0 the titles when shown.
    int IndicatorOffset() const { return (m_options & dgIndicator) ? 1 : 0; }
    int TitleOffset() const { return (m_options & dgTitles) ? 1 : 0; }
    int GridColCount() const { return ColumnCount() + IndicatorOffset(); }
    int FixedColsCount() const { return IndicatorOffset() + FFixedCols; } // the toolkit's fixed columns
    // The first column that may be the current cell (the fixed ones never are).
    int FirstFreeCol() const;
    int GridColWidth(int aCol) const;
    int TitleRowHeight() const;
    int RowHeightOf() const; // height of the first data row
    // Heights per grid row (the titles' row included); rows never set have the default height.
    int RowHeights(int aRow) const;
    void SetRowHeight(int aRow, int height);
    int RowTop(int aRow) const;
    int VisibleDataRows() const; // rows that fit, whole
    int TopRecNo() const { return m_topRec; }
    int LeftCol() const { return m_leftCol; }
    void SetLeftCol(int col);
    int Row() const; // grid row of the current record
    int Col() const { return m_col; }
    void SetCol(int col);
    int SelectedIndex() const { return m_col - IndicatorOffset(); }
    void SetSelectedIndex(int index) { SetCol(index + IndicatorOffset()); }
    TVexlDBColumn *SelColumn() const { return Column(SelectedIndex()); }
    TVexlField *SelectedField() const;
    QRect GetCellRect(int aCol, int aRow) const;
    void MouseToCell(int x, int y, int &aCol, int &aRow) const;
    int RowCount() const { return TitleOffset() + VisibleDataRows(); }
    // Record number shown in a data row (0-based row under the titles), 0 when none.
    int RecNoOfDataRow(int dataRow) const;
    // Grid-line width when column lines are on.
    int GridLineWidth = 1;

    // ---- editor
    TVexlDBGridInplaceEdit *InplaceEditor() const { return m_editor; }
    bool EditorMode() const { return m_editor && m_editor->isVisible(); }
    void ShowEditor();
    void HideEditor();
    bool CanEditShow();
    static bool ColumnShowsEditor(const TVexlDBColumn *c);
    QString GetEditText();
    void SetEditText(const QString &text);
    bool CanEditModify();
    void EditButtonClick();
    void EditButtonClick(int columnIndex, QWidget *showAlignControl);
    TVexlDBGridInplaceEdit::TEditStyle GetEditStyle() const;

    // ---- the framework's members
    TColor ZebraColor() const { return FZebraColor; }
    void SetZebraColor(TColor c);
    int HeightFactor() const { return FHeightFactor; }
    virtual void SetHeightFactor(int value);
    virtual void SetNewFixedCols(int value);
    virtual int GetNewFixedCols() const { return FFixedCols; }
    bool HasRefreshButton() const { return FHasRefreshButton; }
    void SetHasRefreshButton(bool on) { FHasRefreshButton = on; viewport()->update(); }
    TVexlDataSource *StateDataSource() const { return FStateDataLink->DataSource(); }
    void SetStateDataSource(TVexlDataSource *s) { FStateDataLink->SetDataSource(s); }
    bool AutoAppendOnMove = true;
    TVexlDBAllowedOps AllowedOps = aoInsert | aoDelete;
    TVexlDBGridWorkingModifiers GridWorkingMods = 0;
    bool Selectat() const { return fSelectat; }
    void SetSelectat(bool on);
    bool Invisible() const { return FInvisible; }
    void SetInvisible(bool on);
    // The resize zone under a screen point while the run-time designer has the grid as its single
    // selection, else HTCLIENT.
    int DesignHitTest(const QPoint &screenPoint) const;
    // Leaving the form: the configuration mode's layout is written (the mode stays on).
    void StopConfig() override;
    TColor OldCfgColor = 0, OldGridColor = 0, OldFixedColor = 0;
    int SeparatorColumn() const { return FSeparatorColumn; }
    void SetSeparatorColumn(int value);
    TSeparatorModeStyle SeparatorMode = smsNone;
    int PrincipalCount = 0, SecondaryCount = 0, TertiaryCount = 0;
    bool ShowSecundary() const { return FShowSecundary; }
    bool ShowTertiary() const { return FShowTertiary; }
    bool FShowSecundary = true, FShowTertiary = false;
    QString SiglaName() const { return FSiglaName; }
    void SetSiglaName(const QString &value);
    QImage BMPSiglaFirma;
    TVexlDBColumn *SortedColumn() const { return FSortedColumn; }
    void SetSortedColumn(TVexlDBColumn *value);
    QString SearchText() const { return FSearchText; }
    void SetSearchText(const QString &v) { FSearchText = v; }
    int SearchColumn() const { return FSearchColumn; }
    void SetSearchColumn(int value);
    bool SearchMode() const { return FSearchMode; }
    void SetSearchMode(bool on);
    int FindedColumn() const override { return FFindedColumn; }
    void SetFindedColumn(int value) override;
    int CurCol() const { return m_col; }
    void SetCurCol(int v);
    int FixedCols() const { return FFixedCols; }

    // Events
    std::function<void(QObject *, int x, int y)> OnDataDblClick;
    std::function<void(QObject *, QPoint &)> OnDblClickInPoint;
    std::function<void(QObject *)> OnDblClick;
    std::function<void(QObject *)> OnRefreshButtonClick;
    std::function<void(QObject *)> OnSortedOrderChanged;
    std::function<void(QObject *, TVexlDBColumn *)> OnTitleClick;
    std::function<void(QObject *)> OnColEnter, OnColExit;
    std::function<void(QObject *, int fromIndex, int toIndex)> OnColumnMoved;
    std::function<void(QObject *)> OnStartConfig, OnStopConfig;
    std::function<void(QObject *, QPainter *, const QRect &, int dataCol, TVexlDBColumn *, TGridDrawState, int recNo,
                       bool &painted)>
        OnDrawACell;
    std::function<void(QObject *, QPainter *, const QRect &, int dataCol, TVexlDBColumn *, TGridDrawState, int recNo)>
        OnDrawColumnCell;
    // The older cell event: runs only while the grid shows the columns made from the fields.
    std::function<void(QObject *, QPainter *, const QRect &, TVexlField *, TGridDrawState, int recNo)> OnDrawDataCell;
    std::function<void(QObject *, QPainter *, QImage &, TVexlDBColumn *, int aCol, int recNo, bool isLeaf, int level,
                       bool &painted)>
        OnDrawTreeIcon;
    std::function<void(QObject *, TVexlDBColumn *, int aCol, int recNo, bool &isLeaf, int &level)> OnCheckNodeType;
    // Called after every paint of the in-place editor; set at any time, it reaches the editor.
    using TPaintInplaceEvent = std::function<void(QObject *, QPainter *, const QRect &)>;
    TPaintInplaceEvent OnPaintInplaceEdit() const { return FOnPaintInplaceEdit; }
    void SetOnPaintInplaceEdit(TPaintInplaceEvent handler);
    std::function<void(QObject *, int aCol, int aRow, bool &canSelect)> OnSelectCell;
    std::function<void(QObject *, QString &)> OnBeforeUpdateData, OnAfterUpdateData, OnErrorUpdateData;
    std::function<void()> OnDeleteSelected;
    std::function<void(TVexlDBColumn *, bool &isHidden)> OnCheckColumnIsHidden;
    std::function<void(TVexlDBColumn *, bool &canModify)> OnCheckAutoCompleteCol, CanStartAutocomplete;
    std::function<void(TVexlDBColumn *)> AfterLineCompleted;
    std::function<void(QObject *, TColumnEditorMsg)> ColumnEditorCallBack;
    std::function<void(TVexlDBColumn *)> OnEditButtonClick;
    // Before the grid's own key map; a key set to 0 is consumed.
    std::function<void(QObject *, int &key, Qt::KeyboardModifiers)> OnKeyDown;
    // The character of a key the key map left alone (Enter 13, Esc 27, Backspace 8, typed text),
    // before the grid's own handling; a character set to null is consumed.
    std::function<void(QObject *, QChar &key)> OnKeyPress;
    std::function<void(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)> OnMouseUp;

    // ---- hooks
    virtual void DoTitleDblClick(TVexlDBColumn *column) {}
    virtual void DoCellDblClick(TVexlDBColumn *column) {}
    virtual void DrawSearchMatch(const QRect &rect, TVexlDBColumn *column) {}
    virtual int InvalidateActiveIndicator();
    virtual void DoBeforeUpdateData(QString &text);
    virtual void DoAfterUpdateData(QString &text);
    virtual void DoErrorUpdateData(QString &text);
    virtual void DoRefreshButtonClick();
    virtual void ShowTitleHint(bool showObs, int x, int aCol, int aRow);
    virtual void AddSuplimentare(QStringList &suplim) override { suplim.clear(); }
    virtual void DataDblClick(int dataCol, int dataRow);

    // ---- drill-down, calculator strip, on-screen keyboard
    // A right click on a code opens its record: lookup columns through their module's ShowRecord,
    // object-name columns (objectNames) through the object-information provider. 0: no rule applied;
    // 1: the lookup rule ran (the press goes on); 2: the object rule took the press (toolkitPress ran).
    int DrillDown(TVexlDBColumn *column, const QStringList &objectNames, const std::function<void()> &toolkitPress);
    // The form whose calculator strip is shown, else nullptr.
    TVexlForm *CalculatorForm() const;
    // Hands a number written in a cell to the calculator strip; false when the text is no number.
    bool AddToCalculator(TVexlForm *form, QString text);
    void DoLikeTouchScreen();
    void GetTouchScreen_DateTime(const QString &dataField, const QString &originalDataField, bool cereOra);
    // The module's lookup-button hook: a host may hear of every lookup button pressed in a grid cell.
    static std::function<void(TVexlDBColumn *)> LookupButtonHook;
    // The colour offered on a right click in the top-left cell (tests replace it).
    static std::function<TColor(TColor)> ChooseColor;
    // Colour of the grid while the on-screen keyboard edits one of its cells.
    static constexpr TColor TouchEditColor = 8438396;

    // ---- sizing
    void SetRowHeights();
    void UpdateGridWidth();
    // The set-up a grid gets once its columns stand: groups, fonts, design colours and widths.
    // A grid built in code gets it when it is prepared (InitConfig), the first time.
    void InitForLoaded();
    bool LoadedSetUpDone() const { return FLoadedSetUp; }
    // The design colours a colour reset brings back.
    void RememberLoadedColours();
    void ExpandToGridWidth();
    void ShowHideSeparatorCol();
    void HideSecondaryColls();
    void InitSelector();
    void InitSeparatorHint();
    void ZebraForAll(bool how);
    void PaintBottomCell(QPainter &p, const QRect &r, int face, const QString &text);
    // Filled by the configuration mode of the grid; here they only keep the groups consistent.
    virtual void ShowHideSecundaryColls();
    virtual void ResetVisibleColls();
    bool ColumnInShownGroup(const TVexlDBColumn *c) const;

    // ---- selection by key
    int MultiSelectField();
    void SetMultiSelectField(int value);
    const QList<qint64> *MultiSelectColl() const { return FMultiSelectColl.get(); }
    int MultiSelectCount() const { return FMultiSelectColl ? FMultiSelectColl->size() : 0; }
    void ClearSelection() override;
    bool FindRowSelected();
    bool RowSelectedAt(int recNo);
    bool SelectieValida();
    void InvertRowSelected(TVexlDataSource *aDatasource = nullptr);
    void AddRowSelected(TVexlDataSource *aDatasource = nullptr);
    void DelRowSelected(TVexlDataSource *aDatasource = nullptr);
    bool SaveSelectedToDataset();
    bool LoadSelectedFromDataset();
    static QString GridCloneFile();
    void TryDeleteSelected(TVexlDataSource *aDatasource);
    void DeleteSelectedRecords();

    // ---- keyboard and search
    void KeyDown(QKeyEvent *event, bool &handled);
    void KeyPress(QChar key);
    void SearchKey(QChar key);
    virtual int SearchTextPos(const QString &text) const;
    void CancelSearch();
    void CopyCellToClipboard(int index);
    void ApplyReadOnlyOnEmpty();
    void StripThousandsInEditor();
    bool SelectCell(int aCol, int aRow);
    void Click();
    void FindText() override;
    void FindNext();
    void TitleClick(TVexlDBColumn *column);

    // ---- mouse
    void MoveToColumn(int aCol, int direction);
    bool StartScrolling() const { return FStartScrolling; }
    QTimer *ScrollTimer() { return &m_scrollTimer; }
    // The beep of a search that finds nothing, and friends (tests count it).
    static std::function<void()> Beep;

    // ---- hint panel
    QFrame *WTXT = nullptr;
    QLabel *MsgLabel = nullptr;
    int WTXTRow = -1, WTXTCol = -1;
    void ShowCellHint(const QString &text, const QRect &at);
    void HideCellHint(int aCol = -1, int aRow = -1);
    bool SkipHideText = false;
    // The focus has gone from the grid (or its cell editor) to another control: search mode ends, the
    // hint panel goes unless SkipHideText, and the keys typed are recorded. A menu opening or another
    // window taking the focus does not leave the grid.
    void FocusLeft(Qt::FocusReason reason);

    // ---- recording
    QString KeysBuffer, fKeysBuffer;
    void AddWiz();
    // The same for the keys typed in the filter row.
    void AddWizFilter();

    // ---- IVexlFormGrid
    void SetEditForm(QWidget *form) override { EditForm = form; }
    QString ConfigSaveName() const override { return SaveName; }
    int TranslatableColumnCount() const override { return ColumnCount(); }
    QString ColumnFieldName(int column) const override;
    bool ColumnTitleControlActive(int column) const override;
    void SetColumnTitleCaption(int column, const QString &caption) override;
    void SetColumnButtonCaption(int column, const QString &caption) override;
    void SetColumnButtonHint(int column, const QString &hint) override;
    QString ColumnPickList(int column) const override;
    void SetColumnPickList(int column, const QString &items) override;
    // ---- IVexlGridTranslation
    bool ColumnIsSelector(int column) const override;
    int ColumnWidth(int column) const override;
    QString ColumnTitleCaption(int column) const override;
    bool ColumnTitleButtonActive(int column) const override { return ColumnTitleControlActive(column); }
    QString ColumnTitleButtonCaption(int column) const override;
    void SetColumnTitleButtonCaption(int column, const QString &caption) override { SetColumnButtonCaption(column, caption); }
    // ---- IVexlSearchGrid
    TVexlDataSet *GridDataSet() const override { return DataSet(); }
    int GridColumnCount() const override { return ColumnCount(); }
    bool ColumnSearchable(int column) const override;
    QString SearchColumnFieldName(int column) const override { return ColumnFieldName(column); }
    QString ColumnSearchText(int column) const override;
    int SelectedColumn() const override { return SelectedIndex(); }
    void SetSelectedColumn(int column) override { SetSelectedIndex(column); }
    void ScrollColumnToLeft(int column) override;
    void MakeSortColumnFromFilter() override;

    // ---- layout: nothing in test mode; failures end the read quietly
    void WriteObj(IVexlWriter *writer) override;
    void ReadObj(IVexlReader *reader) override;
    void WriteChildObj(const QString &parentKey, IVexlWriter *writer) override;
    // Malformed Booleans and colours end the read at that column (EConvertError reaches the caller).
    void ReadChildObj(const QString &parentKey, IVexlReader *reader) override;

    // ---- configuration mode and column groups
    void InitConfig(const QString &frmName, const QString &docName, const QString &masterName);
    void InitRunTimeConfig(const QString &frmName, const QString &docName, const QString &masterName);
    void SaveConfig() {}
    void BConfigClick();
    bool InConfig() const { return ConfigState; }
    void AratacoloaneClick(QObject *sender);
    void ImportconfigurariClick();
    void DelconfigurariClick();
    void BoldTileClick();
    void UnboldTileClick();
    void LeftTileClick();
    void CenterTileClick();
    void ColorClick();
    void FixedColorClick();
    void AllColorsClick();
    void AscundeColoanaIdx(int index);
    void AscundeColoana(const QString &nume);
    void ArataColoanaIdx(int index);
    void ArataColoana(const QString &nume);
    void ShowHideColoana(const QString &nume, bool vizibila);
    void ReorderColumns();
    void CfgColumnMoved(QObject *sender, int fromIndex, int toIndex);
    // Writes the layout to ConfigFolder + SaveName, or reads it from there or from another file.
    void WriteLayout();
    void ReadLayout(const QString &path = QString());
    void finishConfig();
    // The popup menu of the grid; the configuration mode swaps it for its own.
    QPointer<QMenu> PopupMenu, OldPopup, PopupConfig;
    // The column settings dialog (the grid, without colours and "Titlu left" when true).
    static std::function<void(TVexlDBCustomGrid *, bool noColours)> ColumnSettingsDialog;

    // ---- filter row
    TVexlStringGrid *FilterGrid() const { return FFilterGrid; }
    void SetFilterGrid(TVexlStringGrid *row);
    bool UseFilter() const { return FUseFilter; }
    void SetUseFilter(bool on);
    // The filter column above the first data column, less one.
    int GFilterStartCol() const;
    // Filter column of a data column, -1 when the column is not shown; the reverse, -1 for none.
    int FilterColOfColumn(int index) const;
    int ColumnOfFilterCol(int filterCol) const;
    // The first filter column after a data column, also when that column is hidden (a separator
    // with no room): the cells of the columns behind it.
    int FilterColAfterColumn(int index) const;
    // Sets the filter row's left column to the grid's after every sideways move of the grid.
    void FilterRowFollowLeftCol();
    void InitFilter();
    void ShowFilterColumns();
    void ResizeFilterColumns();
    void ActivateFilterRow();
    void ComposeFilter(bool firedacSyntax, QString &result);
    void DoFiltrate();
    void CreateFiltered(const QString &whereBuf);
    void ClearFilterCells(int index);
    void ClearFilterList();
    void CalcelAllFilters();
    bool IsFieldInFilterList(const QString &fieldName) const;
    void SetColFilterValue(const QString &fldName, const QString &filterValue);
    void SetFilterByFieldName(const QString &fieldName, const QString &fltrValue, bool noAction);
    int GetColumnFromFilter() const;
    void MakeFirstColumnFromFilter();
    void FilterPopupPopup();
    // The in-memory filter: every entry of FilterList against its column's field.
    bool MatchFilterRecord(TVexlDataSet *ds, int row);
    struct TFilterEntry {
        QString Text; // upper case, as typed
        int Column = -1;
        int FieldIndex = -1; // of the column's field when the filter was made
    };
    bool HasFilterList() const { return FFilterListMade; }
    const QVector<TFilterEntry> &FilterList() const { return FFilterList; }
    QString FilterCaption;
    bool SkipLeftChangeF = false;
    std::function<void(QObject *, bool &sqlFiltering)> OnDoFiltrare;
    std::function<void(QObject *, const QString &whereBuf)> OnCreateFiltered;
    std::function<void(QObject *)> OnApplyLocalFilter;
    // The filter-cell editor: caption and kind in, the text to append out (empty: nothing chosen).
    static std::function<QString(TVexlDBCustomGrid *, const QString &caption, int dataType)> FilterCellEditor;

    // The cell's text as painted (pick-list text, lookup text, formats); "BCDErr" when unreadable.
    QString CellText(TVexlDBColumn *column, int recNo);

    // ---- fields
    TVexlDBGridDataLink FDataLink{this};
    std::unique_ptr<TVexlDataLink> FStateDataLink;
    QPointer<QWidget> EditForm;
    TColor FZebraColor = clBtnFace;
    int FHeightFactor = 0;
    int FFixedCols = 0;
    bool FHasRefreshButton = true;
    TRefreshButtonState FRefreshButtonState = rbsUp;
    bool FStartScrolling = false;
    bool FInColExit = false, FAllreadyMoveCol = false, FIsColMoving = false;
    bool FOriginalROSet = false, FOriginalRO = false, FBlockShowEditor = false;
    bool FAlreadyInClick = false;
    TVexlDBColumn *FSortedColumn = nullptr;
    QString FSearchText;
    bool FSearchMode = false;
    int FSearchColumn = -1, FFindedColumn = -1;
    int FSeparatorColumn = -1;
    bool FChangeCase = true;
    bool FgoEditingExcluded = false;
    TVexlDBColumn *FLastMouseDownColumn = nullptr;
    bool FLastMouseDownColumnIsObs = false;
    QPoint FLastMouseDownCell{-1, -1};
    int FLastMouseDownX = 0;
    int FMultiSelectField = -1;
    bool FMultiSelectFieldTested = false;
    std::unique_ptr<QList<qint64>> FMultiSelectColl;
    QString FSiglaName;
    int ColLineWidth = 1;
    int FFixDim = 0, FFix0 = 0;
    bool ConfigState = false;
    bool FLoadedSetUp = false; // InitForLoaded has run
    bool ForceSameColor = false;
    bool CutExpand = false;
    bool BarSelect = true;
    bool SkipSortedWay = false, SkipFocus = false;
    TColor SelColor = 0, LinesColor = 0;
    QString Prefix;
    QString FEditText_;
    int CurrentDrawingRow = -1;
    QImage FTmpTreeIcon;
    bool fSelectat = false, FInvisible = false;
    QString SaveName;
    bool FSkipContextMenu = false; // the press of an object drill-down opens no menu
    // The configuration button (made by the configuration mode when there is no refresh button), on
    // the grid's parent over the top-left cell.
    QPointer<QWidget> BConfig;
    QPointer<TVexlStringGrid> FFilterGrid;
    bool FUseFilter = true;
    bool FFilterListMade = false;
    QVector<TFilterEntry> FFilterList;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool event(QEvent *event) override;

public:
    // Steps the data link calls.
    virtual void LinkActive();
    void LinkDataChanged();
    void LinkScrolled();
    void LinkEditingChanged();
    void DoDeleteCurrent();
    void DrawCell(QPainter &p, int aCol, int aRow, const QRect &rect, TGridDrawState state);
    void DrawTitleCell(QPainter &p, int aCol, const QRect &rect, TVexlDBColumn *column);
    void DrawIndicator(QPainter &p, const QRect &rect, int recNo);
    static QImage IndicatorPicture(int index);

private:
    void buildDefaultColumns();
    void toolkitPress(QMouseEvent *event, int aCol, int aRow);
    // The on-screen keyboard on one field; -1 when the grid went away meanwhile.
    int runTouchKeys(TVexlField *field, QString &text, bool masked, bool cereOra);
    void syncScrollBars();
    void makeCurrentVisible();
    void editorFollowsCurrentCell();
    void moveBy(int distance);
    // The toolkit's part of the key map; false for a key the grid does not use.
    bool toolkitKey(QKeyEvent *event);
    void scrollTimerTick();
    void columnEntered();
    int hitColumnBorder(int x, int y) const;
    qint64 keyAt(TVexlDataSet *ds, int recNo) const;
    qint64 currentKey(TVexlDataSet *ds) const;
    void toggleKey(qint64 key);
    TDBGridOptions m_options;
    std::vector<std::unique_ptr<TVexlDBColumn>> m_columns;
    bool m_defaultColumns = false;
    int m_topRec = 1;
    int m_leftCol = 0;
    int m_col = 0;
    int m_tag = 0;
    QString m_helpKeyword;
    TVexlDBGridInplaceEdit *m_editor = nullptr;
    TPaintInplaceEvent FOnPaintInplaceEdit;
    QTimer m_scrollTimer;
    int m_resizeCol = -1, m_resizeStartX = 0, m_resizeStartW = 0;
    bool m_pressInTopLeft = false;
    bool m_settingEditText = false;
    TVexlSelectionGrips m_grips;
    TVexlInvisibleMarker m_marker;
    TVexlBorderResize m_designResize{this};
    std::vector<int> m_rowHeights; // by grid row; 0 or missing: the default height
    int m_moveCol = -1, m_moveStartX = 0; // a title pressed: the column that a drag would move
};

// The grid that forms place.
class TVexlDBGrid : public TVexlDBCustomGrid {
    Q_OBJECT
public:
    using TVexlDBCustomGrid::TVexlDBCustomGrid;
};
