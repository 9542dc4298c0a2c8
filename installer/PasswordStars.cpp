#include "PasswordStars.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>

namespace {
// The application's look, with "*" as the character of a hidden password (the toolkit's default is
// a dot).
class TStarPasswordStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};
} // namespace

void ShowPasswordAsStars(QLineEdit *edit)
{
    // One style for every such edit, living as long as the application (the edits never own it).
    static QPointer<TStarPasswordStyle> style;
    if (!style) {
        style = new TStarPasswordStyle;
        style->setParent(qApp);
    }
    edit->setStyle(style);
}
