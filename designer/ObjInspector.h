#pragma once
// The object inspector: the tool window beside the design surface. It lists the surface's controls,
// shows and edits the current control's properties, arms the palette of new controls, moves, sizes,
// aligns, spaces and deletes the selection, shows hidden controls, saves and closes; its second page
// edits the form's actions.
#include "ColorNumbers.h"
#include "DesignDialogs.h"
#include "VexlEditForm.h"

#include <QPointer>
#include <functional>

class QButtonGroup;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidgetItem;
class TCfgActionsPage;
class TDesignForm;
class TFormActions;
class TPropertyGrid;
class TVexlDataSource;
class TVexlDBGrid;
class TVexlStringGrid;
class TVexlPanel;
class TVexlSQLConnection;

// The small dialogs the inspector's commands open; tests answer them in place of a person.
struct TInspectorDialogs {
    std::function<bool(const QString &title, QString &value)> Text;
    std::function<bool(const QString &title, int &value, int min, int max)> Integer;
    std::function<bool(QWidget *anchor, int &align)> Align;
    std::function<bool(TColor &color)> Color;
    // Lines of a list edited as text (one item per line).
    std::function<bool(QWidget *anchor, const QString &title, QString &lines)> Lines;
    // The chosen index of a list dialog, -1 when none was chosen.
    std::function<int(QWidget *anchor, const QString &caption, const QStringList &items, int preselected)> List;
    std::function<bool(const QList<TChooseItem> &items, const QString &caption, QString &result)> Columns;
};
// The dialogs in use; the defaults show the program's own dialogs.
TInspectorDialogs &InspectorDialogs();
void ResetInspectorDialogs();

// Field names for a lookup source number: a standard source, a user document (its table read from
// VADUVIDUR.MaketeProprii) or a document template. A table name that is not a plain [schema.]name
// lists nothing.
QStringList DesignLookupSourceFields(TVexlSQLConnection *connection, int number, const QString &sourceName);
// The table name of a user document as it may go into SQL: each part quoted; empty when the stored
// name is anything but a plain [schema.]name. Each part is folded first as the server folds a plain name.
QString DesignQuotedTableName(const QString &stored, bool postgres = true);

class TFrmObjInspector : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit TFrmObjInspector(TDesignForm *surface);
    ~TFrmObjInspector() override;

    TDesignForm *DesignForm() const;
    // The surface is being destroyed: its members are gone, so the inspector must not reach them.
    void SurfaceGone();

    // ---- window parts
    QWidget *PTop = nullptr;
    QPushButton *BSingle = nullptr, *BMulti = nullptr, *BSave = nullptr, *BClose = nullptr, *ToLeft = nullptr,
                *ToRight = nullptr, *VexlGlassButton1 = nullptr, *BInvisible = nullptr, *BAddObj = nullptr,
                *BExt = nullptr;
    QTabWidget *Tab = nullptr;
    QWidget *PObj = nullptr, *PAction = nullptr, *PObiecte = nullptr, *PBott = nullptr, *EditCtrlPanel = nullptr,
            *PNewObj = nullptr;
    TVexlDBGrid *Grid = nullptr;
    TVexlStringGrid *GFilter = nullptr; // the controls grid's filter row
    TVexlDataSource *DsSelect = nullptr;
    QLineEdit *Clasa = nullptr;
    TPropertyGrid *ObjectInspector = nullptr;
    QPushButton *BMartor = nullptr;
    QPushButton *MoveUp = nullptr, *MoveDown = nullptr, *MoveLeft = nullptr, *MoveRight = nullptr;
    QPushButton *Height1 = nullptr, *Height2 = nullptr, *Width1 = nullptr, *Width2 = nullptr;
    QButtonGroup *eWidth = nullptr;
    QList<QPushButton *> AlignButtons; // tags 1, 2, 3, 11, 12, 13
    QPushButton *beo = nullptr, *bev = nullptr;
    QPushButton *BDocumentatieControale = nullptr;
    QList<QPushButton *> Palette; // B1 .. B12
    TFormActions *Actions = nullptr;
    TCfgActionsPage *ActionsPage = nullptr; // on PAction, when the form has a document type

    // ---- state
    bool InModify = false;
    bool Salvat = false;
    bool SkipChanges = false;

    // ---- commands
    void InspectObj(QWidget *control);
    void SincronInspect();
    void SelectParent();
    bool SwitchToSingleSelect();
    bool SwitchToMultiSelect();
    // The increment of the move and size commands.
    int Step() const;
    // Moves and resizes the current control (single mode) or every selected one.
    void MoveSize(int dLeft, int dTop, int dWidth, int dHeight);
    void AlignClick(int tag);
    void SpaceEqually(bool horizontal);
    // The Delete key; True when it was consumed.
    bool DeleteSelected();
    void DropAllChildren(QWidget *W);
    void ResolveInvisible(QWidget *control, bool IsVisible);
    void InvisibleClick();
    void PaletteClick(int kind);
    void AddObjClick();
    void SaveClick();
    void CloseClick();
    void DesignClick();
    void OpenDocumentation();
    // The controls grid's ellipsis buttons, on the current row.
    void ControlEllipsis();
    void VisibleEllipsis();
    void ParentEllipsis();
    // Drops the controls grid's filter: every control's row is in the list again.
    void ClearGridFilters();
    // A key of the inspector or forwarded from the surface; True when it was taken.
    bool HandleKey(int key, Qt::KeyboardModifiers modifiers);

    // ---- property grid (InspectorEditors.cpp)
    void DoInspect();
    void PropertyValueClick(QTreeWidgetItem *row, int xInValueCell);
    // Opens the editor of a row by name, as a click at the start of its value cell.
    void EditProperty(const QString &name);
    void ApplyPositionItem(const QString &name, int value);
    void ApplyBooleanItem(const QString &name, bool value);
    void ApplyColorItem(const QString &name, TColor value);
    void ApplyTextItem(const QString &name, const QString &value);
    void ApplyAlignItem(const QString &value);
    // The controls a property change goes to: the current one in single mode, else the selection.
    QList<QWidget *> Targets() const;
    // Whether a control was added in the designer (its control-table row says Custom 1).
    bool IsUserAdded(const QWidget *control) const;

    // ---- binding choosers
    TVexlDataSource *SetDatasource(TVexlDataSource *OldDS, int kind);
    QString SetField(const QString &Source, const QString &Value);
    QString SetLookupSource(const QString &Value);
    QString SetLookupField(const QString &Source, const QString &Value);
    QString SetLookupDisplay(const QString &Source, const QString &Value);
    TVexlSQLConnection *Connection = nullptr; // the main connection when none

    // The height of the controls list, kept between sessions.
    void ReadOwnLayout();
    void WriteOwnLayout();

protected:
    void DoShow() override;
    void keyPressEvent(QKeyEvent *e) override;
    void ReadChild() override;
    void WriteChild() override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    friend class TInspectorKeyPreview;
    // A key on its way to the inspector's focused control; True when the inspector took it.
    bool PreviewKey(QKeyEvent *e);
    void build();
    void buildTop();
    void buildObjPage();
    void buildEditPanel(QWidget *page);
    void buildPalette();
    void attach();
    QList<QWidget *> selection() const;
    bool locateRow(const QWidget *control) const;
    void setGeometryOf(QWidget *w, const QRect &r);
    void applyDataSource(TVexlDataSource *ds, TVexlDataSource *old);
    void refreshPredefined(QWidget *w);
    QStringList sourceFields(const QString &source) const;
    bool numericCheck(const QWidget *control, const QString &field, bool lookupSide) const;
    QPointer<TDesignForm> m_surface;
    QPointer<QWidget> m_shown;
    bool m_started = false; // the first show has set the inspector up
};

// Opens the documentation address of Defaults.Ini [DESIGNER] key (web addresses only).
void OpenDesignerDocumentation(const QString &key);

// The inspector of the open surface, nullptr when none.
TFrmObjInspector *InspectorForm();
// Makes the inspector of a surface that is opening and places it at the right edge of the screen.
void CreateObjectInspector(TDesignForm *surface);
