/*
 * Keeps each row's style, choices and value as item data on a flat two-column tree, so the items
 * themselves are the only store and the text in column 1 is derived from the value. AddRow and
 * SetValue both end in SetValueOf, which refreshes the cell to suit the row's style. A left
 * release toggles a check row first and then reports the click through the signals.
 */
#include "PropertyGrid.h"

#include <QHeaderView>
#include <QMouseEvent>

namespace {
constexpr int StyleRole = Qt::UserRole + 1;
constexpr int ChoicesRole = Qt::UserRole + 2;
constexpr int ValueRole = Qt::UserRole + 3;
} // namespace

TPropertyGrid::TPropertyGrid(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setUniformRowHeights(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    header()->setStretchLastSection(true);
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    setColumnWidth(0, 150);
}

void TPropertyGrid::Clear() { clear(); }

QTreeWidgetItem *TPropertyGrid::AddRow(const QString &name, const QVariant &value, TPropertyRowStyle style,
                                       const QStringList &choices)
{
    auto *row = new QTreeWidgetItem(this);
    row->setText(0, name);
    row->setData(0, StyleRole, int(style));
    row->setData(0, ChoicesRole, choices);
    // The style must be stored before this call, because SetValueOf reads it back to choose
    // between a check box and text.
    SetValueOf(row, value);
    return row;
}

// A linear scan in which the first match wins, so with two rows of one name Value and SetValue
// reach only the earlier one.
QTreeWidgetItem *TPropertyGrid::Row(const QString &name) const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->text(0) == name)
            return topLevelItem(i);
    return nullptr;
}

QStringList TPropertyGrid::RowNames() const
{
    QStringList names;
    for (int i = 0; i < topLevelItemCount(); ++i)
        names << topLevelItem(i)->text(0);
    return names;
}

QVariant TPropertyGrid::Value(const QString &name) const
{
    const QTreeWidgetItem *row = Row(name);
    // An absent row gives an invalid QVariant, not an error.
    return row ? ValueOf(row) : QVariant();
}

void TPropertyGrid::SetValue(const QString &name, const QVariant &value)
{
    if (QTreeWidgetItem *row = Row(name))
        SetValueOf(row, value);
}

QString TPropertyGrid::NameOf(const QTreeWidgetItem *row) { return row ? row->text(0) : QString(); }

TPropertyRowStyle TPropertyGrid::StyleOf(const QTreeWidgetItem *row)
{
    return row ? TPropertyRowStyle(row->data(0, StyleRole).toInt()) : prsText;
}

QStringList TPropertyGrid::ChoicesOf(const QTreeWidgetItem *row)
{
    return row ? row->data(0, ChoicesRole).toStringList() : QStringList();
}

QVariant TPropertyGrid::ValueOf(const QTreeWidgetItem *row) { return row ? row->data(1, ValueRole) : QVariant(); }

void TPropertyGrid::SetValueOf(QTreeWidgetItem *row, const QVariant &value)
{
    if (!row)
        return;
    row->setData(1, ValueRole, value);
    if (StyleOf(row) == prsCheck) {
        row->setText(1, QString());
        // QVariant::toBool decides the state: the strings "false", "0" and "" count as unchecked,
        // other strings as checked.
        row->setCheckState(1, value.toBool() ? Qt::Checked : Qt::Unchecked);
    } else {
        row->setText(1, value.toString());
    }
}

QRect TPropertyGrid::ValueCellRect(const QTreeWidgetItem *row) const
{
    const QRect r = visualItemRect(row);
    // The section position already allows for horizontal scrolling, and the cell is taken to reach
    // the viewport's right edge.
    const int left = header()->sectionViewportPosition(1);
    return QRect(left, r.top(), viewport()->width() - left, r.height());
}

void TPropertyGrid::mouseReleaseEvent(QMouseEvent *e)
{
    QTreeWidget::mouseReleaseEvent(e);
    QTreeWidgetItem *row = itemAt(e->position().toPoint());
    if (!row || e->button() != Qt::LeftButton)
        return;
    setCurrentItem(row);
    const int x = e->position().toPoint().x() - ValueCellRect(row).left();
    if (StyleOf(row) == prsCheck && x >= 0) {
        // The name is copied before the signal, since the row pointer may dangle once the slots
        // have run.
        const QString name = NameOf(row);
        SetValueOf(row, !ValueOf(row).toBool());
        emit CheckToggled(row);
        // The toggle may have rebuilt the rows.
        row = Row(name);
        if (!row)
            return;
    }
    emit ValueClicked(row, x);
}
