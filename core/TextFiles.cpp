#include "TextFiles.h"

#include <QFile>
#include <QStringDecoder>

namespace {
// Every mark at the start goes, not just the one or two Qt's decoders skip: a third one left in the
// text would be taken for the mark once the text is saved, and the file would read differently.
QString withoutMarks(QString text)
{
    qsizetype n = 0;
    while (n < text.size() && text[n] == QChar(0xFEFF))
        ++n;
    return text.remove(0, n);
}
} // namespace

QString DecodeTextBytes(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return withoutMarks(QString::fromUtf8(bytes.mid(3)));
    if (bytes.startsWith("\xFF\xFE"))
        return withoutMarks(QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2)));
    if (bytes.startsWith("\xFE\xFF"))
        return withoutMarks(QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2)));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // The old tools wrote Central European text in the Windows code page.
    QStringDecoder cp1250("windows-1250");
    if (cp1250.isValid())
        return cp1250.decode(bytes);
    return QString::fromLatin1(bytes);
}

bool ReadTextFile(const QString &path, QString &text, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    text = DecodeTextBytes(file.readAll());
    return true;
}
