#pragma once
// The one look-up of properties by name, for the names that must stay strings: the design rows, the
// object inspector's rows, and the toolkit's own properties of widgets that the engines see as objects
// only. Everywhere else the program calls the members of the real classes. A name the receiving object
// does not have is the caller's fault: it is reported to the miss handler (the tests make it fatal),
// nothing is written and an invalid value is read.
// Below it, the typed accessors of the values the program keeps on objects of any class (the tag, the
// designer's alignment, help keyword and context, the parent-colour flag): a class's own member where
// it declares one, else a value hung on the object.
#include <QString>
#include <QVariant>

#include <functional>

class QObject;

// Whether the object's class declares the property (asks; reports nothing).
bool HasNamedProperty(const QObject *object, const char *name);
// The declared property, or a value the program hung on the object under that name.
QVariant NamedProperty(const QObject *object, const char *name);
// Writes a declared property; False when the class has none of that name or refuses the value.
bool SetNamedProperty(QObject *object, const char *name, const QVariant &value);

// Called with the class name, the property name and whether it was a write. By default a warning.
using TNamedPropertyMissHandler = std::function<void(const char *className, const char *name, bool write)>;
void SetNamedPropertyMissHandler(TNamedPropertyMissHandler handler);

// The "Tag" of an object: the member of the classes that declare one, else the value the program hung
// on it (actions, plain labels and buttons); 0 when it has none.
int WidgetTag(const QObject *object);
void SetWidgetTag(QObject *object, int tag);
// The designer's alignment of a control ("alTop"... or its ordinal; empty when none), its help keyword
// ("New" on a control a user added) and help context: the members of the classes that declare them,
// else values the program hangs on the control.
QVariant DesignAlignOf(const QObject *control);
void SetDesignAlignOf(QObject *control, const QVariant &align);
QString HelpKeywordOf(const QObject *control);
void SetHelpKeywordOf(QObject *control, const QString &keyword);
int HelpContextOf(const QObject *object);
void SetHelpContextOf(QObject *object, int context);
// Whether the control takes its parent's colour (the designer's parent-colour flag).
bool DesignParentColorOf(const QObject *control);
void SetDesignParentColorOf(QObject *control, bool on);
// What QObject::property() gives, found faster: property() looks the name up among the declared
// properties of the class and all its bases every time, which made most of the cost of walking a
// form's controls. Where a class declares the name is kept per class; a name it does not declare is
// read only when the object holds it as a dynamic property. `name` must be a string literal (its
// address is the key). For the GUI thread only.
QVariant DesignPropertyOf(const QObject *object, const char *name);
