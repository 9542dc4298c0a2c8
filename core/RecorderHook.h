#pragma once
// Where recorded test-script lines go, and the alias of a form in the test tool's tree. The trace
// window sets RecorderMemo while it is open; the recorder may replace the alias routine.
#include <QString>

class QObject;

class IVexlRecorderMemo {
public:
    virtual ~IVexlRecorderMemo() = default;
    virtual void AddLine(const QString &line) = 0;
};

// The memo that receives recorded lines; nullptr while the trace window is closed.
extern IVexlRecorderMemo *RecorderMemo;

using RecorderAliasHook = QString (*)(const QObject *component);
void SetRecorderAliasHook(RecorderAliasHook hook);
// The alias path of the form that holds the component: "Aliases.VXL" followed by "." and the name of
// every enclosing window, outermost first ("Aliases.VexlService" for the service program's main form).
QString RecorderAlias(const QObject *component);
