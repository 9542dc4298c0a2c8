#include "WorkerCall.h"

#include "VexlSqlConnection.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

void ExecuteDirectOnWorker(TVexlSQLConnection *connection, const QString &statement)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        connection->ExecuteDirect(statement, true); // no event loop of ours to keep turning
        return;
    }
    // Connecting runs the session set-up: it belongs to this thread, before the worker holds the connection.
    if (!connection->Connected())
        connection->SetConnected(true);
    std::exception_ptr failure;
    std::unique_ptr<QThread> worker(QThread::create([connection, &statement, &failure] {
        try {
            connection->ExecuteDirect(statement, true);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    connection->BeginWorker(worker.get());
    worker->start();
    // A quit of the whole program ends this loop early: the statement is still waited for.
    loop.exec();
    worker->wait();
    connection->EndWorker();
    if (failure)
        std::rethrow_exception(failure);
}
