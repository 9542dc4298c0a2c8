#pragma once
// Alignment of designed controls: a control aligned to a side of its parent fills that side in the
// order of the controls' positions (the topmost top-aligned control first, and so on); a client-aligned
// control fills what is left. The alignment lives in the control's "Align" property (the align name,
// "alTop"...), which the main window's own layout rules read too; the parent re-aligns when resized.
// A control with align-with-margins on keeps 3 pixels a side free around itself.
class QWidget;

enum TDesignAlign { dalNone = 0, dalTop, dalBottom, dalLeft, dalRight, dalClient, dalCustom };

// The control's alignment (0 when it has none); the property may hold the name or the ordinal.
int ControlAlign(const QWidget *control);
// Stores the alignment and lays the parent's aligned controls out again.
void SetControlAlign(QWidget *control, int align);
// Whether the control keeps its margins free when aligned (off until set).
bool AlignWithMargins(const QWidget *control);
void SetAlignWithMargins(QWidget *control, bool on);
// Lays out the aligned, visible children of parent inside its client area; at equal positions the
// control that just moved (trigger) goes first.
void RealignChildren(QWidget *parent, QWidget *trigger = nullptr);
