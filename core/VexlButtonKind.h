#pragma once
// Kinds of framework buttons. A kind gives a button its default caption, modal result and width
// (the first 108 kinds have a row in the kind table) and its default picture from the image library.
#include <QString>
#include <QtGlobal>

enum TVexlButtonKind : quint16 {
    mkFirst, mkPrev, mkNext, mkLast, mkAdd, mkDelete, mkRecord, mkView,
    mkPrint, mkOK, mkCancel, mkHelp, mkCustom, mkYes, mkNo, mkClose,
    mkAbort, mkRetry, mkIgnore, mkAll, mkEdit, mkAnalitic, mkDetalii, mkLorand,
    mkSave, mkPlus, mkUnelte, mkConfig, mkStoc, mkSold, mkIntr, mkTransf,
    mkIes, mkBani, mkMail, mkBigExit, mkPlusAdd, mkMinusDel, mkFirstPag, mkLastPag,
    mkPrevPag, mkNextPag, mknPrev, mknNext, mkFind, mkFindNext, mkGrafic, mkSaveAs,
    mkAddMic, mkDetaliiMic, mkDeleteMic, mkFoaie, mkSplit, mkCeas, mkBlueClose, mkBlueSearch,
    mkBlueAdd, mkBlueDetalii, mkBlueEkiv, mkBlueInfo, mkYesToAll, mkNoToAll, mkSagLeft, mkSagRight,
    mkSagDown, mkSagUp, mkCodBare, mkBalanta, mkGuys, mkSemafor, mkLupa, mkDiskIn,
    mkDiskOut, mkDocStar, mkCertif, mkContract, mkDocIn, mkSuport, mkSubunit, mkFileIn,
    mkFileOut, mkClasif, mkFilesBlue, mkTools, mkAngrenaj, mkBlocaj, mkKeie, mkSteag,
    mkBlitz, mkClock, mkDosare, mkExpert, mkRubic, mkBluePlay, mkBlueRec, mkConstante,
    mkMainExit, mkExit, mkWord, mkExcel, mkPivot, mkSuplim, mkColor1, mkColor2,
    mkLupa1, mkEtaj, mkPie, mkX1, mkPrint1, mkPrint2, mkPrint3, mkDiskIn1,
    mkDiskOut1, mkSave1, mkSaveAs1, mkCancel1, mkBlueClose1, mkExit1, mkLorand1, mkSteag1,
    mkWord1, mkExcel1, mkRetry1, mkRetry2, mkRetry3, mkRetry4, mkRetry5, mkEdit1,
    mkEdit2, mkEdit3, mkBani1, mkBani2, mkBani3, mkBani4, mkBani5, mkBalanta1,
    mkRubic1, mkNo1, mkSuport1, mkCeas1, mkCeas2, mkCeas3, mkCeas4, mkCeas5,
    mkClock1, mkClock2, mkClock3, mkDetalii1, mkDetalii2, mkDetalii3, mkDetalii4, mkDetalii5,
    mkTools1, mkTools2, mkIntr1, mkIes1, mkTransf1, mkUnelte1, mkUnelte2, mkGrafic1,
    mkGrafic2, mkGrafic3, mkView1, mkBlueSearch1, mkFindNext1, mkDeleteMic1, mkRubic2, mkBluePlay1,
    mkBlueRec1, mkUnelte3, mkDetaliiMic1, mkAddMic1, mkFoaie1, mkFoaie2, mkHelp1, mkFind1,
    mkAngrenaj1, mkAngrenaj2, mkClasif1, mkClasif2, mkClasif3, mkCodBare1, mkCodBare2, mkCodBare3,
    mkSold1, mkBlueInfo1, mkContract1, mkGuys1, mkStoc1, mkMail1, mkMail2, mkMail3,
    mkFilesBlue1, mkDosare1, mkDosare2, mkDosare3, mkCalendar1, mkCalendar2, mkCalendarBack1, mkCalendarBack2,
    mkCalendarBlocat1, mkCalendarBlocat2, mkCalendarNext1, mkCalendar2Next, mkCasaIn1, mkChecklist1, mkChecklist2, mkChecklist3,
    mkChecklist4, mkCutie1, mkCutie2, mkCutii1, mkCutii2, mkDocHelp1, mkDocHelp2, mkDocMin1,
    mkDocMin2, mkDocOut1, mkDocOut2, mkDocX1, mkDocX2, mkFolder1, mkFolder2, mkFolder3,
    mkFolder4, mkFolder5, mkFolder6, mkLacat1, mkLacat2, mkLacat3, mkLacat4, mkLacat5,
    mkLacat6, mkList1, mkList2, mkPivot1, mkPivot2, mkPivot3, mkPivot4, mkPlic1,
    mkPlic2, mkPuncte1, mkPuncte2, mkRefresh1, mkRefresh2, mkZar1, mkZar2, mkInfoAdanc,
    mkInfoStroke, mkCustodie, mkDiscount, mkEchiv, mkFactura, mkMinusOrange, mkPlusAlbastru, mkPlusVerde,
    mkPromo, mkSold2, mkStea, mkTaxe, mkTransfer, mkXRosu, mkLimba, mkLimba1,
    mkLimba2, mkbArhiva, mkbAsoc, mkbExpert, mkbJurnal, mkbList2D, mkbMail, mkbPrint,
    mkbToate, mkbToWord, mkCamion, mkColorPicker, mkMeniuBlue, mkMeniuBlueYellow, mkSAFT,
};

constexpr int ButtonKindCount = 279;
// Kinds with a row in the kind table: mkFirst .. mkX1.
constexpr int ButtonKindTableCount = 108;

// Modal results beyond the dialog's plain ones.
constexpr int mrAll = 12;
constexpr int mrNoToAll = 13;
constexpr int mrYesToAll = 14;

struct TVexlBtnInfo {
    QString Caption; // with "&" accelerator
    int ModalResult = 0;
    int Width = 0;
};

// The writable row of a kind of the table (kinds from mkPrint1 on share an empty row whose width is 0:
// they keep the button's current width). The captions of the dialog kinds follow the control-texts module.
TVexlBtnInfo &ButtonKindInfo(int kind);
QString ButtonKindCaption(int kind);
int ButtonKindModalResult(int kind);
// The default width; 0 for kinds without a row.
int ButtonKindWidth(int kind);
// Cell of the 32 x 32 icon in the icon strips, -1 for none (and for kinds without a row).
int ButtonKindIconIndex(int kind);

// "mkSave" for mkSave; empty out of range.
QString ButtonKindName(int kind);
// Kind of that name (case-blind), or -1.
int ButtonKindFromName(const QString &name);

// Copies the dialog captions (OK, Cancel, Help, Yes, No, Abort, Retry, Ignore, All, Yes to all,
// No to all) from the control-texts module over the table's rows; done on first use of the table and
// again whenever the module's texts change (translation).
void CopyButtonKindCaptions();
