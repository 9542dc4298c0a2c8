#pragma once
// The open-documents list of a multi-document search form: up to eight document forms side by side,
// each on a connection of its own, one current at a time. Selecting a document switches the whole
// framework to it (MainConnection, the module's current instance, the record id on the server).
// The slots' panels and buttons are made by the search form; the list only holds and colours them.
#include "VexlDBModule.h"

#include <QAbstractButton>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class TVexlSQLConnection;
class TVexlDBModule;
class TMultiFormsObj;

// Background colours of the open documents, by slot number modulo 8.
extern const std::array<QColor, 8> DocumentColors;

class TMultiFormsItem : public QObject {
    Q_OBJECT
public:
    explicit TMultiFormsItem(TMultiFormsObj *aOwner);
    // Empties its slot, disables and uncolours its panel, shows "..." on its raised button and leaves
    // the owner without a current item.
    ~TMultiFormsItem() override;

    QPointer<TVexlSQLConnection> Connection;
    QPointer<TVexlDBModule> Modul;
    QPointer<QWidget> EditForm;
    QPointer<QObject> View;
    TMultiFormsObj *Owner() const { return m_owner; }
    QPointer<QWidget> Panel;
    QPointer<QAbstractButton> Button;
    int Index = -1;
    QString Caption() const { return m_caption; }
    void SetCaption(const QString &s);

protected:
    // A closing edit form that knows no search form tells its item; the item passes the news on to
    // the window of its list, the search form.
    bool event(QEvent *e) override;

private:
    friend class TMultiFormsObj;
    QPointer<TMultiFormsObj> m_owner;
    QString m_caption;
};

class TMultiFormsObj : public QObject {
    Q_OBJECT
public:
    TMultiFormsObj(TVexlDBModule *aOrigModul, QObject *aSearchForm);
    ~TMultiFormsObj() override;

    static constexpr int MaxForms = 8;
    const int Cate = MaxForms;
    TMultiFormsItem *Items(int i) const { return i >= 0 && i < MaxForms ? m_items[i].data() : nullptr; }
    int ItemIndex = -1;
    TVexlSQLConnection *MainConnection; // the global one when the list was made
    QPointer<QWidget> ButtonPanel;      // set by the search form
    TMultiFormsItem *CurrentItem() const { return m_current; }
    bool SkipDownEvent = false;
    TVexlDBModule *OrigModul() const { return m_origModul; }
    QObject *SearchForm() const { return m_searchForm; }

    int ItemsCount() const;
    // True (after a warning) when every slot is used.
    bool TooManyForms();
    // The item takes the first empty slot (callers ask TooManyForms first).
    void NewItem(TMultiFormsItem *aItem);
    void EngageCurrent(TMultiFormsItem *aItem);
    void SelectItem(TMultiFormsItem *aItem, bool withShow);
    void ReleaseCurrent();
    void SetNextForm();

private:
    friend class TMultiFormsItem;
    std::array<QPointer<TMultiFormsItem>, MaxForms> m_items;
    QPointer<TMultiFormsItem> m_current;
    QPointer<TVexlDBModule> m_origModul;
    QPointer<QObject> m_searchForm;
};
