#pragma once
// What the data-entry form adds around its form-filling templates: F7 starts and stops recording, F8
// records the focused control (or plays the current template), a right click records the control
// under the mouse, the coloured record and play panel over the title bar, the playback on the first
// activation when the opener asked for it, and the test-mode dump of the form's input controls into
// a procedure of the test script. One application-wide filter brings the keys and messages of every
// data-entry form here, so the form base only calls the routines below from its own hooks.
#include <QPoint>
#include <QString>
#include <QStringList>
#include <Qt>

class QObject;
class QWidget;
class TAccellObj;
class TVexlDBEditForm;
class IVexlAccelPanel;

// Colours of the panel.
constexpr int RecModeColor = 0x7C7CFC;
constexpr int PlayModeColor = 0x80C27C;

// The form's template holder, made on first use and freed with the form.
TAccellObj *GetAccelObj(QWidget *form);
// The holder when it was made, else nullptr.
TAccellObj *FindAccelObj(QWidget *form);
// The form's wizard panel, made on first use (nullptr while no panel maker is registered).
IVexlAccelPanel *GetAccelPanel(QWidget *form);
// The panel exists and is visible.
bool IsAccelPanel(QWidget *form);

void ShowRecMode(TVexlDBEditForm *form);
void ShowPlayMode(TVexlDBEditForm *form);
// Hides the panel and ends record and play mode.
void WizardRestoreCaption(TVexlDBEditForm *form);
// In play mode, ends it (an error message ends a playback).
void WizardKillWizard(TVexlDBEditForm *form);

// F7 and F8 without modifiers; true when the key was consumed.
bool WizardKeyDown(TVexlDBEditForm *form, int qtKey, Qt::KeyboardModifiers modifiers);
// The control at a screen point that a right click records (nullptr when none).
QWidget *WizardControlAt(TVexlDBEditForm *form, const QPoint &screenPoint);
// The right-click message in record mode: records the control under the point.
void WizardRightClick(TVexlDBEditForm *form, const QPoint &screenPoint);
// The first activation: plays the template back when the opener set play mode.
void WizardFirstActivation(TVexlDBEditForm *form);
// The mouse-down handler that descendants give their panels: in translation edit mode a right
// press opens the translation of the panel.
void WizardPanelMouseDown(QObject *sender, Qt::MouseButton button);
// Hiding in record mode ends it without saving.
void WizardFormHidden(TVexlDBEditForm *form);
// Destroying in record mode saves the recording first.
void WizardFormDestroying(TVexlDBEditForm *form);

// The test-mode dump of the form's input controls (TestMode, GenerateMode and a recorder memo).
void WizardVomitaControale(TVexlDBEditForm *form);
// A sorted list of texts without duplicates, compared without regard to case.
class TSortedNameList {
public:
    // False when the text is there already (nothing changes).
    bool Add(const QString &text);
    bool Contains(const QString &text) const;
    void Clear() { m_items.clear(); }
    int Count() const { return int(m_items.size()); }
    const QStringList &Items() const { return m_items; }

private:
    QStringList m_items;
};
// Process-wide values of the dump; the main window makes the two lists afresh in test mode.
extern TSortedNameList DumpedFormNames;    // forms already dumped
extern TSortedNameList DumpedToolbarLines; // the navigator alias lines of the test script
extern int VomitRepeats;                   // dumps asked again for a dumped form
extern bool VomitNamesOnly;                // only "= " + the form name
extern QString VomitNavButtonName;         // the navigator button of the test script

// A recorded line of a password edit with its value masked (the line unchanged for other controls);
// formLine is the form line that began it.
QString MaskRecordedPassword(QWidget *form, const QString &formLine, const QString &line);
// The recorder's hooks of the buttons and designable controls.
void InstallRecorderHooks();
void UninstallRecorderHooks();
// The application-wide filter that brings the keys, right clicks, first activation and hiding of
// every data-entry form to the routines above (and the recorder's hooks).
void InstallWizardReplay();
void UninstallWizardReplay();
