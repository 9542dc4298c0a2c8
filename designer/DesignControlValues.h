#pragma once
// The values the design rows, the object inspector and the surface's mirrors read from and write to a
// surface's controls, through the members of the controls' own classes. A control whose class has no
// such value reads as empty and ignores the write.
#include <QStringList>

#include <optional>

class QWidget;
class TVexlDataSource;

// The caption or text of a designed control (a form's caption too), and setting it by kind.
QString DesignCaptionOf(const QWidget *control);
void SetDesignCaption(QWidget *control, const QString &text);
// The data source of a data-aware control, grid, lookup or data-aware button.
TVexlDataSource *DesignDataSourceOf(const QWidget *control);
void SetDesignDataSourceOf(QWidget *control, TVexlDataSource *ds);
// The field a data-aware control or lookup is bound to.
QString DesignDataFieldOf(const QWidget *control);
void SetDesignDataFieldOf(QWidget *control, const QString &field);
// The lines a radio group or a combo box offers.
QStringList DesignItemsOf(const QWidget *control);
void SetDesignItemsOf(QWidget *control, const QStringList &items);
// The number of the design action a lookup or an action button runs (its picture index).
int DesignActionNumberOf(const QWidget *control);
void SetDesignActionNumberOf(QWidget *control, int number);
// Whether a data-aware button is enabled while its data set does not edit (none for other classes).
std::optional<bool> DesignInvertDSStateOf(const QWidget *control);
void SetDesignInvertDSStateOf(QWidget *control, bool inverted);
// Whether the caption is bold; none for a class without boldness. Setting an equal value changes
// nothing (a font set again costs a relayout of the control and its parts).
std::optional<bool> DesignBoldOf(const QWidget *control);
void SetDesignBold(QWidget *control, bool bold);
