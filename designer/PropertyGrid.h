#pragma once
// The inspector's property grid: named rows of a value each, shown as check, text, selection or integer
// rows. Values change only through the owner's editors (check rows toggle on a click); a mouse release
// tells which row and how far into its value cell the click was.
#include <QStringList>
#include <QTreeWidget>

enum TPropertyRowStyle { prsText, prsCheck, prsSelection, prsInteger };

class TPropertyGrid : public QTreeWidget {
    Q_OBJECT
public:
    explicit TPropertyGrid(QWidget *parent = nullptr);

    void Clear();
    // A row at the end; a second row of the same name replaces nothing (names are unique by use).
    QTreeWidgetItem *AddRow(const QString &name, const QVariant &value, TPropertyRowStyle style = prsText,
                            const QStringList &choices = {});
    QTreeWidgetItem *Row(const QString &name) const;
    QStringList RowNames() const;
    QVariant Value(const QString &name) const;
    void SetValue(const QString &name, const QVariant &value);
    static QString NameOf(const QTreeWidgetItem *row);
    static TPropertyRowStyle StyleOf(const QTreeWidgetItem *row);
    static QStringList ChoicesOf(const QTreeWidgetItem *row);
    static QVariant ValueOf(const QTreeWidgetItem *row);
    static void SetValueOf(QTreeWidgetItem *row, const QVariant &value);
    // Where the value cell of a row starts, in viewport coordinates.
    QRect ValueCellRect(const QTreeWidgetItem *row) const;

signals:
    // A mouse release on a row: the row and the distance from the value cell's left edge (negative
    // on the name column).
    void ValueClicked(QTreeWidgetItem *row, int xInValueCell);
    // A check row toggled by a click (ValueClicked follows).
    void CheckToggled(QTreeWidgetItem *row);

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
};
