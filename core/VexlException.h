#pragma once
// Failures are exceptions carrying a text in the system's own words.
#include <QString>
#include <exception>

class VexlException : public std::exception {
public:
    explicit VexlException(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// A text that is not a number of the expected kind.
class EConvertError : public VexlException {
public:
    using VexlException::VexlException;
};

// An index or a length outside what a routine accepts.
class ERangeError : public VexlException {
public:
    using VexlException::VexlException;
};

// A silent abort of the current operation: the global handler shows nothing for it.
class EAbort : public VexlException {
public:
    EAbort() : VexlException(QStringLiteral("Operation aborted")) {}
};
