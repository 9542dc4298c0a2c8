#pragma once
// The search form of views that are not detailed: shown modally under the control that asked for it
// (a lookup button, a grid cell, a menu), it lets the user narrow the view with the filter row and
// choose one record (or all), and add and edit records of the view.
#include "VexlDBGrid.h"
#include "VexlActiveLabel.h"
#include "VexlSearchBaseForm.h"

#include <QElapsedTimer>
#include <QRect>
#include <QTimer>

class QAction;
class QLabel;
class QAbstractButton;
class QDateEdit;
class QMenu;
class QTextEdit;
class TVexlStringGrid;
class TVexlActiveCheckBox;
class TVexlActiveCombo;
class TVexlPanel;
class TVexlSplitter;

// Process-wide settings the host may set; this program leaves them off.
extern bool KeepInfoPanelOpen;
extern bool ShowAllForEmptyFilterViews;

// Rounds a size written for 96 dots per inch to the screen's: to the nearest, halves to even; an
// overflow of 32 bits raises.
int ScaleToScreen(int value, double pixelsPerInch);

// Where a search form of the given size goes for a control at origin (screen) and of the given size
// on a screen of the given size: below the control when it fits, else above, else shrunk to the
// larger room; left-aligned with the control when it fits, else right-aligned, else shrunk.
QRect PlaceUnderControl(const QSize &form, const QPoint &origin, const QSize &control, const QSize &screen,
                        double pixelsPerInch);

class TVexlSForm : public TVexlDBSearchBaseForm, public IVexlInfoPanelHost {
    Q_OBJECT
public:
    explicit TVexlSForm(QWidget *owner = nullptr);
    ~TVexlSForm() override;

    // ---- the abstract steps of the base
    void MultiCaption() override;
    void DisableButtons() override {}
    void EnableButtons() override;
    void SetEditPos() override;
    int ShowForm(QObject *control, int newWidth, int newHeight) override;
    void HideTitle() override { SetVisibleTitleBar(false); }
    void AddCustomizers() override { TVexlDBSearchBaseForm::AddCustomizers(); }

    // ---- choosing and filtering
    virtual void ChooseOnEnter(QChar &key);
    virtual void ChooseRecord();
    virtual void GridMouseUpHook(Qt::MouseButton, Qt::KeyboardModifiers, int, int) {}
    virtual void CloseButtonHook() {}
    virtual void FormCloseHook() {}
    // Chooses every record (or every selected one) after asking; the form then closes with Cancel.
    void ChooseAll();
    // The grid's filter step: the SQL condition of the filter row for SQL-filtered views.
    void DoFiltrare(bool &sqlFiltering);
    void DoFiltru(const QString &f, const QString &col, const QString &value);
    void DoSkipRaise(bool how) { SkipRaise = how; }
    void AddClick();
    void EditClick();

    // The form's place for its control (run at the end of the show step).
    void PlaceForm();

    // ---- controls
    QWidget *PTitle = nullptr, *PSys = nullptr, *PFilter = nullptr;
    QAbstractButton *BClose = nullptr, *BEdit = nullptr, *BAdaug = nullptr, *SpeedB = nullptr, *EkivB = nullptr,
                    *BObj = nullptr, *BPU = nullptr, *BarhivaDoc = nullptr;
    QAbstractButton *BTestViews = nullptr, *btnColoaneSuplimentareView = nullptr, *BSpecial1 = nullptr;
    QAbstractButton *BSelectAll = nullptr, *BSearch = nullptr, *BFilter = nullptr, *BFindText = nullptr,
                    *BFindTextNext = nullptr;
    // The filter status strip: PSpeedBtn > Panel4 > LAll, the strip's colour behind the status line.
    QWidget *PSpeedBtn = nullptr, *Panel4 = nullptr;
    QWidget *PFindText = nullptr; // holds the two find buttons
    TVexlActiveLabel *LAll = nullptr;
    TVexlStringGrid *GFilter = nullptr;
    TVexlDBSearchGrid *Grid = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QTimer ShowInfoTimer, ForceAddRec;
    std::array<QAbstractButton *, 9> Btn{}; // the title-bar buttons by tag, 1 to 8

    // ---- state
    int OldTop = 0, OldLeft = 0, SaveTop = -1, SaveLeft = -1;
    bool UseDate = true, UseInfo = false, UseEkiv = false, UseArhivaDoc = false;
    bool IsEkivView = false;
    bool ForceAddRecord = false;
    TNotifyEvent OnSearch;
    // The designer of the view's extra columns (filled by the designer's side); true when it saved.
    static std::function<bool(TVexlSForm *form)> RunViewColsDesigner;

    // ---- information panel (below the list, closed at start): the host writes the details of the
    // current record into InfoText (OnInfo); the reference date, the four detail options and the
    // warehouse and account restrictions go with every request. Scrolling refreshes it only after a
    // pause, so that running through the list does not ask the host once per row.
    QWidget *PTot = nullptr; // the filter, the list and the information panel
    TVexlSplitter *Splitter = nullptr;
    TVexlPanel *PInfo = nullptr, *PTopInfo = nullptr, *PDate = nullptr, *Panel1 = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr;
    QDateEdit *XD = nullptr;
    TVexlActiveCheckBox *CDoarGestiunea = nullptr, *CDoarContul = nullptr, *DetaliatStoc = nullptr,
                        *DetaliatRezervari = nullptr, *AlteSubunitati = nullptr, *DetaliuPrevizionat = nullptr;
    // Pick-only lists; each item's data is its warehouse or account code (filled by the host).
    TVexlActiveCombo *CmbDoarGestiunea = nullptr, *CmbDoarContul = nullptr;
    QAbstractButton *BPromise = nullptr, *BNesosite = nullptr, *bInfoProd = nullptr;
    QTextEdit *InfoText = nullptr;
    // Bar-code scanning in the filter row (shown for views with ScanareCodBare).
    QWidget *PScanare = nullptr;
    TVexlActiveCheckBox *CScanare = nullptr;
    bool NeedShowInfo = false;
    QElapsedTimer LastAfterScroll; // monotonic: a clock change cannot hold the panel back

    // Opens or closes the panel (BeforeShowInfo runs on opening).
    void ShowInfoPanel(bool value);
    bool InfoPanelOpen() const;
    bool InfoPanelShown() const override { return InfoPanelOpen(); }
    // The view's AfterScroll: with the panel open the information is due once scrolling pauses.
    void ViewAfterScroll();
    // OnInfo with these options, the date and the two restriction codes; nothing while the panel is
    // closed, at design time or without OnInfo.
    void DoOnInfo(bool detaliatStoc, bool detaliatRezervari, bool detaliuPrevizionat, bool alteSubunitati);
    // The code of the chosen warehouse (account) when its restriction is ticked, else 0.
    int GetGestInfoStoc() const;
    int GetContInfoStoc() const;
    // The panel's height read from the layout: a stored height above 0, at most what the form leaves
    // under the filter with 100 pixels for the list; the current height otherwise.
    static int InfoHeightFromLayout(int stored, int current, int totHeight, int filterHeight);
    void WriteChild() override;
    void ReadChild() override;
    // ---- look (VexlSearchFormLook.cpp)
    // The look of the user's list kind, applied once the controls exist. FilterColor is the filter
    // row's colour in SQL filter mode.
    void ApplyDesign();
    TColor FilterColor = clWindow;
    // ---- documents, filter modes, touch pad and position memory (VexlSFormDocs.cpp)
    // A view that is not single-document keeps up to eight edit forms open in its document bar.
    bool IsMultiDocument() const;
    bool HasOpenDocuments() const;
    // The kind of document handed to the host: the module's Tag, 64 for the emulation modules.
    qint64 MultiDocType() const;
    // Opens the current record (or a new one) in a document window through On_EDIT_MULTI.
    virtual void EditMultiRecord();
    virtual qint64 AddMultiRecord();
    // A document button: the current document steps back and the slot's document comes forward.
    void DocumentButtonClick(int tag);
    // The document bar's delete: only while no document is open.
    void DeleteClick();
    void SearchModeClick();
    void FilterModeClick();
    // The on-screen search pad for the grid (aCazCuloare 0) or the filter row (1).
    void TouchPad(int aCazCuloare);
    // Writes the click to the test script: the current record's code as the grid's keys, then the click.
    void RecordClick(QAbstractButton *button, bool removeEnter = false);
    // The closing check: refused (with a message) while documents are open, unless everything is
    // being closed by force; otherwise the documents list goes.
    bool CloseQueryDocuments();

    QWidget *Toolbar = nullptr, *PDocs = nullptr, *Panel7 = nullptr;
    QAbstractButton *BAdaug1 = nullptr, *BEdit1 = nullptr, *BClose1 = nullptr, *BDelete = nullptr,
                    *BTouchScreen = nullptr;
    std::array<QWidget *, 8> P{};
    std::array<QAbstractButton *, 8> B{};
    QLabel *SiglaBlack100L = nullptr;
    QAction *Cautare1 = nullptr;
    // The separator and the item of choose-all, shown only for views that allow it.
    QAction *N2 = nullptr, *Selecteazatoate1 = nullptr;
    int FocusIndex = 0;

protected:
    void hideEvent(QHideEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void makeDocumentBar();
    void layoutBars();
    // The status strip and the status line inside it take the rectangle.
    void placeStatusStrip(const QRect &r);
    void enableDocumentBar(bool canAdd, bool canView);
    void applyMultiDocumentLook();
    void rememberPosition();
    void setFilterRowColor(TColor color);
    bool m_multiLook = false;
    // ---- end of the documents block

protected:
    void DoShow() override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void layoutControls();
    void closeSteps();
    bool m_closing = false;
    bool m_choosingAll = false;
    // The touch pad the show posts, over the control that holds the window's focus.
    void openShownTouchPad();
    QString statusText() const;
    // The first column's field name, ":" and its text ("?" when it cannot be read), for the trace.
    QString chosenText() const;

    // ---- information panel
    void createInfoPanel();
    void layoutInfoPanel();
    // The show steps of the panel: date and options, scroll hook, kept-open panel, scanning.
    void prepareInfoPanel();
    // On close: the panel closes unless kept open; the scroll hook goes unless shutting down.
    void infoPanelOnClose();
    // OnInfo with the panel's current options.
    void showInfo();
    void infoTimerTick();
    void infoOptionChanged(const TVexlActiveCheckBox *changing = nullptr, bool newState = false);
    void infoPanelClick(); // SpeedB and F3
};

// Registers the search forms with the data layer.
void RegisterSearchForms();
