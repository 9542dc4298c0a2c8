#pragma once
// Global components: forms and modules registered with the application, and names that none of them
// (nor any top-level window) carries yet.
#include <QString>

class QObject;

void RegisterGlobalComponent(QObject *component);
void UnregisterGlobalComponent(QObject *component);
// Base when no global component or top-level window has that name (case-blind); else Base_1, Base_2,
// ... the first that is free.
QString UniqueGlobalComponentName(const QString &base);
