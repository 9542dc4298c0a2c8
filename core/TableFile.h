#pragma once
// The one table-file codec for every file that keeps a small table (layouts, translation stores,
// designs, boards, clone file, templates, saved data sets): UTF-8 JSON,
//   {"format":"vexl-table","version":1,"fields":[{"name","type","size"}...],"rows":[[...]...]}
// A reader that meets another format says so and changes nothing.
#include <QString>
#include <QVariant>
#include <QVector>

enum class TableFieldType { String, Memo, SmallInt, Integer, LargeInt, Float, Decimal, Boolean, Date, Time, DateTime, Blob };

struct TableFileField {
    QString name;
    TableFieldType type = TableFieldType::String;
    int size = 0;
};

struct TableFileData {
    QVector<TableFileField> fields;
    QVector<QVariantList> rows; // one value per field; a null QVariant is a null value

    int fieldIndex(const QString &name) const; // case-blind, -1 when missing
};

QString TableFieldTypeName(TableFieldType type);
bool TableFieldTypeFromName(const QString &name, TableFieldType &type);

// Encodes to the file's bytes.
QByteArray EncodeTableFile(const TableFileData &data);
// Decodes; on failure returns false with a message in *error and leaves out untouched.
bool DecodeTableFile(const QByteArray &bytes, TableFileData &out, QString *error);

// Writes atomically; false with *error when the file could not be written.
bool WriteTableFile(const QString &path, const TableFileData &data, QString *error = nullptr);
// Reads a whole file; false with *error (and out untouched) when missing, unreadable or of another format.
bool ReadTableFile(const QString &path, TableFileData &out, QString *error = nullptr);
