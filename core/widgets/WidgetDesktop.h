#pragma once
// The desktop of a program with widgets: fills what the base asks of it (Desktop.h) with the
// toolkit's message box, file dialog, windows, cursor, screen and browser. Called once at start-up,
// after the application object exists.
void InstallCoreWidgets();
