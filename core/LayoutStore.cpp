#include "LayoutStore.h"

#include "PersistenceRegistry.h"
#include "Trace.h"
#include "VexlException.h"

#include <QMetaProperty>
#include <QObject>
#include <QVariant>

namespace {
const QStringList LayoutFields{QStringLiteral("Key"), QStringLiteral("Property"), QStringLiteral("Value")};

QString g_path;
PersistenceSlot<IVexlWriter, TVexlFileWriter> g_writer(&NewVexlWriter<TVexlXMLControlWriter>);
PersistenceSlot<IVexlReader, TVexlFileReader> g_reader(&NewVexlReader<TVexlXMLControlReader>);

QString cellText(const QVariantList &row, int index)
{
    return index >= 0 && index < row.size() ? row[index].toString() : QString();
}

// Rows of a loaded layout file, kept to the store's rules whatever the file holds.
void fillLayoutRows(const TableFileData &data, QMap<QPair<QString, QString>, QString> &rows)
{
    const int k = data.fieldIndex(QStringLiteral("Key"));
    const int p = data.fieldIndex(QStringLiteral("Property"));
    const int v = data.fieldIndex(QStringLiteral("Value"));
    for (const QVariantList &row : data.rows) {
        const QString value = cellText(row, v);
        if (!value.isEmpty())
            rows.insert({cellText(row, k).toUpper(), cellText(row, p).toUpper()}, value);
    }
}
} // namespace

QString PropertyText(const QObject *obj, const QString &prop)
{
    if (!obj)
        throw VexlException(QStringLiteral("Proprietatea %1 nu exista").arg(prop));
    const QMetaObject *meta = obj->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty mp = meta->property(i);
        if (prop.compare(QLatin1String(mp.name()), Qt::CaseInsensitive) != 0)
            continue;
        const QVariant value = mp.read(obj);
        if (mp.isEnumType()) {
            const QMetaEnum e = mp.enumerator();
            const int n = value.toInt();
            return QString::fromLatin1(mp.isFlagType() ? e.valueToKeys(n) : QByteArray(e.valueToKey(n)));
        }
        if (value.typeId() == QMetaType::Bool)
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        return value.toString();
    }
    for (const QByteArray &name : obj->dynamicPropertyNames())
        if (prop.compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0)
            return obj->property(name.constData()).toString();
    throw VexlException(QStringLiteral("Proprietatea %1 nu exista").arg(prop));
}

// ---- writer

void TVexlXMLControlWriter::SetFileName(const QString &fileName)
{
    if (fileName == FFileName)
        return;
    TVexlFileWriter::SetFileName(fileName);
    open();
}

void TVexlXMLControlWriter::open()
{
    FOutput.clear();
    m_blockedReason.clear();
    if (FFileName.isEmpty())
        return;
    TableFileData data;
    const StoreLoadResult r = LoadStoreFile(FFileName, LayoutFields, data);
    if (r.status == StoreLoadStatus::Loaded)
        fillLayoutRows(data, FOutput);
    else if (r.status == StoreLoadStatus::Unreadable)
        m_blockedReason = r.error;
}

void TVexlXMLControlWriter::WriteProperty(const QString &, int, const QString &)
{
}

void TVexlXMLControlWriter::WriteProperty(const QString &key, QObject *obj, const QString &prop)
{
    WriteProperty(key, prop, PropertyText(obj, prop));
}

void TVexlXMLControlWriter::WriteProperty(const QString &key, const QString &prop, const QString &value)
{
    const QPair<QString, QString> k{key.toUpper(), prop.toUpper()};
    if (value.isEmpty())
        FOutput.remove(k);
    else
        FOutput.insert(k, value);
}

void TVexlXMLControlWriter::Flush()
{
    if (FFileName.isEmpty())
        throw VexlException(QStringLiteral("Fisierul de configurare nu are nume"));
    if (!m_blockedReason.isEmpty())
        throw VexlException(QStringLiteral("Fisierul %1 nu poate fi citit (%2); nu scriu peste el").arg(FFileName, m_blockedReason));
    TableFileData data;
    data.fields = {{QStringLiteral("Key"), TableFieldType::String, 200},
                   {QStringLiteral("Property"), TableFieldType::String, 50},
                   {QStringLiteral("Value"), TableFieldType::String, 250}};
    data.rows.reserve(FOutput.size());
    for (auto it = FOutput.constBegin(); it != FOutput.constEnd(); ++it)
        data.rows.append({it.key().first, it.key().second, it.value()});
    QString error;
    if (!WriteTableFile(FFileName, data, &error))
        throw VexlException(QStringLiteral("Nu pot salva fisierul %1: %2").arg(FFileName, error));
}

// ---- reader

void TVexlXMLControlReader::SetFileName(const QString &fileName)
{
    if (fileName == FFileName)
        return;
    TVexlFileReader::SetFileName(fileName);
    CronoStart(QStringLiteral(" Reader: SetFilename ") + fileName);
    load();
}

void TVexlXMLControlReader::load()
{
    FInput.clear();
    m_open = false;
    if (FFileName.isEmpty())
        return;
    TableFileData data;
    if (LoadStoreFile(FFileName, LayoutFields, data).status != StoreLoadStatus::Loaded)
        return;
    fillLayoutRows(data, FInput);
    m_open = true;
}

QString TVexlXMLControlReader::ReadValue(const QString &, int, const QString &value)
{
    return value;
}

void TVexlXMLControlReader::ReadProperty(const QString &, QObject *, const QString &)
{
}

void TVexlXMLControlReader::ReadProperty(const QString &key, const QString &prop, QString &value)
{
    value.clear();
    if (m_open)
        value = FInput.value({key.toUpper(), prop.toUpper()});
}

// ---- registry

QString TVexlPersistenceConfig::GetPersistencePath()
{
    return g_path;
}

void TVexlPersistenceConfig::SetPersistencePath(const QString &path)
{
    if (path == g_path)
        return;
    ReleaseReader();
    ReleaseWriter();
    g_path = path;
}

IVexlWriter *TVexlPersistenceConfig::GetWriter()
{
    return g_writer.get(g_path);
}

IVexlReader *TVexlPersistenceConfig::GetReader()
{
    return g_reader.get(g_path);
}

void TVexlPersistenceConfig::ReleaseWriter()
{
    g_writer.release();
}

void TVexlPersistenceConfig::ReleaseReader()
{
    g_reader.release();
}

void TVexlPersistenceConfig::SetWriterClass(TVexlWriterClass writerClass)
{
    g_writer.setClass(writerClass);
}

void TVexlPersistenceConfig::SetReaderClass(TVexlReaderClass readerClass)
{
    g_reader.setClass(readerClass);
}
