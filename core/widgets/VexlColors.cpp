#include "VexlColors.h"

#include "NamedProperty.h"
#include "ProgramFolder.h"

#include <QColorDialog>
#include <QFrame>
#include <QWidget>

QColor ToQColor(TColor color)
{
    if (color == clNone)
        return QColor(Qt::transparent);
    const quint32 v = static_cast<quint32>(ColorToRGB(color == clDefault ? clBtnFace : color));
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

TColor FromQColor(const QColor &color)
{
    if (!color.isValid() || color.alpha() == 0)
        return clNone;
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

TColor ExecuteColorDialog(TColor color)
{
    const QString path = ExeDirFile(QStringLiteral("MyColors.dat"));
    // The dialog's own form: "ColorA=BBGGRR" ... one per custom slot.
    const QStringList stored = LoadCustomColors(path);
    for (const QString &line : stored) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 6 || !line.startsWith(QLatin1String("Color"), Qt::CaseInsensitive))
            continue;
        const int slot = line.at(5).toUpper().unicode() - 'A';
        bool ok = false;
        const int v = line.mid(eq + 1).toInt(&ok, 16);
        if (ok && slot >= 0 && slot < QColorDialog::customCount())
            QColorDialog::setCustomColor(slot, ToQColor(v));
    }
    QColorDialog dialog(ToQColor(color));
    dialog.setOption(QColorDialog::DontUseNativeDialog, true);
    TColor result = color;
    if (dialog.exec() == QDialog::Accepted)
        result = FromQColor(dialog.selectedColor());
    if (result < 0)
        result = 1;
    QStringList lines;
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        const TColor c = FromQColor(QColorDialog::customColor(i));
        lines << QStringLiteral("Color%1=%2").arg(QChar('A' + i)).arg(quint32(c) & 0xFFFFFF, 6, 16, QLatin1Char('0')).toUpper();
    }
    if (!lines.isEmpty())
        SaveCustomColors(path, lines);
    return result;
}

void SetButtonPanelsParentColor(QWidget *button)
{
    if (!button)
        return;
    QWidget *parent = button->parentWidget();
    if (!qobject_cast<QFrame *>(parent))
        return;
    parent->setAutoFillBackground(false);
    SetDesignParentColorOf(parent, true);
    QWidget *grand = parent->parentWidget();
    if (qobject_cast<QFrame *>(grand)) {
        grand->setAutoFillBackground(false);
        SetDesignParentColorOf(grand, true);
    }
}
