// The numbered migrations and the function files build the schema from nothing, and running
// them again changes nothing; the function files alone give every function and view as the
// migrations' history left it; the demo generator gives the same data for the same size.
#include "tests/support/PgSession.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

using dbtest::PgSession;
using testsupport::TestDatabase;

namespace {

// An unset variable falls back to the current directory, so the tests can be run from the root of
// the source tree. A variable that is set but empty counts as set, and paths would then start at
// "/db" and "/scripts".
QString sourceDir() { return qEnvironmentVariable("ORVAKEZ_SOURCE_DIR", QDir::currentPath()); }

QString conninfo(const testsupport::PgSettings& s, const QString& db, const QString& user, const QString& pass)
{
    // The three-argument arg() fills its places in one pass, so a "%1" inside a password is kept
    // as it stands. With chained single calls a later one would replace it.
    return QString("host=%1 port=%2 dbname=%3 user=%4 password=%5 connect_timeout=10")
        .arg(s.host).arg(s.port).arg(db, user, pass);
}

/// Columns, constraints, indexes, views, functions, triggers and policies of the public schema,
/// as one text.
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
    " UNION ALL SELECT pg_get_triggerdef(oid) FROM pg_trigger WHERE NOT tgisinternal"
    " UNION ALL SELECT tablename || ':' || policyname || ':' || cmd || ':' || coalesce(qual, '') || ':' ||"
    "        coalesce(with_check, '') FROM pg_policies WHERE schemaname = 'public'"
    " UNION ALL SELECT grantee || ':' || table_name || ':' || privilege_type"
    "   FROM information_schema.role_table_grants WHERE table_schema = 'public'"
    "   AND grantee = 'orvakez_app') s";

/// A database with nothing in it, owned by the owner role, dropped on destruction.
class EmptyDatabase {
public:
    // Works in two sessions because a PostgreSQL session belongs to one database: the first, on
    // "postgres", creates the database, the second goes into it for the module's functions. A
    // constructor cannot report failure, so every step that must succeed ends the process with
    // qFatal.
    EmptyDatabase() : m_settings(testsupport::PgSettings::load())
    {
        // The process id keeps test programs running side by side apart. Within one process the
        // name is the same each time, so two of these objects must not live at once: the second
        // would drop the first one's database.
        m_name = QString("orv_empty_%1").arg(QCoreApplication::applicationPid());
        PgSession su(conninfo(m_settings, "postgres", m_settings.superUser, m_settings.superPassword));
        // A run that was killed never reached its destructor, and a later process may get the same
        // id. Its leftover would make CREATE DATABASE fail.
        su.exec(QString("DROP DATABASE IF EXISTS %1").arg(m_name));
        // template0 holds nothing added at the site, while template1 may. It also accepts an
        // encoding that differs from the cluster's default.
        if (!su.exec(QString("CREATE DATABASE %1 OWNER %2 TEMPLATE template0 ENCODING 'UTF8'")
                         .arg(m_name, m_settings.owner)))
            qFatal("cannot create %s: %s", qPrintable(m_name), qPrintable(su.error()));
        // The server module's functions, which only a superuser creates, come before the migrations.
        QFile module(sourceDir() + "/db/module/orvakez_units.sql");
        PgSession inDb(conninfo(m_settings, m_name, m_settings.superUser, m_settings.superPassword));
        // If the file cannot be opened, the || stops there and no SQL is sent. The session error
        // in the message may then be empty.
        if (!module.open(QIODevice::ReadOnly) || !inDb.exec(QString::fromUtf8(module.readAll())))
            qFatal("cannot create the module's functions in %s: %s", qPrintable(m_name), qPrintable(inDb.error()));
    }
    // A database cannot be dropped from a session of its own, hence the connection to "postgres".
    // FORCE ends sessions still open on it, which would otherwise make the drop fail and leave the
    // database behind.
    ~EmptyDatabase()
    {
        PgSession su(conninfo(m_settings, "postgres", m_settings.superUser, m_settings.superPassword));
        su.exec(QString("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
    }
    // Connecting as the owner makes the migrations' objects belong to that role. This matters
    // because kDefinitions compares owners and grants too.
    QString ownerConninfo() const
    {
        return conninfo(m_settings, m_name, m_settings.owner, m_settings.ownerPassword);
    }
    const QString& name() const { return m_name; }

private:
    testsupport::PgSettings m_settings;
    QString m_name;
};

/// Every function and view of the public schema with all that defines it: a function's text as
/// the server prints it (body, security, search path, settings), its owner, grants and comment;
/// a view's query, options, owner, grants and comment. One row per object: "kind name\x1fdefinition".
const char* kDefinitions =
    "WITH acl(oid, grants) AS ("
    "  SELECT p.oid, (SELECT string_agg(a.grantee::regrole || ':' || a.privilege_type, ',' ORDER BY 1)"
    "                   FROM aclexplode(coalesce(p.proacl, acldefault('f', p.proowner))) a)"
    "    FROM pg_proc p"
    "  UNION ALL SELECT c.oid, (SELECT string_agg(a.grantee::regrole || ':' || a.privilege_type, ',' ORDER BY 1)"
    "                   FROM aclexplode(coalesce(c.relacl, acldefault('r', c.relowner))) a)"
    "    FROM pg_class c)"
    "SELECT 'function ' || p.oid::regprocedure || chr(31) || pg_get_functiondef(p.oid)"
    "       || E'\nowner ' || p.proowner::regrole || E'\ngrants ' || coalesce(acl.grants, '')"
    "       || E'\ncomment ' || coalesce(obj_description(p.oid, 'pg_proc'), '')"
    "  FROM pg_proc p JOIN acl ON acl.oid = p.oid WHERE p.pronamespace = 'public'::regnamespace"
    " UNION ALL "
    "SELECT 'view ' || c.relname || chr(31) || pg_get_viewdef(c.oid)"
    "       || E'\noptions ' || coalesce(array_to_string(c.reloptions, ','), '')"
    "       || E'\nowner ' || c.relowner::regrole || E'\ngrants ' || coalesce(acl.grants, '')"
    "       || E'\ncomment ' || coalesce(obj_description(c.oid, 'pg_class'), '')"
    "  FROM pg_class c JOIN acl ON acl.oid = c.oid"
    " WHERE c.relnamespace = 'public'::regnamespace AND c.relkind IN ('v', 'm')";

// Each row is cut at its first chr(31): before it the key, such as "view ts_all", after it the
// whole definition. A function's key includes its argument types, so overloads stay separate
// entries. A query error is only a warning here, so a caller has to guard against an empty map
// itself.
QMap<QString, QString> definitions(const QString& conninfo)
{
    PgSession s(conninfo);
    QMap<QString, QString> out;
    for (const QString& row : s.column(kDefinitions))
        out.insert(row.section(QChar(31), 0, 0), row.section(QChar(31), 1));
    if (!s.error().isEmpty())
        qWarning("%s", qPrintable(s.error()));
    return out;
}

/// Empty when both hold the same objects with the same definitions, else the first difference.
QString firstDifference(const QMap<QString, QString>& actual, const QMap<QString, QString>& expected)
{
    // This pass finds missing and changed objects, and the one after it finds extra ones. With
    // actual {a, c} and expected {a, b} the answer is "missing b"; "unexpected c" would show only
    // once b is there.
    for (auto it = expected.begin(); it != expected.end(); ++it) {
        if (!actual.contains(it.key()))
            return "missing " + it.key();
        if (actual.value(it.key()) != it.value())
            return it.key() + " differs:\n" + actual.value(it.key()) + "\n--- expected:\n" + it.value();
    }
    for (const QString& key : actual.keys())
        if (!expected.contains(key))
            return "unexpected " + key;
    return {};
}

/// Drops every function but the server module's and every view, with what depends on them
/// (triggers, the views' grants), so that only the function files can bring them back.
const char* kDropFunctionsAndViews =
    "DO $$ DECLARE item text; BEGIN"
    "  FOREACH item IN ARRAY coalesce((SELECT array_agg(format('%I', c.relname)) FROM pg_class c"
    "      WHERE c.relnamespace = 'public'::regnamespace AND c.relkind = 'v'), '{}') LOOP"
    "    EXECUTE 'DROP VIEW IF EXISTS ' || item || ' CASCADE';"
    "  END LOOP;"
    "  FOREACH item IN ARRAY coalesce((SELECT array_agg(format('%I(%s)', p.proname, pg_get_function_identity_arguments(p.oid)))"
    "      FROM pg_proc p JOIN pg_language l ON l.oid = p.prolang"
    "      WHERE p.pronamespace = 'public'::regnamespace AND l.lanname <> 'c'), '{}') LOOP"
    "    EXECUTE 'DROP FUNCTION IF EXISTS ' || item || ' CASCADE';"
    "  END LOOP;"
    "END $$";

// Gives full paths in the order the migrations must run. Sorting by name equals sorting by number
// only because every name starts with exactly three digits: 009 comes before 010, where 9 would
// come after 10. With no match the list is empty, and callers that use first() need at least one
// file.
QStringList migrationFiles()
{
    QDir dir(sourceDir() + "/db");
    QStringList files = dir.entryList({"[0-9][0-9][0-9]_*.sql"}, QDir::Files, QDir::Name);
    for (QString& f : files)
        f = dir.filePath(f);
    return files;
}

/// Runs scripts/<args[0]>; with `output`, its stdout and stderr land there instead of the log.
/// `schemaDir` points the script at another schema folder than db/.
/// `env`, when given, is the script's whole environment.
int runScript(const QStringList& args, QString* output = nullptr, const QString& schemaDir = {},
              const QProcessEnvironment* env = nullptr)
{
    // Returns the script's exit code, or -1 when it gave none: it could not be started, ran longer
    // than 240 seconds, or crashed. As -1 also differs from 0, a test that expects a refusal
    // should look at the output as well, to know that the script refused for the right reason.
    QProcess p;
    QProcessEnvironment scriptEnv = env ? *env : QProcessEnvironment::systemEnvironment();
    // Set after the environment is chosen, so the schema folder also wins over a value in a given
    // `env`.
    if (!schemaDir.isEmpty())
        scriptEnv.insert("ORVAKEZ_DB_DIR", schemaDir);
    p.setProcessEnvironment(scriptEnv);
    // Merged channels put errors and ordinary messages into one text, so a caller can search for
    // either without knowing which stream it went to.
    p.setProcessChannelMode(output ? QProcess::MergedChannels : QProcess::ForwardedChannels);
    p.start(sourceDir() + "/scripts/" + args.first(), args.mid(1));
    // On this path `output` is left as it was. Leaving the function destroys the QProcess, which
    // kills a script that is still running.
    if (!p.waitForFinished(240000))
        return -1;
    if (output)
        *output = QString::fromUtf8(p.readAll());
    // The exit code means something only after a normal exit, so a crash is mapped to -1 before
    // anyone reads it.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

/// A copy of db/ that a test may change, gone with the object.
class SchemaCopy {
public:
    // cp -r into a directory that exists puts the folder inside it, which is why path() adds "/db"
    // to the temporary directory.
    SchemaCopy()
    {
        if (!m_dir.isValid() || QProcess::execute("cp", {"-r", sourceDir() + "/db", m_dir.path()}) != 0)
            qFatal("cannot copy the schema folder");
    }
    QString path() const { return m_dir.path() + "/db"; }
    // Replaces the whole file or creates a new one; the folder it goes into must exist already.
    // The file is closed on return, so its text is on disk before a script is started on the copy.
    void write(const QString& relative, const QString& text) const
    {
        QFile f(path() + "/" + relative);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0)
            qFatal("cannot write %s", qPrintable(f.fileName()));
    }

private:
    QTemporaryDir m_dir;
};

// The settings are loaded anew at each call, so the result follows any change made to them during
// the run.
QString templateConninfo()
{
    const auto s = testsupport::PgSettings::load();
    return conninfo(s, s.templateName, s.owner, s.ownerPassword);
}

}  // namespace

// Slots that change a schema do so on a database or folder copy of their own. What they share is
// the running cluster and the template database, which a slot must leave as it found it, since the
// others compare against it. A slot ending in _data supplies the rows for the slot of the same
// name.
class MigrationsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void applyToAnEmptyDatabaseGivesTheTemplateSchema()
    {
        // Declared before the session on it, so that it is destroyed after that session has
        // closed.
        EmptyDatabase empty;
        PgSession owner(empty.ownerConninfo());
        QVERIFY2(owner.ok(), qPrintable(owner.error()));
        // The migrations are recorded by hand below, so their table must exist first. It lies in
        // the public schema and so counts in kSignature: a column, default or key that differs
        // from the template's table would fail the comparison at the end.
        QVERIFY(owner.exec("CREATE TABLE schema_version (version integer PRIMARY KEY, name text NOT NULL,"
                           " applied_at timestamptz NOT NULL DEFAULT now())"));
        const QStringList files = migrationFiles();
        // With a wrong source folder the list would be empty and the loop would apply nothing.
        // This stops the test at the cause.
        QVERIFY(files.size() >= 9);
        QElapsedTimer timer;
        timer.start();
        for (const QString& path : files) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QString sql = QString::fromUtf8(f.readAll());
            // The file and its row in schema_version are committed together, so a version is
            // recorded only if its statements took effect.
            QVERIFY2(owner.exec("BEGIN"), qPrintable(owner.error()));
            QVERIFY2(owner.exec(sql), qPrintable(QFileInfo(path).fileName() + ": " + owner.error()));
            const QString name = QFileInfo(path).fileName();
            // The number is the first three characters: "007_x.sql" would be recorded as version
            // 7.
            QVERIFY(owner.exec(QString("INSERT INTO schema_version(version, name) VALUES (%1, '%2')")
                                   .arg(name.left(3).toInt()).arg(name)));
            QVERIFY2(owner.exec("COMMIT"), qPrintable(owner.error()));
        }
        qInfo("all migrations applied in %lld ms", static_cast<long long>(timer.elapsed()));
        // The function files come after the migrations; nothing is pending for the script.
        QCOMPARE(runScript({"pg", "upgrade", empty.name()}), 0);

        TestDatabase fromTemplate("db_migrations");
        // The signature is one md5, so a failure says that the schemas differ but not where. To
        // find the place, run the inner SELECT of kSignature on both databases and compare the
        // rows.
        QCOMPARE(owner.scalar(kSignature), fromTemplate.scalar(kSignature).toString());
        // The signature covers structure and grants, not rows. This count adds a look at data that
        // the migrations put in.
        QCOMPARE(owner.scalar("SELECT count(*) FROM baocao"), fromTemplate.scalar("SELECT count(*) FROM baocao").toString());
    }

    // Takes the template's definitions as the measure and reaches the same state in two other
    // ways: from the first migration upwards, and from a copy whose functions and views were
    // dropped.
    void freshAndUpgradedDatabasesHoldTheSameFunctionsAndViews()
    {
        const QMap<QString, QString> expected = definitions(templateConninfo());
        // Two empty maps count as equal, so a failed query could pass unnoticed. The lower limit
        // rules that out.
        QVERIFY(expected.size() > 50);

        // Upgraded: an installation at the oldest migration, brought up to date by the script.
        EmptyDatabase upgraded;
        {
            // The inner block closes this session before the script starts on the database.
            PgSession owner(upgraded.ownerConninfo());
            QVERIFY(owner.exec("CREATE TABLE schema_version (version integer PRIMARY KEY, name text NOT NULL,"
                               " applied_at timestamptz NOT NULL DEFAULT now())"));
            // Only the first migration is applied and recorded, which leaves all later ones
            // pending for the script.
            const QString oldest = QFileInfo(migrationFiles().first()).fileName();
            QFile f(migrationFiles().first());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(owner.exec(QString::fromUtf8(f.readAll())), qPrintable(owner.error()));
            QVERIFY2(owner.exec(QString("INSERT INTO schema_version(version, name) VALUES (%1, '%2')")
                                    .arg(oldest.left(3).toInt()).arg(oldest)),
                     qPrintable(owner.error()));
        }
        QCOMPARE(runScript({"pg", "upgrade", upgraded.name()}), 0);
        QString diff = firstDifference(definitions(upgraded.ownerConninfo()), expected);
        QVERIFY2(diff.isEmpty(), qPrintable("upgraded: " + diff));
        {
            // definitions() holds functions and views only. The signature adds columns,
            // constraints, indexes, triggers and policies.
            PgSession owner(upgraded.ownerConninfo());
            PgSession tmpl(templateConninfo());
            QCOMPARE(owner.scalar(kSignature), tmpl.scalar(kSignature));
        }

        // Fresh: the tables of the migrations, and every function and view from its file alone,
        // in the order the files state.
        TestDatabase fresh("db_functions_fresh");
        // CASCADE may remove a view or function that comes later in the list being worked through,
        // which is why each drop says IF EXISTS. Functions in C are left out, because the script
        // could not bring them back as the owner.
        fresh.exec(kDropFunctionsAndViews);
        // Anything left over would pass for the work of the function files in the comparison
        // below.
        QCOMPARE(fresh.scalar("SELECT count(*) FROM pg_proc p JOIN pg_language l ON l.oid = p.prolang"
                              " WHERE p.pronamespace = 'public'::regnamespace AND l.lanname <> 'c'")
                     .toString(),
                 QString("0"));
        QCOMPARE(runScript({"pg", "upgrade", fresh.name()}), 0);
        // Triggers that fell with their functions are not looked at here, as definitions() does
        // not list them.
        diff = firstDifference(definitions(fresh.ownerConninfo()), expected);
        QVERIFY2(diff.isEmpty(), qPrintable("fresh: " + diff));
    }

    void everyFunctionAndViewHasItsFile()
    {
        PgSession tmpl(templateConninfo());
        // UNION drops duplicates, so overloads sharing a name give one entry and belong in one
        // file.
        const QStringList inSchema = tmpl.column(
            "SELECT p.proname FROM pg_proc p JOIN pg_language l ON l.oid = p.prolang"
            " WHERE p.pronamespace = 'public'::regnamespace AND l.lanname <> 'c'"
            " UNION SELECT relname FROM pg_class WHERE relnamespace = 'public'::regnamespace AND relkind IN ('v', 'm')"
            " ORDER BY 1");
        QVERIFY(!inSchema.isEmpty());
        QStringList files = QDir(sourceDir() + "/db/functions").entryList({"*.sql"}, QDir::Files, QDir::Name);
        // Cuts off ".sql", which leaves the bare object name to compare.
        for (QString& f : files)
            f.chop(4);
        // The lists are compared position by position, so both have to be sorted by name. A file
        // without an object fails as well as an object without a file.
        QCOMPARE(files, inSchema);
        // The server module's functions in C have theirs in the module's script.
        QFile module(sourceDir() + "/db/module/orvakez_units.sql");
        QVERIFY(module.open(QIODevice::ReadOnly));
        const QString moduleSql = QString::fromUtf8(module.readAll());
        // The opening bracket after the name keeps a longer name with the same beginning from
        // matching. The search is for literal text, so the module's script must write "FUNCTION
        // public." in this case and spacing.
        for (const QString& name : tmpl.column("SELECT p.proname FROM pg_proc p JOIN pg_language l ON l.oid = p.prolang"
                                               " WHERE p.pronamespace = 'public'::regnamespace AND l.lanname = 'c'"))
            QVERIFY2(moduleSql.contains("FUNCTION public." + name + "("), qPrintable(name));
    }

    void aFailingFunctionFileStopsTheStart_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("message");
        // The body ends after FROM, with no table. PostgreSQL parses the body of an SQL function
        // when it is created, so the error comes on loading the file and not at the first call.
        QTest::newRow("syntax error") << "orv_schema_version.sql"
                                      << "CREATE OR REPLACE FUNCTION orv_schema_version() RETURNS integer\n"
                                         "LANGUAGE sql AS $$ SELECT max(version) FROM $$;\n"
                                      << QStringList{"orv_schema_version.sql", "ERROR"};
        QTest::newRow("a missing requirement") << "orv_schema_version.sql" << "-- requires: orv_no_such_file\n"
                                               << QStringList{"orv_schema_version.sql", "orv_no_such_file"};
        // Only one side of the circle is written here. The other is in the copied
        // orv_asset_state.sql, which has to lead back to ts_all.sql for this row to work.
        QTest::newRow("a circle") << "ts_all.sql" << "-- requires: orv_asset_state\n"
                                  << QStringList{"circle", "ts_all.sql", "orv_asset_state.sql"};
    }

    void aFailingFunctionFileStopsTheStart()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFETCH(QStringList, message);
        SchemaCopy schema;
        // A file that runs first, so that a failure after it shows whether it was kept.
        schema.write("functions/aaa_probe.sql",
                     "CREATE OR REPLACE FUNCTION aaa_probe() RETURNS integer LANGUAGE sql AS $$ SELECT 1 $$;\n");
        // Replaces the file of that name in the copy only; the source folder is not touched.
        schema.write("functions/" + file, text);
        const QMap<QString, QString> before = definitions(templateConninfo());
        QString output;
        // Unlike the tests on databases of their own, this runs the real start against the shared
        // template, with only the schema folder swapped.
        QVERIFY(runScript({"pg", "start"}, &output, schema.path()) != 0);
        for (const QString& part : message)
            QVERIFY2(output.contains(part), qPrintable(part + " not in: " + output));
        // Had the files before the failing one been kept, the result would be "unexpected function
        // aaa_probe()". An empty result shows that the failure undid them too.
        QVERIFY2(firstDifference(definitions(templateConninfo()), before).isEmpty(), "the template changed");
    }

    void aMigrationAfterTheFilesLeavesFunctionsToThem_data()
    {
        QTest::addColumn<QString>("migration");
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refused");  // the file named in the refusal; empty: accepted
        QTest::newRow("redefined function")
            << "900_x.sql" << "CREATE OR REPLACE FUNCTION orv_schema_version() RETURNS integer\n"
                              "  LANGUAGE sql AS $$ SELECT 1 $$;" << "orv_schema_version.sql";
        QTest::newRow("new function with a body of its own")
            << "900_x.sql" << "CREATE OR REPLACE FUNCTION orv_brand_new() RETURNS integer LANGUAGE sql AS $$ SELECT 1 $$;"
            << "orv_brand_new.sql";
        // Lower case and the "public." prefix have to be recognised like the plain upper-case
        // form.
        QTest::newRow("redefined view") << "900_x.sql" << "create or replace view public.duccdctt as select 1;"
                                        << "duccdctt.sql";
        QTest::newRow("changed setting") << "900_x.sql"
                                         << "ALTER FUNCTION orv_lock_wear(varchar, integer) SET work_mem = '64MB';"
                                         << "orv_lock_wear.sql";
        // One GRANT names two functions across a line break. The refusal must name the second, so
        // looking at the first name or the first line alone is not enough.
        QTest::newRow("changed grant") << "900_x.sql"
                                       << "GRANT EXECUTE ON FUNCTION orv_unit_allowed(varchar), orv_bind_backend(integer,\n"
                                          "  varchar, bigint) TO orvakez_app;" << "orv_bind_backend.sql";
        QTest::newRow("view grant") << "900_x.sql" << "REVOKE SELECT ON ts_all FROM orvakez_app;" << "ts_all.sql";
        QTest::newRow("comment") << "900_x.sql" << "COMMENT ON VIEW ccdc_movement IS 'x';" << "ccdc_movement.sql";
        // The name of a function appears here only inside a comment and a string, next to changes
        // to a table. Matching on words alone would refuse this migration wrongly.
        QTest::newRow("tables, and words in comments and strings")
            << "900_x.sql"
            << "-- CREATE OR REPLACE FUNCTION orv_schema_version() moved to its file\n"
               "ALTER TABLE dmdv ADD COLUMN x integer;\n"
               "COMMENT ON COLUMN dmdv.x IS 'grant execute on function orv_bind_backend to nobody';\n"
               "GRANT SELECT ON dmdv TO orvakez_app;"
            << "";
        // Also a new function, but accepted where orv_brand_new is refused: it returns trigger and
        // its body does nothing but RETURN NULL.
        QTest::newRow("a new trigger function declared for its file")
            << "900_x.sql"
            << "CREATE FUNCTION orv_new_rule() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NULL; END $$;"
            << "";
        // The same statement as in the first row, accepted because of the file's number: 050
        // belongs to the history, 900 comes after the function files.
        QTest::newRow("the history") << "050_x.sql"
                                     << "CREATE OR REPLACE FUNCTION orv_schema_version() RETURNS integer\n"
                                        "  LANGUAGE sql AS $$ SELECT 1 $$;" << "";
    }

    void aMigrationAfterTheFilesLeavesFunctionsToThem()
    {
        QFETCH(QString, migration);
        QFETCH(QString, sql);
        QFETCH(QString, refused);
        SchemaCopy schema;
        schema.write(migration, sql + "\n");
        QString output;
        // This command takes the schema folder as an argument, so ORVAKEZ_DB_DIR is not set for
        // it.
        const int code = runScript({"db-functions", "check", schema.path()}, &output);
        if (refused.isEmpty()) {
            QVERIFY2(code == 0, qPrintable(output));
        } else {
            QVERIFY(code != 0);
            // The message has to name both the migration at fault and the file where the change
            // belongs.
            QVERIFY2(output.contains(migration) && output.contains("db/functions/" + refused), qPrintable(output));
        }
    }

    // The row test above runs the check by itself; this one shows that a start runs it too, before
    // the migration reaches the template.
    void aStartRefusesAMigrationThatRedefinesAFunction()
    {
        SchemaCopy schema;
        schema.write("900_redefine.sql", "CREATE OR REPLACE FUNCTION orv_schema_version() RETURNS integer\n"
                                         "  LANGUAGE sql AS $$ SELECT 900 $$;\n");
        QString output;
        QVERIFY(runScript({"pg", "start"}, &output, schema.path()) != 0);
        QVERIFY2(output.contains("900_redefine.sql"), qPrintable(output));
        PgSession tmpl(templateConninfo());
        // A migration that had been applied would have left its row with version 900.
        QCOMPARE(tmpl.scalar("SELECT count(*) FROM schema_version WHERE version = 900"), QString("0"));
    }

    void aRunningClusterKeepsItsPort()
    {
        const auto s = testsupport::PgSettings::load();
        // Opens a new session at each call, as one opened earlier would not survive a restart. The
        // server's start time changes only when it is restarted, so equal values mean it kept
        // running.
        const auto startedAt = [&] {
            PgSession db(conninfo(s, s.templateName, s.owner, s.ownerPassword));
            return db.scalar("SELECT pg_postmaster_start_time()");
        };
        const QString before = startedAt();
        QVERIFY(!before.isEmpty());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Without a port of its own the script works on the cluster its settings name.
        env.remove("ORVAKEZ_PG_PORT");
        QString output;
        QCOMPARE(runScript({"pg", "env"}, &output, {}, &env), 0);
        QVERIFY2(output.contains(QStringLiteral("PGPORT=%1\n").arg(s.port)), qPrintable(output));
        // Another port is refused while it runs: nothing restarted, the settings unchanged.
        env.insert("ORVAKEZ_PG_PORT", QString::number(s.port + 1));
        QVERIFY(runScript({"pg", "psql", "-c", "SELECT 1"}, &output, {}, &env) != 0);
        QVERIFY2(output.contains("stop it first"), qPrintable(output));
        QCOMPARE(startedAt(), before);
        // Loads the settings afresh; the copy in `s` was read before the script ran and could not
        // show a change.
        QCOMPARE(testsupport::PgSettings::load().port, s.port);
    }

    void applyingAgainChangesNothing()
    {
        const auto s = testsupport::PgSettings::load();
        // The time of each migration is included, so one that was applied a second time would show
        // even if the schema came out the same.
        const char* versionsSql = "SELECT string_agg(version || ':' || applied_at, ',' ORDER BY version) FROM schema_version";
        // Each look at the template is a session of its own: a session left open on it would
        // hold back every test database copied from it meanwhile, and the script's own checks.
        const auto templateScalar = [&](const char* sql) {
            PgSession tmpl(conninfo(s, s.templateName, s.owner, s.ownerPassword));
            return tmpl.scalar(sql);
        };
        const QString before = templateScalar(kSignature);
        const QString versions = templateScalar(versionsSql);
        // Two failed queries would give two empty texts, and these would compare as equal.
        QVERIFY(!before.isEmpty());
        QCOMPARE(runScript({"pg", "start"}), 0);
        QCOMPARE(templateScalar(kSignature), before);
        QCOMPARE(templateScalar(versionsSql), versions);
    }

    void demoDataIsTheSameForTheSameSize()
    {
        TestDatabase db("db_demo");
        // Rows are sorted by their text, so the order in which they are stored has no effect.
        // UNION ALL matches columns by position, and the '' and 0 fill places for which a table
        // has no value.
        const QString digest =
            "SELECT md5(string_agg(t::text, '|' ORDER BY t::text)) FROM ("
            " SELECT ma_dv2, id_ts, loai_ts, phan_loai, ma_tai_san, nguyen_gia, gia_tri_con_lai FROM ts_all"
            " UNION ALL SELECT ma_dv2, id_ts, loai_bien_dong, id0, so_ct, nguyen_gia, 0 FROM bd_all"
            " UNION ALL SELECT ma_dv2, id_ts, nam, id_ts, '', so_hm, tl_hm FROM haomon"
            " UNION ALL SELECT ma_dv2, id_ts, nam, thang, '', so_kh, 0 FROM khauhao) t";
        QCOMPARE(runScript({"demo-data", "--database", db.name(), "--assets", "120"}), 0);
        const QString first = db.scalar(digest).toString();
        QCOMPARE(db.scalar("SELECT count(*) FROM ts_all").toString(), QString("120"));
        QCOMPARE(db.scalar("SELECT count(DISTINCT loai_ts) FROM ts_all").toString(), QString("4"));
        QVERIFY(db.scalar("SELECT count(*) FROM bd_all").toInt() > 0);
        QVERIFY(db.scalar("SELECT count(DISTINCT nam) FROM haomon").toInt() == 2);
        // The second run meets the data of the first, hence --force. The digest must come out the
        // same, with nothing doubled or left over.
        QCOMPARE(runScript({"demo-data", "--database", db.name(), "--assets", "120", "--force"}), 0);
        QCOMPARE(db.scalar(digest).toString(), first);
        // The ordinary user has the accountant's items, each under its sub-menu, and none of
        // the administrator's (users, backup and restore, catalogs, the wear calculation).
        QCOMPARE(db.scalar("SELECT count(*) FROM umenu WHERE userid = 102 AND enabled = 1").toInt(), 77);
        // Counts items whose parent is not among the same user's items; such an item would have no
        // sub-menu to appear under.
        QCOMPARE(db.scalar("SELECT count(*) FROM umenu u WHERE userid = 102 AND pid IS NOT NULL AND NOT EXISTS "
                           "(SELECT 1 FROM umenu p WHERE p.userid = 102 AND p.id = u.pid)").toInt(), 0);
        // Fifteen ids are asked for and eleven must come back: 21, 12, 236 and 44 are the ones
        // this user must not have.
        QCOMPARE(db.scalar("SELECT string_agg(id::text, ',' ORDER BY id) FROM umenu WHERE userid = 102 AND id IN "
                           "(68, 79, 111, 95, 113, 126, 131, 122, 124, 119, 144, 21, 12, 236, 44)").toString(),
                 QString("68,79,95,111,113,119,122,124,126,131,144"));
        // The other assets used for business are depreciated month by month.
        QCOMPARE(db.scalar("SELECT count(*) FROM khauhao k WHERE NOT EXISTS (SELECT 1 FROM ts_khac a WHERE a.id = k.id_ts "
                           "AND a.ma_dv2 = k.ma_dv2 AND a.nguyen_gia_sxkd > 0 AND a.tinh_khau_hao = 1)").toInt(), 0);
        // The count of wrong rows above is also 0 for an empty table. This shows that there are
        // rows for it to judge.
        QVERIFY(db.scalar("SELECT count(DISTINCT id_ts) FROM khauhao").toInt() > 10);
        // Counts different pairs of year and month: 24 is what two full years give.
        QCOMPARE(db.scalar("SELECT count(DISTINCT (nam, thang)) FROM khauhao").toInt(), 24);
        QCOMPARE(db.scalar("SELECT count(*) FROM khauhao WHERE so_kh <= 0").toInt(), 0);
        // The demo administrator logs on with a clear password the server will rehash.
        QCOMPARE(db.scalar("SELECT useradmin FROM users WHERE ma_dv2 = 'DV01' AND username = 'QUANTRI'").toString(),
                 QString("1"));
    }
};

// Starts a QCoreApplication only, so the test needs no display. The .moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(MigrationsTest)
#include "tst_migrations.moc"
