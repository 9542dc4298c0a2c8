#include "CstParsingTokens.h"

#include "VexlException.h"

namespace {
TCstParsingTokens g_tokens;
}
TCstParsingTokens *ParsingTokens = &g_tokens;

QString TCstParsingTokens::markedName(const QString &item, bool mark)
{
    return mark ? QStringLiteral("<<") + item + QStringLiteral(">>") : item;
}

int TCstParsingTokens::indexOf(const QString &name) const
{
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].first.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TCstParsingTokens::Add(const QString &item, const QString &value, bool mark)
{
    const QString name = markedName(item, mark);
    if (indexOf(name) >= 0)
        throw VexlException(QStringLiteral("TCstParsingTokens.Add: Item already exists!"));
    m_items.append({name, value});
}

void TCstParsingTokens::Del(const QString &item, bool mark)
{
    const int i = indexOf(markedName(item, mark));
    if (i >= 0)
        m_items.removeAt(i);
}

QString TCstParsingTokens::GetItemValue(const QString &item) const
{
    const int i = indexOf(item);
    return i >= 0 ? m_items[i].second : QString();
}

void TCstParsingTokens::SetItemValue(const QString &item, const QString &value)
{
    const int i = indexOf(item);
    if (i >= 0)
        m_items[i].second = value;
    else
        m_items.append({item, value});
}

QString TCstParsingTokens::GetItems(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].first : QString();
}

void TCstParsingTokens::ReplaceTokens(QString &target)
{
    if (!ParsingTokens)
        return;
    for (const auto &item : ParsingTokens->m_items)
        if (!item.first.isEmpty())
            target.replace(item.first, item.second, Qt::CaseInsensitive);
}
