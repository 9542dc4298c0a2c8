#include "VexlDBButtons.h"

namespace VexlPlaybackHooks {
std::function<QWidget *(QWidget *form)> PlaybackPanel;
std::function<void(QWidget *panel, TColor color)> PaintPanelData;
std::function<void(QWidget *panel)> ActivatePanelNext;
} // namespace VexlPlaybackHooks

void RunPlaybackClick(TVexlPushButtonBase *button, bool colourButton, const std::function<void()> &click)
{
    using namespace VexlPlaybackHooks;
    QPointer<QWidget> panel = PlaybackPanel && button->window() ? PlaybackPanel(button->window()) : nullptr;
    if (!panel) {
        click();
        return;
    }
    QPointer<TVexlPushButtonBase> self(button);
    if (PaintPanelData)
        PaintPanelData(panel, PlaybackBusyColor);
    button->SetColor(PlaybackBusyColor);
    const auto after = [&] {
        if (!panel)
            return;
        if (PaintPanelData)
            PaintPanelData(panel, PlaybackDoneColor);
        if (!colourButton)
            return;
        if (self)
            self->SetColor(PlaybackDoneColor);
        if (ActivatePanelNext)
            ActivatePanelNext(panel);
    };
    try {
        click();
    } catch (...) {
        after();
        throw;
    }
    after();
}

TVexlDBNiceButton::TVexlDBNiceButton(QWidget *owner) : TVexlDBButtonOf<TVexlNiceButton>(owner) {}

void TVexlDBNiceButton::Click()
{
    RunPlaybackClick(this, true, [this] { TVexlNiceButton::Click(); });
}

TVexlDBTouchButton::TVexlDBTouchButton(QWidget *owner) : TVexlDBButtonOf<TVexlTouchButton>(owner)
{
    Prefix = QStringLiteral("VXL_DBButt");
    IsColorButton = true;
}

void TVexlDBTouchButton::Click()
{
    RunPlaybackClick(this, true, [this] { TVexlTouchButton::Click(); });
}

TVexlDBGlassButton::TVexlDBGlassButton(QWidget *owner) : TVexlDBButtonOf<TVexlGlassButton>(owner)
{
    IsColorButton = true;
}

void TVexlDBGlassButton::Click()
{
    RunPlaybackClick(this, true, [this] { TVexlGlassButton::Click(); });
}

TVexlDBButton::TVexlDBButton(QWidget *owner) : TVexlDBButtonOf<TVexlButton>(owner) {}

void TVexlDBButton::Click()
{
    // The plain button only repaints the panel's data area.
    RunPlaybackClick(this, false, [this] { TVexlButton::Click(); });
}
