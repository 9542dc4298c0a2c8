#pragma once
// The collection editor of an action board: the board's rows in a data grid for direct editing.
#include <QDialog>
#include <QString>
#include <functional>

class QPushButton;
class TABO_Obj;
class TVexlDBGrid;
class TVexlDataSource;
class TVexlMemTable;

class TVexlABOEditFrm : public QDialog {
    Q_OBJECT
public:
    TVexlABOEditFrm(TABO_Obj *board, const QString &fileName, QWidget *owner = nullptr);
    ~TVexlABOEditFrm() override;

    // Edits the board file; on OK the file is saved. The modal result, or 0 when the file is missing.
    static int Execute(TABO_Obj *board, const QString &fileName);
    // The test hook: runs with the open editor before it waits (nullptr: a person answers).
    static std::function<void(TVexlABOEditFrm *)> OnShown;

    // "Salveaza": the file at once, and the board read again from it.
    void SaveNow();
    void DeleteCurrent();
    void Accept();
    // Row scrolled: the tile with that key becomes current and selected.
    void FollowRow();

    TABO_Obj *ABO = nullptr;
    QString FNAme;
    TVexlMemTable *CD = nullptr;
    TVexlDataSource *DS = nullptr;
    TVexlDBGrid *Grid = nullptr;
    QPushButton *BRenunt = nullptr, *BOk = nullptr, *BDel = nullptr, *BSalveaza = nullptr;
};
