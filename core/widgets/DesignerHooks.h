#pragma once
// What panels, tab sheets and designable controls need of the run-time form designer: its state and
// the two operations of its design surface. The designer fills them in; until it exists the state
// says "not designing" and there is no surface.
class QWidget;

class IVexlDesignSurface {
public:
    virtual ~IVexlDesignSurface() = default;
    // Creates a control of the armed kind on parinte at (x, y) (parinte's client coordinates) when
    // a kind is armed; True when something was dropped.
    virtual bool DropNewObject(QWidget *frm, QWidget *parinte, int x, int y) = 0;
    // Selects every child of parinte whose rectangle meets the given one (negative sizes allowed);
    // with mess it tells how many were selected.
    virtual void SelectItems(QWidget *parinte, int aL, int aT, int aW, int aH, bool mess) = 0;
};

extern IVexlDesignSurface *DesignForm; // the open design surface, nullptr when none
extern bool DesignModeActive;          // the run-time designer is open
extern bool DesignSingleSelect;        // True at start: single-selection mode
extern int DesignDropKind;             // 0 = nothing armed; 255 = fields of the master table

// Opens the modal run-time designer on a data-entry form; nothing while a designer is open or until the
// designer sets the hook.
using RunDesignFormHook = void (*)(QWidget *form);
void SetRunDesignFormHook(RunDesignFormHook hook);
void RunDesignForm(QWidget *form);
