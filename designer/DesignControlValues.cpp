/*
 * Reads and writes a control's design values whatever its class: each function tries a chain of
 * casts and calls the members of the first class that fits. The reader and the writer of a value
 * test the classes in the same order, so a value set by one is looked up on the same class by the
 * other. Where nothing fits, the writer does nothing. No state is kept here; the values live in
 * the controls.
 */
#include "DesignControlValues.h"

#include "NamedProperty.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlDBButtons.h"
#include "VexlDBControls.h"
#include "VexlDBGrid.h"
#include "VexlDBLookup.h"
#include "VexlForms.h"
#include "VexlPanels.h"
#include "VexlTabCtrl32.h"

#include <QComboBox>

QString DesignCaptionOf(const QWidget *c)
{
    // The order decides for a control that fits more than one test: its named class wins over the
    // IVexlCaptioned interface, which is asked last.
    if (auto *p = qobject_cast<const TVexlPanel *>(c))
        return p->Caption();
    if (auto *l = qobject_cast<const TVexlActiveLabel *>(c))
        return l->Caption();
    if (auto *m = qobject_cast<const TVexlActiveMemo *>(c))
        return m->Text();
    if (auto *b = qobject_cast<const TVexlPushButtonBase *>(c))
        return b->Caption();
    if (auto *x = qobject_cast<const TVexlCustomCheckBox *>(c))
        return x->text();
    if (auto *f = qobject_cast<const TVexlForm *>(c))
        return f->Caption();
    const auto *captioned = dynamic_cast<const IVexlCaptioned *>(c);
    // Both kinds of cast give null for a null widget, so a null control ends here with an empty
    // string.
    return captioned ? captioned->Caption() : QString();
}

void SetDesignCaption(QWidget *c, const QString &text)
{
    if (auto *p = qobject_cast<TVexlPanel *>(c))
        p->SetCaption(text);
    else if (auto *l = qobject_cast<TVexlActiveLabel *>(c))
        l->SetCaption(text);
    else if (auto *m = qobject_cast<TVexlActiveMemo *>(c))
        m->SetCaption(text);
    else if (auto *b = qobject_cast<TVexlPushButtonBase *>(c))
        b->SetCaption(text);
    else if (auto *x = qobject_cast<TVexlCustomCheckBox *>(c))
        x->setText(text);
    else if (auto *f = qobject_cast<TVexlForm *>(c))
        f->SetCaption(text);
    else if (auto *captioned = dynamic_cast<IVexlCaptioned *>(c))
        captioned->SetCaption(text);
}

TVexlDataSource *DesignDataSourceOf(const QWidget *control)
{
    if (auto *g = qobject_cast<const TVexlDBCustomGrid *>(control))
        return g->DataSource();
    if (auto *l = qobject_cast<const TVexlDBLookup *>(control))
        return l->GetDataSource();
    if (auto *f = dynamic_cast<const TVexlDBFieldControl *>(control))
        return f->GetDataSource();
    // The data-aware buttons: a family of classes, each declaring it.
    return HasNamedProperty(control, "DataSource") ? NamedProperty(control, "DataSource").value<TVexlDataSource *>() : nullptr;
}

void SetDesignDataSourceOf(QWidget *control, TVexlDataSource *ds)
{
    // A null ds is handed on like any other value, not skipped, in the last branch too, where it
    // travels inside a QVariant.
    if (auto *g = qobject_cast<TVexlDBCustomGrid *>(control))
        g->SetDataSource(ds);
    else if (auto *l = qobject_cast<TVexlDBLookup *>(control))
        l->SetDataSource(ds);
    else if (auto *f = dynamic_cast<TVexlDBFieldControl *>(control))
        f->SetDataSource(ds);
    else if (HasNamedProperty(control, "DataSource"))
        SetNamedProperty(control, "DataSource", QVariant::fromValue(ds));
}

QString DesignDataFieldOf(const QWidget *control)
{
    if (auto *l = qobject_cast<const TVexlDBLookup *>(control))
        return l->GetDataField();
    if (auto *f = dynamic_cast<const TVexlDBFieldControl *>(control))
        return f->GetDataField();
    return QString();
}

void SetDesignDataFieldOf(QWidget *control, const QString &field)
{
    if (auto *l = qobject_cast<TVexlDBLookup *>(control))
        l->SetDataField(field);
    else if (auto *f = dynamic_cast<TVexlDBFieldControl *>(control))
        f->SetDataField(field);
}

QStringList DesignItemsOf(const QWidget *control)
{
    if (auto *g = qobject_cast<const TVexlCustomRadioGroup *>(control))
        return g->Items();
    // The data-aware combo answers from its own Items() before the plain combo branch, which has
    // to collect the entries one by one.
    if (auto *d = qobject_cast<const TVexlDBActiveCombo *>(control))
        return d->Items();
    QStringList items;
    if (auto *c = qobject_cast<const QComboBox *>(control))
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
    return items;
}

void SetDesignItemsOf(QWidget *control, const QStringList &items)
{
    if (auto *g = qobject_cast<TVexlCustomRadioGroup *>(control))
        g->SetItems(items);
    else if (auto *d = qobject_cast<TVexlDBActiveCombo *>(control))
        d->SetItems(items);
    else if (auto *c = qobject_cast<QComboBox *>(control)) {
        // addItems appends, so without the clear the old entries would stay in front of the new
        // ones. An empty list leaves the combo empty.
        c->clear();
        c->addItems(items);
    }
}

int DesignActionNumberOf(const QWidget *control)
{
    if (auto *l = qobject_cast<const TVexlDBLookup *>(control))
        return l->ImageIndex;
    if (auto *b = qobject_cast<const TVexlDBGlassButton *>(control))
        return b->ImageIndex;
    // 0 is also a value ImageIndex can hold, so a caller cannot tell from it that the class has no
    // number.
    return 0;
}

void SetDesignActionNumberOf(QWidget *control, int number)
{
    if (auto *l = qobject_cast<TVexlDBLookup *>(control))
        l->ImageIndex = number;
    else if (auto *b = qobject_cast<TVexlDBGlassButton *>(control))
        b->ImageIndex = number;
}

namespace {
// Calls f with the control as its data-aware button class; false when it is none.
template <class F>
bool withDBButton(QWidget *control, F f)
{
    // The comma runs f, drops its result and returns true, and the first class that fits ends the
    // search. f is compiled for all four classes, so callers pass a generic lambda using members
    // that each of them has.
    if (auto *b = qobject_cast<TVexlDBGlassButton *>(control))
        return f(*b), true;
    if (auto *b = qobject_cast<TVexlDBTouchButton *>(control))
        return f(*b), true;
    if (auto *b = qobject_cast<TVexlDBNiceButton *>(control))
        return f(*b), true;
    if (auto *b = qobject_cast<TVexlDBButton *>(control))
        return f(*b), true;
    return false;
}
} // namespace

std::optional<bool> DesignInvertDSStateOf(const QWidget *control)
{
    std::optional<bool> inverted;
    // The cast only satisfies the helper's parameter: the lambda takes the button as const and
    // changes nothing. When no class fits, the lambda does not run and the optional stays empty.
    withDBButton(const_cast<QWidget *>(control), [&inverted](const auto &b) { inverted = b.InvertDSState(); });
    return inverted;
}

void SetDesignInvertDSStateOf(QWidget *control, bool inverted)
{
    withDBButton(control, [inverted](auto &b) {
        if (b.InvertDSState() != inverted)
            b.SetInvertDSState(inverted);
    });
}

std::optional<bool> DesignBoldOf(const QWidget *control)
{
    if (auto *p = qobject_cast<const TVexlPaintedPanel *>(control))
        return p->IsBold;
    if (const auto *d = dynamic_cast<const TVexlDesignMixin *>(control))
        return d->IsBold();
    if (const auto *b = qobject_cast<const TVexlPushButtonBase *>(control))
        return b->IsBold();
    if (const auto *l = qobject_cast<const TVexlActiveLabel *>(control))
        return l->IsBold();
    if (const auto *t = qobject_cast<const TVexlTabCtrl32 *>(control))
        return t->IsBold();
    return std::nullopt;
}

void SetDesignBold(QWidget *control, bool bold)
{
    // An empty optional equals neither true nor false, so a class without boldness gets past this
    // test and then matches no branch below. A control read as true and asked for true stops here.
    if (DesignBoldOf(control) == bold)
        return;
    if (auto *p = qobject_cast<TVexlPaintedPanel *>(control))
        p->IsBold = bold;
    else if (auto *d = dynamic_cast<TVexlDesignMixin *>(control))
        d->SetIsBold(bold);
    else if (auto *b = qobject_cast<TVexlPushButtonBase *>(control))
        b->SetIsBold(bold);
    else if (auto *l = qobject_cast<TVexlActiveLabel *>(control))
        l->SetIsBold(bold);
    else if (auto *t = qobject_cast<TVexlTabCtrl32 *>(control))
        t->SetIsBold(bold);
}
