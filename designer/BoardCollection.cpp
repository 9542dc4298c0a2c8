#include "BoardCollection.h"

#include "ActionBoard.h"
#include "DataSet.h"
#include "MessageDialog.h"
#include "TableFile.h"
#include "VexlColors.h"
#include "VexlDBColumn.h"
#include "VexlDBGrid.h"
#include "VexlException.h"
#include "VexlPaletteDialog.h"
#include "VexlStringGrid.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
bool Named(const QString &name, const char *which) { return name.compare(QLatin1String(which), Qt::CaseInsensitive) == 0; }
// Colours chosen from the palette, flags switched by the edit button.
bool IsColourField(const QString &name) { return Named(name, "Color") || Named(name, "FONTCOLOR"); }
bool IsFlagField(const QString &name) { return Named(name, "Is3D") || Named(name, "TxtShadow"); }
// The texts take the width the grid has to spare.
bool IsTextField(const QString &name)
{
    return Named(name, "ActionName") || Named(name, "Text") || Named(name, "Command");
}
} // namespace

TVexlABOEditFrm::TVexlABOEditFrm(TABO_Obj *board, const QString &fileName, QWidget *owner)
    : TVexlDBEditForm(owner), ABO(board), FNAme(fileName)
{
    setObjectName(QStringLiteral("VexlABOEditFrm"));
    SetCaption(QStringLiteral("Colectia de obiecte ActiveBoard"));
    resize(900, 420);
    CD = new TVexlMemTable(this);
    CD->setObjectName(QStringLiteral("CD"));
    QString error;
    if (!CD->LoadFromFile(fileName, &error))
        throw VexlException(error);
    DS = new TVexlDataSource(this);
    DS->SetDataSet(CD);

    PClient = new QWidget(this);
    auto *root = new QVBoxLayout(PClient);
    root->setContentsMargins(4, 4, 4, 4);
    root->setSpacing(0);
    FilterRow = new TVexlStringGrid(PClient);
    FilterRow->setObjectName(QStringLiteral("FilterRow"));
    Grid = new TVexlDBGrid(PClient);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->SetOptions((Grid->Options() | dgEditing | dgAlwaysShowEditor | dgConfirmDelete) & ~dgMultiSelect);
    Grid->SetDataSource(DS);
    for (int i = 0; i < CD->FieldCount(); ++i) {
        const QString name = CD->Fields(i)->FieldName();
        TVexlDBColumn *c = Grid->AddColumn(name);
        if (IsColourField(name) || IsFlagField(name))
            c->SetButtonStyle(cbsLookupEdit);
        c->DynamicWidth = IsTextField(name);
    }
    // Colour columns show their value as a swatch.
    Grid->OnDrawACell = [this](QObject *, QPainter *p, const QRect &r, int, TVexlDBColumn *col, TGridDrawState,
                               int recNo, bool &painted) {
        if (!col || !col->FieldName().toUpper().contains(QLatin1String("COLOR")))
            return;
        const int field = CD->FieldIndex(col->FieldName());
        if (field < 0 || CD->IsNullAt(recNo, field))
            return;
        const QColor c = ToQColor(CD->ValueAt(recNo, field).toInt());
        p->fillRect(r, c);
        p->setPen(c);
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, CD->ValueAt(recNo, field).toString());
        painted = true;
    };
    Grid->OnEditButtonClick = [this](TVexlDBColumn *c) { EditButton(c); };
    root->addWidget(FilterRow);
    root->addWidget(Grid, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 4, 0, 0);
    BDel = new QPushButton(QStringLiteral("Del"), PClient);
    BSalveaza = new QPushButton(QStringLiteral("Salveaza"), PClient);
    BSalveaza->setToolTip(QStringLiteral("Aplica modificari"));
    BRenunt = new QPushButton(QStringLiteral("Renunt"), PClient);
    BOk = new QPushButton(QStringLiteral("OK"), PClient);
    BOk->setIcon(QIcon::fromTheme(QStringLiteral("object-select-symbolic")));
    buttons->addWidget(BDel);
    buttons->addWidget(BSalveaza);
    buttons->addStretch(1);
    buttons->addWidget(BRenunt);
    buttons->addWidget(BOk);
    root->addLayout(buttons);
    for (QPushButton *b : {BDel, BSalveaza, BRenunt, BOk})
        b->setAutoDefault(false);
    connect(BRenunt, &QPushButton::clicked, this, [this] { done(mrCancel); });
    EscapeButton = BRenunt;
    connect(BOk, &QPushButton::clicked, this, &TVexlABOEditFrm::Accept);
    connect(BDel, &QPushButton::clicked, this, &TVexlABOEditFrm::DeleteCurrent);
    connect(BSalveaza, &QPushButton::clicked, this, &TVexlABOEditFrm::SaveNow);
    CD->AfterScroll = [this](TVexlDataSet *) { FollowRow(); };
    layoutClient();
}

TVexlABOEditFrm::~TVexlABOEditFrm()
{
    CD->AfterScroll = nullptr;
    Grid->OnDrawACell = nullptr;
    Grid->OnEditButtonClick = nullptr;
}

void TVexlABOEditFrm::DoShow()
{
    const bool first = !HasBeenShown;
    TVexlDBEditForm::DoShow();
    if (!first)
        return;
    layoutClient();
    // The user's layout of this window's grid, the width spread and the filter row.
    Grid->SetFilterGrid(FilterRow);
    Grid->InitConfig(SaveName, QStringLiteral("0"), QStringLiteral("?"));
}

void TVexlABOEditFrm::resizeEvent(QResizeEvent *event)
{
    TVexlDBEditForm::resizeEvent(event);
    layoutClient();
    if (HasBeenShown)
        Grid->ExpandToGridWidth();
}

void TVexlABOEditFrm::layoutClient()
{
    if (PClient)
        PClient->setGeometry(ClientArea());
}

void TVexlABOEditFrm::reject() { done(mrCancel); }

void TVexlABOEditFrm::FollowRow()
{
    if (!ABO || CD->IsEmpty())
        return;
    const int key = CD->Fields(0)->AsInteger();
    if (TVexlGraph *old = ABO->LastIcon())
        old->SetSelectat(false);
    for (TVexlGraph *t : ABO->IconsColl)
        if (t->IndexLocal == key) {
            ABO->SetLastIcon(t);
            t->SetSelectat(true);
            t->update();
            break;
        }
}

void TVexlABOEditFrm::EditButton(TVexlDBColumn *column)
{
    TVexlField *f = column ? column->Field() : nullptr;
    if (!f || CD->IsEmpty())
        return;
    const QString name = f->FieldName();
    int value = 0;
    if (IsColourField(name))
        value = int(ChooseColorDialog(TColor(f->AsInteger())));
    else if (IsFlagField(name))
        value = (f->AsInteger() + 1) % 2;
    else
        return;
    CD->Edit();
    f->SetValue(value);
    CD->Post();
}

void TVexlABOEditFrm::DeleteCurrent()
{
    if (!CD->IsEmpty())
        CD->Delete();
}

void TVexlABOEditFrm::Accept()
{
    if (CD->State() != TDataSetState::dsBrowse)
        CD->Post();
    Grid->CalcelAllFilters();
    done(mrOk);
}

void TVexlABOEditFrm::SaveAllRows()
{
    if (CD->State() != TDataSetState::dsBrowse)
        CD->Post();
    // From the rows themselves: saving the data set would keep only what the filter row shows.
    const std::shared_ptr<TRowStore> store = CD->Store();
    TableFileData d;
    for (const TFieldDef &def : store->defs())
        d.fields.append({def.name, def.type, def.size});
    for (int r = 0; r < store->rowCount(); ++r) {
        if (store->isDeleted(r))
            continue;
        QVariantList row;
        for (int c = 0; c < store->columnCount(); ++c)
            row << store->value(r, c);
        d.rows.append(row);
    }
    QString error;
    if (!WriteTableFile(FNAme, d, &error))
        throw VexlException(error);
}

void TVexlABOEditFrm::SaveNow()
{
    SaveAllRows();
    if (ABO)
        ABO->LoadIcons(aboLocal, FNAme, true);
}

int TVexlABOEditFrm::Execute(TABO_Obj *board, const QString &fileName)
{
    if (!QFile::exists(fileName))
        return 0;
    TVexlABOEditFrm f(board, fileName);
    const int result = f.exec();
    if (result == mrOk)
        f.SaveAllRows();
    return result;
}
