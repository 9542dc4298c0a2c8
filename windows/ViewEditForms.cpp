#include "ViewEditForms.h"

#include "MultiForms.h"
#include "VexlDBDataView.h"
#include "VexlDBEventProxy.h"
#include "VexlDBLookup.h"
#include "VexlDBTable.h"
#include "VexlEditForm.h"

#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QWidget>

namespace {
// Ends a local loop when the watched form hides.
class HideWatcher : public QObject {
public:
    explicit HideWatcher(QEventLoop *loop) : m_loop(loop) {}
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Hide)
            m_loop->quit();
        return false;
    }

private:
    QEventLoop *m_loop;
};

// The form edits the view's record: it takes the ident, passes its field changes to the view's stub,
// shows the table through its main source and, when modeless, belongs to its open-document slot.
void bindViewEditForm(QObject *object, TVexlDBTable *table, int ident, QObject *eventStub, QObject *multiElement)
{
    auto *form = qobject_cast<TVexlForm *>(object);
    if (!form)
        return;
    form->SkipNavigate = true;
    form->SetTag(ident);
    auto *editForm = qobject_cast<TVexlDBEditForm *>(form);
    if (!editForm)
        return;
    editForm->EventProxy()->SetStubObject(eventStub);
    if (editForm->MainSource())
        editForm->MainSource()->SetDataSet(table);
    if (auto *item = qobject_cast<TMultiFormsItem *>(multiElement)) {
        item->EditForm = editForm;
        editForm->MultiFormItem = item;
    }
}

void prepareViewEditForm(QObject *object, const QString &logTableName, bool appending)
{
    auto *form = qobject_cast<TVexlDBEditForm *>(object);
    if (!form)
        return;
    form->SetSearchForm(nullptr);
    form->LogTableName = logTableName;
    if (QWidget *first = form->FirstControl(appending))
        first->setFocus();
}

void placeViewEditForm(QObject *object, QObject *allignObject)
{
    auto *form = qobject_cast<QWidget *>(object);
    if (!form)
        return;
    if (auto *allignForm = qobject_cast<QWidget *>(allignObject)) {
        const int left = qMax(0, allignForm->x() + (allignForm->width() - form->width()) / 2);
        const int caption = form->style() ? form->style()->pixelMetric(QStyle::PM_TitleBarHeight) : 0;
        form->move(left, allignForm->y() + caption);
    } else if (QScreen *s = QGuiApplication::primaryScreen()) {
        const QRect r = s->availableGeometry();
        form->move(r.x() + (r.width() - form->width()) / 2, r.y() + (r.height() - form->height()) / 2);
    }
}

int showViewEditForm(QObject *object, bool nonModal)
{
    auto *form = qobject_cast<QWidget *>(object);
    if (!form)
        return 0;
    if (nonModal) {
        form->show();
        form->raise();
        return 0;
    }
    if (auto *dialog = qobject_cast<QDialog *>(form))
        return dialog->exec();
    // A plain widget is modal until it is hidden or freed.
    QEventLoop loop;
    HideWatcher watcher(&loop);
    QPointer<QWidget> f(form);
    form->installEventFilter(&watcher);
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    form->setWindowModality(Qt::ApplicationModal);
    form->show();
    if (f && f->isVisible())
        loop.exec();
    if (f)
        f->removeEventFilter(&watcher);
    return 0;
}
} // namespace

void InstallViewEditForms()
{
    ViewEditFormOps.Bind = bindViewEditForm;
    ViewEditFormOps.Prepare = prepareViewEditForm;
    ViewEditFormOps.Place = placeViewEditForm;
    ViewEditFormOps.Show = showViewEditForm;
    // A non-modal document of an open-document slot looks its lookups up on the current connection.
    VexlDBLookupHooks::FormUsesMainConnection = [](QWidget *form) {
        auto *editForm = qobject_cast<TVexlDBEditForm *>(form);
        return editForm && editForm->MultiFormItem && !editForm->isModal();
    };
}
