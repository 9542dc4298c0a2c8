#include "DesignMirrorLook.h"

#include "DesignAlign.h"
#include "DesignControlValues.h"
#include "NamedProperty.h"
#include "VexlActiveControls.h"
#include "VexlActiveLabel.h"
#include "VexlButtons.h"
#include "VexlDBGrid.h"
#include "VexlDBLookup.h"
#include "VexlEditFormDesign.h"
#include "VexlPanels.h"
#include "VexlTabCtrl32.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTextDocument>
#include <QTextOption>

#include <optional>

namespace {

// A frame's shape, shadow and widths stand for the bevels, the bevel kind and the border.
void copyFrameLook(const QWidget *source, QWidget *mirror)
{
    const auto *s = qobject_cast<const QFrame *>(source);
    auto *m = qobject_cast<QFrame *>(mirror);
    if (!s || !m)
        return;
    m->setFrameShape(s->frameShape());
    m->setFrameShadow(s->frameShadow());
    m->setLineWidth(s->lineWidth());
    m->setMidLineWidth(s->midLineWidth());
}

// Boldness, from each class that has it to the mirror's (a label's mirror is a memo).
void copyBold(const QWidget *source, QWidget *mirror)
{
    if (const std::optional<bool> bold = DesignBoldOf(source))
        SetDesignBold(mirror, *bold);
}

// The glyph's place and the room around it, with the border colour, of a touch or glass button.
void copyTouchLook(const QWidget *source, QWidget *mirror)
{
    const auto *s = qobject_cast<const TVexlTouchButton *>(source);
    auto *m = qobject_cast<TVexlTouchButton *>(mirror);
    if (!s || !m)
        return;
    m->SetMargin(s->Margin());
    m->SetSpacing(s->Spacing());
    m->SetButtonLayout(s->ButtonLayout());
    m->SetUseBorderColor(s->UseBorderColor());
    m->SetUsedBorderColor(s->UsedBorderColor());
    m->SetCaptionOver(s->CaptionOver());
}

// The same of a plain button, which has no border colour.
void copyButtonLook(const QWidget *source, QWidget *mirror)
{
    const auto *s = qobject_cast<const TVexlButton *>(source);
    auto *m = qobject_cast<TVexlButton *>(mirror);
    if (!s || !m)
        return;
    m->SetMargin(s->Margin());
    m->SetSpacing(s->Spacing());
    m->SetButtonLayout(s->ButtonLayout());
}

void copyLookupLook(const QWidget *source, QWidget *mirror)
{
    const auto *s = qobject_cast<const TVexlDBLookup *>(source);
    auto *m = qobject_cast<TVexlDBLookup *>(mirror);
    if (!s || !m)
        return;
    m->SetLookupShowOptions(s->LookupShowOptions());
    m->Separator = s->Separator;
    m->SetLookupField(s->GetLookupField());
    m->SetLookupDisplay(s->GetLookupDisplay());
    // The source of an added lookup is a design value its mirror hands on to the save, as when the user
    // chose it here; a built lookup's stays with the form (the mirror would move its view).
    if (HelpKeywordOf(source) == QLatin1String("New"))
        m->SetLookupSource(s->GetLookupSource());
    m->SetText(s->Text());
    m->SetTextToRightWidth(s->TextToRightWidth());
    m->ImageIndex = s->ImageIndex;
}

// The action number and the inverted state of a data-aware button, design values of an added one.
void copyActionLook(const QWidget *source, QWidget *mirror)
{
    SetDesignActionNumberOf(mirror, DesignActionNumberOf(source));
    if (const std::optional<bool> inverted = DesignInvertDSStateOf(source))
        SetDesignInvertDSStateOf(mirror, *inverted);
}

void copyTabsLook(const QWidget *source, QWidget *mirror)
{
    const auto *s = qobject_cast<const TVexlTabCtrl32 *>(source);
    auto *m = qobject_cast<TVexlTabCtrl32 *>(mirror);
    if (!s || !m)
        return;
    m->SetMisterColor(s->MisterColor());
    m->SetMiddleColor(s->MiddleColor());
    m->SetTitleFont(s->TitleFont());
}

void copyEditLook(const QWidget *source, QWidget *mirror)
{
    const auto *s = qobject_cast<const TVexlActiveEdit *>(source);
    auto *m = qobject_cast<TVexlActiveEdit *>(mirror);
    if (!s || !m)
        return;
    m->setFrame(s->hasFrame());
    m->SetBorderStyle(s->BorderStyle());
}

void copyComboLook(const QWidget *source, QWidget *mirror)
{
    const auto *s = qobject_cast<const QComboBox *>(source);
    auto *m = qobject_cast<QComboBox *>(mirror);
    if (s && m)
        m->setFrame(s->hasFrame());
}

void copyGroupLook(const QWidget *source, QWidget *mirror)
{
    const auto *s = qobject_cast<const TVexlCustomRadioGroup *>(source);
    auto *m = qobject_cast<TVexlCustomRadioGroup *>(mirror);
    if (s && m)
        m->SetColumns(s->Columns());
}

// Align-with-margins: copied, on or off (an added lookup is made with it on); the collapsible button
// bar's mirror has it on.
void copyAlignMargins(int kind, const QWidget *source, QWidget *mirror)
{
    SetAlignWithMargins(mirror, kind == dkNetscapeToolbar || AlignWithMargins(source));
}

} // namespace

void ApplyMirrorLook(int kind, const QWidget *source, QWidget *mirror)
{
    if (!source || !mirror)
        return;
    copyAlignMargins(kind, source, mirror);

    switch (kind) {
    case dkPaintedPanel:
        copyFrameLook(source, mirror);
        if (auto *panel = qobject_cast<TVexlPanel *>(mirror))
            panel->ParentBackground = false;
        break;
    case dkActiveLabel:
        copyBold(source, mirror);
        // A borderless memo that shows the label's text as it stands.
        if (auto *memo = qobject_cast<TVexlActiveMemo *>(mirror)) {
            memo->setFrameShape(QFrame::NoFrame);
            memo->setReadOnly(true);
            QTextOption left = memo->document()->defaultTextOption();
            left.setAlignment(Qt::AlignLeft);
            memo->document()->setDefaultTextOption(left);
        }
        break;
    case dkNiceButton:
    case dkActiveCheckBox:
    case dkDBActiveCheckBox:
    case dkActiveMemo:
    case dkDBActiveMemo:
        copyBold(source, mirror);
        break;
    case dkDBLookup:
        copyLookupLook(source, mirror);
        break;
    case dkTabCtrl32:
        // The outer colour as well; painting matches it to the mirror parent's colour, as on the live form.
        copyTabsLook(source, mirror);
        copyBold(source, mirror);
        break;
    case dkActiveEdit:
    case dkDBActiveEdit:
        copyEditLook(source, mirror);
        copyBold(source, mirror);
        break;
    case dkGlassButton:
    case dkTouchButton:
    case dkDBGlassButton:
    case dkDBTouchButton:
        copyTouchLook(source, mirror);
        copyBold(source, mirror);
        copyActionLook(source, mirror);
        // A click on a mirror never closes the surface.
        if (auto *b = qobject_cast<TVexlPushButtonBase *>(mirror))
            b->SetModalResult(0);
        break;
    case dkButton:
    case dkDBButton:
        copyButtonLook(source, mirror);
        copyBold(source, mirror);
        copyActionLook(source, mirror);
        break;
    case dkRadioGroup:
    case dkDBActiveRadioGroup:
        copyGroupLook(source, mirror);
        copyBold(source, mirror);
        for (QAbstractButton *b : mirror->findChildren<QAbstractButton *>())
            b->setEnabled(false);
        break;
    case dkActiveCombo:
    case dkDBActiveCombo:
        copyComboLook(source, mirror);
        copyBold(source, mirror);
        if (auto *combo = qobject_cast<TVexlActiveCombo *>(mirror)) {
            combo->SkipDrop = true;
            if (kind == dkActiveCombo)
                combo->setEditable(false); // a drop-down list
        }
        break;
    case dkDBGrid:
        copyFrameLook(source, mirror);
        if (auto *grid = qobject_cast<TVexlDBGrid *>(mirror)) {
            grid->ReadOnly = true;
            grid->SetOptions(dgTitles | dgIndicator | dgColLines | dgRowLines | dgRowSelect);
        }
        break;
    default:
        break;
    }
}
