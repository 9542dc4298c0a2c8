#include "VexlDBButtons.h"

namespace VexlPlaybackHooks {
std::function<QWidget *(QWidget *form)> PlaybackPanel;
std::function<void(QWidget *panel, TColor color)> PaintPanelData;
std::function<void(QWidget *panel)> ActivatePanelNext;
} // namespace VexlPlaybackHooks

void RunPlaybackClick(TVexlPushButtonBase *button, const TPlaybackClickLook &look, const std::function<void()> &click)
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
    if (look.ButtonBefore)
        button->SetColor(PlaybackBusyColor);
    const auto after = [&] {
        if (!panel)
            return;
        if (PaintPanelData)
            PaintPanelData(panel, PlaybackDoneColor);
        if (look.ButtonAfter && self)
            self->SetColor(PlaybackDoneColor);
        if (look.ActivateNext && ActivatePanelNext)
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
    RunPlaybackClick(this, {}, [this] { TVexlNiceButton::Click(); });
}

TVexlDBTouchButton::TVexlDBTouchButton(QWidget *owner) : TVexlDBButtonOf<TVexlTouchButton>(owner)
{
    Prefix = QStringLiteral("VXL_DBButt");
    IsColorButton = true;
}

void TVexlDBTouchButton::Click()
{
    RunPlaybackClick(this, {}, [this] { TVexlTouchButton::Click(); });
}

TVexlDBGlassButton::TVexlDBGlassButton(QWidget *owner) : TVexlDBButtonOf<TVexlGlassButton>(owner)
{
    IsColorButton = true;
}

void TVexlDBGlassButton::Click()
{
    RunPlaybackClick(this, {}, [this] { TVexlGlassButton::Click(); });
}

TVexlDBButton::TVexlDBButton(QWidget *owner) : TVexlDBButtonOf<TVexlButton>(owner) {}

void TVexlDBButton::Click()
{
    // The plain button only repaints the panel's data area.
    RunPlaybackClick(this, {true, false, false}, [this] { TVexlButton::Click(); });
}
