#pragma once
// The browser window's page view over Qt WebEngine (built into the later-loaded module only).
#include "BrowserFrm.h"

// Makes the view inside the parent, or answers nullptr when the engine would end the program instead
// of starting: no shared OpenGL contexts asked for before the application, no helper program, or
// root with the engine's sandbox on.
IWebView *NewWebEngineView(QWidget *parent);
