#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QString>

namespace orv::server {

/// The server's request trace: one line per statement with the request, the statement text
/// and its time. Parameter values are never written. Off unless the settings turn it on.
class RequestTrace {
public:
    void configure(bool enabled, const QString& file);
    bool isEnabled() const { return m_enabled; }
    /// Appends a line when enabled; `statement` is the SQL text as the client sent it.
    void statement(const QString& function, const QString& statement, qint64 elapsedUs);
    void request(const QString& function, qint64 elapsedUs, bool ok);

private:
    void write(const QString& line);
    bool m_enabled = false;
    QMutex m_mutex;
    QFile m_file;
};

}  // namespace orv::server
