#pragma once

#include <QString>
#include <QVariant>

namespace testsupport {

/// Connection settings of the private cluster, read from the file that scripts/pg writes
/// (path in ORVAKEZ_PG_ENV, else var/pg.env under ORVAKEZ_SOURCE_DIR).
struct PgSettings {
    QString host;
    int port = 0;
    QString superUser, superPassword;
    QString owner, ownerPassword;
    QString app, appPassword;
    QString database;      // the demo database of ./run
    QString templateName;  // schema without data, copied for every test database

    static PgSettings load();
    /// libpq connection string for `db` as the owner role (or the application role).
    QString conninfo(const QString& db, bool asApp = false) const;
};

/// A fresh database copied from the schema template, private to one test binary and
/// dropped when the object goes. Throws std::runtime_error when the cluster is unreachable.
class TestDatabase {
public:
    explicit TestDatabase(const QString& nameHint = {});
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& name() const { return m_name; }
    const PgSettings& settings() const { return m_settings; }
    QString ownerConninfo() const { return m_settings.conninfo(m_name, false); }
    QString appConninfo() const { return m_settings.conninfo(m_name, true); }

    /// Runs `sql` (one or more statements) as the owner role; throws with the server's text.
    void exec(const QString& sql) const;
    /// First column of the first row of `sql` as text (null: invalid QVariant).
    QVariant scalar(const QString& sql) const;
    /// Writes a program settings file that points at this database; returns its path.
    QString writeSettingsFile(const QString& path, const QString& extra = {}) const;

private:
    PgSettings m_settings;
    QString m_name;
};

}  // namespace testsupport
