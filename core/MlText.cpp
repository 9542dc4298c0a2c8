#include "MlText.h"

#include <QRegularExpression>

TmlText::TmlText(const QString &name, const QString &text, QObject *owner) : QObject(owner)
{
    setObjectName(name);
    SetText(text);
}

void TmlText::SetText(const QString &value)
{
    m_text = value;
    if (m_text.endsWith(QLatin1String("\r\n")))
        m_text.chop(2);
}

QStringList TmlText::lines() const
{
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return m_text.split(breaks);
}

int TmlText::RowCount() const
{
    // Blank and control characters at both ends do not make rows.
    int start = 0;
    int end = m_text.size();
    while (start < end && m_text[start].unicode() <= 32)
        ++start;
    while (end > start && m_text[end - 1].unicode() <= 32)
        --end;
    if (start == end)
        return 0;
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    return m_text.mid(start, end - start).split(breaks).size();
}

int TmlText::ColCount() const
{
    int count = 0;
    for (const QChar c : m_text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            break;
        if (c == QLatin1Char('\''))
            ++count;
    }
    return count / 2;
}

QString TmlText::GetLinie(int index) const
{
    const QStringList l = lines();
    return index >= 0 && index < l.size() ? l[index] : QString();
}

void TmlText::SetLinie(int index, const QString &value)
{
    QStringList l = lines();
    if (index < 0)
        return;
    while (l.size() <= index)
        l << QString();
    l[index] = value;
    m_text = l.join(QStringLiteral("\r\n"));
}

namespace {
// Positions of the apostrophes that open and close cell y, or -1 when the line lacks it.
bool cellBounds(const QString &line, int y, int &open, int &close)
{
    int seen = 0;
    open = close = -1;
    for (int i = 0; i < line.size(); ++i) {
        if (line[i] != QLatin1Char('\''))
            continue;
        if (seen == 2 * y)
            open = i;
        else if (seen == 2 * y + 1) {
            close = i;
            return true;
        }
        ++seen;
    }
    return false;
}
} // namespace

QString TmlText::GetCelula(int x, int y) const
{
    const QString line = GetLinie(x);
    int open, close;
    if (y < 0 || !cellBounds(line, y, open, close))
        return QString();
    return line.mid(open + 1, close - open - 1);
}

void TmlText::SetCelula(int x, int y, const QString &value)
{
    QString line = GetLinie(x);
    int open, close;
    if (y < 0)
        return;
    if (!cellBounds(line, y, open, close)) {
        // A line without that cell gets the missing empty cells and then the value.
        int cells = line.count(QLatin1Char('\'')) / 2;
        if (line.count(QLatin1Char('\'')) % 2)
            line += QLatin1Char('\'');
        for (; cells < y; ++cells)
            line += QStringLiteral("''");
        line += QLatin1Char('\'') + value + QLatin1Char('\'');
    } else {
        line = line.left(open + 1) + value + line.mid(close);
    }
    SetLinie(x, line);
}
