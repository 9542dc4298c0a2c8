#pragma once
// Marks that the run-time designer puts on controls: a "!" marker on controls hidden at run time and
// eight red grips around every selected control. The grips of all the selected children of one parent
// are drawn by a single overlay that lies over the parent and lets the mouse through, so that moving
// hundreds of selected controls moves no grip widgets. The designable controls own the holders and
// call these from their Invisible and Selectat setters. Also the designer's small property helpers.
#include "Desktop.h" // the busy text and the cursors, which the base now declares
#include "Globals.h"
#include "NamedProperty.h"
#include "VexlColors.h"
#include "VexlException.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QVariant>
#include <vector>

class QMetaProperty;
class QObject;
class QWidget;

// Tag of grip overlays, markers and rubber-band panels: the designer skips them when it selects.
constexpr int SelectionGripTag = 99999999;
constexpr int SelectionGripHalfSize = 4;

class TVexlSelectionOverlay;

using TVexlInvisibleMarker = QPointer<QLabel>;

// What a control holds of its grips: the overlay that draws them, and where they were drawn last.
struct TVexlSelectionGrips {
    QPointer<TVexlSelectionOverlay> Overlay;
    QWidget *Control = nullptr;
    QRect Drawn; // the grips' bounds when last shown or moved, in the parent
    // Whether the grips are shown.
    explicit operator bool() const;
};

bool IsSelectionGrip(const QObject *object);

// Nothing without a parent; the marker is made once, then put at (left - 2, top - 2) and shown.
void ShowInvisibleMarker(QWidget *control, TVexlInvisibleMarker &marker);
// Hides and frees the marker; the holder becomes empty.
void HideInvisibleMarker(TVexlInvisibleMarker &marker);
void ClearInvisibleMarker(TVexlInvisibleMarker &marker);
// Nothing without a parent; the grips are drawn around the control by its parent's overlay (made when
// first needed, then raised over the controls); a marker is shown again on top.
void ShowSelectionGrips(QWidget *control, TVexlSelectionGrips &grips, TVexlInvisibleMarker &marker);
void HideSelectionGrips(TVexlSelectionGrips &grips);
// After the control moved or was resized: its grips and its marker follow.
void FollowSelectionGrips(QWidget *control, TVexlSelectionGrips &grips, TVexlInvisibleMarker &marker);
// Top-left corner of grip i (0..7) around a control's rectangle.
QPoint SelectionGripPos(const QRect &controlRect, int index);
// The rectangle of grip i (0..7) around a control's rectangle.
QRect SelectionGripRect(const QRect &controlRect, int index);
// The rectangle all eight grips of a control's rectangle lie in.
QRect SelectionGripBounds(const QRect &controlRect);

// Draws the grips of the selected children of one parent. It covers the whole parent, follows its
// size, takes no mouse input and stays over the controls (markers and rubber bands stay over it).
class TVexlSelectionOverlay : public QFrame {
    Q_OBJECT
public:
    ~TVexlSelectionOverlay() override;
    // The overlay of a parent; made when asked for with create, else nullptr when there is none.
    static TVexlSelectionOverlay *Of(QWidget *parent, bool create);
    // Draws the grips of a child of the parent (once, however often asked).
    void Add(QWidget *control);
    // Stops drawing them; drawn is where they were shown last.
    void Remove(QWidget *control, const QRect &drawn);
    bool Holds(const QWidget *control) const;
    // The controls whose grips are drawn, in the order they were added.
    QList<QWidget *> Controls() const;
    // Repaints where grips were and where they are now. Past a few areas before the next paint, the
    // whole overlay is repainted once instead (a command that moved many controls).
    void Repaint(const QRect &before, const QRect &after);
    // Every grip drawn again: after controls were moved while hidden or in bulk.
    void RepaintAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    explicit TVexlSelectionOverlay(QWidget *parent);
    void putOnTop();

    QWidget *m_parent;
    std::vector<QPointer<QWidget>> m_controls;
    int m_pendingAreas = 0;
    bool m_pendingAll = false;
};

// Sets the object property of that name to the connection. True when set or when there is no such
// property; False when the property refuses the value.
bool SetConnectionProp(QObject *component, const QString &propName, QObject *connection);
// A property's value as text (empty when there is none).
QString GetPropText(const QObject *object, const QString &propName);
// The property's description, or an invalid one.
QMetaProperty FindPropInfo(const QObject *object, const QString &propName);

// Diagnostics hooks of traced routines; all empty and no debugger is attached.
class TVexlDebugger {
public:
    void Attach() {}
    void Detach() {}
    void LogFunctionStart(const QString &) {}
    void LogFunctionStep(const QString &) {}
    void LogFunctionEnd(const QString &) {}
    void LogString(const QString &) {}
    void MyEx(const QString &) {}
    QString GetEx() const { return QString(); }
    bool LogToFile = false;
    QString LogFileName;
};
TVexlDebugger *GetDebugger();
