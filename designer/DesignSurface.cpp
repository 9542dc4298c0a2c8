// The design surface: opening on a live form, the mirrors of its designable controls, selection with
// the mouse and the rubber band, the popup menu and the values the inspector hands over.
#include "DesignSurface.h"

#include "DataSources.h"
#include "DbUtils.h"
#include "DesignAlign.h"
#include "DesignCnst.h"
#include "DesignMarks.h"
#include "DesignMirrorLook.h"
#include "DesignResize.h"
#include "DesignTool.h"
#include "MessageDialog.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlDBControls.h"
#include "VexlDBGrid.h"
#include "VexlDBLookup.h"
#include "VexlDBMasterTable.h"
#include "VexlEditFormDesign.h"
#include "VexlEvents.h"
#include "VexlGridServices.h"
#include "VexlPanels.h"
#include "VexlTabCtrl32.h"
#include "VexlForms.h"
#include "VexlGlobalException.h"
#include "VexlTitleBar.h"
#include "TextModules.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCloseEvent>
#include <QHash>
#include <QSet>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

const char *const DesignInsertStateRequired =
    "Forma trebuie sa fie in stare de INSERT!# (adaugare inregistrare noua in loc de editare).##Nu pot lansa maketa de DESIGN!";
const char *const DesignHelpLine =
    "@0[Move selectate: @6Ctrl+Sageti@0] [Resize selectate: @6Shift+Sageti@0] [Sterge selectate: @6Delete@0] "
    "[In multiselect, selecteaza obiecte: @6Ctrl+MouseMove@0 sau @6Shift+MouseClick@0] "
    "[NewObjects = @6Click a button+Click on form to drop!@0] [Arata invizibile: @6Buton [!]@0]";

QString WrapInfoGroups(const QString &line, const QFont &font, int room)
{
    const auto widthOf = [&font](const QString &text) {
        int w = 0;
        for (const auto &row : ParseInfoMarkup(text, TVexlRunFont{font, clBlack})) {
            int rowWidth = 0;
            for (const TInfoSegment &s : row)
                rowWidth += QFontMetrics(s.Font.Font).horizontalAdvance(s.Text);
            w = qMax(w, rowWidth);
        }
        return w;
    };
    // The groups, each ending with its "]" (a "]" followed by " [" closes one).
    QStringList groups;
    int start = 0;
    for (int i = line.indexOf(QLatin1String("] [")); i >= 0; i = line.indexOf(QLatin1String("] ["), i + 1)) {
        groups << line.mid(start, i + 1 - start);
        start = i + 2;
    }
    groups << line.mid(start);
    QStringList rows;
    QString row;
    for (const QString &g : groups) {
        const QString longer = row.isEmpty() ? g : row + QLatin1Char(' ') + g;
        if (!row.isEmpty() && widthOf(longer) > room) {
            rows << row;
            row = g;
        } else {
            row = longer;
        }
    }
    rows << row;
    return rows.join(QLatin1Char('\r'));
}

std::function<void(TDesignForm *surface)> DesignSurfaceModalHook;
std::function<void(TDesignForm *surface)> DesignInspectorFactory;

namespace {
// The classes mirrored, by kind, in the order the mirror copy tries them.
const QList<QPair<const char *, int>> MirroredClasses = {
    {"TVexlDBDefNavigatorToolbar", dkDBDefNavigatorToolbar},
    {"TVexlNetscapeToolbar", dkNetscapeToolbar},
    {"TVexlPaintedPanel", dkPaintedPanel},
    {"TVexlDBGrid", dkDBGrid},
    {"TVexlRadioGroup", dkRadioGroup},
    {"TVexlDBActiveRadioGroup", dkDBActiveRadioGroup},
    {"TVexlDBLookup", dkDBLookup},
    {"TVexlDBGlassButton", dkDBGlassButton},
    {"TVexlGlassButton", dkGlassButton},
    {"TVexlTouchButton", dkTouchButton},
    {"TVexlNiceButton", dkNiceButton},
    {"TVexlButton", dkButton},
    {"TVexlActiveLabel", dkActiveLabel},
    {"TVexlActiveEdit", dkActiveEdit},
    {"TVexlDBActiveEdit", dkDBActiveEdit},
    {"TVexlActiveMemo", dkActiveMemo},
    {"TVexlDBActiveMemo", dkDBActiveMemo},
    {"TVexlActiveCheckBox", dkActiveCheckBox},
    {"TVexlDBActiveCheckBox", dkDBActiveCheckBox},
    {"TVexlActiveCombo", dkActiveCombo},
    {"TVexlDBActiveCombo", dkDBActiveCombo},
    {"TVexlTabCtrl32", dkTabCtrl32},
};

TDesignForm *g_surface = nullptr;

// Hung on the mirrors and their inner parts: they are widgets of every class.
const char *const MirrorKey = "VxDesignMirror";
const char *const MirrorOfKey = "VxDesignMirrorOf";

// The framework's "configure grid" button that grids put on forms: no design of its own.
bool isGridConfigButton(const QWidget *w)
{
    const auto *b = qobject_cast<const TVexlTouchButton *>(w);
    return b && b->KindValue() == 63 && w->focusPolicy() == Qt::NoFocus &&
           MLCtrl32 && MLCtrl32->contains(QStringLiteral("mlConfigurareGrila")) &&
           b->Caption() == MLCtrl32->text(QStringLiteral("mlConfigurareGrila"));
}

bool isInsertState(TVexlDataSet *ds)
{
    if (auto *db = dynamic_cast<TVexlDBTable *>(ds))
        return db->NetState() == TVexlDBNetState::dsNetInsert;
    return ds->State() == TDataSetState::dsInsert;
}

void copyBinding(const QWidget *src, QWidget *dst)
{
    if (auto *s = dynamic_cast<const TVexlDBFieldControl *>(src))
        if (auto *d = dynamic_cast<TVexlDBFieldControl *>(dst)) {
            d->SetDataSource(s->GetDataSource());
            d->SetDataField(s->GetDataField());
        }
    if (auto *s = qobject_cast<const TVexlDBLookup *>(src))
        if (auto *d = qobject_cast<TVexlDBLookup *>(dst)) {
            d->SetDataSource(s->GetDataSource());
            d->SetDataField(s->GetDataField());
        }
    if (auto *s = qobject_cast<const TVexlDBCustomGrid *>(src))
        if (auto *d = qobject_cast<TVexlDBCustomGrid *>(dst))
            d->SetDataSource(s->DataSource());
    // The data-aware buttons: a family of classes, each declaring it.
    if (HasNamedProperty(src, "DataSource") && HasNamedProperty(dst, "DataSource"))
        SetNamedProperty(dst, "DataSource", NamedProperty(src, "DataSource"));
}

bool isContainerMirror(const QWidget *w)
{
    return qobject_cast<const TVexlPaintedPanel *>(w) || qobject_cast<const TVexlTabSheet *>(w);
}

// The innermost mirror under a point of a widget (of mirror, or one of its inner parts): a mirror
// standing inside it there, else mirror itself.
QWidget *innermostMirrorAt(QWidget *w, const QPoint &at, QWidget *mirror)
{
    for (QWidget *hit = w->childAt(at); hit && hit != w; hit = hit->parentWidget()) {
        if (QWidget *owner = DesignMirrorOwnerOf(hit))
            return owner;
        if (IsDesignMirror(hit))
            return hit;
    }
    return mirror;
}

// The surface's title bar: the special style, its text black at 8 points.
void specialTitleBar(TVexlTitleBar *bar)
{
    if (!bar)
        return;
    bar->Special = true;
    bar->FontColor = clBlack;
    bar->FontSize = 8;
    bar->update();
}
} // namespace

// What every mirror copy uses: the tools, and the row in memory that carries the control's design.
struct TDesignForm::MirrorCopy {
    explicit MirrorCopy(TVexlDBEditForm *form)
        : maker(&names, nullptr, nullptr, nullptr, false), collect(form, nullptr, nullptr, nullptr, false),
          apply(form, nullptr, nullptr, nullptr, true)
    {
        maker.MakesMirrors = true;
        // A control's row goes to its mirror in memory: a table between them cost more than the copy.
        collect.DestRows = &rows;
        // Mirrors look their controls up by identity: the form's control table is read once.
        TVexlMemTable *ctl = form ? form->ControlsTbl.get() : nullptr;
        if (!ctl || !ctl->Active())
            return;
        const TVexlField *control = ctl->FieldByName(QStringLiteral("Control"));
        const TVexlField *custom = ctl->FieldByName(QStringLiteral("Custom"));
        const TVexlField *visible = ctl->FieldByName(QStringLiteral("Visible"));
        for (ctl->First(); !ctl->Eof(); ctl->Next()) {
            const auto *w = reinterpret_cast<const QWidget *>(quintptr(control->AsLargeInt()));
            if (!listed.contains(w))
                listed.insert(w, {custom->AsInteger(), visible->AsInteger()});
        }
        // The built controls a saved design hid: the form keeps their built visibility for them.
        TVexlMemTable *orig = form->OrigDesignTbl.get();
        if (!orig || !orig->Active())
            return;
        for (int rec = 1; rec <= orig->RecordCount(); ++rec) {
            orig->SetRecNo(rec);
            if (orig->Fields(dfCustom)->AsInteger() == 0 && (orig->Fields(dfNULL)->AsInteger() & DesignNullBit(dfVisible)) &&
                orig->Fields(dfVisible)->AsBoolean())
                hiddenByDesign.insert(orig->Fields(dfName)->AsString().toUpper());
        }
        orig->First();
    }
    // The mirrors take their controls' names at once: the names the tool makes up are checked on an
    // empty form, not on every control of the live one.
    QWidget names;
    std::vector<TDesignRow> rows;
    TDesignTool maker, collect, apply;
    // The live form's control table by control: Custom and Visible.
    struct Listed {
        int custom = 0, visible = 0;
    };
    QHash<const QWidget *, Listed> listed;
    // Upper-cased names.
    QSet<QString> hiddenByDesign;
};

int DesignMirrorKind(const QWidget *control)
{
    if (!control)
        return 0;
    if (dynamic_cast<const IVexlDefNavigatorBar *>(control))
        return dkDBDefNavigatorToolbar;
    // The control's own class decides, not a base class it shares with a neighbour of the list.
    for (const QMetaObject *mo = control->metaObject(); mo; mo = mo->superClass())
        for (const auto &[name, kind] : MirroredClasses)
            if (qstrcmp(mo->className(), name) == 0)
                return kind;
    return 0;
}

TDesignForm *CurrentDesignSurface() { return g_surface; }

// ---------------------------------------------------------------- opening

void RunDesignSurface(QWidget *form)
{
    auto *F = qobject_cast<TVexlDBEditForm *>(form);
    if (!F || g_surface)
        return;
    const bool addEnabled = F->HasBtnAdd();
    TVexlDataSet *main = F->MainSource() ? F->MainSource()->DataSet() : nullptr;
    if (addEnabled && main && !isInsertState(main)) {
        MessageDialog(QLatin1String(DesignInsertStateRequired), InterfaceDesignCaption(), mtError, btn(mbOK), mbOK);
        return;
    }

    DesignModeActive = true;
    auto *surface = new TDesignForm(F);
    g_surface = surface;
    DesignForm = surface;
    bool saved = false, mirroredNavigator = false;
    QSize size;
    try {
        surface->InitDesign(F);
        if (DesignInspectorFactory)
            DesignInspectorFactory(surface);
        if (DesignSurfaceModalHook) {
            surface->show();
            DesignSurfaceModalHook(surface);
            surface->close();
        } else {
            surface->exec();
        }
    } catch (...) {
        DesignModeActive = false;
        g_surface = nullptr;
        DesignForm = nullptr;
        delete surface;
        throw;
    }
    saved = surface->Modificat;
    // The live bar the mirror stands for: its cancel button restarts the form after a save.
    QPointer<QAbstractButton> cancel;
    if (surface->Navigator) {
        mirroredNavigator = true;
        if (auto *bar = dynamic_cast<IVexlDefNavigatorBar *>(surface->OriginalOf(surface->Navigator)))
            cancel = bar->CancelButton();
    }
    size = surface->size();

    DesignModeActive = false;
    g_surface = nullptr;
    DesignForm = nullptr;
    // Without a modal loop (the hook) the widgets' own requests (polish, the repaint after showing,
    // layouts) are still queued, and each mirror deleted would search the whole queue for its own:
    // they are handled first, as the loop would have.
    for (QEvent::Type t : {QEvent::PolishRequest, QEvent::UpdateLater, QEvent::LayoutRequest})
        QCoreApplication::sendPostedEvents(nullptr, t);
    delete surface;

    // The texts the controls showed while designing go; each shows its field again, none is written.
    for (QWidget *w : F->findChildren<QWidget *>())
        if (auto *c = dynamic_cast<TVexlDBFieldControl *>(w)) {
            try {
                c->DataLink().Reset();
            } catch (...) {
                QApplication::beep();
            }
        }
    auto *master = qobject_cast<TVexlDBMasterTable *>(main);
    if (mirroredNavigator && master)
        master->SkipCancelMess = true;
    if (saved) {
        try {
            if (GetFieldDictionary)
                GetFieldDictionary(true);
            if (master)
                master->ResetReplaceFldList();
        } catch (...) {
            // the dictionary is read again when next asked for
        }
    }
    F->resize(size);
    if (addEnabled && saved && cancel)
        QMetaObject::invokeMethod(cancel.data(), &QAbstractButton::click, Qt::QueuedConnection);
    if (MainForm)
        MainForm->raise();
    F->activateWindow();
    F->setFocus();
}

TDesignForm::TDesignForm(TVexlDBEditForm *source) : TVexlDBEditForm(source)
{
    setWindowFlag(Qt::Window);
    auto *clip = new QWidget(this);
    clip->setObjectName(QStringLiteral("Clipbrd"));
    clip->hide();
    buildPopup();
}

TDesignForm::~TDesignForm()
{
    delete FResizeCursor;
    if (g_surface == this)
        g_surface = nullptr;
    if (DesignForm == this)
        DesignForm = nullptr;
}

void TDesignForm::buildPopup()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto item = [this](const char *name, const char *text) {
        QAction *a = PopupMenu1->addAction(QLatin1String(text));
        a->setObjectName(QLatin1String(name));
        return a;
    };
    Sigleselect1 = item("Sigleselect1", "Sigle select");
    Multiselect1 = item("Multiselect1", "Multi select");
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("Multiselect2"));
    SelectAll1 = item("SelectAll1", "Select All objects");
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N2"));
    Selectoverboard1 = item("Selectoverboard1", "Select Overboard");
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Save1 = item("Save1", "Save design");
    connect(Sigleselect1, &QAction::triggered, this, [this] { switchMode(true); });
    connect(Multiselect1, &QAction::triggered, this, [this] { switchMode(false); });
    connect(SelectAll1, &QAction::triggered, this, [this] { SelectAllOn(false); });
    connect(Selectoverboard1, &QAction::triggered, this, [this] { SelectAllOn(true); });
    // A file that cannot be written stops the save and is told by the global handler.
    connect(Save1, &QAction::triggered, this, [this] {
        if (OnSaveCommand)
            OnSaveCommand();
        else
            RunGuarded([this] { BSaveClick(); }, this);
    });
}

void TDesignForm::switchMode(bool single)
{
    if (OnSelectMode)
        OnSelectMode(single);
    else
        SetSingleSelect(single);
}

void TDesignForm::InitDesign(TVexlDBEditForm *F)
{
    SourceFrm = F;
    IsEditorExtensii = QLatin1String(F->metaObject()->className()) == QLatin1String("TECfgEditor");
    IsTVPosXFrm = QLatin1String(F->metaObject()->className()) == QLatin1String("TVPosXFrm");
    setObjectName(F->objectName());
    SaveName = F->SaveName;
    // Not the form's Tag: to its own clicks and drops the surface is kind 0, whatever number the form carries.
    SetCaption(QString());
    // The mirrors are listed here, no stored design or layout applies and the place is the form's.
    PrimaData = false;
    SkipDesign = true;
    FixedPosition = true;
    resize(F->size());
    SetColor(F->Color());
    setSizeGripEnabled(true);
    SetVisibleTitleBar(true);
    specialTitleBar(TitleBar());
    SetVisibleLabelInfo(true);
    PlaceLabelInfo();
    // Mirrors bind to the live form's data sources, and the drops offer the same ones.
    SetMainSource(F->MainSource());
    DSDesignList = F->DSDesignList;
    Navigator = nullptr;
    InitDesignTables();
    // The surface's tables are never sent anywhere: they keep no log of changes, searched on every post.
    for (TVexlMemTable *t : {ControlsTbl.get(), DesignTbl.get(), OrigDesignTbl.get(), DesignTblAll.get()})
        t->CachedUpdates = false;
    // The control table is put in order once, when every mirror is listed.
    const QString ownOrder = ControlsTbl->IndexFieldNames();
    ControlsTbl->SetIndexFieldNames(QString());
    AppendControlsRow(ControlsTbl.get(), this, objectName(), 0, 1, nullptr);
    DoPanels(F, this);
    ControlsTbl->SetIndexFieldNames(ownOrder);
    setGeometry(F->geometry());
    MakeTblDesign(*DesignTbl);
    MakeTblDesign(*DesignTblAll);
    CollectDesign(true);
    m_current = this;
}

bool IsDesignMirror(const QObject *widget)
{
    return widget && widget->property(MirrorKey).toBool();
}

QWidget *DesignMirrorOwnerOf(const QObject *part)
{
    return part ? qobject_cast<QWidget *>(part->property(MirrorOfKey).value<QObject *>()) : nullptr;
}

QWidget *TDesignForm::mirrorOf(QWidget *src, int kind, QWidget *dest)
{
    std::unique_ptr<MirrorCopy> own;
    if (!m_copy)
        own = std::make_unique<MirrorCopy>(SourceFrm);
    MirrorCopy &copy = m_copy ? *m_copy : *own;
    QWidget *m = nullptr;
    // The row of the live control, applied whole to the mirror.
    const auto copyRow = [&copy, kind, src](QWidget *mirror) {
        copy.rows.clear();
        copy.collect.InitKind(kind, src);
        if (copy.rows.empty())
            return;
        TDesignRow &row = copy.rows.back();
        row[dfCustom] = 0;
        row[dfNULL] = DesignAllFieldsMask;
        copy.apply.SursaRow = &row;
        copy.apply.InitKind(kind, mirror);
        copy.apply.SursaRow = nullptr;
    };
    if (kind == dkDBDefNavigatorToolbar || kind == dkNetscapeToolbar) {
        auto *p = new TVexlPaintedPanel(dest);
        p->SetCaption(kind == dkDBDefNavigatorToolbar ? QStringLiteral("Navigator") : src->objectName());
        p->setFrameShape(QFrame::Box);
        p->Original = src;
        p->CustomAdded = false;
        p->VisibleInForm = kind == dkNetscapeToolbar || !src->isHidden();
        m = p;
        // The bar's designable values (its colour among them) as every other kind: a save compares
        // them with the form as built and keeps a colour designed before.
        if (kind == dkDBDefNavigatorToolbar)
            copyRow(p);
    } else {
        // A label's mirror is a borderless memo: it can show grips.
        m = kind == dkActiveLabel ? copy.maker.NewLabel(dest) : copy.maker.NewControl(kind, dest);
        if (!m)
            return nullptr;
        if (m->parentWidget() != dest)
            m->setParent(dest);
        copyRow(m);
        if (kind == dkActiveEdit)
            if (auto *e = qobject_cast<QLineEdit *>(m))
                e->setText(static_cast<QLineEdit *>(src)->text());
        if (auto *memo = qobject_cast<TVexlActiveMemo *>(m); memo && kind == dkActiveLabel) {
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        }
        copyBinding(src, m);
        if (auto *tabs = qobject_cast<TVexlTabCtrl32 *>(m))
            tabs->CustomAdded = false;
        if (auto *p = qobject_cast<TVexlPaintedPanel *>(m))
            p->CustomAdded = false;
    }
    m->setObjectName(src->objectName());
    SetHelpKeywordOf(m, HelpKeywordOf(src));
    SetWidgetTag(m, kind);
    m->setFont(src->font());
    m->setGeometry(src->geometry());
    SetDesignAlignOf(m, DesignAlignOf(src));
    m->setVisible(!src->isHidden());
    ApplyMirrorLook(kind, src, m);
    m_originals.insert(m, src);
    return m;
}

void TDesignForm::hook(QWidget *mirror, int kind)
{
    mirror->installEventFilter(this);
    mirror->setProperty(MirrorKey, true);
    if (isContainerMirror(mirror) || kind == dkTabCtrl32)
        return;
    // The inner parts of a control (a combo's edit, a group's buttons) answer for the control.
    for (QWidget *inner : mirror->findChildren<QWidget *>()) {
        inner->installEventFilter(this);
        inner->setProperty(MirrorOfKey, QVariant::fromValue(static_cast<QObject *>(mirror)));
    }
    mirror->setFocusPolicy(Qt::NoFocus);
}

void TDesignForm::DoPanels(QWidget *Sursa, QWidget *Dest)
{
    TVexlDBEditForm *F = SourceFrm;
    if (!F)
        return;
    if (!m_copy) {
        // The outermost call: the copy tools and the form's control table serve every mirror below.
        m_copy = std::make_unique<MirrorCopy>(F);
        try {
            DoPanels(Sursa, Dest);
        } catch (...) {
            m_copy.reset();
            throw;
        }
        m_copy.reset();
        return;
    }
    const QHash<const QWidget *, MirrorCopy::Listed> &listed = m_copy->listed;
    for (QObject *o : Sursa->children()) {
        if (!o->isWidgetType() || o == this)
            continue;
        auto *w = static_cast<QWidget *>(o);
        if (w == F->TitleBar() || w == F->LabelInfo() || IsDesignerMark(w))
            continue;
        const auto row = listed.constFind(w);
        if (row == listed.cend())
            continue;
        const int custom = row->custom;
        if (custom + row->visible == 0)
            continue;
        // A control the form itself hides has no mirror; one that a saved design hid has one, hidden,
        // so that the next save keeps it hidden and the user can show it again.
        if (custom == 0 && w->isHidden() && !dynamic_cast<IVexlDefNavigatorBar *>(w) &&
            !m_copy->hiddenByDesign.contains(w->objectName().toUpper()))
            continue;
        // An added control carries its kind (a label added here is a memo).
        const int tag = WidgetTag(w);
        const int kind = custom == 1 && tag >= 1 && tag < dkTabSheet ? tag : DesignMirrorKind(w);
        if (kind == 0 || (kind == dkTouchButton && isGridConfigButton(w)))
            continue;
        QWidget *m = mirrorOf(w, kind, Dest);
        if (!m)
            continue;
        if (kind == dkDBDefNavigatorToolbar)
            Navigator = m;
        hook(m, kind);
        AppendControlsRow(ControlsTbl.get(), m, m->objectName(), custom, m->isHidden() ? 0 : 1, Dest);
        if (kind == dkPaintedPanel) {
            DoPanels(w, m);
        } else if (kind == dkTabCtrl32) {
            auto *srcTabs = qobject_cast<TVexlTabCtrl32 *>(w);
            QWidget names;
            TDesignTool maker(&names, nullptr, nullptr, nullptr, false);
            for (int i = 0; srcTabs && i < srcTabs->PageCount(); ++i) {
                TVexlTabSheet *page = srcTabs->Pages(i);
                if (!page || !page->TabVisible())
                    continue;
                auto *sheet = qobject_cast<TVexlTabSheet *>(maker.NewTVexlTabSheet(m));
                if (!sheet)
                    continue;
                sheet->setObjectName(page->objectName());
                sheet->SetCaption(page->Caption());
                sheet->SetHelpKeyword(HelpKeywordOf(page));
                SetWidgetTag(sheet, dkTabSheet);
                m_originals.insert(sheet, page);
                hook(sheet, dkTabSheet);
                // A page a user added in an earlier session is still the user's.
                AppendControlsRow(ControlsTbl.get(), sheet, sheet->objectName(),
                                  HelpKeywordOf(page) == QLatin1String("New") ? 1 : 0, 1, m);
                DoPanels(page, sheet);
            }
            if (auto *tabs = qobject_cast<TVexlTabCtrl32 *>(m); tabs && tabs->PageCount() > 0)
                tabs->SetActivePageIndex(qBound(0, srcTabs->ActivePageIndex(), tabs->PageCount() - 1));
        }
    }
}

QWidget *TDesignForm::OriginalOf(const QWidget *mirror) const { return m_originals.value(mirror); }

void TDesignForm::FormActivated()
{
    TVexlDBEditForm::FormActivated();
    // The record and play panel stays over the mirrors, hidden until a recording shows it.
    if (RecPanel)
        RecPanel->raise();
}

// ---------------------------------------------------------------- selection

QList<QWidget *> TDesignForm::Selected() const
{
    QList<QWidget *> list;
    for (const QPointer<QWidget> &w : m_selected)
        if (w)
            list << w;
    return list;
}

bool TDesignForm::IsSelectat(const QWidget *c)
{
    if (auto *d = dynamic_cast<const TVexlDesignMixin *>(c))
        return d->Selectat();
    if (auto *b = qobject_cast<const TVexlPushButtonBase *>(c))
        return b->Selectat();
    if (auto *p = qobject_cast<const TVexlPaintedPanel *>(c))
        return p->Selectat();
    if (auto *g = qobject_cast<const TVexlDBGrid *>(c))
        return g->Selectat();
    return false;
}

bool TDesignForm::SwitchSelected(bool How, QWidget *Sender)
{
    if (!Sender)
        return false;
    const int kind = WidgetTag(Sender);
    if (Sender == this)
        return false;
    if (auto *d = dynamic_cast<TVexlDesignMixin *>(Sender))
        d->SetSelectat(How);
    else if (auto *b = qobject_cast<TVexlPushButtonBase *>(Sender))
        b->SetSelectat(How);
    else if (auto *p = qobject_cast<TVexlPaintedPanel *>(Sender))
        p->SetSelectat(How);
    else if (auto *g = qobject_cast<TVexlDBGrid *>(Sender))
        g->SetSelectat(How);
    return kind != 0;
}

void TDesignForm::RedrawSelected(QWidget *Sender)
{
    SwitchSelected(false, Sender);
    SwitchSelected(true, Sender);
}

void TDesignForm::inspect(QWidget *c)
{
    if (OnInspectObj)
        OnInspectObj(c);
    emit SelectionChanged();
}

void TDesignForm::setCurrent(QWidget *c) { m_current = c; }

void TDesignForm::SetSingleSelect(bool single)
{
    DesignSingleSelect = single;
    if (!single)
        return;
    for (QWidget *w : Selected())
        if (w != m_current)
            SwitchSelected(false, w);
    m_selected.clear();
    if (m_current)
        m_selected << m_current;
    emit SelectionChanged();
}

void TDesignForm::SetObjSelected(QWidget *Sender)
{
    if (!Sender)
        return;
    if (Sender == this) {
        if (DesignSingleSelect) {
            SwitchSelected(false, m_current);
        } else {
            for (QWidget *w : Selected())
                SwitchSelected(false, w);
        }
        m_selected = {this};
        setCurrent(this);
        inspect(this);
        return;
    }
    if (WidgetTag(Sender) == 0 || !Sender->parentWidget())
        return;
    if (DesignSingleSelect) {
        if (Sender == m_current)
            return;
        SwitchSelected(false, m_current);
        m_selected = {Sender};
    } else {
        QWidget *cur = m_current;
        if (cur && cur->parentWidget() && cur->parentWidget() == Sender->parentWidget()) {
            const auto at = std::find(m_selected.begin(), m_selected.end(), Sender);
            if (at == m_selected.end()) {
                m_selected << Sender;
            } else {
                m_selected.erase(at);
                SwitchSelected(false, Sender);
                m_selected.removeIf([](const QPointer<QWidget> &p) { return p.isNull(); });
                if (!m_selected.isEmpty()) {
                    setCurrent(m_selected.first());
                    inspect(m_current);
                    return;
                }
                QWidget *parent = Sender->parentWidget();
                m_selected << parent;
                setCurrent(parent);
                inspect(parent);
                SwitchSelected(true, parent);
                return;
            }
        } else {
            for (QWidget *w : Selected())
                SwitchSelected(false, w);
            m_selected = {Sender};
        }
    }
    setCurrent(Sender);
    inspect(Sender);
    SwitchSelected(true, Sender);
}

void TDesignForm::SelectItems(QWidget *Parinte, int aL, int aT, int aW, int aH, bool Mess)
{
    if (!Parinte)
        return;
    for (QWidget *w : Selected())
        SwitchSelected(false, w);
    m_selected.clear();
    // A band drawn leftwards or upwards starts at its other corner.
    const QRect band(aW < 0 ? aL + aW : aL, aH < 0 ? aT + aH : aT, qAbs(aW), qAbs(aH));
    int total = 0, count = 0;
    // Grips are made on the parent as controls are selected: walk a copy of its children.
    const QObjectList children = Parinte->children();
    for (QObject *o : children) {
        if (!o->isWidgetType() || IsSelectionGrip(o))
            continue;
        auto *w = static_cast<QWidget *>(o);
        // Only the mirrors count: the surface's own chrome is no control of the form.
        if (!IsDesignMirror(w) && !HelpKeywordOf(w).startsWith(QLatin1String("New")))
            continue;
        ++total;
        // Borders that touch meet too.
        if (!w->geometry().adjusted(0, 0, 1, 1).intersects(band.adjusted(0, 0, 1, 1)))
            continue;
        ++count;
        m_selected << w;
        setCurrent(w);
        SwitchSelected(true, w);
    }
    // The inspector shows the last one, once.
    if (count > 0 && OnInspectObj)
        OnInspectObj(m_current);
    if (Mess)
        MessageDialog(QStringLiteral("<UNICSelDESIGNUNIC>Selectate in ") + Parinte->objectName() + QStringLiteral(":#") +
                          QString::number(count) + QStringLiteral(" din ") + QString::number(total) + QLatin1Char('#'),
                      InterfaceDesignCaption(), mtInformation, btn(mbOK), mbOK);
    emit SelectionChanged();
}

void TDesignForm::SelectAllOn(bool overboard)
{
    switchMode(false);
    QWidget *on = m_current ? m_current.data() : this;
    if (on != this && !qobject_cast<TVexlTabSheet *>(on) && !qobject_cast<TVexlPaintedPanel *>(on))
        on = on->parentWidget() ? on->parentWidget() : this;
    SelectItems(on, 0, overboard ? on->height() : 0, 10000, 10000, true);
}

void TDesignForm::MouseDown(QWidget *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    if (!Sender)
        return;
    if (Button == Qt::RightButton) {
        PopupMenu1->popup(Sender->mapToGlobal(QPoint(X, Y)));
        return;
    }
    if (Shift & (Qt::ControlModifier | Qt::ShiftModifier))
        switchMode(false);
    if (Button == Qt::LeftButton && (Shift & Qt::ControlModifier) && Sender == this && !FDblClick &&
        !DesignSingleSelect) {
        delete FResizeCursor;
        FResizeCursor = new TVexlResizePanels(this, X, Y);
        m_bandStart = QPoint(X, Y);
        InMouseSelect = true;
    }
    FDblClick = false;
    if (FResizeCursor)
        return;
    auto isSelected = [this](QWidget *w) { return m_selected.contains(w); };
    if (WidgetTag(Sender) == dkTabCtrl32 && isSelected(Sender))
        return;
    if (auto *sheet = qobject_cast<TVexlTabSheet *>(Sender); sheet && sheet->PageControl()) {
        Sender = sheet->PageControl();
        if (isSelected(Sender))
            return;
    }
    SetObjSelected(Sender);
    if (DesignDropKind > 0)
        DropNewObject(this, Sender, X, Y);
}

// ---------------------------------------------------------------- values from the inspector

void TDesignForm::AlignSelected(QWidget *Sender)
{
    const int kind = WidgetTag(Sender);
    if (!Sender || !((kind >= 1 && kind <= 10) || (kind >= 14 && kind <= 24) || kind == 26))
        return;
    SetControlAlign(Sender, HelpContextOf(Sender));
    RedrawSelected(Sender);
}

void TDesignForm::ColorSelected(QWidget *Sender)
{
    if (!Sender)
        return;
    const int kind = WidgetTag(Sender);
    const TColor color = TColor(HelpContextOf(Sender));
    if (kind == 1 || kind == 2 || kind == 4 || kind == 5 || (kind >= 14 && kind <= 21) || kind == 23 || kind == 24) {
        SetDesignControlColor(Sender, color);
        SetDesignParentColorOf(Sender, false);
    } else if (kind == dkButton) {
        SetDesignControlColor(Sender, color);
    } else if (kind == dkTabCtrl32) {
        if (auto *tabs = qobject_cast<TVexlTabCtrl32 *>(Sender))
            tabs->SetMiddleColor(color);
    }
    Sender->update();
}

void TDesignForm::BooleanSelected(QWidget *Sender)
{
    if (!Sender)
        return;
    const int kind = WidgetTag(Sender);
    const int code = HelpContextOf(Sender);
    const bool value = code > 0;
    const bool touch = kind == 6 || kind == 7 || kind == 10 || kind == 11;
    switch (qAbs(code)) {
    case dfCaptionVisible:
        if (touch)
            SetNamedProperty(Sender, "CaptionVisible", value);
        break;
    case dfCentered:
        if (touch)
            SetNamedProperty(Sender, "Centered", value);
        break;
    case dfParentColor:
        if (kind == 1 || kind == 2 || kind == 4 || kind == 5 || (kind >= 14 && kind <= 21) || kind == 23 || kind == 24)
            SetDesignParentColorOf(Sender, value);
        break;
    case dfVisible:
        Sender->setVisible(value);
        // The row is sought among all rows: a filter typed in the controls list may hide it.
        if (OnClearListFilter)
            OnClearListFilter();
        if (ControlsTbl->Locate(QStringLiteral("ControlName"), Sender->objectName(), loCaseInsensitive)) {
            ControlsTbl->Edit();
            ControlsTbl->FieldByName(QStringLiteral("Visible"))->SetValue(value ? 1 : 0);
            ControlsTbl->Post();
        }
        break;
    case dfInvertDSState:
        if (kind == 10 || kind == 11)
            SetNamedProperty(Sender, "InvertDSState", value);
        break;
    default:
        break;
    }
    Sender->update();
}

// ---------------------------------------------------------------- events

bool TDesignForm::event(QEvent *e)
{
    if (VexlMessageOf(e) == WM_VEXL_DESIGNCHANGED) {
        if (OnSincronInspect)
            OnSincronInspect();
        emit DesignChanged();
        return true;
    }
    return TVexlDBEditForm::event(e);
}

namespace {
// The widget takes a press on the control's border: the control itself, or a memo's viewport, which
// covers the whole memo (a label's mirror is a memo).
bool isBorderWidget(const QWidget *w, const QWidget *mirror)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(mirror);
    return w == mirror || (area && area->viewport() == w);
}
} // namespace

bool TDesignForm::eventFilter(QObject *watched, QEvent *e)
{
    const QEvent::Type t = e->type();
    // The drag of a border resize goes to the resize: a memo pressed on its own edge, outside its
    // viewport, takes no mouse moves of its own.
    if (t == QEvent::MouseMove && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        QWidget *owner = DesignMirrorOwnerOf(w);
        QWidget *mirror = owner ? owner : w;
        if (TVexlBorderResize *border = isBorderWidget(w, mirror) ? TVexlBorderResize::Of(mirror) : nullptr;
            border && border->Resizing())
            return border->Move(static_cast<QMouseEvent *>(e));
    }
    // The right press opened the design menu: a mirror's own menu (a text's edit menu) never opens over it.
    if (t == QEvent::ContextMenu && (IsDesignMirror(watched) || DesignMirrorOwnerOf(watched))) {
        e->accept();
        return true;
    }
    if ((t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick) &&
        watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        auto *me = static_cast<QMouseEvent *>(e);
        QWidget *mirror = w;
        if (auto *owner = DesignMirrorOwnerOf(w))
            mirror = owner;
        const bool tabs = WidgetTag(mirror) == dkTabCtrl32;
        // A press on the border of the single selection resizes it: the drag that follows goes to the
        // control, which sizes itself; the release ends it. A Ctrl or Shift press stays a selection click.
        if (TVexlBorderResize *border = isBorderWidget(w, mirror) ? TVexlBorderResize::Of(mirror) : nullptr) {
            if (t == QEvent::MouseButtonPress && !(me->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) &&
                border->Press(me, m_selected.contains(mirror)))
                return true;
            if (t == QEvent::MouseButtonRelease && border->Release())
                return true;
        }
        // The innermost mirror under the pointer takes a press, once: one it left unanswered (a
        // container's own handler lets it go) travels on to the mirrors it stands in, which take
        // nothing of it, nor of its release.
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick) {
            if (innermostMirrorAt(w, me->position().toPoint(), mirror) != mirror)
                return true;
            if (t == QEvent::MouseButtonPress)
                m_pressMirror = mirror;
        } else if (m_pressMirror && m_pressMirror != mirror && mirror->isAncestorOf(m_pressMirror)) {
            return true;
        }
        const QPoint p = w->mapTo(mirror, me->position().toPoint());
        if (t == QEvent::MouseButtonPress)
            m_dropClickSpent = false;
        // The release of a press that dropped a control would come up from a tab page to its tab
        // control, which selects on a release, and take the selection from the new control.
        if (t == QEvent::MouseButtonRelease && m_dropClickSpent) {
            m_dropClickSpent = false;
            return true;
        }
        if ((t == QEvent::MouseButtonPress && !tabs) || (t == QEvent::MouseButtonRelease && tabs)) {
            const bool armed = DesignDropKind > 0;
            RunGuarded([&] { MouseDown(mirror, me->button(), me->modifiers(), p.x(), p.y()); }, this);
            // A press that dropped a control is spent. The new control may have put a filter of its own
            // on the container taking the press (a glass button follows its parent's colour), and Qt then
            // hands the same press to this filter again, which would select the container.
            if (t == QEvent::MouseButtonPress && armed && DesignDropKind == 0) {
                m_dropClickSpent = true;
                return true;
            }
        }
        // Containers keep their own band and drop handling; other mirrors take no input while designed.
        return !isContainerMirror(mirror) && !tabs;
    }
    return TVexlDBEditForm::eventFilter(watched, e);
}

void TDesignForm::mousePressEvent(QMouseEvent *e)
{
    // A press a mirror left unanswered comes up here: the mirror's own handling has run.
    for (QWidget *hit = childAt(e->position().toPoint()); hit && hit != this; hit = hit->parentWidget())
        if (IsDesignMirror(hit))
            return;
    m_pressMirror = nullptr;
    const QPoint p = e->position().toPoint();
    RunGuarded([&] { MouseDown(this, e->button(), e->modifiers(), p.x(), p.y()); }, this);
}

void TDesignForm::mouseMoveEvent(QMouseEvent *e)
{
    if (FResizeCursor)
        FResizeCursor->PaintAt(e->position().toPoint().x(), e->position().toPoint().y());
    TVexlDBEditForm::mouseMoveEvent(e);
}

void TDesignForm::mouseReleaseEvent(QMouseEvent *e)
{
    // A double click ends with this release; its press was handled as a click. The next press is a
    // click of its own: a Ctrl press then starts a band.
    FDblClick = false;
    if (FResizeCursor) {
        const QPoint end = e->position().toPoint();
        delete FResizeCursor;
        FResizeCursor = nullptr;
        InMouseSelect = false;
        SelectItems(this, m_bandStart.x(), m_bandStart.y(), end.x() - m_bandStart.x(), end.y() - m_bandStart.y(), false);
        return;
    }
    TVexlDBEditForm::mouseReleaseEvent(e);
}

void TDesignForm::mouseDoubleClickEvent(QMouseEvent *e)
{
    FDblClick = true;
    e->accept();
}

void TDesignForm::keyPressEvent(QKeyEvent *e)
{
    bool taken = false;
    if (OnInspectorKey)
        RunGuarded([&] { taken = OnInspectorKey(e->key(), e->modifiers()); }, this);
    if (taken) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        if (m_current && m_current != this && m_current->parentWidget())
            SetObjSelected(m_current->parentWidget());
        e->accept();
        return;
    }
    TVexlDBEditForm::keyPressEvent(e);
}

void TDesignForm::resizeEvent(QResizeEvent *e)
{
    TVexlDBEditForm::resizeEvent(e);
    if (m_current == this && !InResize) {
        InResize = true;
        if (OnSincronInspect)
            OnSincronInspect();
        emit DesignChanged();
        InResize = false;
    }
}

void TDesignForm::PlaceLabelInfo()
{
    TVexlFmtLabel *label = LabelInfo();
    if (!label)
        return;
    const double scale = ScreenPixelsPerInch > 0 ? ScreenPixelsPerInch : 1.0;
    const int left = int(std::lround(60 * scale)), right = width() - int(std::lround(30 * scale));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QString text = WrapInfoGroups(QLatin1String(DesignHelpLine), label->font(), right - left);
    if (label->text() != text)
        label->SetCaption(text);
    label->resize(1, 18);
    label->LayoutText();
    label->move(left, 1);
    label->raise();
}

void TDesignForm::closeEvent(QCloseEvent *e)
{
    if (!m_closed) {
        m_closed = true;
        DesignModeActive = false;
        // However the window closes, a save made through the inspector counts.
        if (OnSavedFlag && OnSavedFlag())
            Modificat = true;
        if (Modificat && SourceFrm)
            SourceFrm->MesajReload();
    }
    e->accept();
    QDialog::closeEvent(e);
}
