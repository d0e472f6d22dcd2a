// The numbered migrations build the schema from nothing, and running them again changes
// nothing; the demo generator gives the same data for the same size.
#include "tests/db/PgSession.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using dbtest::PgSession;
using testsupport::TestDatabase;

namespace {

QString sourceDir() { return qEnvironmentVariable("ORVAKEZ_SOURCE_DIR", QDir::currentPath()); }

QString conninfo(const testsupport::PgSettings& s, const QString& db, const QString& user, const QString& pass)
{
    return QString("host=%1 port=%2 dbname=%3 user=%4 password=%5 connect_timeout=10")
        .arg(s.host).arg(s.port).arg(db, user, pass);
}

/// Columns, constraints, indexes, views and functions of the public schema, as one text.
const char* kSignature =
    "SELECT md5(string_agg(x, E'\\n' ORDER BY x)) FROM ("
    " SELECT table_name || '.' || column_name || ':' || data_type || ':' ||"
    "        coalesce(character_maximum_length::text, '') || ':' || is_nullable || ':' ||"
    "        coalesce(column_default, '') AS x"
    "   FROM information_schema.columns WHERE table_schema = 'public'"
    " UNION ALL SELECT conrelid::regclass || ':' || pg_get_constraintdef(oid) FROM pg_constraint"
    "   WHERE connamespace = 'public'::regnamespace"
    " UNION ALL SELECT indexdef FROM pg_indexes WHERE schemaname = 'public'"
    " UNION ALL SELECT p.proname || ':' || md5(p.prosrc) FROM pg_proc p"
    "   WHERE p.pronamespace = 'public'::regnamespace"
    " UNION ALL SELECT grantee || ':' || table_name || ':' || privilege_type"
    "   FROM information_schema.role_table_grants WHERE table_schema = 'public'"
    "   AND grantee = 'orvakez_app') s";

/// A database with nothing in it, owned by the owner role, dropped on destruction.
class EmptyDatabase {
public:
    EmptyDatabase() : m_settings(testsupport::PgSettings::load())
    {
        m_name = QString("orv_empty_%1").arg(QCoreApplication::applicationPid());
        PgSession su(conninfo(m_settings, "postgres", m_settings.superUser, m_settings.superPassword));
        su.exec(QString("DROP DATABASE IF EXISTS %1").arg(m_name));
        if (!su.exec(QString("CREATE DATABASE %1 OWNER %2 TEMPLATE template0 ENCODING 'UTF8'")
                         .arg(m_name, m_settings.owner)))
            qFatal("cannot create %s: %s", qPrintable(m_name), qPrintable(su.error()));
        // The server module's functions, which only a superuser creates, come before the migrations.
        QFile module(sourceDir() + "/db/module/orvakez_units.sql");
        PgSession inDb(conninfo(m_settings, m_name, m_settings.superUser, m_settings.superPassword));
        if (!module.open(QIODevice::ReadOnly) || !inDb.exec(QString::fromUtf8(module.readAll())))
            qFatal("cannot create the module's functions in %s: %s", qPrintable(m_name), qPrintable(inDb.error()));
    }
    ~EmptyDatabase()
    {
        PgSession su(conninfo(m_settings, "postgres", m_settings.superUser, m_settings.superPassword));
        su.exec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    }
    QString ownerConninfo() const
    {
        return conninfo(m_settings, m_name, m_settings.owner, m_settings.ownerPassword);
    }
    const QString& name() const { return m_name; }

private:
    testsupport::PgSettings m_settings;
    QString m_name;
};

QStringList migrationFiles()
{
    QDir dir(sourceDir() + "/db");
    QStringList files = dir.entryList({"[0-9][0-9][0-9]_*.sql"}, QDir::Files, QDir::Name);
    for (QString& f : files)
        f = dir.filePath(f);
    return files;
}

int runScript(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(sourceDir() + "/scripts/" + args.first(), args.mid(1));
    if (!p.waitForFinished(240000))
        return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

}  // namespace

class MigrationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void applyToAnEmptyDatabaseGivesTheTemplateSchema()
    {
        EmptyDatabase empty;
        PgSession owner(empty.ownerConninfo());
        QVERIFY2(owner.ok(), qPrintable(owner.error()));
        QVERIFY(owner.exec("CREATE TABLE schema_version (version integer PRIMARY KEY, name text NOT NULL,"
                           " applied_at timestamptz NOT NULL DEFAULT now())"));
        const QStringList files = migrationFiles();
        QVERIFY(files.size() >= 9);
        QElapsedTimer timer;
        timer.start();
        for (const QString& path : files) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString sql = QString::fromUtf8(f.readAll());
            QVERIFY2(owner.exec("BEGIN"), qPrintable(owner.error()));
            QVERIFY2(owner.exec(sql), qPrintable(QFileInfo(path).fileName() + ": " + owner.error()));
            const QString name = QFileInfo(path).fileName();
            QVERIFY(owner.exec(QString("INSERT INTO schema_version(version, name) VALUES (%1, '%2')")
                                   .arg(name.left(3).toInt()).arg(name)));
            QVERIFY2(owner.exec("COMMIT"), qPrintable(owner.error()));
        }
        qInfo("all migrations applied in %lld ms", static_cast<long long>(timer.elapsed()));

        TestDatabase fromTemplate("db_migrations");
        QCOMPARE(owner.scalar(kSignature), fromTemplate.scalar(kSignature).toString());
        QCOMPARE(owner.scalar("SELECT count(*) FROM baocao"), fromTemplate.scalar("SELECT count(*) FROM baocao").toString());
    }

    void applyingAgainChangesNothing()
    {
        const auto s = testsupport::PgSettings::load();
        const char* versionsSql = "SELECT string_agg(version || ':' || applied_at, ',' ORDER BY version) FROM schema_version";
        // Each look at the template is a session of its own: a session left open on it would
        // hold back every test database copied from it meanwhile, and the script's own checks.
        const auto templateScalar = [&](const char* sql) {
            PgSession tmpl(conninfo(s, s.templateName, s.owner, s.ownerPassword));
            return tmpl.scalar(sql);
        };
        const QString before = templateScalar(kSignature);
        const QString versions = templateScalar(versionsSql);
        QVERIFY(!before.isEmpty());
        QCOMPARE(runScript({"pg", "start"}), 0);
        QCOMPARE(templateScalar(kSignature), before);
        QCOMPARE(templateScalar(versionsSql), versions);
    }

    void demoDataIsTheSameForTheSameSize()
    {
        TestDatabase db("db_demo");
        const QString digest =
            "SELECT md5(string_agg(t::text, '|' ORDER BY t::text)) FROM ("
            " SELECT ma_dv2, id_ts, loai_ts, phan_loai, ma_tai_san, nguyen_gia, gia_tri_con_lai FROM ts_all"
            " UNION ALL SELECT ma_dv2, id_ts, loai_bien_dong, id0, so_ct, nguyen_gia, 0 FROM bd_all"
            " UNION ALL SELECT ma_dv2, id_ts, nam, id_ts, '', so_hm, tl_hm FROM haomon) t";
        QCOMPARE(runScript({"demo-data", "--database", db.name(), "--assets", "120"}), 0);
        const QString first = db.scalar(digest).toString();
        QCOMPARE(db.scalar("SELECT count(*) FROM ts_all").toString(), QString("120"));
        QCOMPARE(db.scalar("SELECT count(DISTINCT loai_ts) FROM ts_all").toString(), QString("4"));
        QVERIFY(db.scalar("SELECT count(*) FROM bd_all").toInt() > 0);
        QVERIFY(db.scalar("SELECT count(DISTINCT nam) FROM haomon").toInt() == 2);
        QCOMPARE(runScript({"demo-data", "--database", db.name(), "--assets", "120", "--force"}), 0);
        QCOMPARE(db.scalar(digest).toString(), first);
        // The demo administrator logs on with a clear password the server will rehash.
        QCOMPARE(db.scalar("SELECT useradmin FROM users WHERE ma_dv2 = 'DV01' AND username = 'QUANTRI'").toString(),
                 QString("1"));
    }
};

QTEST_GUILESS_MAIN(MigrationsTest)
#include "tst_migrations.moc"
