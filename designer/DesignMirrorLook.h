#pragma once
// How a mirror on the design surface looks beyond the design row it shares with its control: its frame
// (the bevels, bevel kind, border style and width), its own background, boldness, the kind's extras
// (a lookup's display options, the tab colours and title font, a read-only label, disabled radio
// buttons, a combo that does not drop down, a read-only grid) and the align-with-margins of the
// classes that have it.
class QWidget;

// Copies onto the mirror of a kind what its live control shows and the design row does not carry.
void ApplyMirrorLook(int kind, const QWidget *source, QWidget *mirror);
