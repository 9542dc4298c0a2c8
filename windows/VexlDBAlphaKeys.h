#pragma once
// The data-aware on-screen keyboard: field entry on a data set that is being edited (numeric pad,
// date pad with optional hour and minute, or the full keyboard, by the field's type), and the grid
// search pad of the search forms, where the keys type into the grid or its filter edit, move in the
// grid, sort and find, and close with the user's choice: select (1), add (6) or details (14).
#include "VexlActiveControls.h"
#include "VexlDBControls.h"
#include "VexlAlphaKeys.h"

// The hidden edit that takes the keys of a field entry: a data-aware edit bound to the field, so that
// it shows the field's text and follows every change of the field (the date pad writes the field
// itself) while the keyboard is open.
class TVexlKeysFieldEdit : public TVexlDBActiveEdit {
    Q_OBJECT
    Q_PROPERTY(bool KeysFieldBuffer READ KeysFieldBuffer)

public:
    TVexlKeysFieldEdit(TVexlDataSource *source, const QString &field);
    bool KeysFieldBuffer() const { return true; }

protected:
    // A password typed here never reaches the test-script recorder.
    void focusOutEvent(QFocusEvent *event) override;
};

class TFrmDBAlphaKeys : public TFrmAlphaKeys {
    Q_OBJECT
public:
    explicit TFrmDBAlphaKeys(QWidget *owner = nullptr);

    // aAlignControl: the control being edited, or the grid of a search; aFilterControl: the filter
    // edit of a search, else nullptr; aDataSource and aDataField: the field (nullptr and empty in a
    // search); aDataText: the typed text after Enter, and in a search the letters "A" (adding allowed)
    // and "D" (details allowed); CereOra: the date pad asks for the time too; OnSelectProc: Enter on
    // the grid of a search. Returns 0 when the data set is not being edited (nothing shown), else the
    // modal result.
    static int ExecuteDB(bool Parola, int aCazCuloare, QWidget *aAlignControl, QWidget *aFilterControl,
                         TVexlDataSource *aDataSource, const QString &aDataField, QString &aDataText, TVexlForm *aForm,
                         bool CereOra, const QString &Capt, std::function<void(QObject *)> OnSelectProc);

    void ReturnToPrimaryOutput() override;
    void SelectPrimaryOutput() override;
    void SelectSecondaryOutput() override;
    void FindInPrimary() override;
    void SortPrimaryByFilter() override;

protected:
    // The buffer's text must be a value of its field; a wrong one is told and the keyboard stays.
    bool AcceptBufferText() override;

private:
    void repaintOutputs();
    void focusOutput();
};

// The unit's instances, separate from those of the plain keyboard.
extern QPointer<TFrmDBAlphaKeys> DBAlphaKeysForm;
extern QPointer<TFrmDBAlphaKeys> DBNumPadKeysForm;
extern QPointer<TFrmDBAlphaKeys> DBDateKeysForm;

void FreeDBOnScreenKeyboards();
// The data-aware controls' touch input opens these keyboards.
void InstallDBOnScreenKeyboards();
