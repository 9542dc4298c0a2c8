#pragma once
// "Coloane vizibile in grila": which columns of a grid are visible, in which order and in which
// column group, and each column's title, format, remarks, bold flags and colours. Visibility, order
// and groups are applied on "O&K"; the property edits reach the columns at once.
#include "VexlColors.h"
#include "VexlEditForm.h"

#include <QPointer>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class TVexlButton;
class TVexlDBColumn;
class TVexlDBCustomGrid;
class TVexlNiceButton;
class TVexlTouchButton;
class TVexlPanel;

class TFrmSelCol : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit TFrmSelCol(QWidget *owner = nullptr);

    // The setting up of ShowColumnsDialog: the grid, the narrow form without a separator, and without
    // the colour panel and "Titlu left" when opened from a search form.
    void SetUp(TVexlDBCustomGrid *grid, bool fromSearchForm);
    // The show step: order numbers, the grid's columns moved to them, the four lists filled.
    void FormShow();

    // A click in a list: its column is shown in the bottom controls.
    void ChooseColumn(QListWidget *list);
    // A click on a list where it has no item: no column is chosen ("?").
    void ChooseNoColumn(QListWidget *list);
    // A "Multiselect" box: its list becomes the current one, every item selected or not.
    void MultiselectClick(QCheckBox *box);
    // Edits applied to the selected items of the current list (or to ObsCol alone).
    void CBoldClick();
    void TBoldClick();
    void TLeftClick();
    void EFormatExit();
    void CColorClick();
    void CTitleColorClick();
    void CColorOldClick();
    void CTitleColorOldClick();
    // Edits of ObsCol alone.
    void ETitExit();
    void MObsExit();
    void BResetClick();
    // Dragging an item between (or within) the lists; Y in the list's viewport.
    void StartDrag(QListWidget *source);
    void DragOver(QListWidget *target, int y);
    void DragDrop(QListWidget *target, int y);
    void EndDrag();
    // Applies visibility, order and groups from the lists.
    void btOKClick();

    // The column of a list item.
    static TVexlDBColumn *ItemColumn(const QListWidgetItem *item);
    // The palette (tests replace it).
    static std::function<TColor(TColor)> ChooseColor;
    // Runs the dialog instead of a person (tests); unset: shown modally.
    static std::function<int(TFrmSelCol *)> ModalRunner;

    QPointer<TVexlDBCustomGrid> Grid;
    QListWidget *CurList = nullptr;
    TVexlDBColumn *ObsCol = nullptr;
    TVexlDBColumn *DragCol = nullptr;
    int DragIndex = -1;
    bool DragChecked = false;
    int DropIndex = -1;
    bool Slim = false;
    int WSuplim = 0;

    TVexlPanel *PTop = nullptr;
    QLabel *LName = nullptr, *LCale = nullptr;
    QLineEdit *Cale = nullptr;
    TVexlButton *btOK = nullptr;
    TVexlPanel *PData = nullptr;
    TVexlPanel *PBaza = nullptr, *PPrincipale = nullptr, *PSecundare = nullptr, *PTertiare = nullptr;
    QListWidget *Baza = nullptr, *Principale = nullptr, *Secundare = nullptr, *Tertiare = nullptr;
    // The "Multiselect" boxes, by their Tag (0 base .. 3 tertiary).
    std::array<QCheckBox *, 4> Multiselect{};
    TVexlPanel *PBottom = nullptr;
    QLabel *LColoana = nullptr;
    QLineEdit *eTit = nullptr, *eFormat = nullptr;
    QPlainTextEdit *MObs = nullptr;
    QCheckBox *CBold = nullptr, *TBold = nullptr, *TLeft = nullptr;
    TVexlPanel *PColors = nullptr, *CTitleColor = nullptr, *CColor = nullptr;
    TVexlNiceButton *CTitleColorOld = nullptr, *CColorOld = nullptr;
    TVexlTouchButton *BReset = nullptr;

    static constexpr int FormBorder = 10;
    static constexpr int DataBorder = 1;
    static constexpr int BaseWidth = 640;

protected:
    void DoShow() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListWidget *makeList(TVexlPanel *&panel, const char *panelName, const char *listName, const QString &caption,
                          int tag, TColor color);
    QListWidget *listOf(const QObject *o) const;
    QListWidget *listAt(const QPoint &globalPos) const;
    int rowAt(QListWidget *list, int y, int count) const;
    void fillList(QListWidget *list, TVexlDBColumn *column);
    // The columns the bottom edits act on.
    QList<TVexlDBColumn *> targets() const;
    void afterEdit();
    void applyList(QListWidget *list, int &counter, bool dynamicWidth, bool secondary, bool tertiary);
    void layoutControls();
    QPoint m_pressAt;
    QListWidget *m_pressList = nullptr;
    QListWidget *m_dragSource = nullptr;
    QListWidget *m_dropList = nullptr;
    bool m_dragging = false;
};

// Shows the dialog modally for the grid (one at a time), then repaints the grid.
void ShowColumnsDialog(TVexlDBCustomGrid *grid, bool fromSearchForm);
// The dialog while it is open.
extern QPointer<TFrmSelCol> FrmSelCol;
