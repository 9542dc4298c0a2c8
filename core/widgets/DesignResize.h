#pragma once
// What every designable control does alike while the run-time designer has it as its single
// selection: resizing by the borders, and the grips that follow a move or resize.
#include "ControlHelpers.h"
#include "DesignMarks.h"

#include <QPoint>
#include <QRect>

class QMouseEvent;
class QWidget;

// Resizing a control by dragging its borders while it is the designer's single selection.
class TVexlBorderResize {
public:
    // startZone: the zone before the first press (HTCLIENT: no resize under way).
    explicit TVexlBorderResize(QWidget *control, int startZone = HTCLIENT);
    ~TVexlBorderResize();
    TVexlBorderResize(const TVexlBorderResize &) = delete;
    TVexlBorderResize &operator=(const TVexlBorderResize &) = delete;

    // The border resize of a control that resizes itself (nullptr: the control has none). The design
    // surface leaves a press on such a control's border to the control.
    static TVexlBorderResize *Of(const QWidget *control);
    // A drag of the border is under way.
    bool Resizing() const { return m_zone != HTCLIENT; }

    // The resize zone under a screen point while the control is selected in single-selection design
    // mode, else HTCLIENT.
    int HitTest(const QPoint &screenPoint, bool selected) const;
    // True when the event was taken by a resize.
    bool Press(QMouseEvent *event, bool selected);
    bool Move(QMouseEvent *event);
    bool Release();

private:
    QWidget *m_control;
    int m_zone;
    QPoint m_start;
    QRect m_geometry;
};

// The grips shown around a newly selected control, or taken away from a deselected one.
void ShowDesignSelection(QWidget *control, bool selected, TVexlSelectionGrips &grips, TVexlInvisibleMarker &marker);
// After a move or resize of the control: its grips and marker follow; while it is the single selection
// in design mode, WM_VEXL_DESIGNCHANGED goes to the active form.
void DesignSelectionMoved(QWidget *control, bool selected, TVexlSelectionGrips &grips, TVexlInvisibleMarker &marker);
