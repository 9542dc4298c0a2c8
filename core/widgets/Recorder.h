#pragma once
// Lines of the test script that an outside GUI test tool replays: which form receives an action,
// which object is addressed and which keys were typed, in the tool's script language. Controls that
// record their own input build their lines from these routines.
#include "Globals.h"
#include "RecorderHook.h"

#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QWidget;

// Modifier keys held, as the recorder marks them ("!" Shift, "~" Alt, "^" Ctrl).
enum TRecorderShiftFlag : unsigned { rsShift = 1, rsAlt = 2, rsCtrl = 4 };
using TRecorderShift = unsigned;
TRecorderShift RecorderShiftOf(Qt::KeyboardModifiers modifiers);

// The form a component belongs to: the nearest enclosing form (nullptr for a form without one).
QWidget *RecorderOwner(const QObject *component);
// Control's owner when that is a form, else its topmost parent when that is a form, else nullptr.
QWidget *FindControlForm(const QObject *control);
// Empty unless RecorderMemo exists; then the name of FindControlForm (empty when none).
QString OwnerFormName(const QObject *control);

// A column title button of a data grid tells the recorder the form that holds its grid (filled by
// the grid; nullptr = not such a button).
using RecorderGridTitleHook = std::function<QWidget *(const QObject *control)>;
void SetRecorderGridTitleHook(RecorderGridTitleHook hook);

// The beginning of an action line for the form of the control: "  ExecuteForm(" + alias + ",'".
void RecordExecuteFormLine(const QObject *control, QString &line);
// The same beginning for a control placed directly on the form.
QString RecordExecuteFormLineOfForm(const QWidget *form);
// The full object path of a control: form alias, its parents below the form, the control.
QString RecorderObjectPath(const QObject *control);
// The line that declares a control's object, into list or (without one) RecorderMemo; nothing
// without a memo or for a control without a name.
void RecordObjectLine(const QObject *component, QStringList *list, bool asLogMessage);

// The recorder's name of a key (platform virtual-key code), empty when it has none.
QString RecordedKeyName(int key);
// The platform virtual-key code of a Qt key (0 when it has no code the recorder names).
int VirtualKeyOfQtKey(int qtKey);
// Appends the key's name with its modifier marks while ScriptRecording is on.
void AppendRecordedKey(int key, TRecorderShift shift, QString &line);
void AppendRecordedChar(QChar ch, TRecorderShift shift, QString &line);
// A Qt key event's key, through VirtualKeyOfQtKey.
void AppendRecordedQtKey(int qtKey, Qt::KeyboardModifiers modifiers, QString &line);

// Adds a line to RecorderMemo when it exists.
void AppendRecorderLine(const QString &line);
