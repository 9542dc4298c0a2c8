#pragma once
// Labels that draw a small inline markup themselves: the designable active label, and the info
// label of titled forms with its older markup. Both set their text as plain text.
#include "VexlCaptioned.h"
#include "VexlColors.h"

#include <QFont>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

// A font with its colour, as the labels' runs carry them.
struct TVexlRunFont {
    QFont Font;
    TColor Color = clBlack;
    bool operator==(const TVexlRunFont &o) const { return Font == o.Font && Color == o.Color; }
};

// One run of text drawn with one font.
class TVexl_Word {
public:
    TVexl_Word(const QString &word, const TVexlRunFont &font, bool isShadow, bool isBlinking);
    QString Word() const { return FWord; }
    const TVexlRunFont &Font() const { return FFont; }
    void SetFont(const TVexlRunFont &font); // copies and measures again
    int Height() const { return FHeight; }
    int Ascent() const { return FAscent; }
    int Descent() const { return FDescent; }
    int Overhang() const { return 0; } // outline fonts have none
    int Width() const { return FWidth; }
    bool IsShadow() const { return FIsShadow; }
    bool IsBlinking() const { return FIsBlinking; }
    int PozX = 0;
    int PozY = 0;
    int XBase = 0;

private:
    QString FWord;
    TVexlRunFont FFont;
    int FHeight = 0, FAscent = 0, FDescent = 0, FWidth = 0;
    bool FIsShadow = false;
    bool FIsBlinking = false;
};

class TVexl_Row {
public:
    void AddWord(const QString &word, const TVexlRunFont &font, bool isShadow, bool isBlinking);
    TVexl_Word *GetWord(int index) const;
    int Count() const { return int(FWords.size()); }
    int MaxAscent() const { return FMaxAscent; }
    int Height() const { return FHeight; }
    int Width() const { return FWidth; }

private:
    std::vector<std::unique_ptr<TVexl_Word>> FWords;
    int FMaxAscent = 0, FHeight = 0, FWidth = 0;
};

class TVexl_MultiLine {
public:
    void AddWord(const QString &word, const TVexlRunFont &font, bool isShadow, bool isBlinking);
    void NewLine(const QString &word, const TVexlRunFont &font, bool isShadow, bool isBlinking);
    TVexl_Row *GetRow(int index) const;
    int Count() const { return int(FRows.size()); }
    int Height() const { return FHeight; }
    int Width() const;

private:
    std::vector<std::unique_ptr<TVexl_Row>> FRows;
    int FHeight = 0;
};

// The parsed caption of an active label.
struct TActiveMarkup {
    std::unique_ptr<TVexl_MultiLine> Text;
    int ShortcutLine = -1;
    int ShortcutColumn = -1;
};
TActiveMarkup ParseActiveMarkup(const QString &caption, const TVexlRunFont &labelFont);

class TVexlActiveLabel : public QLabel, public IVexlCaptioned {
    Q_OBJECT
    Q_PROPERTY(bool IsFormated READ IsFormated WRITE SetIsFormated)
    Q_PROPERTY(int ShadowColor READ ShadowColor WRITE SetShadowColor)
    Q_PROPERTY(int ShadowSize READ ShadowSize WRITE SetShadowSize)
    Q_PROPERTY(int BlinkingInterval READ BlinkingInterval WRITE SetBlinkingInterval)
    Q_PROPERTY(bool BlinkingEnabled READ BlinkingEnabled WRITE SetBlinkingEnabled)
    Q_PROPERTY(int AccelColor READ AccelColor WRITE SetAccelColor)
    Q_PROPERTY(bool IsBold READ IsBold WRITE SetIsBold)
    Q_PROPERTY(int LabelColor READ LabelColor WRITE SetLabelColor)
    Q_PROPERTY(int FontColor READ FontColor WRITE SetFontColor)
    Q_PROPERTY(int Tag READ Tag WRITE SetTag)
    Q_PROPERTY(QString HelpKeyword READ HelpKeyword WRITE SetHelpKeyword)

public:
    explicit TVexlActiveLabel(QWidget *owner = nullptr);
    // The designer's kind of the label, and its help keyword ("New" on a label a user added).
    int Tag() const { return m_tag; }
    void SetTag(int value) { m_tag = value; }
    QString HelpKeyword() const { return m_helpKeyword; }
    void SetHelpKeyword(const QString &value) { m_helpKeyword = value; }

    bool IsFormated() const { return m_isFormated; }
    void SetIsFormated(bool value);
    TColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(TColor value);
    int ShadowSize() const { return m_shadowSize; }
    void SetShadowSize(int value);
    TColor AccelColor() const { return m_accelColor; }
    void SetAccelColor(TColor value);
    int BlinkingInterval() const { return m_timer.interval(); }
    void SetBlinkingInterval(int ms) { m_timer.setInterval(ms); }
    bool BlinkingEnabled() const { return m_timer.isActive(); }
    void SetBlinkingEnabled(bool value);
    bool IsBold() const { return font().bold(); }
    void SetIsBold(bool value);
    TColor LabelColor() const { return m_color; }
    void SetLabelColor(TColor value);
    // The text's colour: a plain label draws with its palette, which the setter sets as well.
    TColor FontColor() const;
    void SetFontColor(TColor value);
    bool Transparent = true;
    bool ShowAccelChar = true;
    // The control that the label's click and accelerator focus (set through SetFocusControl).
    QPointer<QWidget> FocusControl;
    void SetFocusControl(QWidget *control);
    // The label's click (the mouse's, or its accelerator's).
    std::function<void()> OnClick;
    // The accelerator character of the caption (the formatted markup's or the plain "&"), null when none.
    QChar AccelChar() const;

    void SetCaption(const QString &caption) override;
    QString Caption() const override { return text(); }

    // Design fields of every designable control.
    bool VisibleInForm = false;
    bool HiddenByUser = false;
    bool CustomAdded = false;
    QObject *Original = nullptr;
    QString Prefix = QStringLiteral("VXL_Label");

    void ParseMarkup();
    int calculatedHeight() const { return m_calculatedHeight; }
    TColor BlinkingColor() const { return m_blinkingColor; }
    void UpdateBlinkingColor();
    // The blink timer's work; public so that tests drive it without waiting.
    void BlinkTick();
    bool BlinkingHiddenPhaseNext() const { return m_blinkingState; }
    const TVexl_MultiLine *ParsedText() const { return m_parsed.Text.get(); }
    int ShortcutLine() const { return m_parsed.ShortcutLine; }
    int ShortcutColumn() const { return m_parsed.ShortcutColumn; }
    int BlinkingRunCount() const { return int(m_blinking.size()); }
    // The last blink tick's pictures of each blinking run: colour used for the run.
    QList<TColor> LastBlinkColors() const { return m_lastBlinkColors; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // The caption's accelerator as a window shortcut, while it has a control to focus.
    void updateAccelShortcut();
    int m_shortcutId = 0;

    void DrawFormattedText(QPainter &painter);
    TVexlRunFont labelFont() const;

    bool m_isFormated = false;
    int m_tag = 0;
    QString m_helpKeyword;
    TColor m_shadowColor;
    int m_shadowSize = 1;
    TColor m_accelColor = clRed;
    TColor m_color;
    TColor m_fontColor = clBlack;
    TColor m_blinkingColor;
    bool m_textIsDraw = false;
    TActiveMarkup m_parsed;
    QTimer m_timer;
    std::vector<TVexl_Word *> m_blinking;
    bool m_blinkingState = true;
    bool m_blockTimer = false;
    int m_calculatedHeight = 0;
    QList<TColor> m_lastBlinkColors;
};

enum TVexlAlign { alMNone, alMTop, alMBottom, alMLeft, alMRight, alMCenter };

// The info label's markup: lines of segments.
struct TInfoSegment {
    QString Text;
    TVexlRunFont Font;
    bool Shadow = false;
};
using TInfoLines = QList<QList<TInfoSegment>>;
TInfoLines ParseInfoMarkup(const QString &caption, const TVexlRunFont &labelFont);
extern const TColor InfoLabelColors[37];

class TVexlFmtLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(int ShadowColor READ ShadowColor WRITE SetShadowColor)

public:
    explicit TVexlFmtLabel(QWidget *owner = nullptr);
    TVexlAlign Align() const { return m_align; }
    void SetAlign(TVexlAlign value);
    TColor ShadowColor() const { return m_shadowColor; }
    void SetShadowColor(TColor value);
    TColor LabelColor = clBtnFace;
    TColor FontColor = clBlack;
    bool Transparent = true;
    void SetCaption(const QString &caption);
    // Measures the text, grows the label and places it in its parent (done at every paint).
    void LayoutText();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TVexlAlign m_align = alMNone;
    TColor m_shadowColor;
    bool m_acces = true;
};
