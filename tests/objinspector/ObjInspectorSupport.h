#pragma once
// The inspector on the design surface of the test form: the dialogs it opens are answered by the test
// and every list it offers is kept.
#include "DesignSurfaceSupport.h"
#include "ObjInspector.h"
#include "PropertyGrid.h"
#include "VexlDBColumn.h"
#include "VexlDBGrid.h"
#include "VexlStringGrid.h"

#include <QSplitter>
#include <QTest>

struct OfferedList {
    QString caption;
    QStringList items;
    int preselected = -1;
    QWidget *anchor = nullptr; // the control the list opens under
};

class ObjInspectorFixture : public DesignSurfaceFixture {
protected:
    void SetUp() override
    {
        DesignSurfaceFixture::SetUp();
        TInspectorDialogs &d = InspectorDialogs();
        d.List = [this](QWidget *anchor, const QString &caption, const QStringList &items, int pre) {
            lists << OfferedList{caption, items, pre, anchor};
            return listAnswer ? listAnswer(caption, items) : -1;
        };
        d.Text = [this](const QString &title, QString &value) {
            asked << title;
            if (textAnswer.isNull())
                return false;
            value = textAnswer;
            return true;
        };
        d.Integer = [this](const QString &title, int &value, int min, int max) {
            asked << title;
            if (integerAnswer < min || integerAnswer > max)
                return false; // the dialog refuses a value outside its range
            value = integerAnswer;
            return true;
        };
    }
    void TearDown() override
    {
        ResetInspectorDialogs();
        DesignSurfaceFixture::TearDown();
    }
    // Opens the surface (the form in insert) and runs body with its inspector.
    void inspect(FrmDesignProba *f, const std::function<void(TDesignForm &, TFrmObjInspector &)> &body)
    {
        f->data.Append();
        ASSERT_TRUE(design(f, [&](TDesignForm &s) {
            ASSERT_NE(InspectorForm(), nullptr);
            body(s, *InspectorForm());
        }));
    }
    // Drops a new control of a kind on a container of the surface; the new control.
    static QWidget *drop(TDesignForm &s, int kind, QWidget *on, int x, int y)
    {
        DesignDropKind = kind;
        s.DropNewObject(&s, on, x, y);
        return s.Current();
    }
    // Selects the controls in this order (multi mode for more than one).
    static void select(TDesignForm &s, TFrmObjInspector &i, const QList<QWidget *> &controls)
    {
        i.SwitchToSingleSelect();
        s.SetObjSelected(controls.first());
        if (controls.size() > 1)
            i.SwitchToMultiSelect();
        for (QWidget *w : controls.mid(1))
            s.SetObjSelected(w);
    }
    // Where the controls grid shows a control's row in a column, in the inspector's coordinates; an
    // invalid point when the row is not in view.
    static QPoint gridCell(TFrmObjInspector &i, const QString &field, const QString &control)
    {
        TVexlDBGrid *g = i.Grid;
        TVexlDataSet *t = g->DataSet();
        int col = -1;
        for (int c = 0; c < g->ColumnCount(); ++c)
            if (g->Column(c)->FieldName() == field)
                col = c + g->IndicatorOffset();
        const int name = t->FieldByName(QStringLiteral("ControlName"))->Index();
        for (int row = 0; col >= 0 && row < g->VisibleDataRows(); ++row)
            if (const int rec = g->RecNoOfDataRow(row); rec > 0 && t->DisplayTextAt(rec, name) == control)
                return g->viewport()->mapTo(&i, g->GetCellRect(col, g->TitleOffset() + row).center());
        return QPoint(-1, -1);
    }
    // The window system makes a window the user clicks into the active one: its focus widget takes keys.
    // The inspector is one of the surface's own windows: the toolkit counts it active while the surface
    // is, so the window the application holds active is what is waited for.
    static void activate(QWidget *window)
    {
        if (QApplication::activeWindow() == window)
            return;
        window->activateWindow();
        (void)QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
    }
    // A left click where the pointer stands in a window, on the widget under it; that widget.
    static QWidget *clickAt(QWidget *window, const QPoint &at)
    {
        activate(window);
        QWidget *under = window->childAt(at);
        if (under)
            QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFrom(window, at));
        return under;
    }
    // The room the user gives the controls grid by its splitter: every row in view.
    static void roomForEveryRow(TDesignForm &s, TFrmObjInspector &i)
    {
        // The filter row stands above the grid: the list's panel is that much taller.
        const int filterRow = i.GFilter->height();
        i.resize(i.width(), 900 + filterRow);
        auto *split = i.findChild<QSplitter *>(QStringLiteral("SplitObiecte"));
        ASSERT_NE(split, nullptr);
        split->setSizes({500 + filterRow, 100});
        QApplication::processEvents();
        ASSERT_GE(i.Grid->VisibleDataRows(), s.ControlsTbl->RecordCount() + 1);
    }
    static bool gridShows(TFrmObjInspector &i, const QPoint &at)
    {
        return i.Grid->geometry().contains(i.Grid->parentWidget()->mapFrom(&i, at));
    }
    // The cell of a control's row, brought into view as the user does: a column beyond the grid's
    // width comes as the user moves to it, a click on the row, then Right.
    static QPoint gridCellInView(TFrmObjInspector &i, const QString &field, const QString &control)
    {
        QPoint at = gridCell(i, field, control);
        if (!gridShows(i, at)) {
            clickAt(&i, gridCell(i, QStringLiteral("ControlName"), control));
            for (int n = 0; n < 4 && !gridShows(i, at); ++n) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
                at = gridCell(i, field, control);
            }
        }
        EXPECT_TRUE(gridShows(i, at)) << field.toStdString() << " " << control.toStdString();
        return at;
    }
    // A click makes the cell current, a second opens its editor; the editor, or nullptr.
    static TVexlDBGridInplaceEdit *openCellEditor(TFrmObjInspector &i, const QString &field, const QString &control)
    {
        const QPoint at = gridCellInView(i, field, control);
        if (!gridShows(i, at))
            return nullptr;
        if (i.Grid->EditorMode() && i.childAt(at) == i.Grid->InplaceEditor())
            return i.Grid->InplaceEditor(); // open there already
        EXPECT_EQ(clickAt(&i, at), i.Grid->viewport());
        if (!i.Grid->EditorMode())
            clickAt(&i, at);
        TVexlDBGridInplaceEdit *editor = i.Grid->EditorMode() ? i.Grid->InplaceEditor() : nullptr;
        // The editor stands where the user clicks: that is what the next click hits.
        EXPECT_TRUE(!editor || i.childAt(at) == editor);
        return editor;
    }
    // The ellipsis button of a cell clicked, its editor opened first.
    static bool clickEllipsis(TFrmObjInspector &i, const QString &field, const QString &control)
    {
        if (!openCellEditor(i, field, control))
            return false;
        clickAt(&i, gridCell(i, field, control));
        return true;
    }
    QList<OfferedList> lists;
    QStringList asked;
    QString textAnswer;
    int integerAnswer = -1;
    std::function<int(const QString &, const QStringList &)> listAnswer;
};
