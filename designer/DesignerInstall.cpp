/*
 * Connects the designer to the forms through three hooks: a design tool factory, the design
 * surface runner and the inspector factory.
 */
#include "DesignerInstall.h"

#include "DesignSurface.h"
#include "DesignTool.h"
#include "ObjInspector.h"

void InstallDesigner()
{
    SetDesignToolFactory([](const TDesignToolArgs &args) -> std::unique_ptr<IVexlDesignTool> {
        return std::make_unique<TDesignTool>(args);
    });
    SetRunDesignFormHook(&RunDesignSurface);
    DesignInspectorFactory = &CreateObjectInspector;
}
