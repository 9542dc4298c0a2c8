#include "BoardCollection.h"

#include "ActionBoard.h"
#include "DataSet.h"
#include "VexlColors.h"
#include "VexlDBColumn.h"
#include "VexlDBGrid.h"
#include "VexlException.h"
#include "VexlPaletteDialog.h"

#include <QFile>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

std::function<void(TVexlABOEditFrm *)> TVexlABOEditFrm::OnShown;

TVexlABOEditFrm::TVexlABOEditFrm(TABO_Obj *board, const QString &fileName, QWidget *owner)
    : QDialog(owner), ABO(board), FNAme(fileName)
{
    setWindowTitle(QStringLiteral("Colectia de obiecte ActiveBoard"));
    setObjectName(QStringLiteral("VexlABOEditFrm"));
    CD = new TVexlMemTable(this);
    QString error;
    if (!CD->LoadFromFile(fileName, &error))
        throw VexlException(error);
    DS = new TVexlDataSource(this);
    DS->SetDataSet(CD);
    auto *root = new QVBoxLayout(this);
    Grid = new TVexlDBGrid(this);
    Grid->SetDataSource(DS);
    // Colour columns show their value as a swatch.
    Grid->OnDrawACell = [this](QObject *, QPainter *p, const QRect &r, int, TVexlDBColumn *col, TGridDrawState,
                               int recNo, bool &painted) {
        if (!col || !col->FieldName().toUpper().contains(QLatin1String("COLOR")))
            return;
        const int field = CD->FieldByName(col->FieldName())->Index();
        if (CD->IsNullAt(recNo, field))
            return;
        const QColor c = ToQColor(CD->ValueAt(recNo, field).toInt());
        p->fillRect(r, c);
        p->setPen(c);
        p->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, CD->ValueAt(recNo, field).toString());
        painted = true;
    };
    root->addWidget(Grid);
    auto *buttons = new QHBoxLayout;
    BRenunt = new QPushButton(QStringLiteral("Renunt"), this);
    BOk = new QPushButton(QStringLiteral("OK"), this);
    BDel = new QPushButton(QStringLiteral("Del"), this);
    BSalveaza = new QPushButton(QStringLiteral("Salveaza"), this);
    BSalveaza->setToolTip(QStringLiteral("Aplica modificari"));
    for (QPushButton *b : {BDel, BSalveaza, BRenunt, BOk})
        buttons->addWidget(b);
    root->addLayout(buttons);
    connect(BRenunt, &QPushButton::clicked, this, [this] { done(2); });
    connect(BOk, &QPushButton::clicked, this, &TVexlABOEditFrm::Accept);
    connect(BDel, &QPushButton::clicked, this, &TVexlABOEditFrm::DeleteCurrent);
    connect(BSalveaza, &QPushButton::clicked, this, &TVexlABOEditFrm::SaveNow);
    CD->AfterScroll = [this](TVexlDataSet *) { FollowRow(); };
    resize(900, 400);
}

TVexlABOEditFrm::~TVexlABOEditFrm()
{
    CD->AfterScroll = nullptr;
}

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

void TVexlABOEditFrm::DeleteCurrent()
{
    if (!CD->IsEmpty())
        CD->Delete();
}

void TVexlABOEditFrm::Accept()
{
    if (CD->State() != TDataSetState::dsBrowse)
        CD->Post();
    done(1);
}

void TVexlABOEditFrm::SaveNow()
{
    if (CD->State() != TDataSetState::dsBrowse)
        CD->Post();
    QString error;
    if (!CD->SaveToFile(FNAme, &error))
        throw VexlException(error);
    if (ABO)
        ABO->LoadIcons(aboLocal, FNAme, true);
}

int TVexlABOEditFrm::Execute(TABO_Obj *board, const QString &fileName)
{
    if (!QFile::exists(fileName))
        return 0;
    TVexlABOEditFrm f(board, fileName);
    f.setModal(true);
    if (OnShown) {
        f.show();
        OnShown(&f);
    } else
        f.exec();
    const int result = f.result();
    if (result == 1) {
        QString error;
        if (!f.CD->SaveToFile(fileName, &error))
            throw VexlException(error);
    }
    return result;
}
