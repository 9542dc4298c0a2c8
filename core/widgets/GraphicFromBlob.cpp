#include "GraphicFromBlob.h"

#include "OpenFiles.h"

bool GraphicFromBlob(const QByteArray &blob, QImage &graphic)
{
    graphic = QImage();
    if (blob.isEmpty())
        return false;
    const char *format = nullptr;
    switch (FindGraphicClass(blob)) {
    case TGraphicClass::Tiff: format = "TIFF"; break;
    case TGraphicClass::Bitmap: format = "BMP"; break;
    case TGraphicClass::Jpeg: format = "JPG"; break;
    case TGraphicClass::Png: format = "PNG"; break;
    case TGraphicClass::Gif: format = "GIF"; break;
    case TGraphicClass::Icon: format = "ICO"; break;
    case TGraphicClass::Metafile:
    case TGraphicClass::None: return false;
    }
    return graphic.loadFromData(blob, format);
}
