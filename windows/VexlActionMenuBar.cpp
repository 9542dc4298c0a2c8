#include "VexlActionMenuBar.h"
#include "DesignMarks.h"

#include "ControlHelpers.h"
#include "Globals.h"
#include "VexlDesignObj.h"
#include "VexlDrawText.h"
#include "VexlMainWnd.h"

#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QStyleOptionMenuItem>

bool UseModuleColors = true;

namespace {
constexpr int GlyphBoxWidth = 19;
constexpr int TextIndent = 24;

TVexlModuleKind kindOfBar(const QObject *owner)
{
    if (auto *bar = qobject_cast<const TVexlActionMainMenuBar *>(owner))
        return bar->Kind;
    return mDate;
}
} // namespace

// ---------------------------------------------------------------- items and manager

TVexlActionClientItem::TVexlActionClientItem(QObject *parent) : QObject(parent) {}

void TVexlActionClientItem::SetCaption(const QString &value)
{
    if (value == FCaption)
        return;
    FCaption = value;
    if (Shown)
        Shown->setText(value);
    emit changed();
}

void TVexlActionClientItem::SetAction(QAction *action)
{
    FAction = action;
    emit changed();
}

void TVexlActionClientItem::SetVisible(bool value)
{
    FVisible = value;
    if (Shown)
        Shown->setVisible(value);
    emit changed();
}

TVexlActionClientItem *TVexlActionClientItem::AddItem(const QString &caption, QAction *action)
{
    auto *item = new TVexlActionClientItem(this);
    item->FAction = action;
    item->FCaption = caption.isEmpty() && action ? action->text() : caption;
    FItems.append(item);
    return item;
}

TVexlActionClientItem *TVexlActionBarItem::AddItem(const QString &caption, QAction *action)
{
    auto *item = new TVexlActionClientItem(this);
    item->SetAction(action);
    item->SetCaption(caption.isEmpty() && action ? action->text() : caption);
    FItems.append(item);
    return item;
}

TVexlActionManager::TVexlActionManager(QObject *owner) : QObject(owner) {}

QAction *TVexlActionManager::AddAction(const QString &name, const QString &caption, int tag)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    SetWidgetTag(a, tag);
    return a;
}

QList<QAction *> TVexlActionManager::Actions() const
{
    return findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly);
}

TVexlActionBarItem *TVexlActionManager::AddActionBar()
{
    auto *bar = new TVexlActionBarItem(this);
    FActionBars.append(bar);
    return bar;
}

// ---------------------------------------------------------------- colour rules

TMenuLook MenuLookOf(TVexlModuleKind kind)
{
    TMenuLook look;
    const TDesignObj *d = ModuleDesigns[qBound(0, int(kind), ModuleKindCount - 1)];
    if (!d)
        return look;
    look.MainMenuSelFontColor = d->MainMenuSelFontColor;
    look.MainMenuFontColor = d->MainMenuFontColor;
    look.SubMenuColor = d->SubMenuColor;
    look.SubMenuSelColor = d->SubMenuSelColor;
    look.SubMenuFontColor = d->SubMenuFontColor;
    look.SubMenuSelFontColor = d->SubMenuSelFontColor;
    return look;
}

TColor MenuButtonTextColor(const TMenuLook &look, bool hot, bool pressed, TColor normal, TColor trackingColor,
                           bool useModuleColors)
{
    if (!hot && !pressed)
        return normal;
    return useModuleColors ? look.MainMenuSelFontColor : trackingColor;
}

bool MenuButtonDrawsFrameLine(bool enabled, bool pressed, bool flat, bool hot, bool checked)
{
    return enabled && (pressed || !flat || hot || checked);
}

TColor HighLightColor(TColor color, int luminance)
{
    QColor c = ToQColor(color).toHsl();
    const int l = qBound(0, c.lightness() + luminance * 255 / 240, 255);
    c.setHsl(c.hslHue(), c.hslSaturation(), l);
    return FromQColor(c.toRgb());
}

TMenuItemPaint MenuItemPaintRules(const TMenuLook &look, const TMenuItemState &s, bool useModuleColors)
{
    TMenuItemPaint p;
    const bool selected = (s.Selected && s.Enabled) || s.KeyboardSelected;
    if (selected && !s.Designing) {
        p.Background = useModuleColors ? look.SubMenuSelColor : clNavy;
        p.ShrinkRight = true;
    } else if (s.Unused || s.SeparatorBetweenUnused) {
        p.Background = HighLightColor(look.SubMenuColor, 19);
    } else {
        p.Background = look.SubMenuColor;
    }
    p.Fill = !(s.Transparent && !s.Selected);
    p.EdgeLines = s.Selected;
    p.CheckSquare = s.Checked;
    p.CheckOutline = s.Selected ? look.SubMenuColor : look.SubMenuSelColor;
    // A disabled entry is written in the menu's own colours.
    if (s.Enabled || s.Designing)
        p.Text = s.Selected ? look.SubMenuSelFontColor : look.SubMenuFontColor;
    else
        p.Text = s.Selected ? look.SubMenuSelColor : look.SubMenuColor;
    p.GlyphBox = (s.Checked || s.ShowsGlyph) && (s.Selected || s.Checked) && !s.Transparent;
    p.GlyphBoxColor = s.Unused ? clRed : (s.Checked && !s.Selected ? look.SubMenuSelColor : look.SubMenuColor);
    p.Arrow = s.Selected && s.HasSubMenu;
    p.ArrowColor = look.MainMenuSelFontColor;
    p.SeparatorColor = ContrastColor(look.SubMenuColor, 10, 2);
    return p;
}

QString MenuItemDrawnCaption(const QString &caption, bool persistentHotKeys)
{
    if (persistentHotKeys)
        return caption;
    QString s = caption;
    const int i = s.indexOf(QLatin1Char('&'));
    if (i >= 0)
        s.remove(i, 1);
    return s;
}

QList<QPoint> MenuArrowPoints(const QRect &box)
{
    const int r = box.left() + box.width() - 5;
    const int m = box.top() + box.height() / 2;
    return {QPoint(r - 3, m - 6), QPoint(r + 3, m), QPoint(r - 3, m + 6)};
}

// ---------------------------------------------------------------- menu button

TVexlCustomMenuButton::TVexlCustomMenuButton(QObject *owner, QAction *entry)
    : QObject(owner), Kind(kindOfBar(owner)), Entry(entry)
{
    int value = 0;
    FMenuTrackingColor = IdentToColor(QStringLiteral("clMenuTracking"), value) ? TColor(value) : clMenuTracking;
}

void TVexlCustomMenuButton::DrawText(QPainter &painter, const QRect &rect, const QString &caption, bool hot, bool pressed,
                                     TColor normal)
{
    const TColor c = MenuButtonTextColor(MenuLookOf(Kind), hot && !pressed, pressed, normal, FMenuTrackingColor, UseModuleColors);
    const QPen old = painter.pen();
    painter.setPen(ToQColor(c));
    painter.drawText(rect, Qt::AlignCenter | Qt::TextShowMnemonic, caption);
    painter.setPen(old); // the font colour goes back after drawing
}

void TVexlCustomMenuButton::DrawFrame(QPainter &painter, const QRect &rect, bool enabled, bool hot, bool pressed)
{
    if (!UseModuleColors) {
        if (enabled && (hot || pressed)) {
            painter.setPen(ToQColor(pressed ? clGray : clWhite));
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
        return;
    }
    if (MenuButtonDrawsFrameLine(enabled, pressed, Flat, hot, Checked)) {
        painter.setPen(ToQColor(MenuLookOf(Kind).MainMenuFontColor));
        painter.drawLine(rect.left() + 1, rect.top(), rect.left() + 1, rect.bottom());
    }
}

// ---------------------------------------------------------------- popup and its entries

TVexlCustomActionPopupMenu::TVexlCustomActionPopupMenu(QObject *owner, QWidget *parent)
    : QMenu(parent), Kind(kindOfBar(owner)), Bar(qobject_cast<TVexlActionMainMenuBar *>(owner))
{
    Color = MenuLookOf(Kind).SubMenuColor;
}

void TVexlCustomActionPopupMenu::PaintEntry(QPainter &painter, QAction *action, const QRect &rect, bool selected)
{
    TVexlMenuItem item(this);
    if (Bar)
        item.PersistentHotKeys = Bar->PersistentHotKeys;
    TMenuItemState s;
    s.Selected = selected;
    s.Enabled = action->isEnabled();
    s.Separator = action->isSeparator();
    s.Checked = action->isCheckable() && action->isChecked();
    s.ShowsGlyph = !action->icon().isNull();
    s.HasSubMenu = action->menu() != nullptr;
    s.Unused = action->property("Unused").toBool();
    item.Paint(painter, rect, action->text(), s);
    if (Bar) {
        // Disabled entries of the bar's popups are written in the separator colour over the menu's.
        Bar->ColorMap.DisabledFont = item.fSepColor;
        Bar->ColorMap.DisabledFontShadow = item.Color;
    }
}

void TVexlCustomActionPopupMenu::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The edges take the selection colour; the entries paint their own field.
    Color = MenuLookOf(Kind).SubMenuSelColor;
    p.fillRect(rect(), ToQColor(Color));
    for (QAction *a : actions()) {
        if (!a->isVisible())
            continue;
        const QRect r = actionGeometry(a);
        if (r.isValid())
            PaintEntry(p, a, r, a == activeAction());
    }
}

void TVexlCustomActionPopupMenu::mousePressEvent(QMouseEvent *event)
{
    QMenu::mousePressEvent(event);
}

TVexlMenuItem::TVexlMenuItem(QObject *owner)
{
    if (auto *popup = qobject_cast<const TVexlCustomActionPopupMenu *>(owner))
        Kind = popup->Kind;
}

void TVexlMenuItem::Paint(QPainter &painter, const QRect &rect, const QString &caption, const TMenuItemState &state)
{
    const TMenuLook look = MenuLookOf(Kind);
    Color = look.SubMenuColor;
    fSepColor = ContrastColor(Color, 10, 2);
    const TMenuItemPaint p = MenuItemPaintRules(look, state, UseModuleColors);
    painter.save();
    if (state.Separator) {
        if (state.Designing && state.Selected)
            painter.fillRect(rect, ToQColor(p.Background));
        else
            painter.fillRect(rect, ToQColor(Color));
        painter.setPen(ToQColor(fSepColor));
        const int y = rect.top() + rect.height() / 2;
        painter.drawLine(rect.left(), y, rect.right(), y);
        painter.restore();
        return;
    }
    if (p.Fill) {
        QRect fill = rect;
        if (p.ShrinkRight)
            fill.setRight(fill.right() - 1);
        painter.fillRect(fill, ToQColor(p.Background));
    }
    if (p.EdgeLines) {
        painter.setPen(ToQColor(clGray));
        painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
        painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    }
    if (p.CheckSquare) {
        const QRect sq(rect.right() - 10, rect.top() + (rect.height() - 4) / 2, 4, 4);
        painter.fillRect(sq, ToQColor(p.Background));
        painter.setPen(ToQColor(p.CheckOutline));
        painter.drawRect(sq.adjusted(0, 0, -1, -1));
    }
    const QRect box(rect.left(), rect.top(), GlyphBoxWidth, rect.height());
    if (p.GlyphBox) {
        painter.fillRect(box, ToQColor(p.GlyphBoxColor));
        painter.setPen(ToQColor(p.GlyphBoxColor));
        painter.drawRect(box.adjusted(0, 0, -1, -1));
    }
    if (p.Arrow) {
        const QList<QPoint> pts = MenuArrowPoints(box);
        painter.setPen(ToQColor(p.ArrowColor));
        painter.drawLine(pts[0], pts[1]);
        painter.drawLine(pts[1], pts[2]);
    }
    painter.setPen(ToQColor(p.Text));
    painter.setBrush(Qt::NoBrush);
    const QRect textRect = rect.adjusted(TextIndent, 0, -4, 0);
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     MenuItemDrawnCaption(caption, PersistentHotKeys));
    painter.restore();
}

// ---------------------------------------------------------------- bar

TVexlActionMainMenuBar::TVexlActionMainMenuBar(QWidget *owner) : QMenuBar(owner)
{
    QWidget *form = owner ? owner->window() : nullptr;
    if (auto *main = qobject_cast<TVexlMainWnd *>(form))
        Kind = main->Kind();
    Color = 0x727272;
    ColorMap.Color = Color;
    setNativeMenuBar(false);
}

void TVexlActionMainMenuBar::SetActionClient(TVexlActionBarItem *bar)
{
    FClient = bar;
    if (bar)
        bar->ActionBar = this;
    RebuildMenus();
}

void TVexlActionMainMenuBar::RebuildMenus()
{
    clear();
    qDeleteAll(FButtons);
    FButtons.clear();
    if (!FClient)
        return;
    for (TVexlActionClientItem *item : FClient->Items()) {
        QAction *entry = nullptr;
        if (!item->Items().isEmpty()) {
            auto *popup = new TVexlCustomActionPopupMenu(this, this);
            popup->setTitle(item->Caption());
            entry = addMenu(popup);
            addItems(popup, item);
        } else {
            entry = addAction(item->Caption());
            if (QAction *a = item->Action()) {
                entry->setEnabled(a->isEnabled());
                connect(entry, &QAction::triggered, a, [a] { a->trigger(); });
            }
        }
        entry->setVisible(item->Visible());
        item->Shown = entry;
        FButtons.append(new TVexlCustomMenuButton(this, entry));
    }
    update();
}

void TVexlActionMainMenuBar::addItems(QMenu *menu, TVexlActionClientItem *item)
{
    for (TVexlActionClientItem *sub : item->Items()) {
        QAction *shown = nullptr;
        if (sub->Caption() == QLatin1String("-")) {
            shown = menu->addSeparator();
        } else if (!sub->Items().isEmpty()) {
            auto *child = new TVexlCustomActionPopupMenu(this, menu);
            child->setTitle(sub->Caption());
            shown = menu->addMenu(child);
            addItems(child, sub);
        } else {
            shown = menu->addAction(sub->Caption());
            if (QAction *a = sub->Action()) {
                shown->setEnabled(a->isEnabled());
                shown->setCheckable(a->isCheckable());
                shown->setChecked(a->isChecked());
                connect(shown, &QAction::triggered, a, [a] { a->trigger(); });
                connect(a, &QAction::changed, shown, [a, shown] {
                    shown->setEnabled(a->isEnabled());
                    shown->setChecked(a->isChecked());
                });
            }
        }
        shown->setVisible(sub->Visible());
        shown->setProperty("Unused", sub->Unused);
        sub->Shown = shown;
    }
}

TVexlCustomMenuButton *TVexlActionMainMenuBar::ButtonOf(QAction *entry) const
{
    for (TVexlCustomMenuButton *b : FButtons)
        if (b->Entry == entry)
            return b;
    return nullptr;
}

TVexlCustomActionPopupMenu *TVexlActionMainMenuBar::PopupOf(TVexlActionClientItem *item) const
{
    return item && item->Shown ? qobject_cast<TVexlCustomActionPopupMenu *>(item->Shown->menu()) : nullptr;
}

void TVexlActionMainMenuBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ToQColor(Color));
    p.setFont(font());
    for (QAction *a : actions()) {
        if (!a->isVisible())
            continue;
        const QRect r = actionGeometry(a);
        if (!r.isValid())
            continue;
        const bool pressed = a->menu() && a->menu()->isVisible();
        const bool hot = a == activeAction() && !pressed;
        TVexlCustomMenuButton *b = ButtonOf(a);
        if (!b)
            continue;
        b->DrawFrame(p, r, a->isEnabled(), hot, pressed);
        b->DrawText(p, r, a->text(), hot, pressed, ColorMap.FontColor);
    }
}

void TVexlActionMainMenuBar::mousePressEvent(QMouseEvent *event)
{
    // While translations are edited the right button opens the bar's translation entry instead.
    if (TranslationEditMode && event->button() == Qt::RightButton) {
        EditControlTranslation(this);
        event->accept();
        return;
    }
    QMenuBar::mousePressEvent(event);
}
