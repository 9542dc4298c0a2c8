#pragma once
// The design tool: applies design rows to a form's controls and collects controls back into design
// rows (one handler per control class serves both ways, so both move the same fields), creates the
// controls a user adds, and resolves the data bindings of designed controls by the form's data
// sources and the host's field dictionary.
#include "DesignCnst.h"
#include "DataSet.h"
#include "DesignToolHooks.h"
#include "VexlColors.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMouseEvent;
class QWidget;
class TVexlDataSource;
class TVexlField;
class TVexlDBDataSource;
class TVexlDBDataConnection;
class TVexlDBEditForm;
class TVexlDBCustomGrid;
class TVexlDBGrid;
class TVexlDBLookup;
class TVexlMemTable;

// A design row held in memory, by field number (DesignFieldList's order).
using TDesignRow = std::array<QVariant, std::tuple_size_v<decltype(DesignFieldList)>>;

class TDesignTool : public IVexlDesignTool {
public:
    TDesignTool(QWidget *aFrm, TVexlMemTable *aCTbl, TVexlMemTable *aSursaTbl, TVexlMemTable *aDestTbl, bool Loading);
    explicit TDesignTool(const TDesignToolArgs &args);
    ~TDesignTool() override;
    TDesignTool(const TDesignTool &) = delete;
    TDesignTool &operator=(const TDesignTool &) = delete;

    // ---- IVexlDesignTool (the form base's passes)
    QWidget *NewControl(int kind, QWidget *parent) override;
    void InitControl(int kind, QWidget *control) override;
    void CreateGridColums(QWidget *grid) override;

    // ---- the handlers, one per class
    void InitTVexlForm(QWidget *X) { InitKind(dkForm, X); }
    void InitTVexlPaintedPanel(QWidget *X) { InitKind(dkPaintedPanel, X); }
    void InitTVexlActiveLabel(QWidget *X) { InitKind(dkActiveLabel, X); }
    void InitTVexlDBLookup(QWidget *X) { InitKind(dkDBLookup, X); }
    void InitTVexlActiveEdit(QWidget *X) { InitKind(dkActiveEdit, X); }
    void InitTVexlDBActiveEdit(QWidget *X) { InitKind(dkDBActiveEdit, X); }
    void InitTVexlGlassButton(QWidget *X) { InitKind(dkGlassButton, X); }
    void InitTVexlTouchButton(QWidget *X) { InitKind(dkTouchButton, X); }
    void InitTVexlNiceButton(QWidget *X) { InitKind(dkNiceButton, X); }
    void InitTVexlButton(QWidget *X) { InitKind(dkButton, X); }
    void InitTVexlDBGlassButton(QWidget *X) { InitKind(dkDBGlassButton, X); }
    void InitTVexlDBTouchButton(QWidget *X) { InitKind(dkDBTouchButton, X); }
    void InitTVexlDBNiceButton(QWidget *X) { InitKind(dkDBNiceButton, X); }
    void InitTVexlDBButton(QWidget *X) { InitKind(dkDBButton, X); }
    void InitTVexlRadioGroup(QWidget *X) { InitKind(dkRadioGroup, X); }
    void InitTVexlDBActiveRadioGroup(QWidget *X) { InitKind(dkDBActiveRadioGroup, X); }
    void InitTVexlActiveCheckBox(QWidget *X) { InitKind(dkActiveCheckBox, X); }
    void InitTVexlDBActiveCheckBox(QWidget *X) { InitKind(dkDBActiveCheckBox, X); }
    void InitTVexlActiveCombo(QWidget *X) { InitKind(dkActiveCombo, X); }
    void InitTVexlDBActiveCombo(QWidget *X) { InitKind(dkDBActiveCombo, X); }
    void InitTVexlActiveMemo(QWidget *X) { InitKind(dkActiveMemo, X); }
    void InitTVexlDBActiveMemo(QWidget *X) { InitKind(dkDBActiveMemo, X); }
    void InitTVexlTabCtrl32(QWidget *X) { InitKind(dkTabCtrl32, X); }
    void InitTVexlTabSheet(QWidget *X) { InitKind(dkTabSheet, X); }
    void InitTVexlDBDefNavigatorToolbar(QWidget *X) { InitKind(dkDBDefNavigatorToolbar, X); }
    void InitTVexlDBGrid(QWidget *X) { InitKind(dkDBGrid, X); }
    // The handler of a kind; kind 26 has none and changes nothing. ERangeError outside 0..26.
    void InitKind(int kind, QWidget *X);
    // Collect mode: the form's row, then every designable control below it, depth first, each with
    // its Tree path (the design surface's walk when it opens and when it saves).
    void CollectForm();

    // ---- steps of a handler
    bool PrepareDOrig(QWidget *X, int kind);
    bool NotNullFlag(int j) const;
    void DestMakeNull(int j);
    // Converters: v is the control's current value; the result is the value to use.
    int XAsInteger(int v, int j);
    bool XAsBoolean(bool v, int j);
    QString XAsString(const QString &v, int j);
    QString XAsText(const QString &v, int j);
    int XAsAlign(int v, int j);
    int XAsKind(int v, int j);
    bool XAsInvertDSState(QWidget *X, int kind, int j);
    void RePositionAlignedControl(QWidget *X, int kind, bool isCustom);

    // ---- user-added controls
    QString UniqueName(const QString &Pref) const;
    QWidget *GetParentCtrl(QWidget *D) const;
    QWidget *NewTVexlPaintedPanel(QWidget *D);
    QWidget *NewLabel(QWidget *D);
    QWidget *NewTVexlActiveLabel(QWidget *D);
    QWidget *NewTVexlDBLookup(QWidget *D);
    QWidget *NewTVexlActiveEdit(QWidget *D);
    QWidget *NewTVexlDBActiveEdit(QWidget *D);
    QWidget *NewTVexlGlassButton(QWidget *D);
    QWidget *NewTVexlTouchButton(QWidget *D);
    QWidget *NewTVexlNiceButton(QWidget *D);
    QWidget *NewTVexlButton(QWidget *D);
    QWidget *NewTVexlDBGlassButton(QWidget *D);
    QWidget *NewTVexlDBTouchButton(QWidget *D);
    QWidget *NewInitDBNiceButton(QWidget *D);
    QWidget *NewTVexlDBButton(QWidget *D);
    QWidget *NewTVexlRadioGroup(QWidget *D);
    QWidget *NewTVexlDBActiveRadioGroup(QWidget *D);
    QWidget *NewTVexlActiveCheckBox(QWidget *D);
    QWidget *NewTVexlDBActiveCheckBox(QWidget *D);
    QWidget *NewActiveCombo(QWidget *D);
    QWidget *NewTVexlDBActiveCombo(QWidget *D);
    QWidget *NewTVexlActiveMemo(QWidget *D);
    QWidget *NewTVexlDBActiveMemo(QWidget *D);
    QWidget *NewTVexlTabCtrl32(QWidget *D);
    QWidget *NewTVexlTabSheet(QWidget *D);
    QWidget *NewTVexlDBGrid(QWidget *D);

    // ---- data bindings
    TVexlDataSource *ExtDatasource(int j, const QString &DSName);
    TVexlDBDataConnection *LookupDatasource(int j, const QString &DSName);
    bool SetUsedField(TVexlDataSource *X, const QString &Datafield);
    void SetUsedGridFields(TVexlDataSource *X);
    void SetDisplayFormat(TVexlDataSource *DS, const QString &Fld, int decimals);
    void ClearEditMask(TVexlDataSource *DS, const QString &Fld);
    int GetFieldValPredef(const QString &fieldName);

    // ---- state
    bool isLoadingFromDisk = false;
    bool IsCustom = false;
    QPointer<QWidget> SourceFrm;
    TVexlMemTable *CTbl = nullptr;
    TVexlMemTable *SursaTbl = nullptr;
    TVexlMemTable *DestTbl = nullptr;
    // Rows in memory in place of the tables: apply mode reads SursaRow when it is set, collect mode
    // adds its rows to DestRows when that is set (the design surface copies a control to its mirror
    // through these; a collecting pass gathers its rows there and hands them to DestTbl at once).
    const TDesignRow *SursaRow = nullptr;
    std::vector<TDesignRow> *DestRows = nullptr;
    bool XBold = false, XParentColor = false, XVisible = false, XInvertDSState = false, XCaptionVisible = false,
         XCentered = false;
    QString XCaption, XDatafield, XLookupField, XLookupDisplay, XItemsText, XValuesText;
    int XColor = 0, XAlign = 0, XLeft = 0, XTop = 0, XWidth = 0, XHeight = 0, XKind = 0, XTipBulina = 0,
        XMiddleColor = 0;
    QString ParentTree;
    int ZECIMALE = 0;
    // Makes the design surface's mirrors: a caption the mirror's design row brings straight after, and
    // the alignment, mark and kind the surface copies from the control, are not made up first.
    bool MakesMirrors = false;
    std::function<void(QWidget *sender, QMouseEvent *event)> DesignFormOnMouseDown;
    std::function<void(QWidget *control)> DesignFrmAddNewControl;
    std::function<void(QWidget *control)> DesignFormSetObjSelected;

private:
    // The tables the tool appends to keep no order while it works (each new row would sort them
    // again); their order comes back when the tool goes.
    struct KeptOrder {
        TVexlMemTable *table = nullptr;
        QString indexName, indexFields;
    };
    void suspendOrder(TVexlMemTable *table);
    QList<KeptOrder> m_keptOrders;
    // Apply mode: the form's names by prefix, counted once and kept current through the controls this
    // tool names (a pass re-creates hundreds; walking the whole form for each made applying quadratic).
    struct NameTally;
    struct NameTallyDeleter {
        void operator()(NameTally *t) const;
    };
    mutable std::unique_ptr<NameTally, NameTallyDeleter> m_names;
    NameTally *nameTally() const;
    void giveUniqueName(QWidget *c, const QString &prefix);
    // The row being collected, the last of DestRows (from PrepareDOrig until the handler ends).
    TDesignRow *m_row = nullptr;
    QVariant srcValue(int j) const;
    int srcInt(int j) const;
    bool srcBool(int j) const;
    QString srcString(int j) const;
    void destSet(int j, const QVariant &v);
    // The NULL mask of the working row, written once before the row is posted (-1: not in a handler).
    int m_pendingMask = -1;
    TVexlDBEditForm *editForm() const;
    void convertField(QWidget *X, int kind, int j);
    void dataSourceStep(QWidget *X, int kind, int j);
    void lookupSourceStep(QWidget *X, int j);
    void extraSteps(QWidget *X, int kind);
    void afterPost(QWidget *X, int kind);
    void collectBelow(QWidget *parent, const QString &parentPath);
    // The columns of an added grid from its data set's third field on, and the "Selectie" column.
    void addFieldColumns(TVexlDBCustomGrid *FGrid, TVexlDataSource *source, TVexlDataSet *ds);
    // Shared set-up of an added control: parent, place, the "New" mark, the kind, the hooks.
    void setUp(QWidget *c, QWidget *D, int kind, int height, int width, bool mouseHook = true);
    QWidget *finish(QWidget *c);
    // Whether the combo boxes made now suppress their own list (the designer's drops and mirrors).
    bool designerDrop() const;
    void nameAndCaption(QWidget *c, int kind, bool setCaption);
    void NewVButton(QWidget *c, QWidget *D, int kind);
    void NewVTouchButton(QWidget *c, QWidget *D, int kind);
};

// Item lists in one design field: items joined with "@", an "@" inside an item written twice, as
// designs have always stored them. A list that form would change (an empty item, an item starting or
// ending with "@") is written after a line break, one item a line, so every list comes back as given.
QString DesignJoinItems(const QStringList &items);
QStringList DesignSplitItems(const QString &text);

// The dictionary rule of a designed combo: its values (lines), whether they are translated, and the
// read-only code (-1 none, 0, 1).
struct TFieldPredefinedValues {
    QStringList Lines; // the values, one an item
    QString Text;      // the same joined with CR LF, as the dictionary's text
    bool TranslateValue = false;
    int ReadOnly = -1;
};
TFieldPredefinedValues GetFieldPredefinedValues(TVexlDataSource *DS, const QString &fieldName);
// Click handlers of designed lookups, assigned by a host; unassigned, a lookup gets none.
extern std::function<void(QObject *sender)> DesignLookupClickHandler;
extern std::function<void(QObject *sender)> DesignLookupComebackHandler;
void SetDesignLookupHandlers(TVexlDBLookup *lookup);
QString MapLookupDisplayFields(const QString &lookupField, const QString &displayFields);
constexpr int DocTemplateTagBase = 100;
extern const char *const DocTemplateCodes;
QString DocKindViewName(int tag);
// The master table of a user document type (1000 and above) in the host's document-type dictionary,
// keyed by the type number; none when there is no dictionary or the type is not in it.
std::optional<QString> DocTypeMasterTable(int docType);

// The field types the design rules tell apart, and the format they give a field: integers "###0",
// other numbers "#,##0" with one "#" per decimal, dates and times the edit mask "99.99.9999".
enum class TDesignFieldGroup { Integer, Number, Date, Other };
TDesignFieldGroup DesignFieldGroupOf(TFieldType type);
void SetDesignFieldFormat(TVexlField *field, int decimals);

// The inner parts of a control that holds no other controls (a combo's list, a memo's scroll bars)
// and the children of non-visual components are no components of the form: walks over the form's
// controls do not go into them.
bool DesignHoldsNoControls(const QObject *o);

// A name that no component of form has: prefix, else prefix + (largest number after it + 1).
QString MakeUniqueComponentName(const QObject *form, const QString &prefix);
// Colour of a designed control: its own Color property, else the colour it was given, else its base.
TColor DesignControlColor(const QWidget *control);
void SetDesignControlColor(QWidget *control, TColor color);
