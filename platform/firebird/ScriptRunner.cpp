#include "platform/firebird/ScriptRunner.h"

#include "platform/firebird/FbError.h"
#include "platform/firebird/SchemaCompare.h"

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

}  // namespace orv::fb
