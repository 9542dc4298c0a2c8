#pragma once
// Marks that the run-time designer puts on controls: a "!" marker on controls hidden at run time and
// eight red grips around the selected control. The designable controls own the holders and call these
// from their Invisible and Selectat setters. Also the designer's small property helpers.
#include "Desktop.h" // the busy text and the cursors, which the base now declares
#include "Globals.h"
#include "VexlColors.h"
#include "VexlException.h"

#include <QLabel>
#include <QPointer>
#include <QString>
#include <array>

class QMetaProperty;
class QObject;
class QWidget;

// Tag of grip, marker and rubber-band panels: the designer skips them when it selects.
constexpr int SelectionGripTag = 99999999;
constexpr int SelectionGripHalfSize = 4;

using TVexlInvisibleMarker = QPointer<QLabel>;
using TVexlSelectionGrips = std::array<QPointer<QLabel>, 8>;

// The "Tag" of a widget (its property of that name), 0 when it has none.
int WidgetTag(const QObject *object);
bool IsSelectionGrip(const QObject *object);

// Nothing without a parent; the marker is made once, then put at (left - 2, top - 2) and shown.
void ShowInvisibleMarker(QWidget *control, TVexlInvisibleMarker &marker);
// Hides and frees the marker; the holder becomes empty.
void HideInvisibleMarker(TVexlInvisibleMarker &marker);
void ClearInvisibleMarker(TVexlInvisibleMarker &marker);
// Nothing without a parent; the grips are made once, placed and shown; a marker is shown again on top.
void ShowSelectionGrips(QWidget *control, TVexlSelectionGrips &grips, TVexlInvisibleMarker &marker);
void HideSelectionGrips(TVexlSelectionGrips &grips);
void ClearSelectionGrips(TVexlSelectionGrips &grips);
// Top-left corner of grip i (0..7) around a control's rectangle.
QPoint SelectionGripPos(const QRect &controlRect, int index);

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
