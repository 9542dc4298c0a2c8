#pragma once
// Pictures held in a field's bytes.
#include <QByteArray>
#include <QImage>

// The picture held in a field's bytes, of the kind its first bytes tell; false (and a null picture)
// when the field is empty, the kind is unknown or the picture cannot be read (metafiles cannot).
bool GraphicFromBlob(const QByteArray &blob, QImage &graphic);
