#pragma once
// Enumerations shared by the controls: module kinds and the picture kinds of the image library.

enum TVexlModuleKind { mDate = 0, mListe, mDocument, mService, mRetail, mRestaurant };
constexpr int ModuleKindCount = 6;

enum TVexlGlifeKind {
    glPermis, glInterzis, glSurub, glLinii, glCheck, glRadio, glAnulat, glGrupX, glGrup0, glCrescator,
    glDescrescator, glToolVert, glToolOriz, glImgEsc, glSCLogo, glPag, glLorand, glBuget, glExpert, glRubic,
    glMainExit, glGridSortDown, glGridSortUp, glGridSortUpDown, glOperat, glHand, glBlocat, glSelector
};
constexpr int GlifeKindCount = 28;

// Dialog icons, in this order.
enum TVexlDlgIconKind { dlgWarning, dlgError, dlgInformation, dlgConfirmation, dlgAtentie };
constexpr int DlgIconCount = 5;

enum TVexlFacesKindType {
    faceHatch, faceButton, faceSpeed, faceLookup, faceIcon, faceMijloc, faceHartie, faceStopMark, faceListe,
    faceMain, faceTabCtrl, faceMenuTabCtrl, faceMenuTabCtrlL, faceSiglaVexlorand, faceSiglaVexlorand2,
    faceSiglaVexlorandL, faceSiglaVexlorand2L, faceLookupLight, faceMainTitleBarSliceE,
    faceMainTitleBarSliceEL, faceMainTitleBarSliceD, faceTitleBarSliceE, faceTitleBarSliceD, faceService,
    faceNewTask, faceNoFilter, faceCompuse, faceSerii, faceInfo, faceNewMess, faceAdaugare
};
constexpr int FacesKindCount = 31;

enum TVexlAnimatedKindType { animLeftHand, animBuline };
constexpr int AnimatedKindCount = 2;
