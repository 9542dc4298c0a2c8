// The kind table: captions, modal results, widths, icon cells and names, and the captions that follow
// the control-texts module.
#include "TextModules.h"
#include "VexlButtonKind.h"
#include "VexlImageNames.h"

#include <gtest/gtest.h>

namespace {
struct KindRow {
    int kind;
    const char *name;
    const char *caption;
    int modalResult;
    int width;
    const char *graphic;
    const char *bitmap;
};

const KindRow Rows[] = {
    {mkFirst, "mkFirst", "f", 0, 42, "nFirst", "NFIRST"},
    {mkPrev, "mkPrev", "&p", 0, 42, "Precedent", "PRECEDENT"},
    {mkLast, "mkLast", "", 0, 42, "nLast", "NLAST"},
    {mkAdd, "mkAdd", "&Adaug", 0, 70, "Add", "ADD"},
    {mkRecord, "mkRecord", "&Jurnal", 0, 70, "Jurnal", "JURNAL"},
    {mkView, "mkView", "&w", 0, 70, "VIZUAL", "VIZUAL"},
    {mkOK, "mkOK", "O&K", 1, 70, "OK", "OK"},
    {mkCancel, "mkCancel", "&Renunt", 2, 70, "Cancel", "CANCEL"},
    {mkHelp, "mkHelp", "S&faturi", 0, 70, "Help", "HELP"},
    {mkCustom, "mkCustom", "", 0, 90, "EMPTYBITMAP", "EMPTYBITMAP"},
    {mkYes, "mkYes", "&Da", 6, 90, "OK", "OK"},
    {mkNo, "mkNo", "&Nu", 7, 90, "NU", "NU"},
    {mkClose, "mkClose", "I&esire", 2, 90, "EXIT", "EXIT"},
    {mkAbort, "mkAbort", "&Abandon", 3, 90, "CANCEL", "CANCEL"},
    {mkRetry, "mkRetry", "&Retry", 4, 90, "Retry", "RETRY"},
    {mkIgnore, "mkIgnore", "&Ignora", 5, 90, "EMPTYBITMAP", "EMPTYBITMAP"},
    {mkAll, "mkAll", "&Toate", 12, 90, "BUGET", "BUGET"},
    {mkSave, "mkSave", "Salve&z", 0, 90, "Save", "SAVE"},
    {mkPlus, "mkPlus", "", 0, 42, "Plus", "PLUS"},
    {mkUnelte, "mkUnelte", "", 0, 45, "BUNELTE", "BUNELTE"},
    {mkMail, "mkMail", "E&Mail", 0, 45, "Mail", "MAIL"},
    {mkBlueInfo, "mkBlueInfo", "", 0, 45, "BlueInfo", "BLUEINFO"},
    {mkYesToAll, "mkYesToAll", "Toate=DA", 14, 90, "OK", "OK"},
    {mkNoToAll, "mkNoToAll", "Toate=NU", 13, 90, "NU", "NU"},
    {mkSagLeft, "mkSagLeft", "", 0, 45, "SagLeft", "SAGLEFT"},
    {mkRubic, "mkRubic", "", 0, 45, "Rubic", "RUBIC"},
    {mkBluePlay, "mkBluePlay", "", 0, 24, "BluePlay", "BLUEPLAY"},
    {mkMainExit, "mkMainExit", "", 0, 24, "MAINEXITIMG", "MAINEXITIMG"},
    {mkExit, "mkExit", "", 0, 24, "EXITMIC", "EXITMIC"},
    {mkX1, "mkX1", "", 0, 24, "X1", "X1"},
    // Picture-only kinds: no row, so no caption, no result and the button's own width.
    {mkPrint1, "mkPrint1", "", 0, 0, "Print1", "MeniuBlue"},
    {mkPrint3, "mkPrint3", "", 0, 0, "Print3", "SAFT"},
    {mkCancel1, "mkCancel1", "", 0, 0, "Cancel1", "?"},
    {mkRetry3, "mkRetry3", "", 0, 0, "Retry3", "?"},
    {mkExit1, "mkExit1", "", 0, 0, "ExitMic1", "?"},
    {mkBani2, "mkBani2", "", 0, 0, "BBani2", "?"},
    {mkView1, "mkView1", "", 0, 0, "Vizual1", "?"},
    {mkCalendar2Next, "mkCalendar2Next", "", 0, 0, "Calendar2Next", "?"},
    {mkMeniuBlue, "mkMeniuBlue", "", 0, 0, "bMeniuBlue", "?"},
    {mkSAFT, "mkSAFT", "", 0, 0, "bSAFT", "?"},
};

class ButtonKindTest : public ::testing::Test {
protected:
    void SetUp() override { CreateTextModules(); }
    void TearDown() override
    {
        FreeTextModules();
        CreateTextModules();
    }
};
} // namespace

TEST_F(ButtonKindTest, TableGivesCaptionResultWidthAndPictureNames)
{
    EXPECT_EQ(ButtonKindCount, 279);
    EXPECT_EQ(mkX1, 107);
    EXPECT_EQ(mkPrint1, 108);
    EXPECT_EQ(mkSAFT, 278);
    EXPECT_EQ(mkCustom, 12);
    for (const KindRow &r : Rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ButtonKindName(r.kind), QString::fromLatin1(r.name));
        EXPECT_EQ(ButtonKindFromName(QString::fromLatin1(r.name).toUpper()), r.kind);
        EXPECT_EQ(ButtonKindCaption(r.kind), QString::fromUtf8(r.caption));
        EXPECT_EQ(ButtonKindModalResult(r.kind), r.modalResult);
        EXPECT_EQ(ButtonKindWidth(r.kind), r.width);
        EXPECT_EQ(ButtonKindGlyphNames(r.kind), QString::fromLatin1(r.graphic));
        EXPECT_EQ(ButtonKindGlyphNamesUpper(r.kind), QString::fromLatin1(r.bitmap));
    }
    EXPECT_EQ(ButtonKindFromName(QStringLiteral("mkNothing")), -1);
}

TEST_F(ButtonKindTest, IconIndexOnlyForListedKinds)
{
    EXPECT_EQ(ButtonKindIconIndex(mkHelp), 0);
    EXPECT_EQ(ButtonKindIconIndex(mkRetry), 27);
    EXPECT_EQ(ButtonKindIconIndex(mkView), 43);
    EXPECT_EQ(ButtonKindIconIndex(mkOK), -1);
    EXPECT_EQ(ButtonKindIconIndex(mkRetry1), -1);
    int withIcon = 0;
    for (int k = 0; k < ButtonKindCount; ++k)
        withIcon += ButtonKindIconIndex(k) >= 0;
    EXPECT_EQ(withIcon, 44);
}

TEST_F(ButtonKindTest, DialogCaptionsFollowTheControlTexts)
{
    MLCtrl32->applyTexts({{"mlOk", "&Accept"}, {"mlRetry", "Din &nou"}, {"mlToatenu", "Nici unul"}});
    EXPECT_EQ(ButtonKindCaption(mkOK), "&Accept");
    EXPECT_EQ(ButtonKindCaption(mkRetry), "Din &nou");
    EXPECT_EQ(ButtonKindCaption(mkNoToAll), "Nici unul");
    // Kinds outside the copied set keep their own caption.
    EXPECT_EQ(ButtonKindCaption(mkClose), "I&esire");

    // A new module (the texts re-created) is copied again.
    FreeTextModules();
    CreateTextModules();
    EXPECT_EQ(ButtonKindCaption(mkOK), "O&K");
}

TEST_F(ButtonKindTest, RowsAreWritable)
{
    TVexlBtnInfo &row = ButtonKindInfo(mkEdit);
    const TVexlBtnInfo saved = row;
    row.Width = 120;
    EXPECT_EQ(ButtonKindWidth(mkEdit), 120);
    row = saved;
    // Kinds without a row hand out a scratch row that does not stick.
    ButtonKindInfo(mkRetry2).Caption = QStringLiteral("x");
    EXPECT_EQ(ButtonKindCaption(mkRetry2), QString());
}
