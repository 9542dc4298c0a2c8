#pragma once
// The touch menu: on touch screens (and in test mode) a popup menu shows as a form of big buttons,
// one per command, stacked top to bottom; the chosen command runs once the form has closed (or at
// once, through its action, when the command has one). A menu item's action is the QAction held in
// the item's "Action" property; an item without one is clicked after the form closes.
#include "VexlEditForm.h"

#include <QPointer>

class QAction;
class QMenu;
class QPushButton;
class TVexlGlassButton;
class TVexlPanel;
class TVexlTouchButton;

class TFrmTouchMenu : public TVexlDBEditForm {
    Q_OBJECT
public:
    explicit TFrmTouchMenu(QWidget *owner = nullptr);

    // Shows the menu's commands at the screen point (X, Y) and runs the chosen one. Returns the
    // form's modal result (1 when a command was chosen).
    static int ExecuteMenu(int X, int Y, QMenu *aMenu);

    // One button per visible, enabled command of the menu; submenus add their caption and " - ".
    void MakeButtons(QMenu *aMenu, const QString &aParentCaption);
    // Every button of the panel gets an equal share of its height.
    void PButResize();
    QList<TVexlTouchButton *> Buttons() const;

    int xTop = 0, xLeft = 0;
    QString ClickName;
    TVexlPanel *PBut = nullptr;
    TVexlPanel *Psystem = nullptr;
    TVexlGlassButton *BClose = nullptr;
    QPushButton *Button1 = nullptr;

protected:
    void DoShow() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPanels();
    void spreadButtons();
    int TIndex = 0;
    // The item behind the button pressed: an item without a name is still the one clicked.
    QPointer<QAction> m_clickedItem;
    // The buttons in their tab order: each one put at its item's index, as it is made.
    QList<QPointer<TVexlTouchButton>> m_tabList;
};

// Finds the first leaf item, depth first, whose name is the given one (separators skipped); an item
// without a name matches only when it is the given item itself.
QAction *FindTouchMenuItem(QMenu *menu, const QString &name, const QAction *item);

// PopupMenuBelow shows the touch menu while touch input or test mode is on.
void InstallTouchMenu();
