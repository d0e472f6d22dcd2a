#pragma once

#include "platform/firebird/Connection.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace orv::fb {

/// Runs the statements of a script against a database one by one, each in a transaction
/// of its own that is committed when it succeeds.
///
/// A statement that fails is reported through onStatementError and, unless stopOnError is
/// set, the next one runs. Reports go through the hooks; nothing is thrown for a failing
/// statement.
class ScriptRunner {
public:
    explicit ScriptRunner(Connection& connection) : m_connection(connection) {}

    bool stopOnError = false;
    /// Before each statement, with its text.
    std::function<void(const QString& statement)> onStatement;
    /// A statement the engine refused, with the engine's text.
    std::function<void(const QString& statement, const QString& error)> onStatementError;

    /// Runs the statements of `script` (see splitScript); returns the number that failed.
    int run(const QString& script);
    int run(const QStringList& statements);

private:
    Connection& m_connection;
};

/// Makes a new database file at `path` from a DDL script. The file is built under a
/// temporary name beside it and renamed into place only when every statement ran, so a
/// failure leaves no file behind. Throws FbError with the engine's text and the statement.
void createDatabaseFromScript(const QString& path, const QString& script);

}  // namespace orv::fb
