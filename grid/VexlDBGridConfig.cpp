// Configuration mode of a grid (its button, menu and colour commands, the layout written when the
// mode ends) and the column groups behind the separator column: which group shows, and how the free
// width is spread over it.
#include "AskFileName.h"
#include "DesignMarks.h"
#include "Globals.h"
#include "SettingsFiles.h"
#include "UserRights.h"
#include "ViewOptions.h"
#include "VexlButtons.h"
#include "VexlDBGrid.h"
#include "VexlException.h"

#include <QDir>
#include <QFile>
#include <QMenu>

#include <cfenv>
#include <cmath>

// Lets a user rearrange a grid, keeps the result in a file named by SaveName, and shows one column
// group at a time right of the separator. InitConfig or InitRunTimeConfig comes first, since
// without a SaveName the layout is neither written nor, by default, read. BConfigClick then
// switches the mode on and off, and leaving it writes the layout and reads it back.
// ResetVisibleColls recounts the groups and picks the first one to show, after which
// ShowHideSecundaryColls steps to the next. OldVisible and InvisibleWidth carry each column's
// chosen visibility and width across those switches.
std::function<void(TVexlDBCustomGrid *, bool)> TVexlDBCustomGrid::ColumnSettingsDialog;

namespace {
QString configCaption()
{
    return GridText("mlConfigurareGrila", "Configurare grila");
}
} // namespace

// A failed write is swallowed on purpose of control flow: the caller goes on as if it had
// succeeded, and the writer is released on either path.
void TVexlDBCustomGrid::WriteLayout()
{
    if (TestMode || SaveName.isEmpty())
        return;
    try {
        TVexlPersistenceConfig::SetPersistencePath(ConfigFolder + SaveName);
        WriteObj(TVexlPersistenceConfig::GetWriter());
    } catch (...) {
    }
    TVexlPersistenceConfig::ReleaseWriter();
}

// An empty path means the grid's own file; a given path is used as it stands, even when SaveName
// is empty. Errors do not reach the caller, so the grid keeps whatever had been applied before the
// failure.
void TVexlDBCustomGrid::ReadLayout(const QString &path)
{
    if (TestMode || (path.isEmpty() && SaveName.isEmpty()))
        return;
    try {
        TVexlPersistenceConfig::ReleaseReader();
        TVexlPersistenceConfig::SetPersistencePath(path.isEmpty() ? ConfigFolder + SaveName : path);
        ReadObj(TVexlPersistenceConfig::GetReader());
    } catch (...) {
    }
    TVexlPersistenceConfig::ReleaseReader();
}

// The layout read, the width spread and the filter row made ready: the end of both preparations.
void TVexlDBCustomGrid::finishConfig()
{
    ReadLayout();
    // Comes after the read, because the layout may bring other widths and the spread has to work
    // on the final ones.
    ExpandToGridWidth();
    if (FFilterGrid) {
        if (FFilterGrid->FixedCols() > 0)
            FFilterGrid->SetColWidth(0, 11);
        // The first column after the fixed ones, so that the editor switched on below opens on a
        // cell that can be typed in.
        FFilterGrid->SetCol(FFilterGrid->FixedCols());
        InitFilter();
        FFilterGrid->SetEditorOn(true);
        FFilterGrid->setEnabled(true);
    }
}

void TVexlDBCustomGrid::InitConfig(const QString &frmName, const QString &docName, const QString &masterName)
{
    // The text "?" asks for a name built from the parts: form F, grid G and document D give F_G_D.
    // Any other masterName is taken whole, so grids given the same one share a layout file. An
    // empty one turns reading and writing off.
    SaveName = masterName != QLatin1String("?") ? masterName
                                                 : frmName + QLatin1Char('_') + objectName() + QLatin1Char('_') + docName;
    // The button is made once; a second call with another name keeps the existing one. It sits on
    // the parent as a sibling of the grid, which is why it must be raised above it.
    if (!FHasRefreshButton && !BConfig && parentWidget()) {
        auto *b = new TVexlTouchButton(parentWidget(), mkSagRight);
        b->setObjectName(QStringLiteral("BConfig_") + objectName());
        b->setGeometry(x() + 1, y() + 1, 10, std::max(1, TitleRowHeight() - 2));
        b->SetModalResult(0);
        b->setFocusPolicy(Qt::NoFocus);
        b->SetColor(clWhite);
        b->SetCaptionVisible(false);
        b->SetCaption(configCaption());
        b->setToolTip(QStringLiteral("START#") + configCaption());
        b->SetNumGlyphs(3);
        connect(b, &QAbstractButton::clicked, this, [this] { BConfigClick(); });
        b->show();
        b->raise();
        BConfig = b;
    }
    // A grid built in code has not had the set-up of a loaded grid yet: it gets it now, before the
    // user's layout is read over it.
    if (!FLoadedSetUp)
        InitForLoaded();
    OnColumnMoved = [this](QObject *sender, int from, int to) { CfgColumnMoved(sender, from, to); };
    // The visibility the user chose starts as designed (a layout read may change it); columns of
    // a group are hidden by the group switch, not by the user.
    for (int i = 0; i < ColumnCount(); ++i) {
        TVexlDBColumn *c = Column(i);
        // A group column or the selector counts as chosen even when hidden now; otherwise
        // ResetVisibleColls, which goes by OldVisible, would never show it again.
        c->OldVisible = c->Visible() || c->IsSecondary || c->IsTertiary || c->IsSelector();
    }
    finishConfig();
}

void TVexlDBCustomGrid::InitRunTimeConfig(const QString &frmName, const QString &docName, const QString &masterName)
{
    // The caller's own TestMode is kept aside and put back on both the normal and the throwing
    // path, as leaving it set would silence every later read and write.
    const bool skip = TestMode;
    TestMode = true; // steps 1 to 3 only; the read comes after the colours are remembered
    FLoadedSetUp = true; // its own set-up follows
    try {
        InitConfig(frmName, docName, masterName);
    } catch (...) {
        TestMode = skip;
        throw;
    }
    TestMode = skip;
    InitForLoaded(); // remembers colours and widths, rebuilds the groups
    bool metSeparator = false;
    for (int i = 0; i < ColumnCount(); ++i) {
        // The test stands before the selector check, so the separator itself is not marked. With
        // the selector at index 2 of five columns, only 3 and 4 become dynamic.
        if (metSeparator)
            Column(i)->DynamicWidth = true;
        if (Column(i)->IsSelector())
            metSeparator = true;
    }
    finishConfig();
}

void TVexlDBCustomGrid::BConfigClick()
{
    ConfigState = !ConfigState;
    auto *button = qobject_cast<TVexlTouchButton *>(BConfig.data());
    // Title buttons are switched from the separator rightwards, or for all columns when there is
    // no separator.
    const int from = FSeparatorColumn >= 0 ? FSeparatorColumn : 0;
    if (ConfigState) {
        if (button) {
            button->setToolTip(QStringLiteral("STOP#") + configCaption());
            button->SetColor(TColor(131 | (210 << 8) | (117 << 16)));
        }
        if (!PopupConfig) {
            PopupConfig = new QMenu(this);
            PopupConfig->addAction(GridText("mlConfigurareColoane", "Configurare coloane"), this,
                                   [this] { AratacoloaneClick(nullptr); });
            PopupConfig->addSeparator();
            PopupConfig->addAction(QStringLiteral("Bold title"), this, [this] { BoldTileClick(); });
            PopupConfig->addAction(QStringLiteral("Unbold title"), this, [this] { UnboldTileClick(); });
            PopupConfig->addAction(QStringLiteral("Left title"), this, [this] { LeftTileClick(); });
            PopupConfig->addAction(QStringLiteral("Center title"), this, [this] { CenterTileClick(); });
        }
        OldPopup = PopupMenu;
        // Without the right the grid has no popup menu at all while the mode is on, since the
        // usual one is already put aside in OldPopup.
        PopupMenu = RightGranted(QStringLiteral("CONFIGGRILE"), QStringLiteral("@")) ? PopupConfig : nullptr;
        SetOptions(Options() | dgColumnResize);
        for (int i = from; i < ColumnCount(); ++i)
            Column(i)->Title()->ButtonProps().SetActive(false);
        if (OnStartConfig)
            OnStartConfig(this);
    } else {
        // The handler runs before WriteLayout, so changes it makes to the grid still get into the
        // file.
        if (OnStopConfig)
            OnStopConfig(this);
        if (button) {
            button->setToolTip(QStringLiteral("START#") + configCaption());
            button->SetColor(clWhite);
        }
        PopupMenu = OldPopup;
        SetOptions(Options() & ~dgColumnResize);
        // The earlier state of the buttons is not remembered: a title button becomes active again
        // exactly when it has a caption.
        for (int i = from; i < ColumnCount(); ++i)
            Column(i)->Title()->ButtonProps().SetActive(!Column(i)->Title()->ButtonProps().Caption.isEmpty());
        if (!TestMode) {
            WriteLayout();
            ReadLayout();
        }
        if (isEnabled() && !SkipFocus)
            setFocus();
        ExpandToGridWidth();
    }
}

// Saves a layout still being edited without leaving the mode: ConfigState, the popup menu and the
// title buttons stay as they are, and nothing is read back.
void TVexlDBCustomGrid::StopConfig()
{
    if (!ConfigState || TestMode)
        return;
    if (OnStopConfig)
        OnStopConfig(this);
    WriteLayout();
}

void TVexlDBCustomGrid::AratacoloaneClick(QObject *sender)
{
    // Only a sender tagged 999 asks for the dialog without colours; the menu passes null and so
    // gets the full one.
    const bool noColours = sender && WidgetTag(sender) == 999;
    const bool shadows = OptionsObject ? OptionsObject->Shadows : false;
    // Shadows are off only while the dialog runs, and the old value returns even if it throws.
    if (OptionsObject)
        OptionsObject->Shadows = false;
    try {
        if (ColumnSettingsDialog)
            ColumnSettingsDialog(this, noColours);
    } catch (...) {
        if (OptionsObject)
            OptionsObject->Shadows = shadows;
        throw;
    }
    if (OptionsObject)
        OptionsObject->Shadows = shadows;
    // The dialog may have changed which columns are chosen or how they are grouped, so the
    // separator and the group counts are worked out afresh.
    ShowHideSeparatorCol();
    ResetVisibleColls();
    viewport()->update();
}

void TVexlDBCustomGrid::ImportconfigurariClick()
{
    QString folder = ReadExeDirIniString(QStringLiteral("Upgrade"), QStringLiteral("Path"), QStringLiteral("Lorand.ini"));
    if (folder.isEmpty())
        folder = ConfigFolder;
    QString fileName = QDir(folder).filePath(SaveName);
    // The filter lists only files with this grid's own SaveName. Cancelling leaves the layout
    // untouched.
    if (!AskOpenFileName(QStringLiteral("View (") + SaveName + QStringLiteral(")|") + SaveName, fileName))
        return;
    ReadLayout(fileName);
}

void TVexlDBCustomGrid::DelconfigurariClick()
{
    if (SaveName.isEmpty())
        return;
    // Leaving the mode writes the layout, so the file is removed afterwards; in the opposite order
    // the write would bring it back.
    BConfigClick();
    QFile::remove(ConfigFolder + SaveName);
}

namespace {
// Every column's title bold (or alignment) override, then one repaint.
void setAllTitles(TVexlDBCustomGrid *g, bool bold, int value)
{
    for (int i = 0; i < g->ColumnCount(); ++i)
        bold ? g->Column(i)->SetTitluBold(value) : g->Column(i)->SetTitluLeft(value);
    g->viewport()->update();
}
} // namespace

void TVexlDBCustomGrid::BoldTileClick() { setAllTitles(this, true, 1); }
void TVexlDBCustomGrid::UnboldTileClick() { setAllTitles(this, true, 0); }
void TVexlDBCustomGrid::LeftTileClick() { setAllTitles(this, false, 1); }
void TVexlDBCustomGrid::CenterTileClick() { setAllTitles(this, false, 0); }

void TVexlDBCustomGrid::ColorClick()
{
    const TColor c = ChooseColor ? ChooseColor(Color) : Color;
    if (c != Color) {
        Color = c;
        viewport()->update();
    }
}

void TVexlDBCustomGrid::FixedColorClick()
{
    const TColor c = ChooseColor ? ChooseColor(FixedColor) : FixedColor;
    if (c == FixedColor)
        return;
    // Only titles still in the old common colour follow the change; a title with a colour of its
    // own keeps it. The loop needs the old value, so FixedColor is replaced after it.
    for (int i = 0; i < ColumnCount(); ++i)
        if (Column(i)->Title()->Color == FixedColor)
            Column(i)->Title()->Color = c;
    FixedColor = c;
    viewport()->update();
}

void TVexlDBCustomGrid::AllColorsClick()
{
    // The remembered colours stay as they are: restoring twice gives the design colours twice, and
    // the next write stores no colour, so the next start shows the design colours too.
    for (int i = 0; i < ColumnCount(); ++i) {
        TVexlDBColumn *c = Column(i);
        c->Color = c->OldColColor;
        c->Title()->Color = c->OldTitleColor;
        c->FZebraColor = 0;
    }
    Color = OldGridColor;
    FixedColor = OldFixedColor;
    viewport()->update();
}

void TVexlDBCustomGrid::AscundeColoanaIdx(int index)
{
    if (TVexlDBColumn *c = Column(index)) {
        c->SetVisible(false);
        // Clearing OldVisible as well makes the hiding last, because the group switch restores
        // visibility from it.
        c->OldVisible = false;
        c->SetCanSelect(false);
    }
}

void TVexlDBCustomGrid::AscundeColoana(const QString &nume)
{
    if (TVexlDBColumn *c = GetColumnByFieldName(nume))
        AscundeColoanaIdx(c->Index());
}

// Unlike hiding, which ignores a missing column, showing one by a bad index throws; showing by an
// unknown field name does nothing.
void TVexlDBCustomGrid::ArataColoanaIdx(int index)
{
    TVexlDBColumn *c = Column(index);
    if (!c)
        throw ERangeError(QStringLiteral("List index out of bounds (%1)").arg(index));
    c->SetVisible(true);
    c->OldVisible = true;
    c->SetCanSelect(true);
}

void TVexlDBCustomGrid::ArataColoana(const QString &nume)
{
    if (TVexlDBColumn *c = GetColumnByFieldName(nume))
        ArataColoanaIdx(c->Index());
}

void TVexlDBCustomGrid::ShowHideColoana(const QString &nume, bool vizibila)
{
    vizibila ? ArataColoana(nume) : AscundeColoana(nume);
}

void TVexlDBCustomGrid::ReorderColumns()
{
    // Places are filled from the left. With InternalIndex values 2, 0, 1 the second column moves
    // to the front, giving 0, 2, 1, then the last moves to place 1, giving 0, 1, 2. A place no
    // column claims is skipped.
    for (int pos = 0; pos < ColumnCount(); ++pos)
        for (int j = 0; j < ColumnCount(); ++j)
            if (Column(j)->InternalIndex == pos) {
                if (j != pos) {
                    // a reorder is no user's drag: the move handler must not touch the groups
                    auto moved = std::move(OnColumnMoved);
                    MoveColumnTo(j, pos);
                    OnColumnMoved = std::move(moved);
                }
                break;
            }
    if (ConfigState)
        ShowHideSeparatorCol();
}

// Runs after the move, so toIndex finds the moved column while FSeparatorColumn still holds the
// old separator place. Crossing the separator changes a column's group. With the separator at 3, a
// move from 1 to 5 puts the column in the shown group and the separator at 2; a move from 5 to 3
// makes it an ordinary column and pushes the separator to 4.
void TVexlDBCustomGrid::CfgColumnMoved(QObject *, int fromIndex, int toIndex)
{
    const int s = FSeparatorColumn;
    if (SeparatorMode != smsNone && s >= 0) {
        int newSep = s;
        if (fromIndex == s)
            newSep = toIndex;
        else if (TVexlDBColumn *moved = Column(toIndex)) {
            if (fromIndex < s && toIndex >= s) {
                moved->IsSecondary = SeparatorMode == smsSecundare;
                moved->IsTertiary = SeparatorMode == smsTertiare;
                moved->DynamicWidth = true;
                newSep = s - 1;
            } else if (fromIndex > s && toIndex <= s) {
                moved->IsSecondary = moved->IsTertiary = false;
                moved->DynamicWidth = false;
                newSep = s + 1;
            }
        }
        SetSeparatorColumn(newSep);
        if (TVexlDBColumn *sep = Column(FSeparatorColumn))
            sep->DynamicWidth = false;
    }
    if (FFilterGrid) {
        ClearFilterCells(0);
        ResizeFilterColumns();
    }
}

void TVexlDBCustomGrid::ResetVisibleColls()
{
    PrincipalCount = SecondaryCount = TertiaryCount = 0;
    SetSeparatorColumn(-1);
    if (SeparatorMode != smsNone) {
        for (int i = 0; i < ColumnCount(); ++i) {
            TVexlDBColumn *c = Column(i);
            // Goes by the user's choice and not by Visible, since columns of a group not on show
            // are hidden yet still count.
            if (!c->OldVisible)
                continue;
            if (c->IsSecondary)
                ++SecondaryCount;
            else if (c->IsTertiary)
                ++TertiaryCount;
            else
                ++PrincipalCount;
        }
        int sep = -1;
        for (int i = 0; i < ColumnCount(); ++i) {
            TVexlDBColumn *c = Column(i);
            c->DynamicWidth = false;
            c->SetVisible(c->OldVisible);
            if (c->Visible()) {
                c->SetWidth(c->InvisibleWidth);
                // The first count took in the columns up to and including the separator; taking
                // them off leaves the principals to its right. Three plain columns, the separator
                // and two principals count 6, less 4, leaving 2.
                if (!c->IsSecondary && !c->IsTertiary)
                    --PrincipalCount;
            }
            if (c->IsSelector()) {
                sep = i;
                break;
            }
        }
        FSeparatorColumn = -1;
        SetSeparatorColumn(sep);
        InitSelector();
        // The first group that has columns is shown, in the order principal, secondary, tertiary.
        // The two FShow flags name the group for the next switch, both false meaning the
        // principals. With 2 principals, no secondary and 3 tertiary columns, the principals show
        // now and the tertiary ones come next.
        if (PrincipalCount > 0) {
            SeparatorMode = smsPrincipale;
            FShowSecundary = SecondaryCount > 0;
            FShowTertiary = !FShowSecundary && TertiaryCount > 0;
        } else if (SecondaryCount > 0) {
            SeparatorMode = smsSecundare;
            FShowTertiary = TertiaryCount > 0;
            FShowSecundary = !FShowTertiary;
        } else if (TertiaryCount > 0) {
            SeparatorMode = smsTertiare;
            FShowSecundary = false;
            FShowTertiary = true;
        } else {
            SeparatorMode = smsPrincipale;
            FShowSecundary = FShowTertiary = false;
        }
        // Without a separator nothing is hidden here. Columns outside the shown group lose only
        // Visible; OldVisible stays, so a later switch can bring them back.
        for (int i = sep + 1; sep >= 0 && i < ColumnCount(); ++i) {
            TVexlDBColumn *c = Column(i);
            if (ColumnInShownGroup(c)) {
                c->SetVisible(c->OldVisible);
                c->SetWidth(c->InvisibleWidth);
            } else
                c->SetVisible(false);
        }
        InitSeparatorHint();
    }
    SetRowHeights();
    ResizeFilterColumns();
    ClearFilterCells(FSeparatorColumn >= 0 ? FilterColAfterColumn(FSeparatorColumn) : 0);
}

void TVexlDBCustomGrid::ShowHideSecundaryColls()
{
    if (fSelectat || SeparatorMode == smsNone || FSeparatorColumn < 0)
        return;
    // Starts as the room right of the separator and, once the shown columns are subtracted below,
    // becomes what is left to spread; it is negative when they do not fit.
    int free = width() - FFixDim;
    for (int i = 0; i <= FSeparatorColumn && i < ColumnCount(); ++i)
        if (Column(i)->Visible())
            free -= Column(i)->Width() + ColLineWidth;
    SeparatorMode = FShowSecundary ? smsSecundare : (FShowTertiary ? smsTertiare : smsPrincipale);
    std::vector<TVexlDBColumn *> dynamic;
    for (int i = FSeparatorColumn + 1; i < ColumnCount(); ++i) {
        TVexlDBColumn *c = Column(i);
        if (ColumnInShownGroup(c)) {
            c->SetVisible(c->OldVisible);
            if (c->Visible()) {
                c->SetWidth(c->InvisibleWidth);
                if (c->DynamicWidth)
                    dynamic.push_back(c);
                free -= c->Width() + ColLineWidth;
            }
        } else {
            // The width must be stored before hiding, as it is what the column gets when its group
            // returns.
            if (c->Visible())
                c->InvisibleWidth = c->Width();
            c->SetVisible(false);
        }
    }
    if (!dynamic.empty()) {
        const int n = int(dynamic.size());
        const int oldRound = std::fegetround();
        std::fesetround(FE_TONEAREST);
        // The rounding mode is set and restored around this one call, so the result does not
        // depend on the caller's mode. 10 pixels over 4 columns give 2 each with 2 left; 14 give 4
        // each with a rest of -2.
        const int share = int(std::nearbyint(double(free) / n)); // halves to even
        std::fesetround(oldRound);
        int rest = free - n * share;
        // Shrinking must not squeeze a column below 5 here. With -20 pixels for widths 30, 8 and
        // 40, share is -7 and rest 1; 30 and 40 become 23 and 33, while 8 is passed over and its
        // -7 makes rest -6.
        if (share < 1) {
            for (TVexlDBColumn *c : dynamic) {
                if (c->Width() + share < 5)
                    rest += share;
                else
                    c->SetWidth(c->Width() + share);
            }
            // One pass, one pixel per column, with 4 as the floor. In the same example the widths
            // end at 22, 7 and 32, and the remaining -3 goes to the grid's last column below.
            for (TVexlDBColumn *c : dynamic) {
                if (rest == 0)
                    break;
                if (c->Width() > 4) {
                    c->SetWidth(c->Width() + (rest < 0 ? -1 : 1));
                    rest += rest < 0 ? 1 : -1;
                }
            }
        } else {
            SpreadColumnWidths(dynamic, share, rest);
        }
        if (rest != 0 && ColumnCount() > 0) {
            TVexlDBColumn *last = Column(ColumnCount() - 1);
            last->SetWidth(last->Width() + rest);
        }
    }
    // The flags were used up in choosing SeparatorMode and now get the target of the next switch.
    // With all three groups filled the cycle is principal, secondary, tertiary and back to
    // principal; empty groups are passed over, and a sole group follows itself.
    FShowSecundary = FShowTertiary = false;
    const bool principals = PrincipalCount > 0;
    switch (SeparatorMode) {
    case smsSecundare:
        if (TertiaryCount > 0)
            FShowTertiary = true;
        else if (!principals)
            FShowSecundary = true;
        break;
    case smsTertiare:
        if (!principals) {
            if (SecondaryCount == 0)
                FShowTertiary = true;
            else
                FShowSecundary = true;
        }
        break;
    default:
        if (SecondaryCount > 0)
            FShowSecundary = true;
        else if (TertiaryCount > 0)
            FShowTertiary = true;
        break;
    }
    InitSeparatorHint();
    SetRowHeights();
    ResizeFilterColumns();
    // Only filter cells from the separator onwards are cleared, since the columns before it did
    // not change.
    ClearFilterCells(FilterColAfterColumn(FSeparatorColumn));
    if (!fSelectat && isVisible() && isEnabled() && focusPolicy() != Qt::NoFocus)
        setFocus();
}
