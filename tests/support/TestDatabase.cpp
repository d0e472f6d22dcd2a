/*
 * Gives a test its own PostgreSQL database, copied from a template and dropped when the object
 * dies. The settings are loaded first, because the name, the connections and the written settings
 * file all depend on them. The superuser connection serves creation and removal only; exec and
 * scalar connect as the owner, anew on each call, so session state such as temporary tables does
 * not carry over. Failures throw std::runtime_error, except in the destructor, which logs them.
 */
#include "tests/support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <QThread>

#include <libpq-fe.h>

#include <memory>
#include <stdexcept>
#include <string_view>

namespace testsupport {
namespace {

struct PgConnCloser {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using PgConnPtr = std::unique_ptr<PGconn, PgConnCloser>;

// Quotes a value for a libpq connection string, so that spaces and empty values survive.
// Backslashes are doubled first; in the other order the ones added before quotes would be doubled
// as well. For example, a'b becomes 'a\'b'.
QString quoteConnValue(const QString& v)
{
    QString s = v;
    s.replace('\\', "\\\\").replace('\'', "\\'");
    return '\'' + s + '\'';
}

PgConnPtr connectOrThrow(const QString& conninfo)
{
    PgConnPtr conn(PQconnectdb(conninfo.toUtf8().constData()));
    if (PQstatus(conn.get()) != CONNECTION_OK)
        throw std::runtime_error(std::string("cannot connect to the test cluster: ") +
                                 PQerrorMessage(conn.get()));
    return conn;
}

// The superuser creates and drops the test databases; tests themselves never use it.
QString superuserConninfo(const PgSettings& s)
{
    return QString("host=%1 port=%2 dbname=postgres user=%3 password=%4")
        .arg(quoteConnValue(s.host)).arg(s.port)
        .arg(quoteConnValue(s.superUser)).arg(quoteConnValue(s.superPassword));
}

void execOrThrow(PGconn* conn, const QString& sql)
{
    PGresult* res = PQexec(conn, sql.toUtf8().constData());
    const auto status = PQresultStatus(res);
    // The text belongs to the result, so it is copied before PQclear frees it.
    const std::string err = PQresultErrorMessage(res);
    PQclear(res);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        throw std::runtime_error(err);
}

}  // namespace

// ORVAKEZ_PG_ENV names the file outright; without it, var/pg.env is read below ORVAKEZ_SOURCE_DIR
// or, failing that, the current folder. Unknown keys are ignored, and keys that are absent leave
// their fields as PgSettings initialises them.
PgSettings PgSettings::load()
{
    QString path = qEnvironmentVariable("ORVAKEZ_PG_ENV");
    if (path.isEmpty())
        path = qEnvironmentVariable("ORVAKEZ_SOURCE_DIR", QDir::currentPath()) + "/var/pg.env";
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error("cannot read " + path.toStdString() + " (run scripts/pg start)");
    PgSettings s;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const int eq = line.indexOf('=');
        // Skips lines with no "=" and those that begin with one, as neither has a key.
        if (eq <= 0)
            continue;
        // The split is at the first "=", so PG_APP_PASSWORD=a=b yields the value a=b. Nothing is
        // trimmed: spaces around the sign would become part of the key or value.
        const QString key = line.left(eq), value = line.mid(eq + 1);
        if (key == "PGHOST") s.host = value;
        else if (key == "PGPORT") s.port = value.toInt();
        else if (key == "PG_SUPERUSER") s.superUser = value;
        else if (key == "PG_SUPERUSER_PASSWORD") s.superPassword = value;
        else if (key == "PG_OWNER") s.owner = value;
        else if (key == "PG_OWNER_PASSWORD") s.ownerPassword = value;
        else if (key == "PG_APP") s.app = value;
        else if (key == "PG_APP_PASSWORD") s.appPassword = value;
        else if (key == "PG_DATABASE") s.database = value;
        else if (key == "PG_TEMPLATE") s.templateName = value;
    }
    return s;
}

// Connects as the owner unless `asApp` is set. The client encoding matches the UTF-8 conversions
// made on SQL and results here.
QString PgSettings::conninfo(const QString& db, bool asApp) const
{
    return QString("host=%1 port=%2 dbname=%3 user=%4 password=%5 client_encoding=UTF8")
        .arg(quoteConnValue(host)).arg(port).arg(quoteConnValue(db))
        .arg(quoteConnValue(asApp ? app : owner))
        .arg(quoteConnValue(asApp ? appPassword : ownerPassword));
}

TestDatabase::TestDatabase(const QString& nameHint) : m_settings(PgSettings::load())
{
    QString hint = nameHint.isEmpty() ? QCoreApplication::applicationName() : nameHint;
    // "Report Menu-Sweep" becomes "report_menu_sweep". With only these characters the name needs
    // no quoting in SQL, and the cut at 40 keeps it, with prefix and process id, within
    // PostgreSQL's 63-byte limit for identifiers.
    hint = hint.toLower().replace(QRegularExpression("[^a-z0-9]+"), "_").left(40);
    m_name = QString("t_%1_%2").arg(hint).arg(QCoreApplication::applicationPid());

    auto conn = connectOrThrow(superuserConninfo(m_settings));
    // Removes a leftover of the same name, possible when a process id comes round again. Drop and
    // create are sent separately because PostgreSQL allows neither inside a transaction block,
    // which several statements in one PQexec would form.
    execOrThrow(conn.get(), QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    // PostgreSQL refuses to copy a template while any session is connected to it (a test
    // that inspects the template, or a copy in progress): wait for it to be free again.
    const QString create = QString("CREATE DATABASE %1 TEMPLATE %2 OWNER %3")
                               .arg(m_name, m_settings.templateName, m_settings.owner);
    for (int attempt = 0;; ++attempt) {
        try {
            execOrThrow(conn.get(), create);
            return;
        } catch (const std::runtime_error& e) {
            // Only the busy-template error is retried; others are rethrown at once. Attempts 0 to
            // 299 each sleep 100 ms, so the waits add up to about 30 seconds before attempt 300
            // gives up.
            if (attempt >= 300 ||
                std::string_view(e.what()).find("being accessed by other users") == std::string_view::npos)
                throw;
            QThread::msleep(100);
        }
    }
}

TestDatabase::~TestDatabase()
{
    // An exception leaving a destructor would end the test program, so a failed drop is only a
    // warning.
    try {
        auto conn = connectOrThrow(superuserConninfo(m_settings));
        execOrThrow(conn.get(), QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    } catch (const std::exception& e) {
        qWarning("could not drop test database %s: %s", qPrintable(m_name), e.what());
    }
}

void TestDatabase::exec(const QString& sql) const
{
    auto conn = connectOrThrow(ownerConninfo());
    execOrThrow(conn.get(), sql);
}

QVariant TestDatabase::scalar(const QString& sql) const
{
    auto conn = connectOrThrow(ownerConninfo());
    PGresult* res = PQexec(conn.get(), sql.toUtf8().constData());
    const auto status = PQresultStatus(res);
    if (status != PGRES_TUPLES_OK) {
        const std::string err = PQresultErrorMessage(res);
        PQclear(res);
        throw std::runtime_error(err);
    }
    QVariant v;
    // No rows and a NULL cell both give an invalid QVariant. Other values arrive as text, so a
    // count of 3 is the string "3".
    if (PQntuples(res) > 0 && PQnfields(res) > 0 && !PQgetisnull(res, 0, 0))
        v = QString::fromUtf8(PQgetvalue(res, 0, 0));
    PQclear(res);
    return v;
}

QString TestDatabase::writeSettingsFile(const QString& path, const QString& extra) const
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error("cannot write " + path.toStdString());
    // Access is narrowed to the owner before the passwords are written.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    QTextStream out(&f);
    // `extra` goes last and so falls into the [middleware] section, unless it opens another. On
    // return the stream is destroyed before the file, which flushes the text while the file is
    // still open.
    out << "[database]\n"
        << "host=" << m_settings.host << "\n"
        << "port=" << m_settings.port << "\n"
        << "name=" << m_name << "\n"
        << "owner_user=" << m_settings.owner << "\n"
        << "owner_password=" << m_settings.ownerPassword << "\n"
        << "app_user=" << m_settings.app << "\n"
        << "app_password=" << m_settings.appPassword << "\n\n"
        << "[middleware]\n"
        << "passphrase=vomp\n"
        << "listen_address=127.0.0.1\n"
        << "port=0\n"
        << extra;
    return path;
}

}  // namespace testsupport
