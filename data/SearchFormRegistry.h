#pragma once
// Search forms are made by the search-form layer, which registers its classes here by class name:
// the framework's plain and extended forms ("TVexlSForm", "TVexlSFormExt") and the forms that views
// name by SearchFormName ("T" + name). Nothing registered means no framework search form.
#include <QString>

#include <functional>

class QObject;

using TVexlSearchFormFactory = std::function<QObject *(QObject *owner)>;

// Names are matched without regard to case; a second registration replaces the first.
void RegisterSearchFormClass(const QString &className, TVexlSearchFormFactory factory);
void UnregisterSearchFormClass(const QString &className);
bool SearchFormClassRegistered(const QString &className);
// A form of a class that must exist: raises "Class <name> not found" otherwise.
QObject *CreateRegisteredSearchForm(const QString &className, QObject *owner);
// A framework form: nullptr while its class is not registered.
QObject *CreateFrameworkSearchForm(const QString &className, QObject *owner);
