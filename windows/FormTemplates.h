#pragma once
// Form-filling templates: a data-entry form records, step by step, which controls the user fills and
// how, and plays the steps back later as a wizard. TAccellObj keeps the steps of one form and their
// table file ("<template>.FDS" in the form's folder under "Accel", the current template named in
// "Wizzard.ini"); the form's wizard panel plays each step.
#include "DataSet.h"
#include "VexlDBModule.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

// A sub-path inside "Accel" that a host may set (empty: none).
extern QString AccelFolderPrefix;

// The letters A to Z and a to z of a caption, in order.
QString CaptionLetters(const QString &caption);
// The form's template folder: program folder, "Accel", AccelFolderPrefix, then the form's name, "_"
// and the letters of its caption; ends with a separator.
QString AccelTemplateFolder(const QWidget *form);
// A template name as typed, made safe as a file name inside the template folder (no folder parts);
// empty stays empty.
QString SafeTemplateName(const QString &name);
// The table of a template, empty, with its seven fields and the index "Order".
void MakeTemplateStructure(TVexlMemTable &table);
// Display names of the step kinds in the records editor (index = kind - 1).
QStringList TemplateKindNames();

// The wizard panel of a data-entry form (filled by the data grid subsystem): plays one step and
// answers 1 to go on or -1 to go back one step.
class IVexlAccelPanel {
public:
    virtual ~IVexlAccelPanel() = default;
    virtual bool PanelVisible() const = 0;
    virtual int Execute(TRecordObj &step) = 0;
    // Around a data-aware button's click during playback: the colour of the data area, and the
    // panel's next button as its active control.
    virtual void PaintData(qint32 color) { (void)color; }
    virtual void ActivateNext() {}
};

// Hooks of the neighbouring subsystems; while one is unset its feature stays off.
namespace WizardHooks {
// Makes the wizard panel of a form: a QObject child of the form that implements IVexlAccelPanel.
// Unset: forms have no panel and playback skips every step.
extern std::function<QObject *(QWidget *form)> MakeAccelPanel;

// What the list dialog is asked to show under a control.
struct TListRequest {
    QWidget *Under = nullptr;
    QString Caption;
    QStringList Items;
    int Selected = -1;
    bool Sorted = false;
    bool BoldFont = false;
    int VisibleRows = 5;
};
// The list dialog of the data grid subsystem: the chosen index, -1 when cancelled. Unset: -1.
extern std::function<int(const TListRequest &request)> ChooseFromList;

// The records editor as the template holder opens it (tests replace it); unset: the editor window.
extern std::function<int(bool before, QString &folder, QString &name)> RunRecordsEditor;
} // namespace WizardHooks

int WizardChooseFromList(const WizardHooks::TListRequest &request);
int RunWizardRecordsEditor(bool before, QString &folder, QString &name);

// The steps of TRecordObj (it is a plain record of the data layer).
// Takes the control and finds its step kind; nullptr gives recNone.
recType InitForRec(TRecordObj &step, QObject *control);
// Finds the named control among the owner's controls (a button also inside its navigator bars) and
// keeps the step's values; recNone when it is not there.
recType InitForPlay(TRecordObj &step, QObject *owner, const QString &ctrlName, bool isValueModify,
                    bool isValueDefault, recType ctrlType, const QString &value, const QString &label);
// Asks what the step does (the list dialog) and records it; 0 when cancelled, else the kind.
recType ExecuteRec(TRecordObj &step);
// Plays the step on the panel: 1 on, -1 back; a step without a kind (or no panel) gives 1.
int PlayRec(TRecordObj &step, IVexlAccelPanel *panel);

class TAccellObj {
public:
    explicit TAccellObj(QWidget *form);
    ~TAccellObj();
    TAccellObj(const TAccellObj &) = delete;
    TAccellObj &operator=(const TAccellObj &) = delete;

    // Chooses or makes the template through the records editor; False when not confirmed.
    bool MakeStruct();
    // Loads the current template's steps; False when it is missing or cannot be read.
    bool Load();
    // Records one step for the control.
    void DoRec(QObject *control);
    // Plays the steps while playMode stays on; -1 from the panel goes back a step.
    void Execute(bool &playMode);
    // Writes the steps to the template file and opens the records editor; 2 without a table.
    int Save();
    void EmptyColl();

    QPointer<QWidget> Form;
    std::unique_ptr<TVexlMemTable> Table;
    QString TablePath;
    QString TableName;
    std::vector<std::unique_ptr<TRecordObj>> AccelColl;
    TRecordObj *RecObj = nullptr;

    QString TableFile() const { return TablePath + TableName + QStringLiteral(".FDS"); }

private:
    void makeTable();
};
