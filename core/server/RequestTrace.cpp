/*
 * Appends timestamped lines to a trace file, for single statements and for whole requests.
 * configure opens or closes the file. statement and request return early when tracing is off,
 * otherwise they format a line for write, which shares a mutex with configure.
 */
#include "core/server/RequestTrace.h"

#include <QDateTime>

namespace orv::server {

void RequestTrace::configure(bool enabled, const QString& file)
{
    QMutexLocker lock(&m_mutex);
    // A later call may name another file or turn tracing off, so the old file is closed in either
    // case.
    m_file.close();
    m_enabled = enabled;
    if (!enabled)
        return;
    m_file.setFileName(file);
    if (!m_file.open(QIODevice::Append | QIODevice::Text)) {
        qWarning("request trace: cannot open %s: %s", qPrintable(file), qPrintable(m_file.errorString()));
        m_enabled = false;
        return;
    }
    m_file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

void RequestTrace::write(const QString& line)
{
    QMutexLocker lock(&m_mutex);
    if (!m_file.isOpen())
        return;
    m_file.write((QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + QLatin1Char(' ') + line +
                  QLatin1Char('\n')).toUtf8());
    m_file.flush();
}

void RequestTrace::statement(const QString& function, const QString& statement, qint64 elapsedUs)
{
    if (!m_enabled)
        return;
    QString oneLine = statement.simplified();
    // Microseconds become milliseconds: 1234 is written as 1.234. The SQL goes in last, so a %1
    // inside it is not replaced.
    write(QStringLiteral("%1 %2 ms SQL: %3").arg(function).arg(double(elapsedUs) / 1000.0, 0, 'f', 3).arg(oneLine));
}

void RequestTrace::request(const QString& function, qint64 elapsedUs, bool ok)
{
    if (!m_enabled)
        return;
    write(QStringLiteral("%1 %2 ms %3").arg(function).arg(double(elapsedUs) / 1000.0, 0, 'f', 3)
              .arg(ok ? QStringLiteral("done") : QStringLiteral("failed")));
}

}  // namespace orv::server
