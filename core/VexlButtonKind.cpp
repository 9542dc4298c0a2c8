/*
 * Supplies the defaults of a button kind: caption, modal result, width, icon cell and name.
 * ButtonKindInfo is the way to the first three: it builds the table on first use, lays the
 * translated captions of the control-texts module over the built-in ones, and returns the row
 * itself. Names and icon cells come from constant arrays and need neither the table nor the
 * module. The table is shared by the whole program, so a change made through the returned
 * reference is seen by later callers.
 */
#include "VexlButtonKind.h"

#include "TextModules.h"

#include <QHash>
#include <QPointer>

namespace {
// Indexed by the enum value, so a new kind must take the same place here and in TVexlButtonKind,
// and ButtonKindCount must grow with it. A list that is too short still compiles and leaves null
// pointers at its end.
const char *const KindNames[ButtonKindCount] = {
    "mkFirst", "mkPrev", "mkNext", "mkLast", "mkAdd", "mkDelete",
    "mkRecord", "mkView", "mkPrint", "mkOK", "mkCancel", "mkHelp",
    "mkCustom", "mkYes", "mkNo", "mkClose", "mkAbort", "mkRetry",
    "mkIgnore", "mkAll", "mkEdit", "mkAnalitic", "mkDetalii", "mkLorand",
    "mkSave", "mkPlus", "mkUnelte", "mkConfig", "mkStoc", "mkSold",
    "mkIntr", "mkTransf", "mkIes", "mkBani", "mkMail", "mkBigExit",
    "mkPlusAdd", "mkMinusDel", "mkFirstPag", "mkLastPag", "mkPrevPag", "mkNextPag",
    "mknPrev", "mknNext", "mkFind", "mkFindNext", "mkGrafic", "mkSaveAs",
    "mkAddMic", "mkDetaliiMic", "mkDeleteMic", "mkFoaie", "mkSplit", "mkCeas",
    "mkBlueClose", "mkBlueSearch", "mkBlueAdd", "mkBlueDetalii", "mkBlueEkiv", "mkBlueInfo",
    "mkYesToAll", "mkNoToAll", "mkSagLeft", "mkSagRight", "mkSagDown", "mkSagUp",
    "mkCodBare", "mkBalanta", "mkGuys", "mkSemafor", "mkLupa", "mkDiskIn",
    "mkDiskOut", "mkDocStar", "mkCertif", "mkContract", "mkDocIn", "mkSuport",
    "mkSubunit", "mkFileIn", "mkFileOut", "mkClasif", "mkFilesBlue", "mkTools",
    "mkAngrenaj", "mkBlocaj", "mkKeie", "mkSteag", "mkBlitz", "mkClock",
    "mkDosare", "mkExpert", "mkRubic", "mkBluePlay", "mkBlueRec", "mkConstante",
    "mkMainExit", "mkExit", "mkWord", "mkExcel", "mkPivot", "mkSuplim",
    "mkColor1", "mkColor2", "mkLupa1", "mkEtaj", "mkPie", "mkX1",
    "mkPrint1", "mkPrint2", "mkPrint3", "mkDiskIn1", "mkDiskOut1", "mkSave1",
    "mkSaveAs1", "mkCancel1", "mkBlueClose1", "mkExit1", "mkLorand1", "mkSteag1",
    "mkWord1", "mkExcel1", "mkRetry1", "mkRetry2", "mkRetry3", "mkRetry4",
    "mkRetry5", "mkEdit1", "mkEdit2", "mkEdit3", "mkBani1", "mkBani2",
    "mkBani3", "mkBani4", "mkBani5", "mkBalanta1", "mkRubic1", "mkNo1",
    "mkSuport1", "mkCeas1", "mkCeas2", "mkCeas3", "mkCeas4", "mkCeas5",
    "mkClock1", "mkClock2", "mkClock3", "mkDetalii1", "mkDetalii2", "mkDetalii3",
    "mkDetalii4", "mkDetalii5", "mkTools1", "mkTools2", "mkIntr1", "mkIes1",
    "mkTransf1", "mkUnelte1", "mkUnelte2", "mkGrafic1", "mkGrafic2", "mkGrafic3",
    "mkView1", "mkBlueSearch1", "mkFindNext1", "mkDeleteMic1", "mkRubic2", "mkBluePlay1",
    "mkBlueRec1", "mkUnelte3", "mkDetaliiMic1", "mkAddMic1", "mkFoaie1", "mkFoaie2",
    "mkHelp1", "mkFind1", "mkAngrenaj1", "mkAngrenaj2", "mkClasif1", "mkClasif2",
    "mkClasif3", "mkCodBare1", "mkCodBare2", "mkCodBare3", "mkSold1", "mkBlueInfo1",
    "mkContract1", "mkGuys1", "mkStoc1", "mkMail1", "mkMail2", "mkMail3",
    "mkFilesBlue1", "mkDosare1", "mkDosare2", "mkDosare3", "mkCalendar1", "mkCalendar2",
    "mkCalendarBack1", "mkCalendarBack2", "mkCalendarBlocat1", "mkCalendarBlocat2", "mkCalendarNext1", "mkCalendar2Next",
    "mkCasaIn1", "mkChecklist1", "mkChecklist2", "mkChecklist3", "mkChecklist4", "mkCutie1",
    "mkCutie2", "mkCutii1", "mkCutii2", "mkDocHelp1", "mkDocHelp2", "mkDocMin1",
    "mkDocMin2", "mkDocOut1", "mkDocOut2", "mkDocX1", "mkDocX2", "mkFolder1",
    "mkFolder2", "mkFolder3", "mkFolder4", "mkFolder5", "mkFolder6", "mkLacat1",
    "mkLacat2", "mkLacat3", "mkLacat4", "mkLacat5", "mkLacat6", "mkList1",
    "mkList2", "mkPivot1", "mkPivot2", "mkPivot3", "mkPivot4", "mkPlic1",
    "mkPlic2", "mkPuncte1", "mkPuncte2", "mkRefresh1", "mkRefresh2", "mkZar1",
    "mkZar2", "mkInfoAdanc", "mkInfoStroke", "mkCustodie", "mkDiscount", "mkEchiv",
    "mkFactura", "mkMinusOrange", "mkPlusAlbastru", "mkPlusVerde", "mkPromo", "mkSold2",
    "mkStea", "mkTaxe", "mkTransfer", "mkXRosu", "mkLimba", "mkLimba1",
    "mkLimba2", "mkbArhiva", "mkbAsoc", "mkbExpert", "mkbJurnal", "mkbList2D",
    "mkbMail", "mkbPrint", "mkbToate", "mkbToWord", "mkCamion", "mkColorPicker",
    "mkMeniuBlue", "mkMeniuBlueYellow", "mkSAFT",
};

TVexlBtnInfo KindTable[ButtonKindTableCount];
// Handed out for kinds outside the table, so that ButtonKindInfo can return a reference in that
// case too.
TVexlBtnInfo NoRow;
bool TableReady = false;
// A QPointer turns null when its module is destroyed, so a new module is recognised even if it is
// created at the same address.
QPointer<TextModule> CopiedFrom;

void SetRow(int kind, const char *caption, int modalResult, int width)
{
    // The kind is not checked here; it must lie below ButtonKindTableCount.
    KindTable[kind].Caption = QString::fromUtf8(caption);
    KindTable[kind].ModalResult = modalResult;
    KindTable[kind].Width = width;
}

void InitTable()
{
    // First gives each row an empty caption, modal result 0 and a width chosen by its range in the
    // enum; the named rows below then overwrite theirs. For example mkConfig (27) falls between
    // mkUnelte (26) and mkBlueInfo (59) and gets 45, while mkCustom (12) fits no range and keeps
    // 90. Moving a kind within the enum can thus change its default width.
    for (int k = 0; k < ButtonKindTableCount; ++k) {
        int w = 90;
        if (k <= mkLast || k == mkPlus)
            w = 42;
        else if (k <= mkHelp)
            w = 70;
        else if (k >= mkUnelte && k <= mkBlueInfo)
            w = 45;
        else if (k >= mkSagLeft && k <= mkRubic)
            w = 45;
        else if (k >= mkBluePlay)
            w = 24;
        SetRow(k, "", 0, w);
    }
    // Kinds not listed from here on, such as mkLast and mkPlus, keep the empty caption and the
    // width from the loop.
    SetRow(mkFirst, "f", 0, 42);
    SetRow(mkPrev, "&p", 0, 42);
    SetRow(mkNext, "&u", 0, 42);
    SetRow(mkAdd, "&Adaug", 0, 70);
    SetRow(mkDelete, "&Sterg", 0, 70);
    SetRow(mkRecord, "&Jurnal", 0, 70);
    SetRow(mkView, "&w", 0, 70);
    SetRow(mkPrint, "&Listare", 0, 70);
    SetRow(mkOK, "O&K", 1, 70);
    SetRow(mkCancel, "&Renunt", 2, 70);
    SetRow(mkHelp, "S&faturi", 0, 70);
    SetRow(mkYes, "&Da", 6, 90);
    SetRow(mkNo, "&Nu", 7, 90);
    // Shares modal result 2 with mkCancel, so a dialog's result does not tell the two apart.
    SetRow(mkClose, "I&esire", 2, 90);
    SetRow(mkAbort, "&Abandon", 3, 90);
    SetRow(mkRetry, "&Retry", 4, 90);
    SetRow(mkIgnore, "&Ignora", 5, 90);
    SetRow(mkAll, "&Toate", mrAll, 90);
    SetRow(mkEdit, "&Modific", 0, 90);
    SetRow(mkAnalitic, "Analiti&c", 0, 90);
    SetRow(mkDetalii, "&Detalii", 0, 90);
    SetRow(mkLorand, "Lora&nd", 0, 90);
    SetRow(mkSave, "Salve&z", 0, 90);
    SetRow(mkMail, "E&Mail", 0, 45);
    SetRow(mkYesToAll, "Toate=DA", mrYesToAll, 90);
    SetRow(mkNoToAll, "Toate=NU", mrNoToAll, 90);
    TableReady = true;
}

// The table follows the control-texts module: copied when a module is first seen, again on translation.
void SyncCaptions()
{
    if (!TableReady)
        InitTable();
    // Copies only when the module differs from the last one seen. Repeated lookups therefore
    // neither add connections nor undo captions a caller has written into the table.
    if (MLCtrl32 && CopiedFrom.data() != MLCtrl32) {
        CopiedFrom = MLCtrl32;
        // With the module itself as context, the connection ends when the module is destroyed. The
        // copy reads MLCtrl32 when the signal arrives, not the module that was connected.
        QObject::connect(MLCtrl32, &TextModule::textsChanged, MLCtrl32, [] { CopyButtonKindCaptions(); });
        CopyButtonKindCaptions();
    }
}

// Pairs of kind and icon cell, listed in cell order and not in kind order, which is why the lookup
// walks through them. A kind may have a table row and still no icon, as mkOK does.
const int IconIndex[][2] = {
    {mkHelp, 0}, {mkSuport, 1}, {mkSagRight, 2}, {mkSagLeft, 3}, {mkNo, 4}, {mkBlueEkiv, 5},
    {mkAnalitic, 6}, {mkStoc, 7}, {mkBlueInfo, 8}, {mkBlocaj, 9}, {mkAll, 10}, {mkCeas, 11},
    {mkEdit, 12}, {mkClock, 13}, {mkFoaie, 14}, {mkGuys, 15}, {mkIntr, 16}, {mkIes, 17},
    {mkTransf, 18}, {mkBani, 19}, {mkBlueDetalii, 20}, {mkGrafic, 21}, {mkConstante, 22},
    {mkCodBare, 23}, {mkExit, 24}, {mkMainExit, 25}, {mkSave, 26}, {mkRetry, 27}, {mkConfig, 28},
    {mkPivot, 29}, {mkSuplim, 30}, {mkDiskIn, 31}, {mkDiskOut, 32}, {mkColor1, 33}, {mkColor2, 34},
    {mkLupa, 35}, {mkLupa1, 36}, {mkPrint, 37}, {mkEtaj, 38}, {mkPie, 39}, {mkX1, 40},
    {mkDelete, 41}, {mkMail, 42}, {mkView, 43}};
} // namespace

TVexlBtnInfo &ButtonKindInfo(int kind)
{
    SyncCaptions();
    if (kind < 0 || kind >= ButtonKindTableCount) {
        // Cleared on each such call, so values written by an earlier caller do not leak into the
        // next. Kind 108 (mkPrint1) and kind -1 get the same row, so a reference to it should not
        // be kept across calls.
        NoRow = TVexlBtnInfo();
        return NoRow;
    }
    return KindTable[kind];
}

QString ButtonKindCaption(int kind) { return ButtonKindInfo(kind).Caption; }
int ButtonKindModalResult(int kind) { return ButtonKindInfo(kind).ModalResult; }
int ButtonKindWidth(int kind) { return ButtonKindInfo(kind).Width; }

int ButtonKindIconIndex(int kind)
{
    for (const auto &row : IconIndex)
        if (row[0] == kind)
            return row[1];
    return -1;
}

QString ButtonKindName(int kind)
{
    // Names cover all 279 kinds, not just the 108 with a table row: mkPrint1 has a name although
    // its width is 0.
    if (kind < 0 || kind >= ButtonKindCount)
        return QString();
    return QString::fromLatin1(KindNames[kind]);
}

int ButtonKindFromName(const QString &name)
{
    // Filled on the first call and kept. Both sides are lower-cased, so "MKSAVE" finds mkSave, 24.
    static QHash<QString, int> byName;
    if (byName.isEmpty())
        for (int k = 0; k < ButtonKindCount; ++k)
            byName.insert(QString::fromLatin1(KindNames[k]).toLower(), k);
    return byName.value(name.toLower(), -1);
}

void CopyButtonKindCaptions()
{
    // The built-in rows must be in place first; if InitTable ran later, it would overwrite the
    // copied captions.
    if (!TableReady)
        InitTable();
    // Without a module the built-in captions stay in force.
    if (!MLCtrl32)
        return;
    // Only these kinds are translated here; others, such as mkClose, keep their built-in caption.
    const struct {
        int kind;
        const char *text;
    } copies[] = {{mkOK, "mlOk"}, {mkCancel, "mlRenunt"}, {mkHelp, "mlSfaturi"}, {mkYes, "mlDa"},
                  {mkNo, "mlNu"}, {mkAbort, "mlAbandon"}, {mkRetry, "mlRetry"}, {mkIgnore, "mlIgnora"},
                  {mkAll, "mlToate"}, {mkYesToAll, "mlToateda"}, {mkNoToAll, "mlToatenu"}};
    for (const auto &c : copies)
        if (TmlText *t = MLCtrl32->item(QString::fromLatin1(c.text)))
            KindTable[c.kind].Caption = t->Text();
}
