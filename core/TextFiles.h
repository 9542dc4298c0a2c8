#pragma once
// Text read the way the old tools wrote it: the byte-order mark decides the encoding; without one,
// UTF-8 when the bytes are valid UTF-8, else the 8-bit code page.
#include <QByteArray>
#include <QString>

QString DecodeTextBytes(const QByteArray &bytes);
// Reads a whole text file; false (and *error) when it cannot be read.
bool ReadTextFile(const QString &path, QString &text, QString *error = nullptr);
