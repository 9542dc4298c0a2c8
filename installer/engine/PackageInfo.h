#pragma once
// The description file "___Info___.dat" at the root of a reference-schema package:
// lines "KEY: value", keys matched at the line's start, exactly and case-sensitively.
#include <QString>

struct TPackageInfo {
    double VerNew = -1;      // VERSIUNE
    double VerComp = 0;      // COMPATIBIL
    QString TipArhiva;       // TIP
    QString ModArhiva;       // MOD: TEXT, XML, SPLITXML or LIGHT
    QString DataGen;         // DATA
    QString SkemaSursa;      // SURSA
    int ObjSplitCount = 0;   // OBJSPLIT
    bool NumberError = false; // a number could not be read
};

// Reads one line into Info. Decimal numbers use the process decimal separator (",").
void ParseInfoLine(const QString &line, TPackageInfo &info);
TPackageInfo ParseInfoText(const QString &text);

// Upper bound of object parts a package may declare.
constexpr int MaxObjSplitCount = 1000;
