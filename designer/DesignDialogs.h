#pragma once
// The designer's three small modal dialogs, used by the inspector's property editors: a check list
// whose items are reordered by dragging (the display fields of a lookup), an alignment chooser and a
// multi-line editor of a data field's text. Each is made for one call and freed afterwards.
#include "DesignToolHooks.h"
#include "VexlEditForm.h"

#include <QFont>
#include <QPointer>
#include <QVariant>

class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class TVexlField;
class QLabel;
class TVexlGlassButton;
class TVexlPanel;

// Check list with reordering.
class TESelAndMove : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit TESelAndMove(QWidget *owner = nullptr);

    QListWidget *ListaOptiuni = nullptr;
    QCheckBox *CToate = nullptr;
    TVexlGlassButton *btOK = nullptr;      // result OK
    TVexlGlassButton *BRefacere = nullptr; // result Cancel

    int DragIndex = -1;
    int DropIndex = -1;
    bool DragChecked = false;
    QString DragItem;
    QVariant DragObj;

    // The drag steps, pointer positions in the list's viewport.
    void StartDrag();
    void DragOver(int y);
    void DragDrop(int y);
    void EndDrag();
    // "Toate": every item takes the box's state.
    void CToateClick();
    // The checked items in list order, joined with ";".
    QString CheckedItems() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int indexAt(int y, int count) const;
    void layoutControls();
    QPoint m_pressPos;
    bool m_pressed = false;
    bool m_dragging = false;
};

// Alignment chooser: the panels stand where each alignment puts a control.
class TEInputAlign : public TVexlTitleForm {
    Q_OBJECT
public:
    explicit TEInputAlign(QWidget *owner = nullptr);

    TVexlPanel *Panel1 = nullptr; // Top
    TVexlPanel *Panel4 = nullptr; // Bottom
    TVexlPanel *Panel7 = nullptr; // Left
    TVexlPanel *Panel6 = nullptr; // Right
    TVexlPanel *Panel5 = nullptr; // Client
    TVexlPanel *PNone = nullptr;  // None
    TVexlGlassButton *BOk = nullptr;
    TVexlGlassButton *BRenunt = nullptr;

    int LocalAl = 0; // the alignment clicked
    int Al = 0;      // the alignment confirmed

    // The panel of an alignment (None for 0 and anything unknown).
    TVexlPanel *PanelOf(int align) const;
    void PanelClick(TVexlPanel *panel);
    void done(int result) override;

protected:
    void DoShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutControls();
    void markOnly(TVexlPanel *panel);
};

// Multi-line editor of a field's text.
class TEditMemo : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit TEditMemo(QWidget *owner = nullptr);

    QPlainTextEdit *Memo = nullptr;
    TVexlPanel *PTop = nullptr;
    QLabel *InfoSuplim = nullptr;
    TVexlGlassButton *BOk = nullptr;
    TVexlGlassButton *BRenunt = nullptr;
    // Enter does not break the line: the text is stored on one line with "|".
    bool PipeLines = false;
    // Where the window stands when shown (over its anchor); none: where the form base puts it.
    QRect Placement;

protected:
    void DoShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutControls();
};

// Shows the items (text and check) in their order under Caption. On OK Result is the checked items in
// their final order joined with ";" and the answer True; otherwise Result is empty.
bool ChooseAndOrderItems(const QList<TChooseItem> &List, const QString &Caption, QString &Result);
// Shows the alignment chooser with Value marked, under Anchor (centred on the screen without one); on
// OK Value takes the chosen alignment (TDesignAlign) and the answer is True.
bool ExecuteAlignDialog(QWidget *Anchor, int &Value);
// Edits the text of Field over Anchor, "|" shown as line breaks; the number of lines on OK, else 0.
int EditFieldText(QWidget *Anchor, const QFont &Font, TVexlField *Field, bool PipeLines, const QString &Caption,
                  bool SkipAnchor);

// Where the field editor stands: over the anchor (its rectangle on screen), one pixel above it, as wide as
// the anchor plus 100.
QRect EditMemoGeometry(const QRect &anchorOnScreen, int height);
// The text shown in the editor and the one stored back.
QString PipesToLines(const QString &text);
QString LinesToPipes(const QString &text);

// The dialog open at the moment (one at a time), nullptr when none.
extern QPointer<TESelAndMove> ESelAndMove;
extern QPointer<TEInputAlign> EInputAlign;
extern QPointer<TEditMemo> EditMemo;
