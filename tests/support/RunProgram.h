#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace testsupport {

/// The standard output of `program` run with `args` (pdftotext, unzip ...), or a "<failed: ...>"
/// text with its error output when it does not end well within `timeoutMs`.
inline QString runProgram(const QString& program, const QStringList& args, int timeoutMs = 60000)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs) || p.exitCode() != 0)
        return QStringLiteral("<failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace testsupport
