#pragma once
// The last stop of every failure that no step handles: known server errors become Romanian
// messages, anything else shows its own text, and the program goes on.
#include <QObject>
#include <QString>

#include <exception>
#include <functional>

// Set by document tables while they post a record; read and cleared for a locked-record error.
extern bool DocumentPostInProgress;

class TVexlGlobalException : public QObject {
    Q_OBJECT
public:
    static TVexlGlobalException *Instance();

    // Shows the failure through the message dialog; never raises.
    void OnException(QObject *sender, const std::exception &e);
    // For catch points that hold any failure.
    void HandleCurrentException(QObject *sender = nullptr);

    // The two steps, apart for the tests: the text to start from, then its translation.
    // BuildText may clear DocumentPostInProgress (locked record).
    static QString BuildText(const std::exception &e);
    static QString TranslateText(const std::exception &e, const QString &built);
    // The whole text the user sees.
    static QString MessageFor(const std::exception &e);

    const std::exception *FExcept = nullptr;
    QString FMessage;
};

// Runs a step at an event-loop catch point: a failure goes to the global handler. True when it ran through.
bool RunGuarded(const std::function<void()> &step, QObject *sender = nullptr);
