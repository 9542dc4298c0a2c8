#include "WorkerCall.h"

#include "VexlSqlConnection.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

void RunOnWorker(TVexlSQLConnection *connection, const std::function<void()> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    std::exception_ptr failure;
    std::unique_ptr<QThread> worker(QThread::create([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop loop;
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    connection->BeginWorker(worker.get());
    worker->start();
    // A quit of the whole program ends this loop early: the work is still waited for.
    loop.exec();
    worker->wait();
    connection->EndWorker();
    if (failure)
        std::rethrow_exception(failure);
}

void ExecuteDirectOnWorker(TVexlSQLConnection *connection, const QString &statement)
{
    // Connecting runs the session set-up: it belongs to this thread, before the worker holds the connection.
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread() && !connection->Connected())
        connection->SetConnected(true);
    RunOnWorker(connection, [connection, &statement] { connection->ExecuteDirect(statement, true); });
}
