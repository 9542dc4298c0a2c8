#pragma once
// Long server statements of the loader run on a worker thread while this thread turns the event loop,
// so the trace and progress windows repaint during a load of any length. The connection is held by
// the worker meanwhile: any other use of it fails instead of reaching the client library from two
// threads, and the caller (with its main window disabled) waits for the statement's end.
#include <QString>

#include <functional>

class TVexlSQLConnection;

// ExecuteDirect with translation skipped, on the worker; its failure is raised here, unchanged.
void ExecuteDirectOnWorker(TVexlSQLConnection *connection, const QString &statement);

// Any work on the connection's client, on the worker; its failure is raised here, unchanged. Called
// off the GUI thread (no event loop of ours to keep turning), the work runs in place.
void RunOnWorker(TVexlSQLConnection *connection, const std::function<void()> &work);
