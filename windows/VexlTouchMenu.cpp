/*
 * Turns a QMenu into a modal form of large buttons and runs what the user picks. ExecuteMenu
 * creates the form, MakeButtons walks the menu and its submenus adding buttons for the usable
 * commands, and exec() waits for the choice. A button either triggers its linked action at once or
 * records the item's name and pointer; ExecuteMenu copies those two out, destroys the form, finds
 * the item in the menu again and triggers it.
 */
#include "VexlTouchMenu.h"

#include "ControlHelpers.h"
#include "VexlMainWndActions.h"
#include "MessageDialog.h"
#include "VexlButtons.h"
#include "VexlPanels.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <memory>

namespace {

constexpr TColor TouchMenuButtonColor = 0xB1925C;
constexpr int SystemPanelHeight = 26;

QRect screenRect()
{
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry() : QRect(0, 0, 1024, 768);
}

// Shared by MakeButtons and FindTouchMenuItem, so that building and lookup pass over the same
// items.
bool isSeparator(const QAction *a)
{
    return a->isSeparator() || a->text() == QLatin1String("-");
}

} // namespace

TFrmTouchMenu::TFrmTouchMenu(QWidget *owner) : TVexlDBEditForm(owner)
{
    setObjectName(QStringLiteral("FrmTouchMenu"));
    SetCaption(QStringLiteral("Alege:"));
    Psystem = new TVexlPanel(this);
    Psystem->setObjectName(QStringLiteral("Psystem"));
    Psystem->SetColor(Color());
    BClose = new TVexlGlassButton(Psystem);
    BClose->setObjectName(QStringLiteral("BClose"));
    BClose->SetCaption(QStringLiteral("X"));
    BClose->setFocusPolicy(Qt::NoFocus);
    BClose->SkipAutoDisableParent();
    BClose->OnClick = [this] { done(mrCancel); };
    PBut = new TVexlPanel(this);
    PBut->setObjectName(QStringLiteral("PBut"));
    PBut->SetColor(Color());
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(-200, -200, 10, 10); // Escape's target, out of sight
    connect(Button1, &QPushButton::clicked, this, [this] { done(mrCancel); });
    EscapeButton = Button1;
    resize(320, 300);
    EnsureLoaded();
    layoutPanels();
}

void TFrmTouchMenu::layoutPanels()
{
    // PBut is created after Psystem and BClose, so this one test stands for all three.
    if (!PBut)
        return;
    const QRect area = ClientArea();
    Psystem->setGeometry(area.left(), area.top(), area.width(), SystemPanelHeight);
    BClose->setGeometry(Psystem->width() - SystemPanelHeight, 1, SystemPanelHeight - 2, SystemPanelHeight - 2);
    PBut->setGeometry(area.left(), area.top() + SystemPanelHeight, area.width(),
                      qMax(0, area.height() - SystemPanelHeight));
}

QList<TVexlTouchButton *> TFrmTouchMenu::Buttons() const
{
    return PBut->findChildren<TVexlTouchButton *>(Qt::FindDirectChildrenOnly);
}

// Whole pixels are shared out and the remainder stays empty at the bottom: 301 usable pixels and 4
// buttons give 75 each, with 1 left over.
void TFrmTouchMenu::spreadButtons()
{
    const QList<TVexlTouchButton *> buttons = Buttons();
    if (buttons.isEmpty())
        return;
    const int border = PBut->frameWidth();
    const int h = (PBut->height() - 2 * border) / int(buttons.size());
    int top = border;
    for (TVexlTouchButton *b : buttons) {
        b->setGeometry(border, top, PBut->width() - 2 * border, h);
        top += h;
    }
}

void TFrmTouchMenu::PButResize()
{
    spreadButtons();
}

void TFrmTouchMenu::resizeEvent(QResizeEvent *event)
{
    TVexlDBEditForm::resizeEvent(event);
    layoutPanels();
    PButResize();
}

void TFrmTouchMenu::MakeButtons(QMenu *aMenu, const QString &aParentCaption)
{
    if (!aMenu)
        return;
    const QList<QAction *> items = aMenu->actions();
    for (int index = 0; index < items.size(); ++index) {
        QAction *item = items[index];
        // Tested before the submenu branch, so a hidden or disabled submenu drops out together
        // with its commands.
        if (!item->isVisible() || !item->isEnabled() || isSeparator(item))
            continue;
        if (QMenu *sub = item->menu()) {
            MakeButtons(sub, item->text() + QStringLiteral(" - "));
            continue;
        }
        auto *b = new TVexlTouchButton(PBut);
        ++TIndex;
        b->setObjectName(QStringLiteral("Touch") + QString::number(TIndex));
        b->resize(PBut->width(), 50);
        QString caption = aParentCaption + item->text();
        // Removed after joining, because the submenu's caption can carry a mnemonic mark too:
        // "&File - " and "&Open" become "File - Open".
        caption.remove(QLatin1Char('&'));
        b->SetCaption(caption);
        b->SetIsBold(true);
        b->SetModalResult(mrOk);
        b->SetColor(TouchMenuButtonColor);
        b->SetForcedDown(false);
        b->SetButtonLayout(blGlyphRight);
        b->SetMargin(15);
        b->SetUseBorderColor(true);
        b->SetUsedBorderColor(PBut->Color());
        b->SkipAutoDisableParent();
        // Skipped items leave the list shorter than the index, and qMin keeps the position valid:
        // with a separator at 0, the item at 1 goes in at min(1, 0) = 0.
        m_tabList.insert(qMin(index, int(m_tabList.size())), b);
        QPointer<QAction> command = qobject_cast<QAction *>(ButtonAction(item));
        QPointer<QAction> menuItem = item;
        if (command) {
            // ClickName and m_clickedItem stay empty on this path, so the lookup after exec()
            // matches nothing and the command runs just once. The guarded pointer covers an action
            // destroyed while the form is open.
            b->OnClick = [command] {
                if (command)
                    command->trigger();
            };
        } else {
            // The choice is only noted here; the item is triggered by ExecuteMenu once the form is
            // gone.
            b->OnClick = [this, name = item->objectName(), menuItem] {
                ClickName = name;
                m_clickedItem = menuItem;
            };
        }
        b->show();
    }
    // Submenu calls add to the same panel, so this counts the buttons of the other levels as well.
    // The outermost call finishes last and sees the full set.
    const QList<TVexlTouchButton *> buttons = Buttons();
    if (buttons.isEmpty())
        return;
    for (int i = 1; i < m_tabList.size(); ++i)
        if (m_tabList[i - 1] && m_tabList[i])
            setTabOrder(m_tabList[i - 1], m_tabList[i]);
    const int count = int(buttons.size());
    // A button gets at least 40 pixels. With no frame, 10 buttons in a 200 pixel panel would get
    // 20 each; they get 40, need 400, and the form grows by 200.
    const int h = qMax(40, (PBut->height() - 2 * PBut->frameWidth()) / count);
    if (PBut->height() < h * count)
        resize(width(), height() + h * count - PBut->height());
    // Qt holds back the resize event of a hidden widget until it is shown, so the buttons are
    // spread here for the panel's present height and again from resizeEvent.
    spreadButtons();
}

void TFrmTouchMenu::DoShow()
{
    TVexlDBEditForm::DoShow();
    // The keys start on the first command of the tab order.
    if (!m_tabList.isEmpty() && m_tabList.first())
        m_tabList.first()->setFocus(Qt::OtherFocusReason);
    const QRect scr = screenRect();
    int top = qMax(0, xTop);
    // A form that would pass the bottom goes to the top of the screen instead of moving up just
    // enough: on a 768 pixel screen, top 500 and height 300 give 800, so top becomes 0.
    if (top + height() > scr.height()) {
        top = 0;
        if (height() > scr.height())
            resize(width(), scr.height());
    }
    int left = xLeft;
    const int mainRight = MainForm ? MainForm->x() + MainForm->width() : scr.width();
    // Aligned with the main window's right edge: left 900, width 320 and an edge at 1024 give 704.
    if (left + width() > mainRight)
        left = mainRight - width();
    move(left, top);
}

QAction *FindTouchMenuItem(QMenu *menu, const QString &name, const QAction *item)
{
    if (!menu)
        return nullptr;
    for (QAction *a : menu->actions()) {
        if (isSeparator(a))
            continue;
        if (QMenu *sub = a->menu()) {
            if (QAction *found = FindTouchMenuItem(sub, name, item))
                return found;
            continue;
        }
        // Unnamed items all compare equal by name, so for them the pointer decides. The item is
        // compared but not dereferenced.
        if (a->objectName() == name && (!name.isEmpty() || a == item))
            return a;
    }
    return nullptr;
}

int TFrmTouchMenu::ExecuteMenu(int X, int Y, QMenu *aMenu)
{
    if (!aMenu)
        return mrNone;
    std::unique_ptr<TFrmTouchMenu> form(new TFrmTouchMenu(nullptr));
    // DoShow reads the position during exec(), so it has to be set before.
    form->xTop = Y;
    form->xLeft = X;
    form->ClickName.clear();
    form->TIndex = 0;
    form->MakeButtons(aMenu, QString());
    form->SaveName = aMenu->objectName();
    const int result = form->exec();
    const QString clickName = form->ClickName;
    const QPointer<QAction> clicked = form->m_clickedItem;
    // Destroyed before the trigger, so that a command which opens a window of its own does not run
    // with this form still there. That is why the name and the pointer were copied out first.
    form.reset();
    if (result == mrOk)
        if (QAction *item = FindTouchMenuItem(aMenu, clickName, clicked))
            item->trigger();
    return result;
}

void InstallTouchMenu()
{
    SetTouchMenuHook([](QMenu *menu, const QPoint &p) { TFrmTouchMenu::ExecuteMenu(p.x(), p.y(), menu); });
}
