#include "MultiForms.h"

#include "DataSources.h"
#include "DbUtils.h"
#include "DesignMarks.h"
#include "MessageDialog.h"
#include "VexlCaptioned.h"
#include "VexlDBDataView.h"
#include "VexlDBModule.h"
#include "VexlEditForm.h"
#include "VexlEvents.h"
#include "VexlSqlConnection.h"

const std::array<QColor, 8> DocumentColors = {QColor(129, 153, 211), QColor(84, 151, 184),  QColor(112, 159, 175),
                                              QColor(123, 119, 164), QColor(188, 118, 129), QColor(114, 175, 135),
                                              QColor(199, 193, 157), QColor(119, 196, 174)};

namespace {
const QString ModuleMark = QStringLiteral("  ***Module: ");

void colourPanel(QWidget *panel, const QColor &colour)
{
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, colour);
    panel->setPalette(p);
    panel->setAutoFillBackground(true);
}

void pressButton(QAbstractButton *button, bool down)
{
    button->setCheckable(true);
    button->setChecked(down);
}

void setTitleCaption(QWidget *form, const QString &caption)
{
    if (auto *bar = dynamic_cast<IVexlCaptioned *>(form->findChild<QObject *>(QStringLiteral("VexlTitleBar1")))) {
        bar->SetCaption(caption);
        return;
    }
    form->setWindowTitle(caption);
}

// The record id of the document: the first field of the form's main data source (a form that is no
// data-entry form: its source "BaseDS").
bool documentRecId(QWidget *form, qint64 &id)
{
    auto *editForm = qobject_cast<TVexlDBEditForm *>(form);
    TVexlDataSource *source = editForm ? editForm->MainSource() : nullptr;
    if (!source)
        source = form->findChild<TVexlDataSource *>(QStringLiteral("BaseDS"));
    if (!source || !source->DataSet() || !source->DataSet()->Active() || source->DataSet()->FieldCount() == 0)
        return false;
    id = source->DataSet()->Fields(0)->AsLargeInt();
    return true;
}
} // namespace

// ---------------------------------------------------------------- item

TMultiFormsItem::TMultiFormsItem(TMultiFormsObj *aOwner) : m_owner(aOwner) {}

TMultiFormsItem::~TMultiFormsItem()
{
    if (m_owner) {
        for (auto &slot : m_owner->m_items)
            if (slot == this)
                slot = nullptr;
        m_owner->m_current = nullptr;
    }
    if (Panel) {
        Panel->setEnabled(false);
        Panel->setPalette(Panel->parentWidget() ? Panel->parentWidget()->palette() : QPalette());
    }
    if (Button) {
        Button->setText(QStringLiteral("..."));
        pressButton(Button, false);
    }
}

bool TMultiFormsItem::event(QEvent *e)
{
    if (VexlMessageOf(e) == WM_VEXL_FORMCLOSED && m_owner && m_owner->SearchForm()) {
        PostVexlMessage(m_owner->SearchForm(), WM_VEXL_FORMCLOSED, static_cast<TVexlMessageEvent *>(e)->WParam);
        return true;
    }
    return QObject::event(e);
}

void TMultiFormsItem::SetCaption(const QString &s)
{
    m_caption = s;
    if (Button)
        Button->setText(s);
}

// ---------------------------------------------------------------- list

TMultiFormsObj::TMultiFormsObj(TVexlDBModule *aOrigModul, QObject *aSearchForm)
    : MainConnection(::MainConnection), m_origModul(aOrigModul), m_searchForm(aSearchForm)
{
}

TMultiFormsObj::~TMultiFormsObj()
{
    // The items live on with their forms; they only forget the list.
    for (auto &item : m_items)
        if (item)
            item->m_owner = nullptr;
}

int TMultiFormsObj::ItemsCount() const
{
    int n = 0;
    for (const auto &item : m_items)
        if (item)
            ++n;
    return n;
}

bool TMultiFormsObj::TooManyForms()
{
    if (ItemsCount() < Cate)
        return false;
    MessageDialog(QStringLiteral("Maxim ") + QString::number(Cate) + QStringLiteral(" documente!"), DbText("mlAtentie"),
                  mtWarning, btn(mbOK), mbOK);
    return true;
}

void TMultiFormsObj::NewItem(TMultiFormsItem *aItem)
{
    if (!aItem)
        return;
    for (int i = 0; i < Cate; ++i)
        if (!m_items[i]) {
            ItemIndex = i;
            m_items[i] = aItem;
            aItem->Index = i;
            aItem->m_owner = this;
            return;
        }
}

void TMultiFormsObj::ReleaseCurrent()
{
    if (m_current) {
        if (m_current->Button)
            pressButton(m_current->Button, false);
        if (m_current->EditForm)
            m_current->EditForm->hide();
    }
    m_current = nullptr;
}

void TMultiFormsObj::EngageCurrent(TMultiFormsItem *aItem)
{
    if (!aItem)
        return;
    ReleaseCurrent();
    const QColor colour = DocumentColors[size_t(qMax(0, aItem->Index) % 8)];
    if (aItem->EditForm)
        colourPanel(aItem->EditForm, colour);
    if (ButtonPanel)
        for (QWidget *child : ButtonPanel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (WidgetTag(child) != ItemIndex)
                continue;
            aItem->Panel = child;
            colourPanel(child, colour);
            child->setEnabled(true);
            const auto kids = child->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            aItem->Button = kids.isEmpty() ? nullptr : qobject_cast<QAbstractButton *>(kids.first());
            if (aItem->Button) {
                pressButton(aItem->Button, true);
                if (!aItem->Caption().isEmpty())
                    aItem->Button->setText(aItem->Caption());
            }
            break;
        }
    SelectItem(aItem, false);
}

void TMultiFormsObj::SelectItem(TMultiFormsItem *aItem, bool withShow)
{
    if (!aItem || !aItem->Button)
        return;
    m_current = aItem;
    pressButton(aItem->Button, true);
    ::MainConnection = aItem->Connection;
    // The module of the search form's view definition learns which document is current.
    auto *searchForm = dynamic_cast<IVexlSearchForm *>(m_searchForm.data());
    TVexlDBModule *module = searchForm ? searchForm->ViewModule() : nullptr;
    if (!module)
        module = m_origModul.data();
    if (module)
        module->SetCurrentModuleVar(aItem->Modul);
    QWidget *form = aItem->EditForm;
    if (!form)
        return;
    qint64 recId = 0;
    if (documentRecId(form, recId))
        SetDocumentRecId(aItem->Connection, recId);
    const QString name = form->windowTitle();
    const int mark = name.indexOf(ModuleMark);
    setTitleCaption(form, (mark >= 0 ? name.left(mark) : name) + ModuleMark +
                              (aItem->Connection ? aItem->Connection->objectName() : QString()) + QLatin1Char('.') +
                              (aItem->Modul ? aItem->Modul->objectName() : QString()));
    if (auto *editForm = qobject_cast<TVexlDBEditForm *>(form))
        editForm->MultiFormCaption();
    if (withShow)
        form->show();
    form->setFocus();
}

void TMultiFormsObj::SetNextForm()
{
    for (int i = Cate - 1; i >= 0; --i)
        if (m_items[i]) {
            SelectItem(m_items[i], true);
            return;
        }
    if (auto *searchForm = dynamic_cast<IVexlSearchForm *>(m_searchForm.data()))
        searchForm->ReloadMulti();
}
