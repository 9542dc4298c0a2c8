#pragma once
// A case-blind table of name=value pairs used to substitute tokens in texts.
#include <QString>
#include <QVector>
#include <QPair>

class TCstParsingTokens {
public:
    int Count() const { return m_items.size(); }
    // Adds "<<Item>>" (Mark) or Item; an existing name raises.
    void Add(const QString &item, const QString &value, bool mark);
    void Del(const QString &item, bool mark);
    QString GetItemValue(const QString &item) const;
    void SetItemValue(const QString &item, const QString &value);
    QString GetItems(int index) const;
    void Clear() { m_items.clear(); }
    // Replaces every name of the global table in Target by its value, ignoring case.
    static void ReplaceTokens(QString &target);

private:
    static QString markedName(const QString &item, bool mark);
    int indexOf(const QString &name) const;
    QVector<QPair<QString, QString>> m_items;
};

// The one global table, alive for the whole run.
extern TCstParsingTokens *ParsingTokens;
