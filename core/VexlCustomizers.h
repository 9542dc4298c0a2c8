#pragma once
// Customizers adapt a form or a tool bar after the framework built it (an edition adding or hiding
// buttons). A process-wide registry says which customizer classes belong to which holder class;
// holders create theirs when they are built and run them whenever their state changes.
#include <QList>
#include <QVector>

class QObject;
struct QMetaObject;

class TVexlCustomizer {
public:
    virtual ~TVexlCustomizer() = default;
    virtual void Customize(QObject *sender) { Q_UNUSED(sender); }

protected:
    bool FReleaseOnRemove = false;
};

using TVexlCustomizers = QVector<TVexlCustomizer *>;
// A customizer "class" is the function that makes one with the plain constructor.
using TVexlCustomizerClass = TVexlCustomizer *(*)();
using TVexlCustomizerClasses = QVector<TVexlCustomizerClass>;
template <class T> TVexlCustomizer *NewCustomizer() { return new T(); }

class IVexlCustomized {
public:
    virtual ~IVexlCustomized() = default;
    // nullptr when the index is out of range.
    virtual TVexlCustomizer *Customizer(int index) const = 0;
    // Ignored for nullptr and for one already held.
    virtual void AddCustomizer(TVexlCustomizer *customizer) = 0;
    // The last entry takes the removed one's place; the customizer is not freed.
    virtual void RemoveCustomizer(TVexlCustomizer *customizer) = 0;
    virtual void RemoveAll(bool freeOnRemove) = 0;
};

// The customizers of one holder; holders implement IVexlCustomized through it.
class TVexlCustomizerList : public IVexlCustomized {
public:
    ~TVexlCustomizerList() override { RemoveAll(true); }
    TVexlCustomizer *Customizer(int index) const override;
    void AddCustomizer(TVexlCustomizer *customizer) override;
    void RemoveCustomizer(TVexlCustomizer *customizer) override;
    void RemoveAll(bool freeOnRemove) override;
    int Count() const { return FCustomizers.size(); }
    // Creates one of every customizer class registered for exactly that holder class.
    void CreateRegistered(const QMetaObject *holderClass);
    // Customize(sender) on every customizer, in order.
    void RunCustomizers(QObject *sender) const;

private:
    TVexlCustomizers FCustomizers;
};

class TVexlGlobalCustomizersManager {
public:
    // The same pair registered twice is listed twice.
    void RegisterCustomizer(const QMetaObject *objectClass, TVexlCustomizerClass customizerClass);
    template <class Holder, class C> void RegisterCustomizer()
    {
        RegisterCustomizer(&Holder::staticMetaObject, &NewCustomizer<C>);
    }
    // The classes registered for exactly that class (not for its bases); empty when none.
    TVexlCustomizerClasses GetCustomizers(const QMetaObject *objectClass) const;
    void Clear();

private:
    QList<const QMetaObject *> FObjectClasses;
    QVector<TVexlCustomizerClasses> FCustomizersList;
};

extern TVexlGlobalCustomizersManager CustomizersManager;
