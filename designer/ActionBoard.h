#pragma once
// The action board of a window: its tiles, the design-menu entries, the actions popup and the
// board's storage (a board file beside the program, or the administration table per user group and
// module).
#include "TableFile.h"
#include "VexlGraph.h"
#include "VexlMainWnd.h"

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <array>

class QMenu;
class QAction;
class TFrmActiveBrd;

enum TABOKind { aboLocal, aboOracle };
enum TValueMode { tvTop, tvLeft, tvHeight, tvWidth };

// The 18 fields of a board file, in order.
QVector<TableFileField> AboFields();
// The table and the server routine of the administration storage.
QString AboTableName();
QString AboProcName();
// Module index of the stored board: the window's kind, plus 8 x the module from the second on.
int AboModuleIndex(int kind, int currentModule);

class TABO_Obj : public QObject, public IVexlActionBoard {
    Q_OBJECT
public:
    // owner: the window the tiles are drawn on; either the board or its window may be freed first.
    TABO_Obj(QWidget *owner, bool storedLocally, bool loadNow, QMenu *designMenu);
    ~TABO_Obj() override;

    // ---- IVexlActionBoard
    int EditLevel() const override { return FEditLevel; }
    void SelectItems(int aL, int aT, int aW, int aH) override;
    // A TVexlResizeCursor of 1 x 1 at the press point.
    QWidget *CreateSelectionBand(QWidget *window, const QPoint &at) override;

    QString CfgName() const { return FCfgName; }
    void SetCfgName(const QString &value);
    TVexlGraph *LastIcon() const { return FLastIcon; }
    void SetLastIcon(TVexlGraph *tile);
    int SelectedCount() const { return FSelectedCount; }
    void ChangeSelectedCount(int delta);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value) { FEnabled = value; }

    void LoadIcons(TABOKind kind, const QString &fileName, bool all);
    void SaveIcons(TABOKind kind, const QString &fileName, bool all);
    static TableFileData CreateAboStruct();
    void ClearIcons();
    void SetEditLevel(int level);
    void EditLevelDEXECUTE();
    void ADDNODEXECUTE();
    // Adds a tile at a point of the owner (the mouse position of ADDNODEXECUTE).
    TVexlGraph *AddNodeAt(const QPoint &ownerPos);
    void DelNodExecute();
    void SaveCurrentPlan();
    void SaveActiveBoardExecute();
    void LoadActiveBoardExecute();
    void LoadFile(const QString &fileName);
    void ShowCollExecute();
    void CopyIcons();
    void PasteIcons();
    void Selecteazatoate();
    void ModifyValue(TValueMode which, int amount);
    void ReloadActions();
    void RunInspector();
    void ConfigurarenoduriActiveBoardselectate();
    virtual QAction *GetActionByText(int &tag, const QString &text);
    void OnClickItem(TVexlGraph *tile);
    void DoOnSetAction(QWidget *control);
    void SetActionToPlan(QAction *entry);
    void PopupActionPlanPopup();
    QString Optiune(int index) const;
    void ReflectDims(int dx, int dy, int dh, int dw);
    void ResetResize();
    void ReflectState();
    // Brings a tile to the front with a new top key, or sends it to the back.
    void ToFront(TVexlGraph *tile);
    void ToBack(TVexlGraph *tile);
    // Context entry 2 and 3: the tile's look as the defaults for new tiles, and back.
    void CopyLookFrom(TVexlGraph *tile);
    void ApplyLookTo(TVexlGraph *tile);
    TFrmActiveBrd *Inspector() const;
    bool InspectorVisible() const;
    void RemoveTile(TVexlGraph *tile); // a tile going away leaves the list

    // Owner as a main window, or nullptr.
    TVexlMainWnd *MainWnd() const;
    double Scale() const;

    // ---- state (declaration order of the board)
    // Children of the owner window, which may go first: held so that neither is freed twice.
    QPointer<QMenu> Popup;
    int MaxActionIndex = 0, MinActionIndex = 0;
    int Width = 250, Height = 60;
    TColor LastColor = 0x0094AD65;
    QFont LastFont;
    TColor LastFontColor = clBlack;
    bool LastIS3D = true, TxtShadow = true;
    TGrShape LastShape = tsRoundRect;
    QList<TVexlGraph *> IconsColl;
    QPointer<QWidget> Owner;
    int Changes = 0;
    bool ActionByTag = false;
    bool ToateSelectate = false;
    QAction *EditItem = nullptr, *SelectItem = nullptr;
    std::array<QAction *, 10> MyMenuItem{};
    QString LocalName;
    bool ABOLocalStored = true;
    bool Disabled = false;
    // Where the mouse was last seen on the owner (ADDNODEXECUTE), owner coordinates.
    QPoint MousePos;

private:
    void BuildTiles(const TableFileData &data, bool all, int &shiftX, int &shiftY, const QSize &limits);
    TableFileData BoardData(bool all) const;
    bool LoadFromServer(TableFileData &out);
    void SaveToServer(const TableFileData &data);
    void CloseInspector();
    void RecordCfg(const QString &fileName);
    void WireTile(TVexlGraph *tile);

    TVexlGraph *FLastIcon = nullptr;
    QString FCfgName;
    QPointer<TFrmActiveBrd> FrmActiveBrd;
    bool FEnabled = true;
    int FEditLevel = -1;
    int FSelectedCount = 0;
    QString FUnreadableFile; // a board file the last load could not read: never written over blindly
    bool FDestroying = false;
};
