/*
 * Runs scripts statement by statement and builds new databases from them. A failing statement is
 * counted and reported through a callback, and the run goes on unless stopOnError is set.
 * createDatabaseFromScript() stops at the first error and works on a ".building" file, renamed
 * only after success, so a half-built database never appears under the final name.
 */
#include "platform/firebird/ScriptRunner.h"

#include "platform/firebird/FbError.h"
#include "platform/firebird/SchemaCompare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace orv::fb {

int ScriptRunner::run(const QString& script)
{
    return run(splitScript(script));
}

int ScriptRunner::run(const QStringList& statements)
{
    int failed = 0;
    for (const QString& statement : statements) {
        if (onStatement)
            onStatement(statement);
        try {
            m_connection.executeAndCommit(statement);
        } catch (const FbError& e) {
            ++failed;
            if (onStatementError)
                onStatementError(statement, e.message());
            if (stopOnError)
                break;
        }
    }
    return failed;
}

void createDatabaseFromScript(const QString& path, const QString& script)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        throw FbError(QStringLiteral("Cannot create the folder %1").arg(target.absolutePath()));
    const QString building = target.absoluteFilePath() + QStringLiteral(".building");
    // Clears what an interrupted earlier run may have left.
    QFile::remove(building);
    try {
        Connection db;
        ConnectionParams params;
        params.database = building;
        db.create(params);
        ScriptRunner runner(db);
        runner.stopOnError = true;
        QString failure;
        runner.onStatementError = [&failure](const QString& statement, const QString& error) {
            failure = error + QStringLiteral("\n") + statement;
        };
        if (runner.run(script) > 0)
            throw FbError(failure);
        // Detached before the rename, so that the file is no longer in use.
        db.detach();
    } catch (...) {
        // Unwinding has already destroyed db when this runs.
        QFile::remove(building);
        throw;
    }
    // QFile::rename() does not overwrite, so an existing target ends in the error below and is
    // kept.
    if (!QFile::rename(building, target.absoluteFilePath())) {
        QFile::remove(building);
        throw FbError(QStringLiteral("Cannot write %1").arg(target.absoluteFilePath()));
    }
}

}  // namespace orv::fb
