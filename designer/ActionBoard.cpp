/*
 * Keeps a board of clickable tiles on a window: reads it from the server or a table file, lets the
 * user edit it, saves it, and runs a tile's action or command on a click. Every load ends in
 * BuildTiles and every save starts from BoardData, both using rows of AboFields laid out by the
 * AboField positions. IconsColl holds the tiles, FLastIcon the current one, and FEditLevel is 0
 * while editing and -1 when locked, which most editing commands check first. Sizes and places are
 * stored at 96 dpi and scaled on the way in and out.
 */
#include "ActionBoard.h"
#include "DesignMarks.h"

#include "AskFileName.h"
#include "BoardInspector.h"
#include "BoardCollection.h"
#include "ControlHelpers.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "OpenFiles.h"
#include "ProgramFolder.h"
#include "SettingsFiles.h"
#include "StoreFile.h"
#include "Trace.h"
#include "VexlException.h"
#include "VexlDBSQLTable.h"
#include "VexlDBStoredProc.h"
#include "VexlSqlConnection.h"
#include "ViewOptions.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace {
const char *const kSection = "VXL_ACTION";

// These positions index the row lists directly, so the order must stay the same as in AboFields. A
// field added to one must be added to the other at the same place, before AboFieldCount.
enum AboField {
    fIndexLocal, fActionName, fText, fCommand, fLeft, fColor, fTop, fWidth, fHeight, fFontName, fFontStyle,
    fFontSize, fFontColor, fIs3D, fShape, fTxtShadow, fIsTxtBottom, fIsTxtTop, AboFieldCount
};

// A null column counts as 0, and so does text that is no number, since toInt gives 0 when it
// fails.
int IntOf(const QVariant &v) { return v.isNull() ? 0 : v.toInt(); }
QString StoredFontName(const QString &name)
{
    return name.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Tahoma") : name;
}
// Stored 96-dpi value from a screen value, and back (halves to even both ways).
int ToStored(int v, double scale) { return int(std::nearbyint(v / scale)); }
// How far from the window's corner a tile of a board file may lie, in screen pixels: well within
// what the window's integer arithmetic carries.
constexpr int kBoardFar = 1 << 20;
// A stored value on the screen, kept within [lo, hi] before it becomes an integer.
int FromStoredWithin(int v, double scale, int lo, int hi)
{
    // The product is clamped while still a double, because converting an out-of-range double to
    // int is undefined. With scale 1.25 a stored 100 becomes 125, and a stored 50 gives 62.5,
    // which rounds to 62.
    return int(std::clamp(std::nearbyint(double(v) * scale), double(lo), double(hi)));
}
// An off flag is stored as null rather than 0; BuildTiles reads it back through IntOf as 0 and so
// as false.
QVariant Flag(bool on) { return on ? QVariant(1) : QVariant(); }
} // namespace

// The same list describes the board file and names the server columns in SaveToServer. Both
// loaders take values by position, so reordering it would misread boards already stored.
QVector<TableFileField> AboFields()
{
    using T = TableFieldType;
    return {{QStringLiteral("IndexLocal"), T::Integer, 0}, {QStringLiteral("ActionName"), T::String, 150},
            {QStringLiteral("Text"), T::String, 150},      {QStringLiteral("Command"), T::String, 150},
            {QStringLiteral("Left"), T::Integer, 0},       {QStringLiteral("Color"), T::Integer, 0},
            {QStringLiteral("Top"), T::Integer, 0},        {QStringLiteral("Width"), T::Integer, 0},
            {QStringLiteral("Height"), T::Integer, 0},     {QStringLiteral("FONTNAME"), T::String, 150},
            {QStringLiteral("FONTSTYLE"), T::Integer, 0},  {QStringLiteral("FONTSIZE"), T::Integer, 0},
            {QStringLiteral("FONTCOLOR"), T::Integer, 0},  {QStringLiteral("Is3D"), T::Integer, 0},
            {QStringLiteral("Shape"), T::Integer, 0},      {QStringLiteral("TxtShadow"), T::Integer, 0},
            {QStringLiteral("IsTxtBottom"), T::Integer, 0}, {QStringLiteral("IsTxtTop"), T::Integer, 0}};
}

QString AboTableName() { return QStringLiteral("VADUVIDUR.ActiveBoard"); }
QString AboProcName() { return QStringLiteral("VADUVIDUR.PKG_USERFIRME.GET_ABO_USER"); }
// Modules 0 and 1 share the plain kind as their index; from module 2 on, each module gets its own
// block of eight. Kind 1 gives 1 in module 1 and 17 in module 2.
int AboModuleIndex(int kind, int currentModule) { return kind + (currentModule >= 2 ? 8 * currentModule : 0); }

// ActionByTag has to be settled before LoadIcons runs, because BuildTiles resolves each stored
// action through it. The edit menu items must exist by then too, as a load may leave edit mode and
// change them.
TABO_Obj::TABO_Obj(QWidget *owner, bool storedLocally, bool loadNow, QMenu *designMenu)
    : QObject(nullptr), Owner(owner), ABOLocalStored(storedLocally)
{
    Popup = new QMenu(owner);
    connect(Popup, &QMenu::aboutToShow, this, &TABO_Obj::PopupActionPlanPopup);
    LastFont = QFont(QStringLiteral("Tahoma"), 9);
    LastFont.setBold(true);
    if (designMenu) {
        // Each new item goes before the entry that was first at the start, so the items appear in
        // the order of the calls, ahead of the existing ones. In an empty menu, before is null and
        // insertAction appends.
        QAction *before = designMenu->actions().isEmpty() ? nullptr : designMenu->actions().first();
        auto add = [&](const char *caption, void (TABO_Obj::*slot)()) {
            auto *a = new QAction(QString::fromLatin1(caption), designMenu);
            if (slot)
                connect(a, &QAction::triggered, this, slot);
            else
                a->setSeparator(true);
            designMenu->insertAction(before, a);
            return a;
        };
        EditItem = add("Editare ActiveBoard", &TABO_Obj::EditLevelDEXECUTE);
        add("", nullptr);
        MyMenuItem[0] = add("Inspector ActiveBoard", &TABO_Obj::ConfigurarenoduriActiveBoardselectate);
        MyMenuItem[1] = add("Obiect nou", &TABO_Obj::ADDNODEXECUTE);
        MyMenuItem[2] = add("", nullptr);
        MyMenuItem[3] = SelectItem = add("Selecteaza toate obiectele", &TABO_Obj::Selecteazatoate);
        MyMenuItem[4] = add("", nullptr);
        MyMenuItem[5] = add("Colectia ActiveBoard", &TABO_Obj::ShowCollExecute);
        MyMenuItem[6] = add("Salveaza ActiveBoard", &TABO_Obj::SaveCurrentPlan);
        MyMenuItem[7] = add("", nullptr);
        MyMenuItem[8] = add("Sterge obiecte selectate", &TABO_Obj::DelNodExecute);
        MyMenuItem[9] = add("", nullptr);
        // The editing items stay hidden until EditLevelDEXECUTE turns edit mode on. EditItem is
        // not in this array, so it remains visible as the way in.
        for (QAction *a : MyMenuItem)
            a->setVisible(false);
    }
    if (TVexlMainWnd *w = MainWnd())
        ActionByTag = w->Kind() == mListe;
    const QString name = owner ? owner->objectName() : QString();
    SetCfgName(ReadIniString(QString::fromLatin1(kSection), name, QStringLiteral("?"),
                             QString::fromLatin1(SettingsFileNames::Design)));
    if (loadNow)
        LoadIcons(storedLocally ? aboLocal : aboOracle, FCfgName, true);
    LocalName = ProgramFolder() + QLatin1Char('/') + name + QStringLiteral(".ABO_");
}

TABO_Obj::~TABO_Obj()
{
    // Set before anything is freed: SetLastIcon, ChangeSelectedCount and RemoveTile test it and
    // leave the inspector alone during teardown.
    FDestroying = true;
    // The tiles go first, so none outlives the board it counts on.
    ClearIcons();
    delete FrmActiveBrd.data();
    delete Popup.data();
}

TVexlMainWnd *TABO_Obj::MainWnd() const { return qobject_cast<TVexlMainWnd *>(Owner.data()); }

// The result is always above zero, because a missing window or a ppi that is not positive gives
// 1.0. ToStored divides by it and depends on this.
double TABO_Obj::Scale() const
{
    const TVexlMainWnd *w = MainWnd();
    return w && w->ppi > 0 ? w->ppi : 1.0;
}

// "?" means that no name was recorded and selects the default file in the program folder, built
// from the owner's object name. The constructor passes the same "?" when the settings hold no
// entry.
void TABO_Obj::SetCfgName(const QString &value)
{
    if (value == QLatin1String("?"))
        FCfgName = ProgramFolder() + QStringLiteral("/VXL_") + (Owner ? Owner->objectName() : QString()) +
                   QStringLiteral(".ABO");
    else
        FCfgName = value;
}

void TABO_Obj::SetLastIcon(TVexlGraph *tile)
{
    if (FLastIcon == tile)
        return;
    // The old tile is touched only while it is still in the list, so a pointer to a tile that has
    // left the board is not followed.
    if (FLastIcon && IconsColl.contains(FLastIcon)) {
        FLastIcon->Activ = false;
        FLastIcon->update();
    }
    FLastIcon = tile;
    if (tile) {
        tile->Activ = true;
        tile->update();
    }
    // The inspector on the screen follows the current tile, wherever it was chosen.
    if (tile && InspectorVisible() && !FDestroying)
        FrmActiveBrd->Init(tile, &IconsColl);
}

void TABO_Obj::ChangeSelectedCount(int delta)
{
    // The count is held at zero or above, since CopyIcons and PasteIcons decide by it whether
    // there is a selection.
    FSelectedCount = std::max(0, FSelectedCount + delta);
    if (FrmActiveBrd && !FDestroying)
        FrmActiveBrd->SetPCountCaption();
}

// Drops each reference the board holds to the tile: the list, the current tile and the
// inspector's. Missing one would leave a pointer to a freed widget.
void TABO_Obj::RemoveTile(TVexlGraph *tile)
{
    IconsColl.removeAll(tile);
    if (FLastIcon == tile)
        FLastIcon = nullptr;
    if (FrmActiveBrd && !FDestroying)
        FrmActiveBrd->Forget(tile);
}

TFrmActiveBrd *TABO_Obj::Inspector() const { return FrmActiveBrd; }

bool TABO_Obj::InspectorVisible() const { return FrmActiveBrd && FrmActiveBrd->isVisible(); }

void TABO_Obj::CloseInspector()
{
    if (FrmActiveBrd)
        FrmActiveBrd->close();
}

// Stores the file name under the owner's object name, the same key the constructor reads, so the
// next start opens this board.
void TABO_Obj::RecordCfg(const QString &fileName)
{
    if (Owner)
        WriteIniString(QString::fromLatin1(kSection), Owner->objectName(), fileName,
                       QString::fromLatin1(SettingsFileNames::Design));
}

// ---- storage

TableFileData TABO_Obj::CreateAboStruct()
{
    TableFileData d;
    d.fields = AboFields();
    return d;
}

// With all false only the selected tiles are taken, which is how CopyIcons writes part of a board.
// Rows follow the list order; the stacking order travels in IndexLocal.
TableFileData TABO_Obj::BoardData(bool all) const
{
    TableFileData d = CreateAboStruct();
    const double scale = Scale();
    for (TVexlGraph *t : IconsColl) {
        if (!all && !t->Selectat())
            continue;
        QVariantList row;
        row.resize(AboFieldCount);
        row[fIndexLocal] = t->IndexLocal;
        // The action is stored as its tag or its object name, depending on ActionByTag, and
        // GetActionByText must read it back in the same mode. A tile without an action gets an
        // empty string, for which BuildTiles skips the lookup.
        if (t->Action())
            row[fActionName] = ActionByTag ? QString::number(t->Tag()) : t->Action()->objectName();
        else
            row[fActionName] = QString();
        row[fText] = t->Text();
        row[fCommand] = t->Command();
        row[fLeft] = ToStored(t->x(), scale);
        row[fColor] = int(t->FEnabledColor);
        row[fTop] = ToStored(t->y(), scale);
        row[fWidth] = ToStored(t->width(), scale);
        row[fHeight] = ToStored(t->height(), scale);
        const QFont f = t->Font();
        row[fFontName] = StoredFontName(f.family());
        // The four styles share one integer, one bit each: bold and underline together give 1 + 4
        // = 5. BuildTiles takes the same bits apart.
        row[fFontStyle] = (f.bold() ? 1 : 0) | (f.italic() ? 2 : 0) | (f.underline() ? 4 : 0) | (f.strikeOut() ? 8 : 0);
        row[fFontSize] = f.pointSize();
        row[fFontColor] = int(t->FontColor());
        row[fIs3D] = Flag(t->is3D);
        row[fShape] = int(t->FShape);
        row[fTxtShadow] = Flag(t->FIsShadow);
        row[fIsTxtBottom] = Flag(t->FIsTxtBottom);
        row[fIsTxtTop] = Flag(t->FIsTxtTop);
        d.rows.append(row);
    }
    return d;
}

// The server kind writes the rows to the server and then goes on to write the file too, so the
// file holds a copy that LoadIcons can fall back on. An empty name, "?" or a missing folder ends
// the call before either step.
void TABO_Obj::SaveIcons(TABOKind kind, const QString &fileName, bool all)
{
    if (fileName.isEmpty() || fileName == QLatin1String("?") || !QFileInfo(fileName).absoluteDir().exists())
        return;
    const TableFileData d = BoardData(all);
    if (kind == aboOracle)
        SaveToServer(d); // errors reach the caller; the old rows stay
    if (FUnreadableFile == fileName && QFile::exists(fileName)) {
        // The board could not read this file: keep it under another name instead of losing it.
        const QString aside = SetAsideDamagedFile(fileName);
        TraceLine(QStringLiteral("ActiveBoard: %1 pus deoparte ca %2").arg(fileName, aside));
        // If the damaged file could not be moved aside, nothing is written over it, and Changes
        // keeps its value so the board still counts as unsaved.
        if (aside.isEmpty())
            return;
        FUnreadableFile.clear();
    }
    // An empty board is stored as no file at all; LoadIcons clears the tiles when a full load
    // finds none.
    if (d.rows.isEmpty())
        QFile::remove(fileName);
    else {
        QString error;
        if (!WriteTableFile(fileName, d, &error))
            throw VexlException(error);
    }
    Changes = 0;
}

// Replaces the whole board of the current group and module: the rows found are deleted, one row is
// appended per tile, and ApplyUpdates comes last. CodGrup and Modul are set separately because
// AboFields does not contain them.
void TABO_Obj::SaveToServer(const TableFileData &d)
{
    TVexlSQLConnection *c = MainConnection;
    if (!c)
        return;
    const int module = AboModuleIndex(MainWnd() ? MainWnd()->KindValue() : 0, CurrentModule);
    TVexlDBSQLTable q;
    q.SetConnection(c);
    q.UpdateTableName = AboTableName();
    q.SetSQL(QStringLiteral("SELECT * FROM %1 WHERE CodGrup = :grup AND Modul = :modul").arg(AboTableName()));
    q.ParamByName(QStringLiteral("grup")).Value = CurrentUserGroup;
    q.ParamByName(QStringLiteral("modul")).Value = module;
    q.Open();
    q.First();
    // Relies on Delete leaving the table on a remaining row until none is left; there is no Next
    // here.
    while (!q.IsEmpty())
        q.Delete();
    const QVector<TableFileField> fields = AboFields();
    for (const QVariantList &row : d.rows) {
        q.Append();
        q.FieldByName(QStringLiteral("CodGrup"))->SetValue(CurrentUserGroup);
        q.FieldByName(QStringLiteral("Modul"))->SetValue(module);
        for (int i = 0; i < fields.size(); ++i) {
            TVexlField *f = q.FieldByName(fields[i].name);
            if (row[i].isNull())
                f->Clear();
            else
                f->SetValue(row[i]);
        }
        q.Post();
    }
    q.ApplyUpdates(0);
}

// Returns true only when at least one row was read. No connection, too few parameters or columns,
// an empty result or an exception all give false, and LoadIcons then turns to the file. On false,
// out may be partly filled and must not be used.
bool TABO_Obj::LoadFromServer(TableFileData &out)
{
    TVexlSQLConnection *c = MainConnection;
    if (!c || !c->Connected())
        return false;
    try {
        const int module = AboModuleIndex(MainWnd() ? MainWnd()->KindValue() : 0, CurrentModule);
        TVexlDBStoredProc p;
        p.SetSqlConnection(c);
        p.SetProcName(AboProcName());
        p.Prepare();
        // Parameters 1 and 2 are filled below, so at least three must exist; the one at index 0 is
        // left as Prepare made it.
        if (p.Params.Count() < 3)
            return false;
        p.Params[1].DataType = TFieldType::Decimal;
        p.Params[1].Value = CurrentUserCode;
        p.Params[2].DataType = TFieldType::Decimal;
        p.Params[2].Value = module;
        p.Open();
        out = CreateAboStruct();
        const int count = p.RecordCount();
        if (p.FieldCount() < AboFieldCount)
            return false;
        // Records are counted from 1 but columns from 0, in AboField order.
        for (int rec = 1; rec <= count; ++rec) {
            QVariantList row;
            for (int i = 0; i < AboFieldCount; ++i)
                row.append(p.IsNullAt(rec, i) ? QVariant() : p.ValueAt(rec, i));
            out.rows.append(row);
        }
        p.Close();
        return !out.rows.isEmpty();
    } catch (const std::exception &e) {
        TraceLine(QStringLiteral("ActiveBoard: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// Tries the server first when asked to, then the file. With all true the result replaces the
// board, even by an empty one when nothing can be read; with all false the rows are added to the
// present tiles, as PasteIcons needs.
void TABO_Obj::LoadIcons(TABOKind kind, const QString &fileName, bool all)
{
    QSize limits(1280, 1024);
    if (QScreen *s = QGuiApplication::primaryScreen())
        limits = s->geometry().size();
    // The limits come from the active window if it is a main window, otherwise from the owner.
    // QRect::right() is the last pixel inside, hence the + 1: a right edge of 799 means a width of
    // 800.
    if (auto *w = qobject_cast<TVexlMainWnd *>(QApplication::activeWindow() ? QApplication::activeWindow() : MainWnd())) {
        const QRect r = w->ChildrenRect();
        limits = QSize(r.right() + 1, r.bottom() + 1);
    } else if (TVexlMainWnd *w2 = MainWnd()) {
        const QRect r = w2->ChildrenRect();
        limits = QSize(r.right() + 1, r.bottom() + 1);
    }
    int shiftX = 0, shiftY = 0;
    // Toggles edit mode off before tiles are replaced or added, which also clears the selection
    // and closes the inspector.
    if (FEditLevel == 0)
        EditLevelDEXECUTE();
    bool built = false;
    if (kind == aboOracle) {
        TableFileData d;
        if (LoadFromServer(d)) {
            BuildTiles(d, all, shiftX, shiftY, limits);
            built = true;
        }
    }
    if (!built && fileName != QLatin1String("?") && QFile::exists(fileName)) {
        TableFileData d;
        const StoreLoadResult r = LoadStoreFile(fileName, {}, d);
        if (r.status == StoreLoadStatus::Loaded) {
            // Rows are taken by position, whatever the stored names.
            TableFileData byPos = CreateAboStruct();
            for (const QVariantList &row : d.rows) {
                QVariantList copy = row;
                // Short rows are padded with nulls and long ones cut, so BuildTiles can index
                // every field without checking the length.
                copy.resize(AboFieldCount);
                byPos.rows.append(copy);
            }
            BuildTiles(byPos, all, shiftX, shiftY, limits);
        } else {
            TraceLine(QStringLiteral("ActiveBoard: %1: %2").arg(fileName, r.error));
            // Remembered so that the next save to this name moves the file aside instead of
            // overwriting it.
            if (r.status == StoreLoadStatus::Unreadable)
                FUnreadableFile = fileName;
            if (all)
                ClearIcons();
        }
    } else if (!built && all)
        ClearIcons();
    // A tile shifted further than a board file may place it stops there, so that the board saved
    // after the shift reads back in place.
    if (shiftX > 0 || shiftY > 0)
        for (TVexlGraph *t : IconsColl)
            t->move(std::max(t->x() - std::max(shiftX, 0), -kBoardFar), std::max(t->y() - std::max(shiftY, 0), -kBoardFar));
    // A full load matches its source and starts with no changes, while pasted tiles are not yet
    // saved and count as one.
    Changes = all ? 0 : 1;
}

// Called once for a newly created tile. BuildTiles does not call it for a reused one, because a
// second connect would deliver every click twice.
void TABO_Obj::WireTile(TVexlGraph *t)
{
    t->SetBoard(this);
    connect(t, &TVexlGraph::OnClick, this, &TABO_Obj::OnClickItem);
    connect(t, &TVexlGraph::OnSetAction, this, &TABO_Obj::DoOnSetAction);
}

// Turns rows into tiles, either as a full replacement or as a paste on top of what is there. The
// shifts are only measured here; LoadIcons applies them to all tiles afterwards, so their places
// relative to each other are kept.
void TABO_Obj::BuildTiles(const TableFileData &data, bool all, int &shiftX, int &shiftY, const QSize &limits)
{
    int offX = 0, offY = 0;
    // A load replaces every tile: the widgets of the old tiles take the new rows, so that reading a
    // board again does not free and create a widget per tile. Those left over go.
    QList<TVexlGraph *> spare;
    // The guard frees the unused widgets on every way out, including the early return for no rows
    // and an exception. Entries already reused are null and skipped. Detaching from the board
    // first keeps the deletion from being counted as a change.
    auto freeSpare = qScopeGuard([&spare] {
        for (TVexlGraph *t : std::as_const(spare))
            if (t) {
                t->SetBoard(nullptr);
                delete t;
            }
    });
    int nextSpare = 0;
    if (all) {
        MinActionIndex = MaxActionIndex = 0;
        spare = IconsColl;
        IconsColl.clear();
        FLastIcon = nullptr;
        FSelectedCount = 0;
        if (FrmActiveBrd)
            for (TVexlGraph *t : std::as_const(spare))
                FrmActiveBrd->Forget(t);
    } else {
        // Pasted tiles are offset by 10 pixels so they do not cover their originals exactly.
        // Setting ToateSelectate to true makes the toggle in Selecteazatoate deselect everything,
        // leaving only the pasted tiles selected.
        offX = offY = 10;
        ToateSelectate = true;
        Selecteazatoate();
    }
    if (data.rows.isEmpty())
        return;
    QVector<QVariantList> rows = data.rows;
    // Each tile is raised as it is built, so ascending IndexLocal restores the stacking, highest
    // on top. The stable sort keeps stored order among equal numbers.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const QVariantList &a, const QVariantList &b) { return IntOf(a[fIndexLocal]) < IntOf(b[fIndexLocal]); });
    const double scale = Scale();
    // A file's sizes and places are bounded before any of them is used: a tile is never larger than
    // the screen (or the window, when that is larger), and a negative size is an empty tile, as the
    // window shows it, so that the shift and the next save see the size the tile has.
    const QSize reach = TVexlMainWnd::ScreenRect().size().expandedTo(limits).expandedTo(QSize(1, 1));
    for (const QVariantList &row : rows) {
        TVexlGraph *t = nullptr;
        if (nextSpare < spare.size()) {
            t = spare[nextSpare];
            spare[nextSpare++] = nullptr;
            t->ResetForReuse();
        } else {
            t = new TVexlGraph(Owner);
            WireTile(t);
        }
        const int W = FromStoredWithin(IntOf(row[fWidth]), scale, 0, reach.width());
        const int H = FromStoredWithin(IntOf(row[fHeight]), scale, 0, reach.height());
        const int L = FromStoredWithin(IntOf(row[fLeft]), scale, -kBoardFar, kBoardFar) + offX;
        const int T = FromStoredWithin(IntOf(row[fTop]), scale, -kBoardFar, kBoardFar) + offY;
        t->setGeometry(L, T, W, H);
        // Keeps the largest overshoot of any tile, less 5 pixels. With a limit of 800, a tile at
        // 700 and 150 wide ends at 850 and asks for a shift of 45; an overshoot of 5 or less asks
        // for none.
        if (L + W > limits.width())
            shiftX = std::max(shiftX, L + W - limits.width() - 5);
        if (T + H > limits.height())
            shiftY = std::max(shiftY, T + H - limits.height() - 5);
        t->FEnabledColor = IntOf(row[fColor]);
        // Clamped because a number from a file may be no valid TGrShape.
        t->FShape = TGrShape(std::clamp(IntOf(row[fShape]), 0, GrShapeCount - 1));
        t->SetStare(stEnabled);
        QFont f(StoredFontName(row[fFontName].toString()));
        const int style = IntOf(row[fFontStyle]) & 0xF;
        f.setBold(style & 1);
        f.setItalic(style & 2);
        f.setUnderline(style & 4);
        f.setStrikeOut(style & 8);
        // A size of zero or less keeps the default of QFont. Three quarters of the height is the
        // limit because a point is 4/3 pixels at 96 dpi: for a height of 1080 it is 810 points, or
        // 1080 pixels.
        if (IntOf(row[fFontSize]) > 0)
            f.setPointSize(std::min(IntOf(row[fFontSize]), reach.height() * 3 / 4)); // no letter taller than the screen
        t->SetFont(f);
        t->SetFontColor(IntOf(row[fFontColor]));
        t->is3D = IntOf(row[fIs3D]) == 1;
        t->FIsShadow = IntOf(row[fTxtShadow]) == 1;
        t->FIsTxtBottom = IntOf(row[fIsTxtBottom]) == 1;
        t->FIsTxtTop = IntOf(row[fIsTxtTop]) == 1;
        t->SetText(row[fText].toString());
        t->SetCommand(row[fCommand].toString());
        const QString actionName = row[fActionName].toString();
        if (!actionName.isEmpty()) {
            int tag = 0;
            QAction *a = GetActionByText(tag, actionName);
            t->SetTag(tag);
            if (a) {
                // The stored text is put back after SetAction so that it wins over whatever
                // caption the action brings. When it is empty, the text left by SetAction stays.
                const QString text = t->Text();
                t->SetAction(a);
                if (!text.isEmpty())
                    t->SetText(text);
            }
        }
        // A full load keeps the stored numbers and widens the minimum and maximum around them, so
        // ToFront and ToBack can go beyond both. Pasted tiles get new numbers above the maximum,
        // so none clashes with an existing tile.
        if (all) {
            t->SetAllowResize(false);
            t->IndexLocal = IntOf(row[fIndexLocal]);
            MaxActionIndex = std::max(MaxActionIndex, t->IndexLocal);
            MinActionIndex = std::min(MinActionIndex, t->IndexLocal);
        } else {
            t->IndexLocal = ++MaxActionIndex;
            t->SetSelectat(true);
            t->SetAllowResize(true);
        }
        IconsColl.append(t);
        t->raise();
        t->show(); // shown tiles are painted: no further update needed
    }
}

// The list is emptied before the tiles are deleted and the loop runs over a copy, so nothing done
// during a deletion can disturb the loop or find a half-freed tile in IconsColl.
void TABO_Obj::ClearIcons()
{
    const QList<TVexlGraph *> tiles = IconsColl;
    IconsColl.clear();
    FLastIcon = nullptr;
    for (TVexlGraph *t : tiles) {
        t->SetBoard(nullptr);
        delete t;
    }
    FSelectedCount = 0;
}

// ---- edit mode

void TABO_Obj::SetEditLevel(int level)
{
    FEditLevel = level;
    for (TVexlGraph *t : IconsColl) {
        t->SetSelectat(false);
        t->SetAllowResize(t->Level == level);
        t->update();
    }
}

// Switches between locked (-1) and editing (0), keeping the menu caption, the editing items and
// the window's status panels in step. Going back to locked also closes the inspector.
void TABO_Obj::EditLevelDEXECUTE()
{
    if (FEditLevel == -1) {
        SetEditLevel(0);
        if (EditItem)
            EditItem->setText(QStringLiteral("Blocare ActiveBoard"));
    } else {
        SetEditLevel(-1);
        if (EditItem)
            EditItem->setText(QStringLiteral("Editare ActiveBoard"));
        CloseInspector();
    }
    const bool edit = FEditLevel == 0;
    if (TVexlMainWnd *w = MainWnd())
        for (QWidget *status : {w->PStatusBar.data(), w->PInfo.data(), w->PQuickBtns.data()})
            if (status)
                status->setVisible(!edit);
    for (QAction *a : MyMenuItem)
        if (a)
            a->setVisible(edit);
}

void TABO_Obj::ADDNODEXECUTE()
{
    if (FEditLevel != 0 || !Owner)
        return;
    AddNodeAt(Owner->mapFromGlobal(QCursor::pos()));
}

// The corner is held at zero or above and rounded down to a grid of 10: a click at (137, -4)
// places the tile at (130, 0). It takes the look last remembered by CopyLookFrom and becomes the
// current tile.
TVexlGraph *TABO_Obj::AddNodeAt(const QPoint &pos)
{
    auto *t = new TVexlGraph(Owner);
    WireTile(t);
    ApplyLookTo(t);
    t->SetAllowResize(true);
    t->setGeometry(std::max(0, pos.x()) / 10 * 10, std::max(0, pos.y()) / 10 * 10, Width, Height);
    t->IndexLocal = ++MaxActionIndex;
    ++Changes;
    IconsColl.append(t);
    t->show();
    t->raise();
    SetLastIcon(t);
    if (InspectorVisible())
        FrmActiveBrd->Init(t, &IconsColl);
    return t;
}

void TABO_Obj::DelNodExecute()
{
    if (FEditLevel != 0)
        return;
    CloseInspector();
    // The tiles are collected first because each deletion takes its tile out of IconsColl, which
    // must not change while it is being walked. With nothing selected, the current tile is deleted
    // instead.
    QList<TVexlGraph *> gone;
    for (TVexlGraph *t : IconsColl)
        if (t->Selectat())
            gone.append(t);
    const bool single = gone.isEmpty();
    if (single && FLastIcon)
        gone.append(FLastIcon);
    for (TVexlGraph *t : gone)
        delete t; // counts its change and leaves the list
    if (single || !IconsColl.isEmpty())
        ++Changes;
}

// The name is recorded only after SaveIcons returns, so a save that raises leaves the settings
// pointing at the previous board.
void TABO_Obj::SaveCurrentPlan()
{
    if (FEditLevel != 0)
        return;
    SaveIcons(ABOLocalStored ? aboLocal : aboOracle, FCfgName, true);
    RecordCfg(FCfgName);
}

// Always writes a file, even for a board kept on the server, and makes that file the board's
// current name.
void TABO_Obj::SaveActiveBoardExecute()
{
    QString name = FCfgName;
    if (!AskSaveFileName(QStringLiteral("VXL ActiveBoard |*.ABO"), name))
        return;
    SaveIcons(aboLocal, name, true);
    Changes = 0;
    SetCfgName(name);
    RecordCfg(name);
}

void TABO_Obj::LoadActiveBoardExecute()
{
    QString name = FCfgName;
    if (AskOpenFileName(QStringLiteral("VXL ActiveBoard |*.ABO"), name))
        LoadFile(name);
}

// The inspector is deleted before the load because its tiles are about to be replaced;
// RunInspector creates a new one when needed.
void TABO_Obj::LoadFile(const QString &fileName)
{
    delete FrmActiveBrd.data();
    FrmActiveBrd = nullptr;
    LoadIcons(aboLocal, fileName, true);
    Changes = 0;
    SetCfgName(fileName);
    RecordCfg(fileName);
}

// The collection window works on a file, not on the live tiles: the whole board is written to
// LocalName and read back only if Execute returns 1. Any other result leaves the tiles as they
// are.
void TABO_Obj::ShowCollExecute()
{
    if (FEditLevel != 0)
        return;
    SaveIcons(aboLocal, LocalName, true);
    if (TVexlABOEditFrm::Execute(this, LocalName) == 1)
        LoadIcons(aboLocal, LocalName, true);
}

// LocalName serves as the clipboard between this and PasteIcons. ShowCollExecute writes the same
// file, so the latest of the two decides what a paste brings.
void TABO_Obj::CopyIcons()
{
    if (FEditLevel != 0 || FSelectedCount == 0)
        return;
    SaveIcons(aboLocal, LocalName, false);
}

// With a selection the copied tiles are added; without one, a new tile is placed at the cursor.
void TABO_Obj::PasteIcons()
{
    if (FEditLevel != 0)
        return;
    if (FSelectedCount > 0)
        LoadIcons(aboLocal, LocalName, false);
    else
        ADDNODEXECUTE();
}

void TABO_Obj::Selecteazatoate()
{
    ToateSelectate = !ToateSelectate;
    for (TVexlGraph *t : IconsColl)
        t->SetSelectat(ToateSelectate);
}

// A band dragged left or up arrives with negative sizes and is turned round first: left 100 with
// width -40 becomes left 60 with width 40. Only tiles wholly inside are selected; all others lose
// their selection.
void TABO_Obj::SelectItems(int aL, int aT, int aW, int aH)
{
    if (FEditLevel == -1)
        return;
    if (aW < 0) {
        aL += aW;
        aW = -aW;
    }
    if (aH < 0) {
        aT += aH;
        aH = -aH;
    }
    const QRect band(aL, aT, aW, aH);
    for (int i = IconsColl.size() - 1; i >= 0; --i)
        IconsColl[i]->SetSelectat(band.contains(IconsColl[i]->geometry()));
}

QWidget *TABO_Obj::CreateSelectionBand(QWidget *window, const QPoint &at)
{
    auto *band = new TVexlResizeCursor(window);
    band->setGeometry(at.x(), at.y(), 1, 1);
    band->show();
    band->raise();
    return band;
}

// Acts on the selected tiles, or on the current one when none is selected. Top and left move a
// tile without resizing it; height and width keep its corner in place.
void TABO_Obj::ModifyValue(TValueMode which, int amount)
{
    if (FEditLevel != 0)
        return;
    QList<TVexlGraph *> tiles;
    for (TVexlGraph *t : IconsColl)
        if (t->Selectat())
            tiles.append(t);
    if (tiles.isEmpty() && FLastIcon)
        tiles.append(FLastIcon);
    for (TVexlGraph *t : tiles) {
        QRect g = t->geometry();
        switch (which) {
        case tvTop: g.moveTop(g.top() + amount); break;
        case tvLeft: g.moveLeft(g.left() + amount); break;
        case tvHeight: g.setHeight(g.height() + amount); break;
        case tvWidth: g.setWidth(g.width() + amount); break;
        }
        t->setGeometry(g);
    }
}

// Gives tiles that hold a tag but ended up with NullAction another lookup, for actions that were
// not yet available when the board was loaded.
void TABO_Obj::ReloadActions()
{
    TVexlMainWnd *w = MainWnd();
    if (!w)
        return;
    for (TVexlGraph *t : IconsColl)
        if (t->Tag() > 0 && t->Action() == w->NullAction) {
            int tag = 0;
            QAction *a = GetActionByText(tag, QString::number(t->Tag()));
            t->SetTag(tag);
            t->SetAction(a);
        }
}

// The inspector is created on first use and then kept. It opens on the current tile, or on the
// first one when there is none.
void TABO_Obj::RunInspector()
{
    if (IconsColl.isEmpty())
        return;
    if (!FrmActiveBrd)
        FrmActiveBrd = new TFrmActiveBrd(this, Owner);
    FrmActiveBrd->SetMulti(FSelectedCount > 0);
    FrmActiveBrd->Init(FLastIcon ? FLastIcon : IconsColl.first(), &IconsColl);
    FrmActiveBrd->show();
}

void TABO_Obj::ConfigurarenoduriActiveBoardselectate()
{
    if (FEditLevel == 0)
        RunInspector();
}

// ---- actions

QAction *TABO_Obj::GetActionByText(int &tag, const QString &text)
{
    TVexlMainWnd *w = MainWnd();
    tag = 0;
    if (!w)
        return nullptr;
    if (ActionByTag) {
        const QString t = (text.isEmpty() || text == QLatin1String("?")) ? QStringLiteral("0") : text;
        bool ok = false;
        tag = t.toInt(&ok);
        if (!ok)
            tag = 0;
        return w->GetActionByTag(tag);
    }
    return w->GetActionByName(text);
}

// While the inspector is open a click only refreshes it and runs nothing. A tile without an action
// opens its command, and this comes before the FEnabled test, which holds back actions only.
void TABO_Obj::OnClickItem(TVexlGraph *tile)
{
    if (InspectorVisible()) {
        FrmActiveBrd->Init(FLastIcon, &IconsColl);
        return;
    }
    if (ShutdownUnderWay || !tile)
        return;
    if (!tile->Action()) {
        // The command goes whole to the opener: a file, program or address, never a shell line.
        if (!tile->Command().isEmpty())
            OpenFileOrUrl(Owner, tile->Text(), tile->Command());
        return;
    }
    if (!FEnabled)
        return;
    if (ActionByTag) {
        int tag = 0;
        QAction *a = GetActionByText(tag, QString::number(tile->Tag()));
        if (a)
            tile->SetAction(a);
        // One action may serve several tiles, so it carries this tile's tag while it is triggered
        // and gets its own back afterwards. run is not null: the tile had an action above and only
        // a found one replaces it.
        QAction *run = tile->Action();
        const int oldTag = WidgetTag(run);
        SetWidgetTag(run, tile->Tag());
        run->trigger();
        SetWidgetTag(run, oldTag);
    } else
        tile->Action()->trigger();
}

void TABO_Obj::DoOnSetAction(QWidget *control)
{
    if (control)
        PopupMenuBelow(control, Popup);
}

// Rebuilt each time the menu is about to show, so it follows the recent actions. Each entry
// carries its tag as data, with -1 for the one that clears the tile and 0 when actions go by name.
void TABO_Obj::PopupActionPlanPopup()
{
    Popup->clear();
    if (!OptionsObject)
        return;
    auto add = [&](const QString &caption, int tag) {
        QAction *a = Popup->addAction(caption);
        a->setData(tag);
        connect(a, &QAction::triggered, this, [this, a] { SetActionToPlan(a); });
    };
    add(QStringLiteral("...nedefinit..."), -1);
    TVexlMainWnd *w = MainWnd();
    for (int i = 0; i < 10; ++i) {
        if (ActionByTag) {
            const int n = OptionsObject->vectRecentActionL[i];
            // Empty slots hold 0. Only the low 16 bits are compared with 179, so 65715 (0x100B3)
            // is skipped as well.
            if (n == 0 || (n & 0xFFFF) == 179 || !w)
                continue;
            QAction *a = w->GetActionByTag(n);
            if (!a || a == w->NullAction)
                continue;
            const QString caption = n >= 0 ? w->GetListNameByTag(n) : a->text();
            if (!caption.isEmpty())
                add(caption, n);
        } else {
            const QString text = OptionsObject->vectRecentActionD[i];
            if (text != QLatin1String("?") && !text.isEmpty())
                add(text, 0);
        }
    }
}

// The entry with tag -1 strips the current tile of action, text and command. Otherwise the action
// is looked up by tag, or by caption once the "&" shortcut marks are removed, as they would spoil
// the name.
void TABO_Obj::SetActionToPlan(QAction *entry)
{
    if (!FLastIcon || !entry)
        return;
    ++Changes;
    const int tag = entry->data().toInt();
    if (tag == -1) {
        FLastIcon->SetAction(nullptr);
        FLastIcon->SetText(QString());
        FLastIcon->SetCommand(QString());
        return;
    }
    int resolved = 0;
    QString caption = entry->text();
    caption.remove(QLatin1Char('&'));
    QAction *a = GetActionByText(resolved, ActionByTag ? QString::number(tag) : caption);
    FLastIcon->SetTag(resolved);
    FLastIcon->SetAction(a);
}

// Returns "?" for an index outside the ten slots, the same text that PopupActionPlanPopup and
// GetActionByText take as no action.
QString TABO_Obj::Optiune(int index) const
{
    if (!OptionsObject || index < 0 || index > 9)
        return QStringLiteral("?");
    return ActionByTag ? QString::number(OptionsObject->vectRecentActionL[index]) : OptionsObject->vectRecentActionD[index];
}

// Applies one drag or resize to the whole selection. The height change comes before the width
// change in the parameters, so callers must mind the order. inResize stays set until ResetResize
// clears it.
void TABO_Obj::ReflectDims(int dx, int dy, int dh, int dw)
{
    for (TVexlGraph *t : IconsColl)
        if (t->Selectat()) {
            t->setGeometry(t->x() + dx, t->y() + dy, t->width() + dw, t->height() + dh);
            t->inResize = true;
        }
}

void TABO_Obj::ResetResize()
{
    for (TVexlGraph *t : IconsColl)
        if (t->Selectat()) {
            t->inResize = false;
            t->update();
        }
}

void TABO_Obj::ReflectState()
{
    if (InspectorVisible())
        FrmActiveBrd->Init(FLastIcon, &IconsColl);
}

// Raising the widget acts only on the screen; the new highest IndexLocal makes the place survive a
// save, since BuildTiles stacks by it.
void TABO_Obj::ToFront(TVexlGraph *t)
{
    t->IndexLocal = ++MaxActionIndex;
    t->raise();
    ++Changes;
    t->update();
}

// Numbers go downward and may be negative: on a board whose indexes are all zero or above, the
// first tile sent back gets -1 and the next -2.
void TABO_Obj::ToBack(TVexlGraph *t)
{
    t->IndexLocal = --MinActionIndex;
    t->lower();
    ++Changes;
    t->update();
}

// Remembers the tile's size, colours, font and shape as the pattern that ApplyLookTo gives to the
// next new tile. Text, action and command are not part of it.
void TABO_Obj::CopyLookFrom(TVexlGraph *t)
{
    Width = t->width();
    Height = t->height();
    TxtShadow = t->FIsShadow;
    LastColor = t->FEnabledColor;
    LastIS3D = t->is3D;
    LastShape = t->FShape;
    LastFont = t->Font();
    LastFontColor = t->FontColor();
}

void TABO_Obj::ApplyLookTo(TVexlGraph *t)
{
    t->resize(Width, Height);
    t->FIsShadow = TxtShadow;
    // Both colours are set: BoardData saves FEnabledColor, so setting only the shown colour would
    // lose it at the next load.
    t->FEnabledColor = LastColor;
    t->SetColor(LastColor);
    t->is3D = LastIS3D;
    t->FShape = LastShape;
    t->SetFont(LastFont);
    t->SetFontColor(LastFontColor);
}
