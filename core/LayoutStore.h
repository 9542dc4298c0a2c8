#pragma once
// Per-user layouts: forms, grids and columns write key/property/value triples through an abstract
// writer and read them back through an abstract reader. The layout store is a table file of three
// columns (Key 200, Property 50, Value 250) in ConfigFolder; keys and properties are kept upper-cased,
// one row per pair, and an empty value is never stored.
// TVexlPersistenceConfig hands out one shared writer and one shared reader for the current store path:
//   SetPersistencePath(ConfigFolder + SaveName); GetWriter(); obj.WriteObj(w) (ends with Flush); ReleaseWriter();
//   SetPersistencePath(...); GetReader(); obj.ReadObj(r); ReleaseReader();
#include "StoreFile.h"

#include <QMap>
#include <QPair>
#include <QString>

class QObject;

class IVexlWriter {
public:
    virtual ~IVexlWriter() = default;
    virtual void WriteProperty(const QString &key, int prop, const QString &value) = 0;
    // Writes the current value of obj's property named prop.
    virtual void WriteProperty(const QString &key, QObject *obj, const QString &prop) = 0;
    virtual void WriteProperty(const QString &key, const QString &prop, const QString &value) = 0;
    virtual void Flush() = 0;
};

class IVexlReader {
public:
    virtual ~IVexlReader() = default;
    // value is the default.
    virtual QString ReadValue(const QString &key, int prop, const QString &value) = 0;
    virtual void ReadProperty(const QString &key, QObject *obj, const QString &prop) = 0;
    virtual void ReadProperty(const QString &key, const QString &prop, QString &value) = 0;
};

class TVexlFileWriter : public IVexlWriter {
public:
    // Stores the name exactly as given.
    virtual void SetFileName(const QString &fileName) { FFileName = fileName; }
    QString FileName() const { return FFileName; }

protected:
    QString FFileName;
};

class TVexlFileReader : public IVexlReader {
public:
    virtual void SetFileName(const QString &fileName) { FFileName = fileName; }
    QString FileName() const { return FFileName; }

protected:
    QString FFileName;
};

// What persistable objects (grids, columns, data-entry and search forms) implement.
class IVexlPersistent {
public:
    virtual ~IVexlPersistent() = default;
    virtual void WriteObj(IVexlWriter *writer) = 0;
    virtual void ReadObj(IVexlReader *reader) = 0;
    virtual void WriteChildObj(const QString &parentKey, IVexlWriter *writer) = 0;
    virtual void ReadChildObj(const QString &parentKey, IVexlReader *reader) = 0;
};

// A registered "class" is the function that makes an instance.
using TVexlWriterClass = IVexlWriter *(*)();
using TVexlReaderClass = IVexlReader *(*)();
template <class T> IVexlWriter *NewVexlWriter() { return new T(); }
template <class T> IVexlReader *NewVexlReader() { return new T(); }

// The writer of the layout store.
class TVexlXMLControlWriter : public TVexlFileWriter {
public:
    ~TVexlXMLControlWriter() override = default; // does not flush: unflushed changes are dropped

    void SetFileName(const QString &fileName) override;
    void WriteProperty(const QString &key, int prop, const QString &value) override; // nothing: no numbered properties
    void WriteProperty(const QString &key, QObject *obj, const QString &prop) override;
    void WriteProperty(const QString &key, const QString &prop, const QString &value) override;
    // Saves the whole table over the file; raises VexlException when it cannot.
    void Flush() override;

    // Current rows, (KEY, PROPERTY) -> value.
    const QMap<QPair<QString, QString>, QString> &rows() const { return FOutput; }

private:
    void open();
    QMap<QPair<QString, QString>, QString> FOutput;
    QString m_blockedReason; // the existing file could not be read: never write over it
};

// The reader of the layout store.
class TVexlXMLControlReader : public TVexlFileReader {
public:
    void SetFileName(const QString &fileName) override;
    QString ReadValue(const QString &key, int prop, const QString &value) override; // always the default
    void ReadProperty(const QString &key, QObject *obj, const QString &prop) override; // nothing
    // value becomes the stored value, or empty.
    void ReadProperty(const QString &key, const QString &prop, QString &value) override;

    bool IsOpen() const { return m_open; }

private:
    void load();
    QMap<QPair<QString, QString>, QString> FInput;
    bool m_open = false;
};

class TVexlPersistenceConfig {
public:
    static QString GetPersistencePath();
    // A different path releases the shared reader and writer first.
    static void SetPersistencePath(const QString &path);
    // The shared objects, made on first use from the registered classes and pointed at the store path;
    // a class outside the file family raises "Unknown persistence class!".
    static IVexlWriter *GetWriter();
    static IVexlReader *GetReader();
    static void ReleaseWriter();
    static void ReleaseReader();
    static void SetWriterClass(TVexlWriterClass writerClass);
    static void SetReaderClass(TVexlReaderClass readerClass);
};

// Text of an object's property by name, as the layout writer stores it (enumerations by their key names).
QString PropertyText(const QObject *obj, const QString &prop);
