#include "DesignAlign.h"

#include "DesignMarks.h"

#include <QEvent>
#include <QMargins>
#include <QSet>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {
const char *const AlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};

// Lays the parent out again after each resize; one per parent, made on first need.
class AlignWatcher : public QObject {
public:
    explicit AlignWatcher(QWidget *parent) : QObject(parent)
    {
        setObjectName(QStringLiteral("VXL_AlignWatcher"));
        parent->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == parent())
            RealignChildren(static_cast<QWidget *>(watched));
        return false;
    }
};

void watch(QWidget *parent)
{
    for (QObject *c : parent->children())
        if (dynamic_cast<AlignWatcher *>(c))
            return;
    new AlignWatcher(parent);
}

// Parents being laid out now: their own resize events must not start it again.
QSet<QWidget *> g_realigning;

// Held on the control itself, whatever its class: Qt's widgets have no such flag.
const char *const AlignWithMarginsKey = "VxAlignWithMargins";

// The room an aligned control keeps around itself.
QMargins alignMargins(const QWidget *w)
{
    return AlignWithMargins(w) ? QMargins(3, 3, 3, 3) : QMargins();
}
} // namespace

bool AlignWithMargins(const QWidget *control)
{
    return control && control->property(AlignWithMarginsKey).toBool();
}

void SetAlignWithMargins(QWidget *control, bool on)
{
    if (control)
        control->setProperty(AlignWithMarginsKey, on);
}

int ControlAlign(const QWidget *control)
{
    const QVariant v = DesignAlignOf(control);
    if (!v.isValid())
        return dalNone;
    const QString text = v.toString();
    for (int i = 0; i <= dalCustom; ++i)
        if (text.compare(QLatin1String(AlignNames[i]), Qt::CaseInsensitive) == 0)
            return i;
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= 0 && n <= dalCustom ? n : dalNone;
}

void SetControlAlign(QWidget *control, int align)
{
    if (!control)
        return;
    if (align < 0 || align > dalCustom)
        align = dalNone;
    const int was = ControlAlign(control);
    const bool wasPlaced = was != dalNone && was != dalCustom;
    SetDesignAlignOf(control, QLatin1String(AlignNames[align]));
    // A control that neither was nor is aligned to a side leaves the others where they are.
    if (!wasPlaced && (align == dalNone || align == dalCustom))
        return;
    if (QWidget *parent = control->parentWidget()) {
        if (align != dalNone && align != dalCustom)
            watch(parent);
        RealignChildren(parent);
    }
}

void RealignChildren(QWidget *parent, QWidget *trigger)
{
    if (!parent || g_realigning.contains(parent))
        return;
    struct Item {
        QWidget *w;
        int align;
    };
    std::vector<Item> items;
    for (QObject *c : parent->children())
        if (c->isWidgetType()) {
            auto *w = static_cast<QWidget *>(c);
            const int a = ControlAlign(w);
            if (a != dalNone && a != dalCustom && !w->isHidden() && !w->isWindow())
                items.push_back({w, a});
        }
    if (items.empty())
        return;
    g_realigning.insert(parent);
    QRect room = parent->contentsRect();
    const auto ofKind = [&](int align, auto before) {
        std::vector<QWidget *> list;
        for (const Item &i : items)
            if (i.align == align)
                list.push_back(i.w);
        std::stable_sort(list.begin(), list.end(), before);
        return list;
    };
    // Sort keys: the position, then the trigger before the others.
    const auto key = [trigger](int pos, QWidget *w) { return qint64(pos) * 2 + (w == trigger ? 0 : 1); };
    // A control's margins are room it takes beside itself: inside the room it is placed in, and off
    // what is left for the next one.
    const auto place = [](QWidget *w, const QRect &r) {
        const QMargins m = alignMargins(w);
        w->setGeometry(r.left() + m.left(), r.top() + m.top(), std::max(0, r.width() - m.left() - m.right()),
                       std::max(0, r.height() - m.top() - m.bottom()));
    };
    for (QWidget *w : ofKind(dalTop, [&](QWidget *a, QWidget *b) { return key(a->y(), a) < key(b->y(), b); })) {
        const QMargins m = alignMargins(w);
        const int h = w->height() + m.top() + m.bottom();
        place(w, QRect(room.left(), room.top(), room.width(), h));
        room.setTop(room.top() + h);
    }
    for (QWidget *w : ofKind(dalBottom, [&](QWidget *a, QWidget *b) {
             return key(-(a->y() + a->height()), a) < key(-(b->y() + b->height()), b);
         })) {
        const QMargins m = alignMargins(w);
        const int h = w->height() + m.top() + m.bottom();
        place(w, QRect(room.left(), room.bottom() + 1 - h, room.width(), h));
        room.setBottom(room.bottom() - h);
    }
    for (QWidget *w : ofKind(dalLeft, [&](QWidget *a, QWidget *b) { return key(a->x(), a) < key(b->x(), b); })) {
        const QMargins m = alignMargins(w);
        const int width = w->width() + m.left() + m.right();
        place(w, QRect(room.left(), room.top(), width, std::max(0, room.height())));
        room.setLeft(room.left() + width);
    }
    for (QWidget *w : ofKind(dalRight, [&](QWidget *a, QWidget *b) {
             return key(-(a->x() + a->width()), a) < key(-(b->x() + b->width()), b);
         })) {
        const QMargins m = alignMargins(w);
        const int width = w->width() + m.left() + m.right();
        place(w, QRect(room.right() + 1 - width, room.top(), width, std::max(0, room.height())));
        room.setRight(room.right() - width);
    }
    for (QWidget *w : ofKind(dalClient, [](QWidget *, QWidget *) { return false; }))
        place(w, QRect(room.left(), room.top(), std::max(0, room.width()), std::max(0, room.height())));
    g_realigning.remove(parent);
}
