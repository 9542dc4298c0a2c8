/*
 * Builds a main window with five numbered actions, puts a board on it and ties the two together by
 * pointers in both directions. Triggering one of the numbered actions appends its object name and
 * tag to lists on the window, which a test reads afterwards. The window is made first and outlives
 * the board. The fixture wraps each test in a temporary program folder and a fixed screen
 * rectangle.
 */
#pragma once
// A small main window with actions that hosts a board, as the board tests use it.
#include "ActionBoard.h"
#include "TestFolders.h"
#include "VexlMainWnd.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <memory>

class BoardHostWnd : public TVexlMainWnd {
public:
    explicit BoardHostWnd(TVexlModuleKind kind = mDate) : TVexlMainWnd(nullptr, kind)
    {
        setObjectName(QStringLiteral("BoardHost"));
        for (int i = 1; i <= 5; ++i) {
            auto *a = new QAction(QStringLiteral("Actiunea %1").arg(i), this);
            a->setObjectName(QStringLiteral("Act%1").arg(i));
            a->setProperty("Number", i);
            QObject::connect(a, &QAction::triggered, this, [this, a] {
                Ran.append(a->objectName());
                RanTags.append(WidgetTag(a));
            });
            Actions.append(a);
        }
        NullAction = new QAction(QStringLiteral("nimic"), this);
    }
    QAction *GetActionByName(const QString &name) override
    {
        // Letter case is ignored, so "act3" finds Act3; an unknown name gives null.
        for (QAction *a : Actions)
            if (a->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return a;
        return nullptr;
    }
    QAction *GetActionByTag(int tag) override
    {
        for (QAction *a : Actions)
            if (a->property("Number").toInt() == tag)
                return a;
        // Unlike the lookup by name, an unknown tag gives a placeholder instead of null: tag 3
        // finds Act3, tag 9 ends here. The placeholder has no recording handler, so triggering it
        // leaves Ran and RanTags as they were.
        return NullAction;
    }
    QString GetListNameByTag(int tag) override { return QStringLiteral("Lista %1").arg(tag); }
    QRect GetChildrenRect() override { return ChildrenOverride.isValid() ? ChildrenOverride : rect(); }

    QList<QAction *> Actions;
    QStringList Ran;
    QList<int> RanTags;
    QRect ChildrenOverride;
};

// A board on a shown host window, freed board first.
struct BoardHost {
    explicit BoardHost(TVexlModuleKind kind = mDate, QSize size = QSize(900, 600), double ppi = 1.0)
    {
        wnd = std::make_unique<BoardHostWnd>(kind);
        wnd->ppi = ppi;
        wnd->resize(size);
        wnd->ChildrenOverride = QRect(QPoint(0, 0), size);
        menu = std::make_unique<QMenu>();
        menu->addAction(QStringLiteral("Gazda"));
        board = std::make_unique<TABO_Obj>(wnd.get(), true, false, menu.get());
        wnd->ABO_Obj = board.get();
        wnd->show();
    }
    ~BoardHost()
    {
        // The window's pointer is cleared first so that it never refers to a freed board. The
        // menu, also handed to the board, goes last, as a member, after this body.
        wnd->ABO_Obj = nullptr;
        board.reset();
        wnd.reset();
    }
    std::unique_ptr<BoardHostWnd> wnd;
    std::unique_ptr<QMenu> menu;
    std::unique_ptr<TABO_Obj> board;
};

// Board tests: a temporary program folder and a fixed screen.
class BoardFixture : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        TVexlMainWnd::ScreenOverride = QRect(0, 0, 1280, 1024);
    }
    void TearDown() override
    {
        // The override is static and would otherwise carry over into later tests.
        TVexlMainWnd::ScreenOverride = QRect();
        ProgramFolderTest::TearDown();
    }
    // A tile on the board at the given place.
    static TVexlGraph *addTile(TABO_Obj &board, QRect r, const QString &text = QString())
    {
        TVexlGraph *t = board.AddNodeAt(r.topLeft());
        t->setGeometry(r);
        t->SetText(text);
        return t;
    }
};
