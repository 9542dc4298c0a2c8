/*
 * Translates kind numbers into the picture names under which the stores hold their drawings. The
 * image providers walk these functions over all their kinds once, when they load, and keep the
 * pictures found. A number outside a table's range gives an empty string instead of reading past
 * the array. The tables are indexed by the kind itself, so their order must follow the
 * enumerations.
 */
#include "VexlImageNames.h"

#include "VexlButtonKind.h"

#include <QHash>

QString ButtonKindGlyphNames(int kind)
{
    // Built once, on the first call. Kinds absent from it fall through to the name rule at the
    // end, so an entry is needed only where the picture's name differs from the kind's.
    static const QHash<int, QString> special = {
        {mkFirst, "nFirst"}, {mkPrev, "Precedent"}, {mkNext, "Urmator"}, {mkLast, "nLast"},
        {mkRecord, "Jurnal"}, {mkView, "VIZUAL"}, {mkCustom, "EMPTYBITMAP"}, {mkIgnore, "EMPTYBITMAP"},
        {mkYes, "OK"}, {mkYesToAll, "OK"}, {mkNo, "NU"}, {mkNoToAll, "NU"}, {mkClose, "EXIT"},
        {mkAbort, "CANCEL"}, {mkAll, "BUGET"}, {mkUnelte, "BUNELTE"}, {mkIntr, "BINTR"},
        {mkTransf, "BSEDIU"}, {mkIes, "BIES"}, {mkBani, "BBANI"}, {mkMainExit, "MAINEXITIMG"},
        {mkExit, "EXITMIC"}, {mkExit1, "ExitMic1"}, {mkBani1, "BBani1"}, {mkBani2, "BBani2"},
        {mkBani3, "BBani3"}, {mkBani4, "BBani4"}, {mkBani5, "BBani5"}, {mkNo1, "Nu1"},
        {mkIntr1, "BIntr1"}, {mkIes1, "BIes1"}, {mkTransf1, "BSediu1"}, {mkUnelte1, "BUnelte1"},
        {mkUnelte2, "BUnelte2"}, {mkUnelte3, "BUnelte3"}, {mkView1, "Vizual1"},
        {mkMeniuBlue, "bMeniuBlue"}, {mkMeniuBlueYellow, "bMeniuBlueYellow"}, {mkSAFT, "bSAFT"}};
    if (kind < 0 || kind >= ButtonKindCount)
        return QString();
    const auto it = special.constFind(kind);
    if (it != special.constEnd())
        return it.value();
    // Cuts the two letters "mk" off the front, so mkClock gives "Clock".
    return ButtonKindName(kind).mid(2);
}

QString ButtonKindGlyphNamesUpper(int kind)
{
    if (kind < 0 || kind >= ButtonKindCount)
        return QString();
    // The capitals do not affect the search, as the stores compare names without case.
    if (kind < ButtonKindTableCount)
        return ButtonKindGlyphNames(kind).toUpper();
    switch (kind) {
    case mkPrint1: return QStringLiteral("MeniuBlue");
    case mkPrint2: return QStringLiteral("MeniuBlueYellow");
    case mkPrint3: return QStringLiteral("SAFT");
    // "?" matches no picture, so the table entry of such a kind stays unset and the provider shows
    // the mkLorand picture in its place.
    default: return QStringLiteral("?");
    }
}

QString GlifeKindName(int kind)
{
    // A new kind needs its name at the same position here; a name left out at the end would be a
    // null pointer, which gives an empty string.
    static const char *const names[GlifeKindCount] = {
        "Permis", "Interzis", "Surub", "Linii", "Check", "Radio", "Anulat", "GrupX", "Grup0", "Crescator",
        "Descrescator", "ToolbVert", "ToolbOriz", "EscapeImg", "SCLogo", "Pag", "Lorand", "Buget", "Expert",
        "Rubic", "MainExitImg", "GridSortDown", "GridSortUp", "GridSortUpDown", "Operat", "Hand", "Blocat",
        "Selector"};
    return kind >= 0 && kind < GlifeKindCount ? QString::fromLatin1(names[kind]) : QString();
}

QString DlgIconName(int icon)
{
    static const char *const names[DlgIconCount] = {"Warning", "Error", "Information", "Confirmation", "Atentie"};
    return icon >= 0 && icon < DlgIconCount ? QString::fromLatin1(names[icon]) : QString();
}

QString FacesKindName(int kind)
{
    // Repeated names are intended to be read as shared pictures: the three "MainTitleBarSliceEX"
    // kinds get one and the same picture object, so replacing its image through one kind changes
    // all three.
    static const char *const names[FacesKindCount] = {
        "HatchB", "ButtonFace", "SpeedFace", "LookupFace", "IconFace", "Mijloc", "Hartie", "StopModi",
        "ImageListe", "ImageDate", "TabCtrlFace", "MenuTabCtrlFace", "MenuTabCtrlFaceL", "SiglaVexlorandImgX",
        "SiglaVexlorandImgX", "SiglaVexlorandImgLX", "SiglaVexlorandImgLX", "LookupFaceLight",
        "MainTitleBarSliceEX", "MainTitleBarSliceEX", "MainTitleBarSliceEX", "TitleBarSliceE",
        "TitleBarSliceE", "ImageService", "NewTask", "NoFilter", "Compuse", "Serii", "Info", "NewMess",
        "Adaugare"};
    return kind >= 0 && kind < FacesKindCount ? QString::fromLatin1(names[kind]) : QString();
}

QString AnimatedKindName(int kind)
{
    // These must equal the names given to the image lists in the constructor of TVexlImageSource,
    // or the lists are not found.
    static const char *const names[AnimatedKindCount] = {"LeftHandImglist", "BulineImgList"};
    return kind >= 0 && kind < AnimatedKindCount ? QString::fromLatin1(names[kind]) : QString();
}
