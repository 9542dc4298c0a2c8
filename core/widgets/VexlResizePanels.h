#pragma once
// The designer's rubber band, on panels, tab sheets and the design surface: four one-pixel red panels
// around the dragged rectangle.
#include <QPoint>

class QFrame;
class QWidget;

class TVexlResizePanels {
public:
    TVexlResizePanels(QWidget *aParent, int L, int T);
    ~TVexlResizePanels();
    void PaintAt(int X, int Y);
    QFrame *PLeft = nullptr, *PTop = nullptr, *PRight = nullptr, *PBott = nullptr;
    int LastLeft = 0, LastTop = 0, Left = 0, Top = 0, Width = 0, Height = 0;
    QPoint OldPoint;
};
