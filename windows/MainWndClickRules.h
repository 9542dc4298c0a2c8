#pragma once
// Clicks on the main window while a message form or a list dialog is up: a right click answers the
// message form (Enter) or closes the list dialog (Escape), a left click closes the list dialog. A modal
// form keeps the main window's mouse input from the toolkit, so the rules are one application-wide
// filter that sees the presses both where they are delivered and, under X11, where the toolkit would
// drop them for the blocked window.
#include <Qt>

class QWidget;
class TVexlMainWnd;

// Installs the filter once; every main window's construction calls it.
void InstallMainWndClickRules();
// The rules for one press on a main window: True when the press was taken (a key went to the form).
bool MainWndBlockedClick(TVexlMainWnd *main, Qt::MouseButton button);
