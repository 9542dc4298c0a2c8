#pragma once
// Where recorded test-script lines go, and the alias of a form in the test tool's tree. The trace
// window sets RecorderMemo while it is open; the recorder may replace the alias routine.
#include <QString>

class QObject;
class QWidget;

class IVexlRecorderMemo {
public:
    virtual ~IVexlRecorderMemo() = default;
    virtual void AddLine(const QString &line) = 0;
};

// The memo that receives recorded lines; nullptr while the trace window is closed.
extern IVexlRecorderMemo *RecorderMemo;

// What the test tool calls a form: a top-level window, or a framework form shown inside another.
bool IsRecorderForm(const QObject *object);

using RecorderAliasHook = QString (*)(const QObject *component);
void SetRecorderAliasHook(RecorderAliasHook hook);
// The alias path of the form that holds the component: "Aliases.VXL" followed by "." and the name of
// every enclosing window, outermost first ("Aliases.VexlService" for the service program's main form).
QString RecorderAlias(const QObject *component);
// The alias of a form itself: the alias of a control placed directly on it.
QString RecorderFormAlias(const QWidget *form);
