#include "DesignerHooks.h"

IVexlDesignSurface *DesignForm = nullptr;
bool DesignModeActive = false;
bool DesignSingleSelect = true;
int DesignDropKind = 0;

namespace {
RunDesignFormHook g_runDesignForm = nullptr;
}

void SetRunDesignFormHook(RunDesignFormHook hook) { g_runDesignForm = hook; }

void RunDesignForm(QWidget *form)
{
    if (g_runDesignForm && !DesignModeActive && form)
        g_runDesignForm(form);
}
