#pragma once
// Helpers of the store tests: a trace sink that keeps every line, small file helpers.
#include "TestFolders.h"
#include "Trace.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

class TraceCapture : public ITraceSink {
public:
    TraceCapture() { SetTraceSink(this); }
    ~TraceCapture() override { SetTraceSink(nullptr); }
    bool Active() const override { return true; }
    void Line(const QString &text, bool) override { lines << text; }
    void Sql(const QString &sql) override { lines << sql; }
    void SqlTime(const QString &text, qint64) override { lines << text; }
    void DialogMessage(const QString &caption, const QString &text) override { lines << caption + ": " + text; }
    bool contains(const QString &part) const
    {
        for (const QString &l : lines)
            if (l.contains(part))
                return true;
        return false;
    }
    QStringList lines;
};

inline QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
