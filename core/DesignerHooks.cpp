#include "DesignerHooks.h"

IVexlDesignSurface *DesignForm = nullptr;
bool DesignModeActive = false;
bool DesignSingleSelect = true;
int DesignDropKind = 0;
