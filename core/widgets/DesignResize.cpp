#include "DesignResize.h"

#include "DesignerHooks.h"
#include "VexlEvents.h"

#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QWidget>

namespace {
// Every control that resizes itself by its border, with its resize (GUI thread only).
QHash<const QWidget *, TVexlBorderResize *> &borderResizes()
{
    static QHash<const QWidget *, TVexlBorderResize *> all;
    return all;
}
} // namespace

TVexlBorderResize::TVexlBorderResize(QWidget *control, int startZone) : m_control(control), m_zone(startZone)
{
    if (control)
        borderResizes().insert(control, this);
}

TVexlBorderResize::~TVexlBorderResize()
{
    auto &all = borderResizes();
    if (const auto it = all.constFind(m_control); it != all.constEnd() && it.value() == this)
        all.erase(it);
}

TVexlBorderResize *TVexlBorderResize::Of(const QWidget *control)
{
    return control ? borderResizes().value(control, nullptr) : nullptr;
}

int TVexlBorderResize::HitTest(const QPoint &screenPoint, bool selected) const
{
    if (DesignModeActive && DesignSingleSelect && selected)
        return ResizeHitTest(m_control, screenPoint);
    return HTCLIENT;
}

bool TVexlBorderResize::Press(QMouseEvent *event, bool selected)
{
    m_zone = event->button() == Qt::LeftButton ? HitTest(event->globalPosition().toPoint(), selected) : HTCLIENT;
    if (m_zone == HTCLIENT)
        return false;
    m_start = event->globalPosition().toPoint();
    m_geometry = m_control->geometry();
    return true;
}

bool TVexlBorderResize::Move(QMouseEvent *event)
{
    if (m_zone == HTCLIENT || !(event->buttons() & Qt::LeftButton))
        return false;
    const QPoint d = event->globalPosition().toPoint() - m_start;
    QRect g = m_geometry;
    switch (m_zone) {
    case HTLEFT: g.setLeft(g.left() + d.x()); break;
    case HTRIGHT: g.setRight(g.right() + d.x()); break;
    case HTTOP: g.setTop(g.top() + d.y()); break;
    case HTBOTTOM: g.setBottom(g.bottom() + d.y()); break;
    case HTTOPLEFT: g.setTopLeft(g.topLeft() + d); break;
    case HTTOPRIGHT: g.setTop(g.top() + d.y()); g.setRight(g.right() + d.x()); break;
    case HTBOTTOMLEFT: g.setBottom(g.bottom() + d.y()); g.setLeft(g.left() + d.x()); break;
    case HTBOTTOMRIGHT: g.setBottomRight(g.bottomRight() + d); break;
    }
    if (g.width() > 0 && g.height() > 0)
        m_control->setGeometry(g);
    return true;
}

bool TVexlBorderResize::Release()
{
    if (m_zone == HTCLIENT)
        return false;
    m_zone = HTCLIENT;
    return true;
}

void ShowDesignSelection(QWidget *control, bool selected, TVexlSelectionGrips &grips, TVexlInvisibleMarker &marker)
{
    if (selected)
        ShowSelectionGrips(control, grips, marker);
    else
        HideSelectionGrips(grips);
}

void DesignSelectionMoved(QWidget *control, bool selected, TVexlSelectionGrips &grips, TVexlInvisibleMarker &marker)
{
    FollowSelectionGrips(control, grips, marker);
    if (DesignModeActive && DesignSingleSelect && selected)
        PostVexlMessage(QApplication::activeWindow(), WM_VEXL_DESIGNCHANGED);
}
