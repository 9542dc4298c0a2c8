#include "GlobalComponents.h"

#include "Desktop.h"

#include <QObject>
#include <QPointer>
#include <QVector>

namespace {
QVector<QPointer<QObject>> &globalComponents()
{
    static QVector<QPointer<QObject>> list;
    return list;
}
} // namespace

void RegisterGlobalComponent(QObject *component)
{
    if (component && !globalComponents().contains(component))
        globalComponents().append(component);
}

void UnregisterGlobalComponent(QObject *component)
{
    globalComponents().removeAll(component);
}

QString UniqueGlobalComponentName(const QString &base)
{
    auto taken = [](const QString &name) {
        for (const QPointer<QObject> &c : globalComponents())
            if (c && c->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        for (const QObject *w : TopLevelForms())
            if (w->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    if (!taken(base))
        return base;
    for (int i = 1;; ++i) {
        const QString name = base + QLatin1Char('_') + QString::number(i);
        if (!taken(name))
            return name;
    }
}
