#include "DesignMirrorLook.h"

#include "VexlActiveControls.h"
#include "VexlButtons.h"
#include "VexlDBGrid.h"
#include "VexlEditFormDesign.h"
#include "VexlPanels.h"

#include <QAbstractButton>
#include <QByteArrayList>
#include <QTextDocument>
#include <QTextOption>

namespace {

// A frame's shape, shadow and widths stand for the bevels, the bevel kind and the border.
const QByteArrayList FrameLook = {"frameShape", "frameShadow", "lineWidth", "midLineWidth"};

// The properties a kind's mirror takes from its control (each only where both have it).
const QByteArrayList &copiedProperties(int kind)
{
    static const QByteArrayList none, panel = FrameLook + QByteArrayList{"ParentColor"}, bold = {"IsBold"},
                                      lookup = {"LookupShowOptions", "Separator", "TextToRightWidth", "ImageIndex"},
                                      tabs = {"MisterColor", "MiddleColor", "TitleFont", "IsBold"}, edit = {"frame", "BorderStyle", "IsBold"},
                                      touch = {"IsBold", "Margin", "Spacing", "Layout", "UseBorderColor", "UsedBorderColor",
                                               "CaptionOver", "ImageIndex"},
                                      button = {"IsBold", "Margin", "Spacing", "Layout"}, group = {"Columns", "IsBold"},
                                      combo = {"frame", "IsBold"};
    switch (kind) {
    case dkPaintedPanel:
        return panel;
    case dkActiveLabel:
    case dkNiceButton:
    case dkActiveCheckBox:
    case dkDBActiveCheckBox:
    case dkActiveMemo:
    case dkDBActiveMemo:
        return bold;
    case dkDBLookup:
        return lookup;
    case dkTabCtrl32:
        // The outer colour as well; painting matches it to the mirror parent's colour, as on the live form.
        return tabs;
    case dkActiveEdit:
    case dkDBActiveEdit:
        return edit;
    case dkGlassButton:
    case dkTouchButton:
    case dkDBGlassButton:
        return touch;
    case dkButton:
        return button;
    case dkRadioGroup:
    case dkDBActiveRadioGroup:
        return group;
    case dkActiveCombo:
    case dkDBActiveCombo:
        return combo;
    case dkDBGrid:
        return FrameLook;
    default:
        return none;
    }
}

void copyProperty(const QWidget *source, QWidget *mirror, const QByteArray &name)
{
    if (mirror->metaObject()->indexOfProperty(name.constData()) < 0)
        return;
    // Invalid where the control has no such property, declared or dynamic (a dynamic one never holds an
    // invalid value): read at once, without listing the control's dynamic names.
    const QVariant value = source->property(name.constData());
    if (value.isValid())
        mirror->setProperty(name.constData(), value);
}

// Align-with-margins and the margins: copied from a control that has them; the collapsible button
// bar's mirror has them on.
void copyAlignMargins(int kind, const QWidget *source, QWidget *mirror)
{
    for (const char *name : {"AlignWithMargins", "Margins"})
        if (const QVariant value = source->property(name); value.isValid())
            mirror->setProperty(name, value);
    if (kind == dkNetscapeToolbar)
        mirror->setProperty("AlignWithMargins", true);
}

} // namespace

void ApplyMirrorLook(int kind, const QWidget *source, QWidget *mirror)
{
    if (!source || !mirror)
        return;
    for (const QByteArray &name : copiedProperties(kind))
        copyProperty(source, mirror, name);
    copyAlignMargins(kind, source, mirror);

    switch (kind) {
    case dkPaintedPanel:
        if (auto *panel = qobject_cast<TVexlPanel *>(mirror))
            panel->ParentBackground = false;
        break;
    case dkActiveLabel:
        // A borderless memo that shows the label's text as it stands.
        if (auto *memo = qobject_cast<TVexlActiveMemo *>(mirror)) {
            memo->setFrameShape(QFrame::NoFrame);
            memo->setReadOnly(true);
            QTextOption left = memo->document()->defaultTextOption();
            left.setAlignment(Qt::AlignLeft);
            memo->document()->setDefaultTextOption(left);
        }
        break;
    case dkGlassButton:
    case dkTouchButton:
    case dkDBGlassButton:
        // A click on a mirror never closes the surface.
        if (mirror->metaObject()->indexOfProperty("ModalResult") >= 0)
            mirror->setProperty("ModalResult", 0);
        break;
    case dkRadioGroup:
    case dkDBActiveRadioGroup:
        for (QAbstractButton *b : mirror->findChildren<QAbstractButton *>())
            b->setEnabled(false);
        break;
    case dkActiveCombo:
    case dkDBActiveCombo:
        if (auto *combo = qobject_cast<TVexlActiveCombo *>(mirror)) {
            combo->SkipDrop = true;
            if (kind == dkActiveCombo)
                combo->setEditable(false); // a drop-down list
        }
        break;
    case dkDBGrid:
        if (auto *grid = qobject_cast<TVexlDBGrid *>(mirror)) {
            grid->ReadOnly = true;
            grid->SetOptions(dgTitles | dgIndicator | dgColLines | dgRowLines | dgRowSelect);
        }
        break;
    default:
        break;
    }
}
