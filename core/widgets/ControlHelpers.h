#pragma once
// Small helpers that controls and forms share: the run-time resize hit test, menu numbering,
// menus popped up under a control, the cell text painter of grids, scaled pixel sizes, the button
// list of a form, unique names.
#include "GlobalComponents.h"

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVector>

class QEvent;
class QAbstractButton;
class QMenu;
class QMouseEvent;
class QPainter;
class QWidget;
class QObject;

// Hit codes of the resize test (the platform's non-client codes).
enum HitCode { HTCLIENT = 2, HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTTOPLEFT = 13, HTTOPRIGHT = 14,
               HTBOTTOM = 15, HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17 };

// The resize zone of a point, for a control whose client area lies at Rect (screen coordinates).
int ResizeHitTestAt(const QRect &rect, const QPoint &screenPoint);
// The same for a widget and a screen point.
int ResizeHitTest(const QWidget *control, const QPoint &screenPoint);

// A left double click on a framework button or box. The toolkit takes it for one more press, which
// would click (toggle, choose) a second time; the owner-drawn buttons the forms were made for take it
// as the end of the click that came before, and only report it. True when it is such a double click
// (the event is then taken): the button does not press again.
bool DoubleClickEndsTheClick(QMouseEvent *event);

// The click of a label or panel that acts on the release of a left press. The release that follows a
// double click ends the click before it: it acts no more.
class TReleaseClick {
public:
    // True for the left release that ends a click; it follows the presses it is shown.
    bool Ends(const QEvent *event);

private:
    bool m_doublePress = false;
};

// Puts "Tag - " in front of every leaf action whose "Tag" property is not 0, recursively.
void NumberMenuCaptions(QMenu *menu);

// Shows the menu under the control; as the touch menu while touch input or test mode is on.
void PopupMenuBelow(QWidget *control, QMenu *menu);
// The point PopupMenuBelow uses, in screen coordinates.
QPoint MenuPointBelow(const QWidget *control);
// The touch menu form; until it is set, touch mode pops the ordinary menu up.
using TouchMenuHook = void (*)(QMenu *menu, const QPoint &screenPoint);
void SetTouchMenuHook(TouchMenuHook hook);

// Draws Text in Rect with the flags; returns the height of the text drawn.
int DrawTextRect(QPainter *painter, const QString &text, QRect &rect, int flags);
// Cell painting of grids through one shared off-screen bitmap.
void AcquireCellBitmap();
void ReleaseCellBitmap();
bool CellBitmapExists();
void DrawCellText(QPainter &painter, const QRect &rect, int dx, int dy, const QString &text, Qt::Alignment alignment,
                  bool masked);

extern bool LargeFontMode;
extern int LargeFontSize;
// Font size 8, or the large size when large fonts are on.
void SetGridFontSize(QFont &font);

// The screen's scale factor (1.0 at 96 dots per inch), set by the main window's screen set-up.
extern double ScreenPixelsPerInch;
// Fonts loaded from a window description: 9 and 10 become 8 at scale 1.0; 6 and 7 become 8 otherwise.
void ApplyLoadedFontRule(QFont &font);

// Opens the translation entry of one control (right click while translations are edited); the
// translation editors set the hook, and without it the call does nothing.
using EditTranslationHook = void (*)(QObject *control);
void SetEditControlTranslationHook(EditTranslationHook hook);
bool EditControlTranslation(QObject *control);

// Pixel sizes for the screen density: ScaledPixel[i] for i in 1..50 (index 0 unused).
extern int ScaledPixel[51];
// Scales the table by a factor (the main window's screen set-up); 1.0 restores it.
void SetScaledPixels(double factor);

// The buttons of a form with their Enabled flags, saved and restored together.
class TVexlButtonList {
public:
    static constexpr int MaxEntries = 8193;
    void Add(QAbstractButton *button, bool enabled);
    void Delete(int index);
    QAbstractButton *GetButton(int index) const;
    bool GetEnabled(int index) const;
    void SetEnabled(int index, bool value);
    int Count() const { return m_items.size(); }
    int Capacity() const { return m_capacity; }

private:
    struct Info {
        QPointer<QAbstractButton> button;
        bool enabled = false;
    };
    QVector<Info> m_items;
    int m_capacity = 0;
};
