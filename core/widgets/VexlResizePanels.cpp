#include "VexlResizePanels.h"

#include "DesignMarks.h"

#include <QFrame>
#include <QPalette>

TVexlResizePanels::TVexlResizePanels(QWidget *aParent, int L, int T) : LastLeft(L), LastTop(T), Left(L), Top(T)
{
    auto make = [&]() {
        auto *p = new QFrame(aParent);
        p->setObjectName(aParent->objectName() + QStringLiteral("RSZ1"));
        p->setFrameShape(QFrame::NoFrame);
        p->setAutoFillBackground(true);
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, Qt::red);
        p->setPalette(pal);
        p->setGeometry(L, T, 1, 1);
        p->setEnabled(false);
        SetWidgetTag(p, SelectionGripTag);
        p->show();
        p->raise();
        return p;
    };
    PLeft = make();
    PTop = make();
    PRight = make();
    PBott = make();
}

TVexlResizePanels::~TVexlResizePanels()
{
    delete PLeft;
    delete PTop;
    delete PRight;
    delete PBott;
}

void TVexlResizePanels::PaintAt(int X, int Y)
{
    Width = qAbs(X - Left);
    Height = qAbs(Y - Top);
    LastLeft = X > Left ? Left : X;
    LastTop = Y > Top ? Top : Y;
    PLeft->setGeometry(LastLeft, LastTop, 1, Height + 1);
    PTop->setGeometry(LastLeft, LastTop, Width + 1, 1);
    PRight->setGeometry(LastLeft + Width + 1, LastTop, 1, Height + 1);
    PBott->setGeometry(LastLeft, LastTop + Height + 1, Width + 1, 1);
}
