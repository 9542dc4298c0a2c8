// The controls a user adds in the designer, made the same way when first dropped and when a saved
// design re-creates them; their names; the columns of an added grid.
#include "DesignTool.h"

#include "DbUtils.h"
#include "DesignAlign.h"
#include "DesignMarks.h"
#include "Globals.h"
#include "MessageDialog.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlDBButtons.h"
#include "VexlDBControls.h"
#include "VexlDBGrid.h"
#include "VexlDBLookup.h"
#include "VexlEditForm.h"
#include "VexlForms.h"
#include "VexlPanels.h"
#include "VexlTabCtrl32.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <algorithm>
#include <map>

namespace {
// Hands the mouse presses (or releases) of an added control to the design surface.
class DesignMouseHook : public QObject {
public:
    // The control is the hook's QObject parent, so the hook is deleted with the control and
    // callers can drop the pointer that new returns.
    DesignMouseHook(QWidget *control, QEvent::Type type, std::function<void(QWidget *, QMouseEvent *)> hook)
        : QObject(control), m_type(type), m_hook(std::move(hook))
    {
        control->installEventFilter(this);
    }

protected:
    // The cast to QMouseEvent holds only because the type given to the constructor is a mouse
    // press or release; a hook for another event type would need its own cast.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == m_type && m_hook)
            m_hook(static_cast<QWidget *>(watched), static_cast<QMouseEvent *>(event));
        // False passes the event on, so the control still gets its press or release after the
        // surface has been told.
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void(QWidget *, QMouseEvent *)> m_hook;
};

// The size is set in pixels, so the text height does not follow the screen's DPI as a point size
// would.
QFont tahoma11()
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(11);
    return f;
}

// The colour of the parent, as a fresh control takes it.
void takeParentColor(QWidget *c)
{
    // A control without a parent keeps the colour it has. Otherwise the parent's present colour is
    // copied as a value, next to the flag that marks it as the parent's.
    if (!c->parentWidget())
        return;
    SetDesignParentColorOf(c, true);
    SetDesignControlColor(c, DesignControlColor(c->parentWidget()));
}

// A mirror takes its caption from its control's design row, and an edit's mirror the edit's text.
bool mirrorTakesCaption(int kind) { return kind == dkActiveEdit || DesignKindHasField(kind, dfCaption); }
} // namespace

// namesWithPrefix asks this after it has looked at the object's own name, so a button or a combo
// still counts as a name of the form; only what lies inside it is left out. Objects that are no
// widgets are closed too, whatever children they have.
bool DesignHoldsNoControls(const QObject *o)
{
    return !o->isWidgetType() || qobject_cast<const QComboBox *>(o) || qobject_cast<const QAbstractScrollArea *>(o) ||
           qobject_cast<const QLineEdit *>(o) || qobject_cast<const QAbstractButton *>(o) ||
           qobject_cast<const QLabel *>(o);
}

namespace {
// The names below parent that start with prefix (case aside), as a walk over the form's components
// meets them: every child is looked at, only containers are gone into.
void namesWithPrefix(const QObject *parent, const QString &prefix, QStringList &found)
{
    // The name of parent itself is not tested, only those of its children. Going deeper does not
    // depend on a match: a panel with an unrelated name is still searched for matching controls
    // inside it.
    for (const QObject *o : parent->children()) {
        const QString name = o->objectName();
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            found << name;
        if (!o->children().isEmpty() && !DesignHoldsNoControls(o))
            namesWithPrefix(o, prefix, found);
    }
}

// The number after the prefix, when the rest of the name is one.
bool numberAfter(const QString &name, qsizetype prefixSize, int &n)
{
    // With the prefix "VXL_Label", "VXL_Label12" gives 12, while "VXL_LabelTop", the bare prefix
    // and a number too large for an int give false. A sign is read as part of the number, so n can
    // be negative.
    bool ok = false;
    n = QStringView(name).mid(prefixSize, 255).toInt(&ok);
    return ok;
}

// The bare prefix is handed out whenever it is free, even if numbered names exist. The largest
// number comes in as 64 bits, so adding 1 to the largest int does not overflow.
QString nextName(const QString &prefix, bool taken, qint64 largest)
{
    return taken ? prefix + QString::number(largest + 1) : prefix;
}
} // namespace

// Gaps are not filled: with "VXL_Label", "VXL_Label2" and "VXL_Label7" on the form, the result is
// "VXL_Label8". If only "VXL_Label7" is there, the result is "VXL_Label". Each call walks the form
// again, which is why a pass that applies a design goes through NameTally instead.
QString MakeUniqueComponentName(const QObject *form, const QString &prefix)
{
    // One walk: whether the bare prefix is taken, and the largest number after it.
    QStringList found;
    namesWithPrefix(form, prefix, found);
    bool taken = false;
    qint64 largest = 0;
    for (const QString &name : found) {
        int n = 0;
        // Equal length is enough here, because the names found already start with the prefix. Case
        // was ignored there, so "vxl_label" also makes "VXL_Label" taken.
        if (name.size() == prefix.size())
            taken = true;
        else if (numberAfter(name, prefix.size(), n) && n > largest)
            largest = n;
    }
    return nextName(prefix, taken, largest);
}

// Per prefix asked: how many names are the bare prefix and how many carry each number after it.
// Counted by one walk; afterwards only the controls this tool names change (a pass names nothing
// else), so their renames and their end keep the counts right.
struct TDesignTool::NameTally {
    // Counts are kept instead of a set, because two controls may carry the same number, and the
    // end of one must not free it while the other lives. The map is ordered, so its last key is
    // the largest number.
    struct Count {
        int bare = 0;
        std::map<int, int> numbers;
    };
    // The form these counts were taken from; nameTally compares it with SourceFrm and starts a new
    // tally when they differ.
    const QObject *form = nullptr;
    QHash<QString, Count> byPrefix;
    QHash<const QObject *, QString> named; // the last name of each control watched
    QObject watches;                       // declared last: the watches end first

    // Adds or takes away one name in each prefix tallied so far, since a name can begin with more
    // than one of them. For "AB1", the prefix "AB" counts the number 1, while "A" is left with
    // "B1", which is no number and changes nothing. An empty name matches no prefix that has text.
    void count(const QString &name, int delta)
    {
        for (auto it = byPrefix.begin(); it != byPrefix.end(); ++it) {
            if (!name.startsWith(it.key(), Qt::CaseInsensitive))
                continue;
            int n = 0;
            // The subscript creates a missing number at 0 before delta is added. A number whose
            // count falls to 0 is erased, or unique would go on taking it for the largest in use.
            if (name.size() == it.key().size())
                it->bare += delta;
            else if (numberAfter(name, it.key().size(), n) && (it->numbers[n] += delta) <= 0)
                it->numbers.erase(n);
        }
    }
    // Calling it again for the same control does nothing; a second pair of connections would count
    // every rename twice.
    void watch(QObject *c)
    {
        if (named.contains(c))
            return;
        named.insert(c, c->objectName());
        count(c->objectName(), 1);
        // The signal brings only the new name, so the old one is looked up in named and taken off
        // before the new one is counted. With watches as the context object, the connection ends
        // with the tally and the captured this is not used after it.
        QObject::connect(c, &QObject::objectNameChanged, &watches, [this, c](const QString &name) {
            count(named.value(c), -1);
            named.insert(c, name);
            count(name, 1);
        });
        // By now the control is being destroyed, so its pointer serves only as a key and the name
        // comes from named. Taking the entry out also lets a later control at the same address be
        // watched afresh.
        QObject::connect(c, &QObject::destroyed, &watches, [this, c] { count(named.take(c), -1); });
    }
    // The first request for a prefix walks the form; later ones read the counts, which count keeps
    // current. With the bare name taken and the numbers 1 and 4 in use, the answer is the prefix
    // with 5.
    QString unique(const QString &prefix)
    {
        auto it = byPrefix.find(prefix);
        if (it == byPrefix.end()) {
            QStringList found;
            namesWithPrefix(form, prefix, found);
            Count c;
            for (const QString &name : found) {
                int n = 0;
                if (name.size() == prefix.size())
                    ++c.bare;
                else if (numberAfter(name, prefix.size(), n))
                    ++c.numbers[n];
            }
            it = byPrefix.insert(prefix, c);
        }
        // A name such as the prefix followed by "-3" is counted under -3, so the largest number is
        // held at 0 or above. MakeUniqueComponentName starts from 0 too, and both ways give the
        // same name.
        const qint64 largest = it->numbers.empty() ? 0 : std::max(0, it->numbers.rbegin()->first);
        return nextName(prefix, it->bare > 0, largest);
    }
};

// The deleter is defined here, where NameTally is a complete type. The header only declares that
// type, and code that destroys a TDesignTool elsewhere could not delete it by itself.
void TDesignTool::NameTallyDeleter::operator()(NameTally *t) const { delete t; }

TDesignTool::NameTally *TDesignTool::nameTally() const
{
    // Only while applying: the designer's user renames and deletes controls behind the tool's back.
    if (!isLoadingFromDisk || !SourceFrm)
        return nullptr;
    // Counts of another form say nothing about this one, so a changed SourceFrm starts an empty
    // tally. Replacing the old one also ends its watches on the controls it had named.
    if (!m_names || m_names->form != SourceFrm.data()) {
        m_names.reset(new NameTally);
        m_names->form = SourceFrm.data();
    }
    return m_names.get();
}

// SourceFrm is a QPointer, so it is also null once the form has been destroyed. Then the user gets
// a message and the prefix comes back unchecked, so the caller still has a name to set.
QString TDesignTool::UniqueName(const QString &Pref) const
{
    if (!SourceFrm) {
        MessageDialog(QStringLiteral("Eroare de verificare nume unic pe forma!"), QString(), mtError, btn(mbOK), mbOK);
        return Pref;
    }
    if (NameTally *names = nameTally())
        return names->unique(Pref);
    return MakeUniqueComponentName(SourceFrm, Pref);
}

// The watch is placed before the name is set, so the setObjectName below reaches the tally through
// objectNameChanged and the next request for this prefix already sees the new name.
void TDesignTool::giveUniqueName(QWidget *c, const QString &prefix)
{
    if (NameTally *names = nameTally())
        names->watch(c);
    c->setObjectName(UniqueName(prefix));
}

// Finds the container for a control dropped on D. A tab control gives its active page, or itself
// when it has none; a panel, form, page or window gives itself; anything else gives its parent. So
// a control dropped on a button that sits on a panel becomes the button's neighbour on that panel.
// Null stays null.
QWidget *TDesignTool::GetParentCtrl(QWidget *D) const
{
    if (!D)
        return nullptr;
    if (auto *tabs = qobject_cast<TVexlTabCtrl32 *>(D))
        return tabs->ActivePage() ? static_cast<QWidget *>(tabs->ActivePage()) : D;
    if (qobject_cast<TVexlPanel *>(D)) {
        // The two toolbar kinds are panels as well, but take no added controls. They fall through
        // to the tests below and normally end at their parent. The kind is read from the tag that
        // setUp or a handler stored.
        const int tag = WidgetTag(D);
        if (tag != dkDBDefNavigatorToolbar && tag != dkNetscapeToolbar)
            return D;
    }
    if (qobject_cast<TVexlForm *>(D) || qobject_cast<TVexlTabSheet *>(D) || D->isWindow())
        return D;
    return D->parentWidget() ? D->parentWidget() : D;
}

// Height comes before width here, the reverse of setGeometry: 35, 100 makes a button 35 high and
// 100 wide. Pass mouseHook as false when the caller reports clicks in another way, as the radio
// groups, the plain combo and the tab control do.
void TDesignTool::setUp(QWidget *c, QWidget *D, int kind, int height, int width, bool mouseHook)
{
    // Most callers have already passed the parent to the constructor; a parent that is set is
    // kept, even where GetParentCtrl would choose another.
    if (!c->parentWidget())
        c->setParent(GetParentCtrl(D));
    c->setGeometry(10, 10, width, height);
    // A mirror takes its control's alignment, mark and kind as soon as it is made.
    if (!MakesMirrors) {
        SetDesignAlignOf(c, QStringLiteral("alNone"));
        SetHelpKeywordOf(c, QStringLiteral("New"));
        SetWidgetTag(c, kind);
    }
    c->setToolTip(QString());
    // Visible from the start, also on a parent that is already shown.
    c->setVisible(true);
    // The hook keeps its own copy of the function, so DesignFormOnMouseDown has to be assigned
    // before controls are made; a later change does not reach those that exist.
    if (mouseHook && DesignFormOnMouseDown)
        new DesignMouseHook(c, QEvent::MouseButtonPress, DesignFormOnMouseDown);
}

// The name is given first because the caption is a copy of it. The first class that fits decides
// how the text is set, and a control that fits none of them gets only its name.
void TDesignTool::nameAndCaption(QWidget *c, int kind, bool setCaption)
{
    giveUniqueName(c, DesignNamePrefix(kind));
    if (setCaption && !(MakesMirrors && mirrorTakesCaption(kind))) {
        if (auto *b = qobject_cast<TVexlPushButtonBase *>(c))
            b->SetCaption(c->objectName());
        else if (auto *e = qobject_cast<QLineEdit *>(c))
            e->setText(c->objectName());
        else if (auto *m = qobject_cast<TVexlActiveMemo *>(c))
            m->SetCaption(c->objectName());
        else if (auto *p = qobject_cast<TVexlPanel *>(c))
            p->SetCaption(c->objectName());
        else if (auto *l = qobject_cast<TVexlActiveLabel *>(c))
            l->SetCaption(c->objectName());
    }
}

bool TDesignTool::designerDrop() const
{
    // On the designer's surface a click selects a combo instead of dropping its list; made again by a
    // saved design on the form itself, the combo is there to be used and drops its list as any other.
    return !isLoadingFromDisk;
}

// The last step of most New methods, so DesignFrmAddNewControl receives the control with its name,
// kind and defaults in place. Code that adds a default belongs before this call.
QWidget *TDesignTool::finish(QWidget *c)
{
    if (DesignFrmAddNewControl)
        DesignFrmAddNewControl(c);
    return c;
}

void TDesignTool::NewVButton(QWidget *c, QWidget *D, int kind)
{
    setUp(c, D, kind, 35, 100);
    c->setFont(c->parentWidget() ? c->parentWidget()->font() : c->font());
}

// c must be a TVexlTouchButton or derive from it, as the glass button and the data-aware glass and
// touch buttons do here. The static_cast does not check this, so other buttons go through
// NewVButton.
void TDesignTool::NewVTouchButton(QWidget *c, QWidget *D, int kind)
{
    NewVButton(c, D, kind);
    auto *b = static_cast<TVexlTouchButton *>(c);
    b->SetMargin(-1);
    b->SetSpacing(-1);
    b->SetButtonLayout(blGlyphLeft);
    b->SetCaptionVisible(true);
    b->SetUseBorderColor(false);
    b->SetUsedBorderColor(clBlack);
    b->SetTipBulina(1);
    b->SetCaptionOver(false);
    b->SetCentered(false);
    b->SetModalResult(0);
    b->SetKind(mkSagDown);
    b->FaceStatus = 0;
}

// Makes the control for the kind stored in a design row. The result is null for a kind that has no
// case, so the caller must test it before use.
QWidget *TDesignTool::NewControl(int kind, QWidget *parent)
{
    switch (kind) {
    case dkPaintedPanel: return NewTVexlPaintedPanel(parent);
    case dkActiveLabel: return NewTVexlActiveLabel(parent);
    case dkDBLookup: return NewTVexlDBLookup(parent);
    case dkActiveEdit: return NewTVexlActiveEdit(parent);
    case dkDBActiveEdit: return NewTVexlDBActiveEdit(parent);
    case dkGlassButton: return NewTVexlGlassButton(parent);
    case dkTouchButton: return NewTVexlTouchButton(parent);
    case dkNiceButton: return NewTVexlNiceButton(parent);
    case dkButton: return NewTVexlButton(parent);
    case dkDBGlassButton: return NewTVexlDBGlassButton(parent);
    case dkDBTouchButton: return NewTVexlDBTouchButton(parent);
    case dkDBButton: return NewTVexlDBButton(parent);
    case dkRadioGroup: return NewTVexlRadioGroup(parent);
    case dkDBActiveRadioGroup: return NewTVexlDBActiveRadioGroup(parent);
    case dkActiveCheckBox: return NewTVexlActiveCheckBox(parent);
    case dkDBActiveCheckBox: return NewTVexlDBActiveCheckBox(parent);
    case dkActiveCombo: return NewActiveCombo(parent);
    case dkDBActiveCombo: return NewTVexlDBActiveCombo(parent);
    case dkActiveMemo: return NewTVexlActiveMemo(parent);
    case dkDBActiveMemo: return NewTVexlDBActiveMemo(parent);
    case dkTabCtrl32: return NewTVexlTabCtrl32(parent);
    case dkDBGrid: return NewTVexlDBGrid(parent);
    case dkTabSheet: return NewTVexlTabSheet(parent);
    default: return nullptr; // the form, the data-aware nice button, the bars: never made from a row
    }
}

// Unlike most added controls, a panel does not take its parent's colour: it starts silver, with
// its own font, and so stands out on the form.
QWidget *TDesignTool::NewTVexlPaintedPanel(QWidget *D)
{
    auto *c = new TVexlPaintedPanel(GetParentCtrl(D));
    setUp(c, D, dkPaintedPanel, 50, 100);
    nameAndCaption(c, dkPaintedPanel, true);
    c->ParentBackground = false;
    c->setFrameShape(QFrame::NoFrame);
    c->setLineWidth(1);
    c->SetColor(clSilver);
    c->setFont(tahoma11());
    return finish(c);
}

// A label built from a memo: it has no frame and carries the label's kind, while NewControl makes
// a TVexlActiveLabel for that same kind.
QWidget *TDesignTool::NewLabel(QWidget *D)
{
    auto *c = new TVexlActiveMemo(GetParentCtrl(D));
    setUp(c, D, dkActiveLabel, 17, 100);
    c->setFrameShape(QFrame::NoFrame);
    giveUniqueName(c, QStringLiteral("VXL_Label"));
    if (!MakesMirrors)
        c->SetCaption(c->objectName());
    // On a panel, form or page the colour of D is copied without the parent-colour flag. On any
    // other control takeParentColor copies the parent's colour and sets the flag too.
    const bool container = qobject_cast<TVexlPanel *>(D) || qobject_cast<TVexlForm *>(D) || qobject_cast<TVexlTabSheet *>(D);
    if (container)
        SetDesignControlColor(c, DesignControlColor(D));
    else
        takeParentColor(c);
    return finish(c);
}

QWidget *TDesignTool::NewTVexlActiveLabel(QWidget *D)
{
    auto *c = new TVexlActiveLabel(GetParentCtrl(D));
    setUp(c, D, dkActiveLabel, 17, 100);
    nameAndCaption(c, dkActiveLabel, true);
    c->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    takeParentColor(c);
    return finish(c);
}

QWidget *TDesignTool::NewTVexlDBLookup(QWidget *D)
{
    auto *c = new TVexlDBLookup(GetParentCtrl(D));
    setUp(c, D, dkDBLookup, 42, 100);
    nameAndCaption(c, dkDBLookup, true);
    c->EditMode = 0;
    c->SetLookupShowOptions(lsoShowCaption | lsoShowText | lsoUsePicture | lsoTextOnButton);
    c->Separator = QStringLiteral(";");
    c->SetText(QStringLiteral("?"));
    c->SetTextToRightWidth(90);
    // Aligned to a side, it keeps its distance from the neighbours.
    SetAlignWithMargins(c, true);
    return finish(c);
}

QWidget *TDesignTool::NewTVexlActiveEdit(QWidget *D)
{
    auto *c = new TVexlActiveEdit(GetParentCtrl(D));
    setUp(c, D, dkActiveEdit, 17, 100);
    nameAndCaption(c, dkActiveEdit, true);
    c->SetBorderStyle(bsSingle);
    takeParentColor(c);
    return finish(c);
}

QWidget *TDesignTool::NewTVexlDBActiveEdit(QWidget *D)
{
    auto *c = new TVexlDBActiveEdit(GetParentCtrl(D));
    setUp(c, D, dkDBActiveEdit, 17, 100);
    // Only the name is given. Unlike in NewTVexlActiveEdit, it is not written into the edit as
    // text.
    nameAndCaption(c, dkDBActiveEdit, false);
    c->SetBorderStyle(bsSingle);
    takeParentColor(c);
    c->DefaultMonthYear = true;
    return finish(c);
}

QWidget *TDesignTool::NewTVexlGlassButton(QWidget *D)
{
    auto *c = new TVexlGlassButton(GetParentCtrl(D));
    NewVTouchButton(c, D, dkGlassButton);
    nameAndCaption(c, dkGlassButton, true);
    return finish(c);
}

QWidget *TDesignTool::NewTVexlTouchButton(QWidget *D)
{
    auto *c = new TVexlTouchButton(GetParentCtrl(D));
    NewVTouchButton(c, D, dkTouchButton);
    nameAndCaption(c, dkTouchButton, true);
    return finish(c);
}

QWidget *TDesignTool::NewTVexlNiceButton(QWidget *D)
{
    auto *c = new TVexlNiceButton(GetParentCtrl(D));
    NewVButton(c, D, dkNiceButton);
    nameAndCaption(c, dkNiceButton, true);
    c->SetCaptionVisible(true);
    c->SetKind(mkCustom);
    return finish(c);
}

QWidget *TDesignTool::NewTVexlButton(QWidget *D)
{
    auto *c = new TVexlButton(GetParentCtrl(D));
    NewVButton(c, D, dkButton);
    nameAndCaption(c, dkButton, true);
    c->SetMargin(-1);
    c->SetSpacing(-1);
    c->SetButtonLayout(blGlyphLeft);
    c->SetCaptionVisible(true);
    return finish(c);
}

QWidget *TDesignTool::NewTVexlDBGlassButton(QWidget *D)
{
    auto *c = new TVexlDBGlassButton(GetParentCtrl(D));
    NewVTouchButton(c, D, dkDBGlassButton);
    c->SetInvertDSState(false);
    nameAndCaption(c, dkDBGlassButton, true);
    return finish(c);
}

QWidget *TDesignTool::NewTVexlDBTouchButton(QWidget *D)
{
    auto *c = new TVexlDBTouchButton(GetParentCtrl(D));
    NewVTouchButton(c, D, dkDBTouchButton);
    c->SetInvertDSState(false);
    nameAndCaption(c, dkDBTouchButton, true);
    return finish(c);
}

// NewControl has no case for this kind, so a design row does not lead here; the method has to be
// called directly.
QWidget *TDesignTool::NewInitDBNiceButton(QWidget *D)
{
    auto *c = new TVexlDBNiceButton(GetParentCtrl(D));
    NewVButton(c, D, dkDBNiceButton);
    nameAndCaption(c, dkDBNiceButton, true);
    c->SetCaptionVisible(true);
    return finish(c);
}

QWidget *TDesignTool::NewTVexlDBButton(QWidget *D)
{
    auto *c = new TVexlDBButton(GetParentCtrl(D));
    NewVButton(c, D, dkDBButton);
    nameAndCaption(c, dkDBButton, true);
    c->SetMargin(-1);
    c->SetSpacing(-1);
    c->SetButtonLayout(blGlyphLeft);
    c->SetCaptionVisible(true);
    c->SetInvertDSState(false);
    return finish(c);
}

QWidget *TDesignTool::NewTVexlRadioGroup(QWidget *D)
{
    auto *c = new TVexlRadioGroup(GetParentCtrl(D));
    setUp(c, D, dkRadioGroup, 50, 100, false);
    // Clicks are reported through OnClick in place of the mouse hook that setUp was told to leave
    // out. The lambda holds c as a plain pointer, which is sound because it is stored in c itself
    // and goes with it.
    if (DesignFormSetObjSelected)
        c->OnClick = [hook = DesignFormSetObjSelected, c] { hook(c); };
    nameAndCaption(c, dkRadioGroup, false);
    takeParentColor(c);
    c->SetColumns(1);
    return finish(c);
}

QWidget *TDesignTool::NewTVexlDBActiveRadioGroup(QWidget *D)
{
    auto *c = new TVexlDBActiveRadioGroup(GetParentCtrl(D));
    // The font from the constructor is kept and put back near the end, so that whatever the steps
    // between do to the font does not last.
    const QFont constructed = c->font();
    setUp(c, D, dkDBActiveRadioGroup, 50, 100, false);
    if (DesignFormSetObjSelected)
        c->OnClick = [hook = DesignFormSetObjSelected, c] { hook(c); };
    nameAndCaption(c, dkDBActiveRadioGroup, false);
    takeParentColor(c);
    c->setFont(constructed);
    c->SetColumns(1);
    return finish(c);
}

QWidget *TDesignTool::NewTVexlActiveCheckBox(QWidget *D)
{
    auto *c = new TVexlActiveCheckBox(GetParentCtrl(D));
    setUp(c, D, dkActiveCheckBox, 18, 100);
    nameAndCaption(c, dkActiveCheckBox, false);
    takeParentColor(c);
    return finish(c);
}

QWidget *TDesignTool::NewTVexlDBActiveCheckBox(QWidget *D)
{
    auto *c = new TVexlDBActiveCheckBox(GetParentCtrl(D));
    setUp(c, D, dkDBActiveCheckBox, 18, 100);
    nameAndCaption(c, dkDBActiveCheckBox, false);
    takeParentColor(c);
    // The two texts tie the box to its field: "0" stands for unchecked and "1" for checked.
    c->SetValueUnchecked(QStringLiteral("0"));
    c->SetValueChecked(QStringLiteral("1"));
    return finish(c);
}

QWidget *TDesignTool::NewActiveCombo(QWidget *D)
{
    auto *c = new TVexlActiveCombo(GetParentCtrl(D));
    setUp(c, D, dkActiveCombo, 21, 100, false);
    if (DesignFormSetObjSelected)
        c->OnClick = [hook = DesignFormSetObjSelected, c] { hook(c); };
    c->SkipDrop = designerDrop();
    nameAndCaption(c, dkActiveCombo, false);
    takeParentColor(c);
    c->clear();
    return finish(c);
}

// This combo reports presses through the mouse hook from setUp, while NewActiveCombo uses OnClick
// with DesignFormSetObjSelected.
QWidget *TDesignTool::NewTVexlDBActiveCombo(QWidget *D)
{
    auto *c = new TVexlDBActiveCombo(GetParentCtrl(D));
    setUp(c, D, dkDBActiveCombo, 21, 100);
    c->SkipDrop = designerDrop();
    nameAndCaption(c, dkDBActiveCombo, false);
    takeParentColor(c);
    c->SetItems({});
    c->SetStyle(csDropDownList);
    c->SetTranslateValue(true);
    return finish(c);
}

QWidget *TDesignTool::NewTVexlActiveMemo(QWidget *D)
{
    auto *c = new TVexlActiveMemo(GetParentCtrl(D));
    setUp(c, D, dkActiveMemo, 100, 100);
    nameAndCaption(c, dkActiveMemo, true);
    c->setFrameShape(QFrame::StyledPanel);
    takeParentColor(c);
    return finish(c);
}

QWidget *TDesignTool::NewTVexlDBActiveMemo(QWidget *D)
{
    auto *c = new TVexlDBActiveMemo(GetParentCtrl(D));
    setUp(c, D, dkDBActiveMemo, 100, 100);
    nameAndCaption(c, dkDBActiveMemo, true);
    c->setFrameShape(QFrame::StyledPanel);
    takeParentColor(c);
    return finish(c);
}

QWidget *TDesignTool::NewTVexlTabCtrl32(QWidget *D)
{
    // D itself becomes the parent, without the search in GetParentCtrl, and setUp leaves a parent
    // that is set as it is.
    auto *c = new TVexlTabCtrl32(D);
    setUp(c, D, dkTabCtrl32, 100, 400, false);
    // The release is hooked in place of the press, so the tab control has already been given the
    // press when the surface hears of the click.
    if (DesignFormOnMouseDown)
        new DesignMouseHook(c, QEvent::MouseButtonRelease, DesignFormOnMouseDown);
    nameAndCaption(c, dkTabCtrl32, false);
    c->SetMiddleColor(clSilver);
    c->CustomAdded = true;
    return finish(c);
}

// Pages do not go through setUp, as the tab control places them; the mark, name and kind are set
// here instead. When D is no tab control, the page is made on D without an index or activation.
// Take the pages A, B (hidden) and C: B moves behind C, visibleTabs is 2, and the new page goes to
// index 2, giving A, C, new, B.
QWidget *TDesignTool::NewTVexlTabSheet(QWidget *D)
{
    auto *tabs = qobject_cast<TVexlTabCtrl32 *>(D);
    int visibleTabs = 0;
    if (tabs) {
        // Hidden pages go behind the visible ones.
        QList<TVexlTabSheet *> hidden;
        for (int i = 0; i < tabs->PageCount(); ++i) {
            TVexlTabSheet *page = tabs->Pages(i);
            if (page->TabVisible())
                ++visibleTabs;
            else
                hidden << page;
        }
        // The moves wait until the hidden pages have been gathered, because moving a page inside
        // the loop above would shift the indexes it is counting through.
        for (TVexlTabSheet *page : hidden)
            page->SetPageIndex(tabs->PageCount() - 1);
    }
    auto *c = new TVexlTabSheet(D);
    c->setFont(tahoma11());
    if (DesignFormOnMouseDown)
        new DesignMouseHook(c, QEvent::MouseButtonPress, DesignFormOnMouseDown);
    // Covers the case where the constructor did not attach the page to the tab control, since the
    // index and activation below need it there.
    if (tabs && c->PageControl() != tabs)
        c->SetPageControl(tabs);
    c->SetTabVisible(true);
    c->setVisible(true);
    c->setEnabled(true);
    if (tabs) {
        c->SetPageIndex(visibleTabs);
        tabs->SetActivePage(c);
    }
    SetHelpKeywordOf(c, QStringLiteral("New"));
    giveUniqueName(c, QStringLiteral("VXL_TabSheet"));
    c->SetCaption(c->objectName());
    SetWidgetTag(c, dkTabSheet);
    // The page is returned without finish, so DesignFrmAddNewControl is not called for it.
    return c;
}

// The grid starts read-only and gets no columns here; CreateGridColums fills it and turns ReadOnly
// off.
QWidget *TDesignTool::NewTVexlDBGrid(QWidget *D)
{
    auto *c = new TVexlDBGrid(GetParentCtrl(D));
    setUp(c, D, dkDBGrid, 100, 400);
    nameAndCaption(c, dkDBGrid, false);
    takeParentColor(c);
    c->SetUseFilter(false);
    c->SetHasRefreshButton(false);
    c->GridWorkingMods = 0;
    c->ReadOnly = true;
    return finish(c);
}

// Builds the columns anew: the number column, then one for each field shown, then the selector. A
// widget that is no grid is left alone. Without a data source or a data set only the number column
// is made.
void TDesignTool::CreateGridColums(QWidget *gridWidget)
{
    auto *FGrid = qobject_cast<TVexlDBCustomGrid *>(gridWidget);
    if (!FGrid)
        return;
    CallPrepareGridHandler(FGrid);
    FGrid->ReadOnly = false;
    FGrid->SetOptions(dgTitles | dgIndicator | dgColLines | dgRowLines | dgTabs | dgRowSelect | dgAlwaysShowSelection |
                      dgConfirmDelete);
    // Clearing first lets the method run again on the same grid without doubling its columns.
    FGrid->ClearColumns();

    TVexlDBColumn *number = FGrid->AddColumn(QStringLiteral("Autonumbering"));
    number->Alignment = Qt::AlignHCenter;
    number->IsAutonumbering = true;
    number->ReadOnly = true;
    number->Title()->SetCaption(QStringLiteral("#"));
    number->Title()->Alignment = Qt::AlignHCenter;
    number->SetWidth(14);
    number->SetVisible(true);
    number->OldVisible = true;
    number->DynamicWidth = false;
    number->InvisibleWidth = 14;
    number->DataType = 0;

    TVexlDataSource *source = FGrid->DataSource();
    if (TVexlDataSet *ds = source ? source->DataSet() : nullptr)
        addFieldColumns(FGrid, source, ds);

    // The first selector column becomes the separator. With a data set of five fields, column 0 is
    // the number, columns 1 to 3 show fields, and the separator is 4. Without a data set there is
    // no selector and the separator is left as it was.
    for (int i = 0; i < FGrid->ColumnCount(); ++i)
        if (FGrid->Column(i)->IsSelector()) {
            FGrid->SetSeparatorColumn(i);
            FGrid->SeparatorMode = smsPrincipale;
            break;
        }
    // The user's layout of the added grid is kept under the form's name and the grid's.
    TVexlDBEditForm *form = editForm();
    // Outside an edit form the name passed is empty and no state source is set.
    FGrid->InitRunTimeConfig(form ? form->SaveName : QString(), QString(), QStringLiteral("?"));
    if (form)
        FGrid->SetStateDataSource(form->MainSource());
}

// With two fields or fewer the loop does not run, and only the selector column is added.
void TDesignTool::addFieldColumns(TVexlDBCustomGrid *FGrid, TVexlDataSource *source, TVexlDataSet *ds)
{
    // The first two fields are the record's keys; the user sees the rest.
    for (int i = 2; i < ds->FieldCount(); ++i) {
        TVexlField *field = ds->Fields(i);
        TVexlDBColumn *col = FGrid->AddColumn(field->FieldName());
        col->ReadOnly = false;
        col->Title()->SetCaption(field->FieldName());
        col->Title()->Alignment = Qt::AlignHCenter;
        col->SetWidth(50);
        col->InvisibleWidth = 50;
        col->OldVisible = true;
        // Numbers right, dates centred; numbers show up to three decimals.
        switch (DesignFieldGroupOf(field->DataType())) {
        case TDesignFieldGroup::Integer:
            col->Alignment = Qt::AlignRight;
            col->DataType = 1;
            break;
        case TDesignFieldGroup::Number:
            col->Alignment = Qt::AlignRight;
            col->DataType = 1;
            // Typed digits, a sign and the decimal separator only: letters never wait for the post to fail.
            field->ValidChars = QStringLiteral("+-0123456789") + FormatSettings.DecimalSeparator;
            break;
        case TDesignFieldGroup::Date:
            col->Alignment = Qt::AlignHCenter;
            col->DataType = 2;
            break;
        case TDesignFieldGroup::Other:
            col->Alignment = Qt::AlignLeft;
            break;
        }
        // This and ValidChars are set on the field and not on the column, so they hold wherever
        // else the same field is edited. The 3 matters for the Number group; integers and dates
        // have fixed formats.
        SetDesignFieldFormat(field, 3);
        // Called once the column has its defaults, so a handler sees them and its own changes are
        // not overwritten here. The number and selector columns are not passed to it.
        CallColumnCreatedHandler(source, col);
    }

    // Added without a field name, as this column shows no field; it carries a button in its title,
    // as wide as the column itself.
    TVexlDBColumn *sel = FGrid->AddColumn();
    sel->Alignment = Qt::AlignHCenter;
    sel->ReadOnly = true;
    sel->Title()->SetCaption(QStringLiteral("Selectie"));
    sel->Title()->Alignment = Qt::AlignHCenter;
    TVexlDBColumnTitleCtrlProps props;
    props.SetActive(true);
    props.Align = alRight;
    props.Left = 0;
    props.Top = 0;
    props.Width = 14;
    props.Height = 10;
    props.AlignLeft = false;
    props.CtrlType = ctctButton;
    props.ShowHint = true;
    props.Hint = QStringLiteral("Coloane#SECUNDARE#<F3>");
    props.Enabled = true;
    sel->Title()->SetButtonProps(props);
    sel->SetWidth(14);
    sel->SetVisible(true);
    sel->SetColBold(0);
    sel->SetTitluBold(0);
    sel->TranslateValue = false;
    sel->SetHidden(false);
    sel->UseZebraColor = false;
    // The mark that CreateGridColums looks for when it sets the separator; without it the grid
    // would get none.
    sel->SetIsSelector(true);
    sel->IsSecondary = false;
    sel->IsTertiary = false;
    sel->DynamicWidth = false;
    sel->InvisibleWidth = 14;
    sel->LookupStyle = lcsView;
    sel->Separator = QStringLiteral(";");
    sel->DataType = 0;
    sel->Lockable = false;
    sel->LockableCheck = false;
    sel->OldVisible = true;
    sel->SetCanSelect(true);
}
