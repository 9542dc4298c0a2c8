#pragma once
// Framework buttons behind a data source: a state link enables the button only while the data set
// edits or inserts (or, inverted, only while it does not), so "save" and "cancel" light up as soon
// as a record is being edited. A click during the form-filling playback colours the playback panel.
#include "DataSources.h"
#include "VexlButtons.h"

#include <QPointer>
#include <functional>

// The wizard panel of a data-entry form in playback mode; the form part fills the hooks in. Unset,
// or no panel shown: clicks colour nothing.
namespace VexlPlaybackHooks {
// The shown wizard panel of a form that plays a template back, else nullptr.
extern std::function<QWidget *(QWidget *form)> PlaybackPanel;
// Paints the panel's data area.
extern std::function<void(QWidget *panel, TColor color)> PaintPanelData;
// The panel's next button becomes its active control.
extern std::function<void(QWidget *panel)> ActivatePanelNext;
} // namespace VexlPlaybackHooks

// Colours of the playback panel around a click.
constexpr TColor PlaybackBusyColor = 0xC9DFE4; // RGB(228,223,201)
constexpr TColor PlaybackDoneColor = 0x80C27C; // RGB(124,194,128)

// What a click colours besides the panel's data area.
struct TPlaybackClickLook {
    bool ButtonBefore = true;  // the button takes the busy colour
    bool ButtonAfter = true;   // the button takes the done colour
    bool ActivateNext = true;  // the panel's next button becomes its active control
};
// Runs a click between the two playback colourings; the second also when the click fails.
void RunPlaybackClick(TVexlPushButtonBase *button, const TPlaybackClickLook &look, const std::function<void()> &click);

// The state link and the two properties every data-aware button has.
template <class B>
class TVexlDBButtonOf : public B {
public:
    explicit TVexlDBButtonOf(QWidget *owner = nullptr) : B(owner), FDataLink(this) {}

    TVexlDataSource *GetDataSource() const { return FDataLink.DataSource(); }
    void SetDataSource(TVexlDataSource *source) { FDataLink.SetDataSource(source); }
    bool InvertDSState() const { return FInvertDSState; }
    // Takes effect at the data set's next state change.
    void SetInvertDSState(bool value)
    {
        FInvertDSState = value;
        FDataLink.SetInverted(value);
    }

protected:
    TVexlDBButtonStateDataLink FDataLink;
    bool FInvertDSState = false;
};

class TVexlDBNiceButton : public TVexlDBButtonOf<TVexlNiceButton> {
    Q_OBJECT
    Q_PROPERTY(TVexlDataSource *DataSource READ GetDataSource WRITE SetDataSource)
    Q_PROPERTY(bool InvertDSState READ InvertDSState WRITE SetInvertDSState)
public:
    explicit TVexlDBNiceButton(QWidget *owner = nullptr);
    void Click() override;
};

class TVexlDBTouchButton : public TVexlDBButtonOf<TVexlTouchButton> {
    Q_OBJECT
    Q_PROPERTY(TVexlDataSource *DataSource READ GetDataSource WRITE SetDataSource)
    Q_PROPERTY(bool InvertDSState READ InvertDSState WRITE SetInvertDSState)
public:
    explicit TVexlDBTouchButton(QWidget *owner = nullptr);
    void Click() override;
};

class TVexlDBGlassButton : public TVexlDBButtonOf<TVexlGlassButton> {
    Q_OBJECT
    Q_PROPERTY(TVexlDataSource *DataSource READ GetDataSource WRITE SetDataSource)
    Q_PROPERTY(bool InvertDSState READ InvertDSState WRITE SetInvertDSState)
    Q_PROPERTY(int ImageIndex MEMBER ImageIndex)
public:
    explicit TVexlDBGlassButton(QWidget *owner = nullptr);
    void Click() override;

    // The number of the design action a button added in the designer runs (0: none).
    int ImageIndex = 0;
};

class TVexlDBButton : public TVexlDBButtonOf<TVexlButton> {
    Q_OBJECT
    Q_PROPERTY(TVexlDataSource *DataSource READ GetDataSource WRITE SetDataSource)
    Q_PROPERTY(bool InvertDSState READ InvertDSState WRITE SetInvertDSState)
public:
    explicit TVexlDBButton(QWidget *owner = nullptr);
    void Click() override;
};
