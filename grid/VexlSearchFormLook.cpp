#include "VexlSearchFormLook.h"

#include "ColorNumbers.h"
#include "ViewOptions.h"
#include "VexlDBColumn.h"
#include "VexlDBGrid.h"
#include "VexlDBSearchGrid.h"
#include "VexlDesignObj.h"
#include "VexlPanels.h"
#include "VexlSForm.h"
#include "VexlStringGrid.h"
#include "VexlTitleBar.h"

#include <QMenu>
#include <QPalette>
#include <QWidget>

TDesignObj *SearchFormLook()
{
    // Masking with 0x7F leaves 0 to 127, so a negative index cannot arise, and qBound cuts larger
    // values to the last kind. A stored 0x83 becomes 3 when at least four kinds exist. The entry
    // itself may still be null, which ApplyDesign checks.
    const int kind = OptionsObject ? qBound(0, OptionsObject->DateSauListe & 0x7F, ModuleKindCount - 1) : 0;
    return ModuleDesigns[size_t(kind)];
}

void SetPanelColor(QWidget *panel, TColor color)
{
    if (!panel)
        return;
    if (auto *own = qobject_cast<TVexlPanel *>(panel))
        own->SetColor(color);
    else
        panel->setAutoFillBackground(true);
    // The palette change tells the buttons on the panel to take its colour.
    QPalette pal = panel->palette();
    // The framework panel gets the palette entry too, so both kinds of panel end with the same
    // Window colour for the buttons to read.
    pal.setColor(QPalette::Window, ToQColor(ColorToRGB(color)));
    panel->setPalette(pal);
}

void ApplyTitleBarLook(TVexlTitleBar *bar, const TDesignObj &look)
{
    if (!bar)
        return;
    // Start and end colours are equal, so the bar has no gradient.
    bar->SetStartColor(look.ViewColor);
    bar->SetEndColor(look.ViewColor);
    bar->SetTitleColor(look.VTitleFontColor);
    bar->FontColor = look.VTitleFontColor;
    // A look without a font name keeps the bar's present one. Size and colour are taken over in
    // any case.
    if (!look.VTitleFontName.isEmpty())
        bar->FontName = look.VTitleFontName;
    bar->FontSize = look.VTitleFontSIZE;
    // Only the exact value 1 means bold. The other style flags of the bar stay as they were.
    if (look.VTitleFontBold == 1)
        bar->FontStyle |= TVexlTitleBar::fsBold;
    else
        bar->FontStyle &= ~TVexlTitleBar::fsBold;
    bar->update();
}

void ApplyGridLook(TVexlDBCustomGrid *grid, const TDesignObj &look)
{
    if (!grid)
        return;
    grid->FixedColor = LightenColor(look.ViewGColor, 40);
    grid->Color = look.ViewGColor;
    grid->SelColor = look.ViewSelColor;
    // Must follow the assignments above, because the columns copy the grid's new Color and
    // FixedColor.
    ColumnsTakeGridColor(grid);
    grid->viewport()->update();
}

void ColumnsTakeGridColor(TVexlDBCustomGrid *grid)
{
    if (!grid)
        return;
    for (int i = 0; i < grid->ColumnCount(); ++i) {
        TVexlDBColumn *c = grid->Column(i);
        if (c->Color == clWindow && grid->Color != clWindow) {
            // Compared before c->Color changes below. A design colour that is unset (0) or equal
            // to the column's present colour moves along with it, while a different one is kept
            // and the column still counts as changed against it.
            if (c->OldColColor == 0 || c->OldColColor == c->Color)
                c->OldColColor = grid->Color;
            c->Color = grid->Color;
        }
        if (c->Title()->Color == clBtnFace && grid->FixedColor != clBtnFace) {
            if (c->OldTitleColor == 0 || c->OldTitleColor == c->Title()->Color)
                c->OldTitleColor = grid->FixedColor;
            c->Title()->Color = grid->FixedColor;
        }
    }
    grid->viewport()->update();
}

void ColorFilterRow(TVexlStringGrid *row, bool localSearch, TColor filterColor)
{
    if (!row)
        return;
    // Being disabled wins over the search mode, so localSearch has no effect on such a row.
    if (!row->isEnabled())
        row->RowColor = FilterRowDisabledColor;
    else
        row->RowColor = localSearch ? FilterRowLocalColor : filterColor;
    // Beyond its cells the row shows the same colour.
    QPalette pal = row->palette();
    pal.setColor(QPalette::Base, ToQColor(ColorToRGB(row->RowColor)));
    row->setPalette(pal);
    row->viewport()->update();
}

void TVexlSForm::ApplyDesign()
{
    const TDesignObj *look = SearchFormLook();
    if (!look)
        return;
    SetColor(look->ViewColor);
    SetPanelColor(PTitle, look->ViewColor);
    SetPanelColor(PSys, look->ViewColor);
    const TColor lighter = LightenColor(look->ViewColor, 40);
    // The status line's strip and the find buttons' panel.
    SetPanelColor(PSpeedBtn, lighter);
    SetPanelColor(PFindText, lighter);
    // Lightened in two steps from the view colour, first by 40 and then by 20. It has to be set
    // before the filter panels and the filter row below, which use it.
    FilterColor = LightenColor(lighter, 20);
    SetPanelColor(PFilter, FilterColor);
    SetPanelColor(PDate, FilterColor);
    ColorFilterRow(GFilter, false, FilterColor);
    ApplyGridLook(Grid, *look);
    ApplyTitleBarLook(TitleBar(), *look);
}

QAction *AddNamedMenuItem(QMenu *menu, const char *name, const QString &text)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(QLatin1String(name));
    return a;
}
