// The formatted labels' captions (both markups): any text parses to runs and draws.
#include "FuzzSupport.h"

#include "VexlActiveLabel.h"

#include <QImage>
#include <QPainter>

namespace {
void drawn(QWidget &label)
{
    // QImage memory starts uninitialised, hence the fill. The size matches the 200 by 60 given to
    // both labels.
    QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    label.render(&painter);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString caption = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const TVexlRunFont font{QFont(), clBlack};

    const TActiveMarkup active = ParseActiveMarkup(caption, font);
    FUZZ_CHECK(active.Text != nullptr, caption);
    if (active.ShortcutLine >= 0) {
        FUZZ_CHECK(active.ShortcutLine < active.Text->Count(), caption);
        const TVexl_Row *row = active.Text->GetRow(active.ShortcutLine);
        FUZZ_CHECK(row && active.ShortcutColumn >= 0 && active.ShortcutColumn < row->Count(), caption);
    }
    const TInfoLines info = ParseInfoMarkup(caption, font);
    // Holds for an empty caption too: there is at least one line, and each line has at least one
    // segment, so callers may read the first without asking.
    FUZZ_CHECK(!info.isEmpty(), caption);
    for (const QList<TInfoSegment> &line : info)
        FUZZ_CHECK(!line.isEmpty(), caption);

    // The labels themselves, as a form shows them.
    TVexlActiveLabel label;
    label.resize(200, 60);
    label.SetIsFormated(true);
    label.SetCaption(caption);
    drawn(label);
    TVexlFmtLabel infoLabel;
    infoLabel.resize(200, 60);
    infoLabel.SetCaption(caption);
    drawn(infoLabel);
    return 0;
}
