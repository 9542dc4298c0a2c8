#pragma once
// The editor of a form-filling template's steps ("Wizzard records"): the steps in a grid, another
// template of the same form picked from the folder, steps deleted one or all, flags toggled, and the
// template saved under its name or a new one. The template holder opens it modally before a
// recording starts and again when one ends.
#include "DataSet.h"
#include "VexlEditForm.h"

#include <functional>

class IVexlEditorGrid;
class QTimer;
class TVexlDBGlassButton;
class TVexlGlassButton;
class TVexlNiceButton;
class TVexlPanel;

class TVexlMemoEditFrm : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit TVexlMemoEditFrm(QWidget *owner = nullptr);
    ~TVexlMemoEditFrm() override;

    // Shows the editor modally on a template (Before: a recording is about to start) and hands back
    // the folder and the name, which the user may have changed. Returns the modal result.
    static int Execute(bool before, QString &path, QString &name);
    // Runs the editor instead of a person (tests): called with the form ready to show; returns the
    // modal result. Unset: the form is shown modally.
    static std::function<int(TVexlMemoEditFrm *form)> ModalRunner;

    // The template file of the folder and name.
    QString TemplateFile() const { return FPath + FNAme + QStringLiteral(".FDS"); }
    // Loads the template into CD (empty with its seven fields when there is none).
    void LoadTemplate();
    void BOpenClick();
    void BSaveClick();
    void BSaveAsClick();
    void BDelArtClick();
    void DeleteAllClick();
    // The grid's edit button on the IsDefault (5) or IsModify (6) column: toggles the current step's flag.
    void ToggleFlag(int column);
    // One step of the fade-in.
    void MsgTimerTick();
    // The grid paints CD again.
    void RefreshGrid();
    IVexlEditorGrid *EditGrid() const;
    int AlphaValue() const { return FAlpha; }
    // Unsaved changes are confirmed unless the result is OK.
    void done(int result) override;

    TVexlMemTable *CD = nullptr;
    TVexlDataSource *DataSource1 = nullptr;
    QWidget *Grid = nullptr; // the framework's data grid on DataSource1
    TVexlNiceButton *VexlNiceButton1 = nullptr;
    TVexlDBGlassButton *BDelArt = nullptr;
    TVexlNiceButton *BOpen = nullptr;
    TVexlNiceButton *BSave = nullptr;
    TVexlNiceButton *BClose = nullptr;
    TVexlGlassButton *BStart = nullptr; // its caption in two lines
    TVexlNiceButton *BSaveAs = nullptr;
    QTimer *MsgTimer = nullptr;

    QString FPath;
    QString FNAme;
    bool Modificat = false;
    bool FaraBlend = false;

protected:
    void DoShow() override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool mayClose(int result);
    void writeCurrent(const QString &file);
    QList<TVexlPanel *> m_panels;
    int FAlpha = 255;
    bool m_closeConfirmed = false;
};
