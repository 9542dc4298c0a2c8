#include "FormsPalette.h"

#include "SettingsFiles.h"

const TColor DefaultFormsPalette[3][3] = {
    {0x80BEE8, 0xA8B39F, 0x686FF0}, {0x808080, 0x8A9597, 0x95A4A8}, {0xA98B58, 0xB1AC81, 0xBCC491}};

TColor FormsPalette[3][3] = {
    {0x80BEE8, 0xA8B39F, 0x686FF0}, {0x808080, 0x8A9597, 0x95A4A8}, {0xA98B58, 0xB1AC81, 0xBCC491}};

QString FormsPaletteKey(int row, int column)
{
    return QStringLiteral("%1.%2").arg(row).arg(column);
}

bool SaveFormsPaletteColor(int row, int column, TColor color)
{
    if (row < 1 || row > 3 || column < 1 || column > 3)
        return false;
    FormsPalette[row - 1][column - 1] = color;
    return WriteIniString(QString::fromLatin1(FormsPaletteSection()), FormsPaletteKey(row, column),
                          QString::number(color), QStringLiteral("DESIGN.INI"));
}
