#pragma once
// Text modules: each holds the translatable texts of one area, read from its resource file
// (":/texts/<module class>.txt") and reached by the text's name.
#include "MlText.h"

#include <QHash>
#include <QObject>
#include <QStringList>

class TextModule : public QObject {
    Q_OBJECT

public:
    // className is the module's class name, which is also its resource name and component name.
    TextModule(const QString &className, QObject *owner = nullptr);

    QString className() const { return m_className; }
    // The text object of that name, or nullptr.
    TmlText *item(const QString &name) const;
    // The text of that name; the name itself when the module has no such text, so a message still shows.
    QString text(const QString &name) const;
    bool contains(const QString &name) const { return m_items.contains(name.toLower()); }
    // Text with "%s" placeholders filled in order.
    QString format(const QString &name, const QStringList &args) const;
    QStringList names() const { return m_order; }
    int count() const { return m_order.size(); }

    // Replaces the texts from a name -> text table (translation); unknown names are ignored.
    void applyTexts(const QHash<QString, QString> &texts);

Q_SIGNALS:
    // The texts were loaded or translated: holders of copies refresh them.
    void textsChanged();

private:
    void load();
    QString m_className;
    QHash<QString, TmlText *> m_items; // lower-case name -> text
    QStringList m_order;
};

#define VX_TEXT_MODULE(Cls)                                                              \
    class Cls : public TextModule {                                                      \
    public:                                                                              \
        explicit Cls(QObject *owner = nullptr) : TextModule(QStringLiteral(#Cls), owner) {} \
    };

VX_TEXT_MODULE(TMl)
VX_TEXT_MODULE(TMl1)
VX_TEXT_MODULE(TMl2)
VX_TEXT_MODULE(TMl3)
VX_TEXT_MODULE(TMl4)
VX_TEXT_MODULE(TMl5)
VX_TEXT_MODULE(TMl6)
VX_TEXT_MODULE(TMLCtrl32)
VX_TEXT_MODULE(TMLSERV)

extern TMl *Ml;
extern TMl1 *Ml1;
extern TMl2 *Ml2;
extern TMl3 *Ml3;
extern TMl4 *Ml4;
extern TMl5 *Ml5;
extern TMl6 *Ml6;
extern TMLCtrl32 *MLCtrl32;
extern TMLSERV *MLSERV;

// Creates the modules that exist before the main routine runs, in unit order
// Ml1, Ml4, Ml6, Ml3, Ml2, Ml5, MLCtrl32 and then the service module MLSERV. Runs once.
void CreateTextModules();
// The main module Ml, created by the main routine with the application as owner.
TMl *CreateMainTextModule(QObject *owner);
// The text of a module that may not exist yet (early start-up, tools): the name itself then.
QString ModuleText(const TextModule *module, const char *name);
// Frees every module (end of the program, or between tests).
void FreeTextModules();
// Module by its class or component name ("TMl6", "MLCtrl32"...), or nullptr.
TextModule *FindTextModule(const QString &name);
