/*
 * Keeps one table of form factories, keyed by upper-cased class name, through which registering,
 * looking up and creating all go.
 */
#include "SearchFormRegistry.h"

#include "VexlException.h"

#include <QHash>

namespace {
QHash<QString, TVexlSearchFormFactory> &registry()
{
    // Built on the first call, so a registration made during another file's static initialisation
    // finds it ready.
    static QHash<QString, TVexlSearchFormFactory> r;
    return r;
}
} // namespace

void RegisterSearchFormClass(const QString &className, TVexlSearchFormFactory factory)
{
    // An empty factory removes the entry, so whatever a lookup finds can be called.
    if (factory)
        registry().insert(className.toUpper(), std::move(factory));
    else
        registry().remove(className.toUpper());
}

void UnregisterSearchFormClass(const QString &className)
{
    registry().remove(className.toUpper());
}

bool SearchFormClassRegistered(const QString &className)
{
    return registry().contains(className.toUpper());
}

QObject *CreateRegisteredSearchForm(const QString &className, QObject *owner)
{
    const auto it = registry().constFind(className.toUpper());
    if (it == registry().constEnd())
        throw VexlException(QStringLiteral("Class %1 not found").arg(className));
    return (*it)(owner);
}

QObject *CreateFrameworkSearchForm(const QString &className, QObject *owner)
{
    const auto it = registry().constFind(className.toUpper());
    return it == registry().constEnd() ? nullptr : (*it)(owner);
}
