#include "DesignMarks.h"

#include "Globals.h"

#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QMetaProperty>
#include <QPainter>
#include <QPaintEvent>
#include <QVariant>

#include <algorithm>

bool IsSelectionGrip(const QObject *object)
{
    return WidgetTag(object) == SelectionGripTag;
}

namespace {
QLabel *newMark(QWidget *control, const QString &name, TColor color, int size)
{
    auto *p = new QLabel(control->parentWidget());
    p->setObjectName(name);
    SetWidgetTag(p, SelectionGripTag);
    p->setFrameShape(QFrame::Box);
    p->setLineWidth(1);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, ToQColor(color));
    pal.setColor(QPalette::WindowText, Qt::black);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, Qt::black);
    p->setPalette(pal);
    QFont f(QStringLiteral("Tahoma"));
    f.setBold(true);
    f.setPixelSize(13);
    p->setFont(f);
    p->setAlignment(Qt::AlignCenter);
    p->setTextFormat(Qt::PlainText);
    p->resize(size, size);
    p->setEnabled(false);
    return p;
}

// The overlay of each parent that has one.
QHash<const QWidget *, TVexlSelectionOverlay *> &overlays()
{
    static QHash<const QWidget *, TVexlSelectionOverlay *> all;
    return all;
}

// Areas repainted one by one before the next paint; past them the whole overlay is.
constexpr int RepaintAreasBeforeAll = 32;
} // namespace

void ShowInvisibleMarker(QWidget *control, TVexlInvisibleMarker &marker)
{
    if (!control || !control->parentWidget())
        return;
    if (!marker) {
        marker = newMark(control, control->objectName() + QStringLiteral("PInvisible"), 0x6FE0FD, 18);
        marker->setText(QStringLiteral("!"));
    }
    marker->move(control->x() - 2, control->y() - 2);
    marker->raise();
    marker->show();
}

void HideInvisibleMarker(TVexlInvisibleMarker &marker)
{
    if (marker) {
        marker->hide();
        delete marker.data();
    }
    marker = nullptr;
}

void ClearInvisibleMarker(TVexlInvisibleMarker &marker) { marker = nullptr; }

QPoint SelectionGripPos(const QRect &r, int index)
{
    const int h = SelectionGripHalfSize;
    const int L = r.x() - h, T = r.y() - h, W = r.width(), H = r.height();
    static const int xs[8] = {0, 1, 2, 0, 2, 0, 1, 2}; // 0 left, 1 middle, 2 right
    static const int ys[8] = {0, 0, 0, 1, 1, 2, 2, 2};
    const int x = xs[index] == 0 ? L : xs[index] == 1 ? L + W / 2 : L + W;
    const int y = ys[index] == 0 ? T : ys[index] == 1 ? T + H / 2 : T + H;
    return QPoint(x, y);
}

QRect SelectionGripRect(const QRect &controlRect, int index)
{
    return QRect(SelectionGripPos(controlRect, index), QSize(2 * SelectionGripHalfSize, 2 * SelectionGripHalfSize));
}

QRect SelectionGripBounds(const QRect &controlRect)
{
    return SelectionGripRect(controlRect, 0).united(SelectionGripRect(controlRect, 7));
}

TVexlSelectionGrips::operator bool() const { return Overlay && Control && Overlay->Holds(Control); }

void ShowSelectionGrips(QWidget *control, TVexlSelectionGrips &grips, TVexlInvisibleMarker &marker)
{
    if (!control || !control->parentWidget())
        return;
    TVexlSelectionOverlay *overlay = TVexlSelectionOverlay::Of(control->parentWidget(), true);
    if (grips.Overlay && grips.Overlay != overlay)
        HideSelectionGrips(grips);
    grips.Overlay = overlay;
    grips.Control = control;
    grips.Drawn = SelectionGripBounds(control->geometry());
    overlay->Add(control);
    if (marker)
        ShowInvisibleMarker(control, marker);
}

void HideSelectionGrips(TVexlSelectionGrips &grips)
{
    if (grips.Overlay && grips.Control)
        grips.Overlay->Remove(grips.Control, grips.Drawn);
    grips = TVexlSelectionGrips();
}

void FollowSelectionGrips(QWidget *control, TVexlSelectionGrips &grips, TVexlInvisibleMarker &marker)
{
    if (!control)
        return;
    if (grips.Overlay && grips.Control == control) {
        const QRect now = SelectionGripBounds(control->geometry());
        if (now != grips.Drawn) {
            grips.Overlay->Repaint(grips.Drawn, now);
            grips.Drawn = now;
        }
    }
    if (marker)
        marker->move(control->x() - 2, control->y() - 2);
}

// ---- the overlay

TVexlSelectionOverlay::TVexlSelectionOverlay(QWidget *parent) : QFrame(parent), m_parent(parent)
{
    setObjectName(parent->objectName() + QStringLiteral("PSelection"));
    SetWidgetTag(this, SelectionGripTag);
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setEnabled(false);
    setGeometry(parent->rect());
    overlays().insert(parent, this);
    // The parent's size is followed once the events under way are through: a filter put on a widget
    // while it takes an event would be handed that event a second time.
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_parent->installEventFilter(this);
            setGeometry(m_parent->rect());
        },
        Qt::QueuedConnection);
}

TVexlSelectionOverlay::~TVexlSelectionOverlay()
{
    const auto at = overlays().constFind(m_parent);
    if (at != overlays().cend() && at.value() == this)
        overlays().erase(at);
}

TVexlSelectionOverlay *TVexlSelectionOverlay::Of(QWidget *parent, bool create)
{
    if (!parent)
        return nullptr;
    if (TVexlSelectionOverlay *o = overlays().value(parent))
        return o;
    return create ? new TVexlSelectionOverlay(parent) : nullptr;
}

bool TVexlSelectionOverlay::Holds(const QWidget *control) const
{
    return control && std::any_of(m_controls.begin(), m_controls.end(),
                                  [control](const QPointer<QWidget> &c) { return c.data() == control; });
}

QList<QWidget *> TVexlSelectionOverlay::Controls() const
{
    QList<QWidget *> list;
    for (const QPointer<QWidget> &c : m_controls)
        if (c && c->parentWidget() == m_parent)
            list << c;
    return list;
}

void TVexlSelectionOverlay::Add(QWidget *control)
{
    if (!control)
        return;
    if (!Holds(control))
        m_controls.emplace_back(control);
    if (geometry() != m_parent->rect())
        setGeometry(m_parent->rect());
    putOnTop();
    if (isHidden())
        show();
    const QRect r = SelectionGripBounds(control->geometry());
    Repaint(r, r);
}

void TVexlSelectionOverlay::Remove(QWidget *control, const QRect &drawn)
{
    std::erase_if(m_controls, [control](const QPointer<QWidget> &c) { return c.isNull() || c.data() == control; });
    // The overlay stays shown with nothing to draw: hiding it would repaint the whole parent.
    Repaint(drawn, drawn);
}

void TVexlSelectionOverlay::Repaint(const QRect &before, const QRect &after)
{
    if (m_pendingAll || !isVisible())
        return;
    if (m_pendingAreas >= RepaintAreasBeforeAll) {
        RepaintAll();
        return;
    }
    m_pendingAreas += 2;
    update(before);
    if (after != before)
        update(after);
}

void TVexlSelectionOverlay::RepaintAll()
{
    if (m_pendingAll || !isVisible())
        return;
    m_pendingAll = true;
    update();
}

// Over every control of the parent, with the markers and rubber bands (marks too) kept above.
void TVexlSelectionOverlay::putOnTop()
{
    const QObjectList children = m_parent->children();
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (*it == this)
            return; // only marks above it
        if ((*it)->isWidgetType() && !IsSelectionGrip(*it))
            break;
    }
    raise();
    for (QObject *o : children)
        if (o != this && o->isWidgetType() && IsSelectionGrip(o))
            static_cast<QWidget *>(o)->raise();
}

bool TVexlSelectionOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_parent && event->type() == QEvent::Resize)
        setGeometry(m_parent->rect());
    return QFrame::eventFilter(watched, event);
}

void TVexlSelectionOverlay::paintEvent(QPaintEvent *event)
{
    m_pendingAreas = 0;
    m_pendingAll = false;
    QPainter p(this);
    const QColor fill = ToQColor(clRed);
    const QRect area = event->rect();
    for (const QPointer<QWidget> &c : m_controls) {
        if (!c || c->parentWidget() != m_parent)
            continue;
        const QRect g = c->geometry();
        if (!SelectionGripBounds(g).intersects(area))
            continue;
        // Each grip a red square in a black line.
        for (int i = 0; i < 8; ++i) {
            const QRect r = SelectionGripRect(g, i);
            p.fillRect(r, Qt::black);
            p.fillRect(r.adjusted(1, 1, -1, -1), fill);
        }
    }
}

QMetaProperty FindPropInfo(const QObject *object, const QString &propName)
{
    if (!object)
        return QMetaProperty();
    const QMetaObject *mo = object->metaObject();
    const int i = mo->indexOfProperty(propName.toLatin1().constData());
    return i < 0 ? QMetaProperty() : mo->property(i);
}

bool SetConnectionProp(QObject *component, const QString &propName, QObject *connection)
{
    const QMetaProperty p = FindPropInfo(component, propName);
    if (!p.isValid())
        return true;
    return p.write(component, QVariant::fromValue(connection));
}

QString GetPropText(const QObject *object, const QString &propName)
{
    const QMetaProperty p = FindPropInfo(object, propName);
    if (!p.isValid())
        return object ? object->property(propName.toLatin1().constData()).toString() : QString();
    const QVariant v = p.read(object);
    if (p.isEnumType())
        return QString::fromLatin1(p.enumerator().valueToKey(v.toInt()));
    return v.toString();
}

TVexlDebugger *GetDebugger() { return nullptr; }
