#pragma once
// One shared reader or writer handed out by a class-level registry (layout and translation stores).
#include "Trace.h"
#include "VexlException.h"

#include <QString>
#include <utility>

template <class Base, class FileBase>
class PersistenceSlot {
public:
    using Factory = Base *(*)();
    explicit PersistenceSlot(Factory factory) : m_class(factory) {}
    ~PersistenceSlot() { release(); }

    // The shared object; made on first use, after tracing traceText when it is not empty.
    Base *get(const QString &path, const QString &traceText = QString())
    {
        if (m_shared)
            return m_shared;
        if (!traceText.isEmpty())
            TraceLine(traceText);
        Base *obj = m_class ? m_class() : nullptr;
        auto *file = dynamic_cast<FileBase *>(obj);
        if (!file) {
            delete obj;
            throw VexlException(QStringLiteral("Unknown persistence class!"));
        }
        try {
            file->SetFileName(path);
        } catch (...) {
            delete obj;
            throw;
        }
        m_shared = obj;
        return m_shared;
    }
    Base *shared() const { return m_shared; }
    void release() { delete std::exchange(m_shared, nullptr); }
    void setClass(Factory factory)
    {
        if (factory == m_class)
            return;
        release();
        m_class = factory;
    }

private:
    Factory m_class;
    Base *m_shared = nullptr;
};
