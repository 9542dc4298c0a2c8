#include "VexlCustomizers.h"

#include <QObject>

TVexlGlobalCustomizersManager CustomizersManager;

TVexlCustomizer *TVexlCustomizerList::Customizer(int index) const
{
    return index >= 0 && index < FCustomizers.size() ? FCustomizers[index] : nullptr;
}

void TVexlCustomizerList::AddCustomizer(TVexlCustomizer *customizer)
{
    if (customizer && !FCustomizers.contains(customizer))
        FCustomizers.append(customizer);
}

void TVexlCustomizerList::RemoveCustomizer(TVexlCustomizer *customizer)
{
    const int i = FCustomizers.indexOf(customizer);
    if (i < 0)
        return;
    FCustomizers[i] = FCustomizers.last();
    FCustomizers.removeLast();
}

void TVexlCustomizerList::RemoveAll(bool freeOnRemove)
{
    if (freeOnRemove)
        qDeleteAll(FCustomizers);
    FCustomizers.clear();
}

void TVexlCustomizerList::CreateRegistered(const QMetaObject *holderClass)
{
    for (TVexlCustomizerClass make : CustomizersManager.GetCustomizers(holderClass))
        AddCustomizer(make());
}

void TVexlCustomizerList::RunCustomizers(QObject *sender) const
{
    // A customizer may add or remove others; run over the list as it stood.
    const TVexlCustomizers now = FCustomizers;
    for (TVexlCustomizer *c : now)
        c->Customize(sender);
}

void TVexlGlobalCustomizersManager::RegisterCustomizer(const QMetaObject *objectClass,
                                                       TVexlCustomizerClass customizerClass)
{
    int i = FObjectClasses.indexOf(objectClass);
    if (i < 0) {
        FObjectClasses.append(objectClass);
        FCustomizersList.append(TVexlCustomizerClasses());
        i = FObjectClasses.size() - 1;
    }
    FCustomizersList[i].append(customizerClass);
}

TVexlCustomizerClasses TVexlGlobalCustomizersManager::GetCustomizers(const QMetaObject *objectClass) const
{
    const int i = FObjectClasses.indexOf(objectClass);
    return i < 0 ? TVexlCustomizerClasses() : FCustomizersList[i];
}

void TVexlGlobalCustomizersManager::Clear()
{
    FCustomizersList.clear();
    FObjectClasses.clear();
}
