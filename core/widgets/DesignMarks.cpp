#include "DesignMarks.h"

#include "Globals.h"

#include <QLabel>
#include <QMetaProperty>
#include <QVariant>

int WidgetTag(const QObject *object)
{
    return object ? object->property("Tag").toInt() : 0;
}

bool IsSelectionGrip(const QObject *object)
{
    return WidgetTag(object) == SelectionGripTag;
}

namespace {
QLabel *newMark(QWidget *control, const QString &name, TColor color, int size)
{
    auto *p = new QLabel(control->parentWidget());
    p->setObjectName(name);
    p->setProperty("Tag", SelectionGripTag);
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

void ShowSelectionGrips(QWidget *control, TVexlSelectionGrips &grips, TVexlInvisibleMarker &marker)
{
    if (!control || !control->parentWidget())
        return;
    for (int i = 0; i < 8; ++i) {
        if (!grips[i])
            grips[i] = newMark(control, control->objectName() + QStringLiteral("PSelector") + QString::number(i),
                               clRed, 2 * SelectionGripHalfSize);
        grips[i]->move(SelectionGripPos(control->geometry(), i));
        grips[i]->raise();
        grips[i]->show();
    }
    if (marker)
        ShowInvisibleMarker(control, marker);
}

void HideSelectionGrips(TVexlSelectionGrips &grips)
{
    for (auto &g : grips)
        if (g)
            g->hide();
    for (auto &g : grips) {
        delete g.data();
        g = nullptr;
    }
}

void ClearSelectionGrips(TVexlSelectionGrips &grips)
{
    for (auto &g : grips)
        g = nullptr;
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
