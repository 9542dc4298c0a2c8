#pragma once
// What a main window does with its commands: the designed menu captions and their translation, the
// button list, the menu trees, the switch between menu tabs and the side tree, the module look of its
// panels and bars, the speed-button panels' inactive buttons and the developers' checking marks.
// The routines are TVexlMainWnd's (declared in VexlMainWnd.h); the helpers below are shared.
#include <QString>

class QMenu;
class QObject;
class QWidget;

// The module number the side tree's state is kept under.
extern int EditionType;
// The mark put in front of every action caption in the developers' checking mode.
extern QString PgActionsMark;

// A speed button's action (its "Action" property), nullptr without one.
QObject *ButtonAction(const QObject *button);
void SetButtonAction(QObject *button, QObject *action);
// The control a popup menu was opened for (its "PopupComponent" property).
QWidget *PopupComponentOf(const QMenu *popup);
void SetPopupComponent(QMenu *popup, QWidget *component);
// A panel or button laid out along the left side ("Align" property "alLeft", else taller than wide).
bool IsLeftAligned(const QWidget *widget);
// The caption with its first "&" removed.
QString StripFirstAmp(const QString &caption);
// Whether the window's screen is too square for the side tree (height / width above 0.7).
bool ScreenTooSquareForSideTree(int screenWidth, int screenHeight);
