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
QByteArrayList copiedProperties(int kind)
{
    switch (kind) {
    case dkPaintedPanel:
        return FrameLook + QByteArrayList{"ParentColor"};
    case dkActiveLabel:
    case dkNiceButton:
    case dkActiveCheckBox:
    case dkDBActiveCheckBox:
    case dkActiveMemo:
    case dkDBActiveMemo:
        return {"IsBold"};
    case dkDBLookup:
        return {"LookupShowOptions", "Separator", "TextToRightWidth", "ImageIndex"};
    case dkTabCtrl32:
        // The outer tab colour follows the parent's whenever the control paints.
        return {"MiddleColor", "TitleFont", "IsBold"};
    case dkActiveEdit:
    case dkDBActiveEdit:
        return {"frame", "BorderStyle", "IsBold"};
    case dkGlassButton:
    case dkTouchButton:
    case dkDBGlassButton:
        return {"IsBold", "Margin", "Spacing", "Layout", "UseBorderColor", "UsedBorderColor", "CaptionOver", "ImageIndex"};
    case dkButton:
        return {"IsBold", "Margin", "Spacing", "Layout"};
    case dkRadioGroup:
    case dkDBActiveRadioGroup:
        return {"Columns", "IsBold"};
    case dkActiveCombo:
    case dkDBActiveCombo:
        return {"frame", "IsBold"};
    case dkDBGrid:
        return FrameLook;
    default:
        return {};
    }
}

bool hasProperty(const QObject *o, const QByteArray &name)
{
    return o->metaObject()->indexOfProperty(name.constData()) >= 0 || o->dynamicPropertyNames().contains(name);
}

void copyProperty(const QWidget *source, QWidget *mirror, const QByteArray &name)
{
    if (hasProperty(source, name) && mirror->metaObject()->indexOfProperty(name.constData()) >= 0)
        mirror->setProperty(name.constData(), source->property(name.constData()));
}

// Align-with-margins and the margins: copied from a control that has them; the collapsible button
// bar's mirror has them on.
void copyAlignMargins(int kind, const QWidget *source, QWidget *mirror)
{
    if (hasProperty(source, "AlignWithMargins"))
        mirror->setProperty("AlignWithMargins", source->property("AlignWithMargins"));
    if (hasProperty(source, "Margins"))
        mirror->setProperty("Margins", source->property("Margins"));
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
