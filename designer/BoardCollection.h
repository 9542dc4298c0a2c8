#pragma once
// The collection editor of an action board: the board's rows in a data grid with its filter row and
// the user's saved layout, for direct editing.
#include "VexlEditForm.h"

#include <QString>

class QPushButton;
class TABO_Obj;
class TVexlDBColumn;
class TVexlDBGrid;
class TVexlDataSource;
class TVexlMemTable;
class TVexlStringGrid;

class TVexlABOEditFrm : public TVexlDBEditForm {
    Q_OBJECT
public:
    TVexlABOEditFrm(TABO_Obj *board, const QString &fileName, QWidget *owner = nullptr);
    ~TVexlABOEditFrm() override;

    // Edits the board file modally; on OK the file is saved. The modal result, or 0 when the file is missing.
    static int Execute(TABO_Obj *board, const QString &fileName);

    // "Salveaza": the file at once, and the board read again from it.
    void SaveNow();
    void DeleteCurrent();
    void Accept();
    // Row scrolled: the tile with that key becomes current and selected.
    void FollowRow();
    // The grid's edit button: a colour from the palette, or a flag switched.
    void EditButton(TVexlDBColumn *column);

    TABO_Obj *ABO = nullptr;
    QString FNAme;
    TVexlMemTable *CD = nullptr;
    TVexlDataSource *DS = nullptr;
    TVexlStringGrid *FilterRow = nullptr;
    TVexlDBGrid *Grid = nullptr;
    QPushButton *BRenunt = nullptr, *BOk = nullptr, *BDel = nullptr, *BSalveaza = nullptr;

    // Escape is "Renunt".
    void reject() override;

protected:
    void DoShow() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Every row goes to the file, also those the filter row hides.
    void SaveAllRows();
    void layoutClient();
    QWidget *PClient = nullptr;
};
