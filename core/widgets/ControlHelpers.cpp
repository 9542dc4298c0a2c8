#include "ControlHelpers.h"
#include "DesignMarks.h"

#include "Globals.h"
#include "VexlException.h"

#include <utility>
#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QMutex>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <memory>

int ResizeHitTestAt(const QRect &rect, const QPoint &p)
{
    const int w = rect.width();
    const int h = rect.height();
    int zh = h / 3;
    if (zh >= 10)
        zh = 10;
    int zw = w / 3;
    if (zw >= 10)
        zw = 10;
    const int x = rect.left();
    const int y = rect.top();
    const struct {
        QRect zone;
        int code;
    } zones[] = {
        {QRect(x, y, zw, zh), HTTOPLEFT},
        {QRect(x + w - zw, y, zw, zh), HTTOPRIGHT},
        {QRect(x, y + h - zh, zw, zh), HTBOTTOMLEFT},
        {QRect(x + w - zw, y + h - zh, zw, zh), HTBOTTOMRIGHT},
        {QRect(x + zw, y + h - zh, w - 2 * zw, zh), HTBOTTOM},
        {QRect(x + w - zw, y + zh, zw, h - zh), HTRIGHT},
        {QRect(x + zw, y, w - 2 * zw, zh), HTTOP},
        {QRect(x, y + zh, zw, h - 2 * zh), HTLEFT},
    };
    for (const auto &z : zones)
        if (z.zone.contains(p))
            return z.code;
    return HTCLIENT;
}

int ResizeHitTest(const QWidget *control, const QPoint &screenPoint)
{
    if (!control)
        return HTCLIENT;
    const QRect rect(control->mapToGlobal(QPoint(0, 0)), control->size());
    return ResizeHitTestAt(rect, screenPoint);
}

void NumberMenuCaptions(QMenu *menu)
{
    if (!menu)
        return;
    for (QAction *action : menu->actions()) {
        if (QMenu *sub = action->menu()) {
            NumberMenuCaptions(sub);
            continue;
        }
        const int tag = WidgetTag(action);
        if (tag != 0)
            action->setText(QStringLiteral("%1 - ").arg(tag, 2) + action->text());
    }
}

namespace {
TouchMenuHook g_touchMenu = nullptr;
} // namespace

void SetTouchMenuHook(TouchMenuHook hook)
{
    g_touchMenu = hook;
}

QPoint MenuPointBelow(const QWidget *control)
{
    const QPoint local(control->x(), control->y() + control->height());
    if (const QWidget *parent = control->parentWidget())
        return parent->mapToGlobal(local);
    return control->mapToGlobal(local);
}

void PopupMenuBelow(QWidget *control, QMenu *menu)
{
    if (!control || !menu)
        return;
    const QPoint p = MenuPointBelow(control);
    if ((TouchInputActive || TestMode) && g_touchMenu) {
        g_touchMenu(menu, p);
        return;
    }
    menu->popup(p);
}

int DrawTextRect(QPainter *painter, const QString &text, QRect &rect, int flags)
{
    if (!painter)
        return 0;
    QRect bounding;
    painter->drawText(rect, flags, text, &bounding);
    return bounding.height();
}

bool LargeFontMode = false;
int LargeFontSize = 9;

void SetGridFontSize(QFont &font)
{
    font.setPointSize(8);
    if (LargeFontMode && font.pointSize() == 8)
        font.setPointSize(LargeFontSize);
}

double ScreenPixelsPerInch = 1.0;

void ApplyLoadedFontRule(QFont &font)
{
    const int size = font.pointSize();
    if (ScreenPixelsPerInch == 1.0) {
        if (size == 9 || size == 10)
            font.setPointSize(8);
    } else if (size == 6 || size == 7) {
        font.setPointSize(8);
    }
}

namespace {
EditTranslationHook g_editTranslation = nullptr;
}

void SetEditControlTranslationHook(EditTranslationHook hook)
{
    g_editTranslation = hook;
}

bool EditControlTranslation(QObject *control)
{
    if (!g_editTranslation || !control)
        return false;
    g_editTranslation(control);
    return true;
}

int ScaledPixel[51] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                       26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50};

void SetScaledPixels(double factor)
{
    for (int i = 1; i <= 50; ++i)
        ScaledPixel[i] = qMax(1, qRound(i * factor));
}

void TVexlButtonList::Add(QAbstractButton *button, bool enabled)
{
    if (m_items.size() >= MaxEntries)
        throw ERangeError(QStringLiteral("TVexlButtonList: too many buttons"));
    if (m_items.size() == m_capacity) {
        m_capacity += 16;
        m_items.reserve(m_capacity);
    }
    m_items.append(Info{button, enabled});
}

void TVexlButtonList::Delete(int index)
{
    if (index >= 0 && index < m_items.size())
        m_items[index].button = nullptr;
}

QAbstractButton *TVexlButtonList::GetButton(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].button.data() : nullptr;
}

bool TVexlButtonList::GetEnabled(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].enabled : false;
}

void TVexlButtonList::SetEnabled(int index, bool value)
{
    if (index >= 0 && index < m_items.size())
        m_items[index].enabled = value;
}

// ---------------------------------------------------------------- cell painting

namespace {
int bitmapUsers = 0;
std::unique_ptr<QPixmap> cellBitmap;
QMutex cellLock;
} // namespace

void AcquireCellBitmap()
{
    if (bitmapUsers++ == 0)
        cellBitmap = std::make_unique<QPixmap>(64, 16);
}

void ReleaseCellBitmap()
{
    if (bitmapUsers > 0 && --bitmapUsers == 0)
        cellBitmap.reset();
}

bool CellBitmapExists()
{
    return cellBitmap != nullptr;
}

void DrawCellText(QPainter &painter, const QRect &rect, int dx, int dy, const QString &text, Qt::Alignment alignment, bool masked)
{
    if (rect.isEmpty())
        return;
    QMutexLocker l(&cellLock);
    const bool own = !cellBitmap;
    if (own)
        AcquireCellBitmap();
    if (cellBitmap->width() < rect.width() || cellBitmap->height() < rect.height())
        *cellBitmap = QPixmap(qMax(cellBitmap->width(), rect.width()), qMax(cellBitmap->height(), rect.height()));
    cellBitmap->fill(painter.brush().color());
    {
        QPainter p(cellBitmap.get());
        p.setFont(painter.font());
        p.setPen(painter.pen());
        Qt::Alignment a = alignment & Qt::AlignHorizontal_Mask;
        if (painter.layoutDirection() == Qt::RightToLeft)
            a = a == Qt::AlignLeft ? Qt::AlignRight : (a == Qt::AlignRight ? Qt::AlignLeft : a);
        // A carriage return breaks the line, alone or before a line feed; the toolkit would draw a blank.
        QString shown = masked ? QString(text.size(), QLatin1Char('*')) : text;
        if (!masked)
            shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        p.drawText(QRect(dx, dy, rect.width() - 1 - dx, rect.height() - 1 - dy), int(a | Qt::AlignTop | Qt::TextExpandTabs), shown);
    }
    painter.drawPixmap(rect.topLeft(), *cellBitmap, QRect(0, 0, rect.width(), rect.height()));
    if (own)
        ReleaseCellBitmap();
}

bool TReleaseClick::Ends(const QEvent *event)
{
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick && type != QEvent::MouseButtonRelease)
        return false;
    if (static_cast<const QMouseEvent *>(event)->button() != Qt::LeftButton)
        return false;
    if (type != QEvent::MouseButtonRelease) {
        m_doublePress = type == QEvent::MouseButtonDblClick;
        return false;
    }
    return !std::exchange(m_doublePress, false);
}

bool DoubleClickEndsTheClick(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    event->accept();
    return true;
}
