// The database's own rules: the unit tree walk, the yearly wear and its removal, the
// identifier sequence, a unit's data removal, the roles' rights and the integrity of assets.
#include "tests/support/PgSession.h"
#include "tests/support/TestDatabase.h"

#include <QtTest>

#include <tuple>

using dbtest::PgSession;
using testsupport::TestDatabase;

namespace {

/// An other asset of unit `unit` in use since 2020, with cost and residual value in whole đồng.
QString otherAsset(qint64 id, const QString& unit, qint64 number, const QString& type, qint64 cost, qint64 residual)
{
    return QString("INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ma_loai_tai_san, ma_tai_san, ma_ts0,"
                   " loai_ts, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai, gia_tri_con_lai_ns, thoi_gian_su_dung)"
                   " VALUES (%1, '%2', 3, 2, '%4', '34%3', %3, 1, %5, %5, %6, %6, DATE '2020-05-01')")
        .arg(id).arg(unit).arg(number).arg(type).arg(cost).arg(residual);
}

/// Statements that load unit `unit` as a restore does, in one go: `count` other assets, houses
/// and vehicles (ids from `firstId`), value increases, earlier wear and depreciation.
QString loadUnit(const QString& unit, qint64 firstId, int count)
{
    const QString cards =
        "INSERT INTO %1 (id, ma_dv2, phan_loai, loai_sl, ma_loai_tai_san, ma_tai_san, ma_ts0, nguyen_gia,"
        " gia_tri_con_lai, thoi_gian_su_dung)"
        " SELECT %2 + i, '%3', 3, 2, '%4', 'X' || i, i, 10000000, 9000000, DATE '2020-05-01'"
        " FROM generate_series(1, %5) i;";
    QString sql = cards.arg("ts_khac").arg(firstId).arg(unit, "50101").arg(count) +
                  cards.arg("ts_nha").arg(firstId + count).arg(unit, "20101").arg(count) +
                  cards.arg("ts_oto").arg(firstId + 2 * count).arg(unit, "30102").arg(count);
    sql += QString("INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia)"
                   " SELECT '%1', %2 + i, 2, DATE '2025-03-01', 1000 FROM generate_series(1, %3, 2) i;"
                   "INSERT INTO bd_nha (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia)"
                   " SELECT '%1', %2 + %3 + i, 3, DATE '2025-03-01', 1000 FROM generate_series(1, %3, 2) i;"
                   "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm)"
                   " SELECT '%1', %2 + i, 2024, 100000 FROM generate_series(1, 3 * %3) i;"
                   "INSERT INTO khauhao (ma_dv2, id_ts, nam, thang, so_kh)"
                   " SELECT '%1', %2 + i, 2025, 6, 5000 FROM generate_series(1, 3 * %3, 3) i;")
               .arg(unit).arg(firstId).arg(count);
    return sql;
}

/// Binds `app`'s session to unit `unit` and user `userId`, as the query service does before it
/// lends a connection: the unit rules then show it the rows of that unit and those below it.
void bindSession(const TestDatabase& db, const PgSession& app, const QString& unit, qint64 userId = 0)
{
    db.exec(QString("SELECT orv_bind_backend(%1, '%2', %3)").arg(app.backendPid()).arg(unit).arg(userId));
}

/// Units U1 and U2 below U0.
const char* const UnitTree = "INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('U0', NULL), ('U1', 'U0'), ('U2', 'U0')";

}  // namespace

class ProceduresTest : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDatabase> m_db;

private Q_SLOTS:
    void init() { m_db = std::make_unique<TestDatabase>("db_procedures"); }
    void cleanup() { m_db.reset(); }

    void unitTreeIncludesEveryUnitBelow()
    {
        m_db->exec("INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('A', NULL), ('B', 'A'), ('C', 'A'), ('D', 'A'),"
                   " ('E', 'B'), ('F', NULL), ('G', 'F')");
        QCOMPARE(m_db->scalar("SELECT string_agg(ma_dv2, ',' ORDER BY ma_dv2) FROM pdmdvfull('A')").toString(),
                 QString("A,B,C,D,E"));
        QCOMPARE(m_db->scalar("SELECT string_agg(ma_dv2, ',' ORDER BY ma_dv2) FROM pdmdvfull('B')").toString(),
                 QString("B,E"));
        QCOMPARE(m_db->scalar("SELECT count(*) FROM pdmdvfull('NONE')").toString(), QString("0"));
    }

    void unitTreeEndsOnACycle()
    {
        m_db->exec("INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('X', 'Z'), ('Y', 'X'), ('Z', 'Y'), ('S', 'S')");
        QCOMPARE(m_db->scalar("SELECT string_agg(ma_dv2, ',' ORDER BY ma_dv2) FROM pdmdvfull('Y')").toString(),
                 QString("X,Y,Z"));
        QCOMPARE(m_db->scalar("SELECT string_agg(ma_dv2, ',' ORDER BY ma_dv2) FROM pdmdvfull('S')").toString(),
                 QString("S"));
        // The units a session of each unit sees follow the same walk, also after a change.
        m_db->exec("UPDATE dmdv SET ma_me = NULL WHERE ma_dv2 = 'X'");
        QCOMPARE(m_db->scalar("SELECT string_agg(ma_dv2 || '=' || array_to_string(units, ',', ''), ' ' ORDER BY ma_dv2)"
                              " FROM (SELECT ma_dv2, ARRAY(SELECT unnest(units) ORDER BY 1) units FROM orv_unit_subtree) s")
                     .toString(),
                 QString("S=S X=X,Y,Z Y=Y,Z Z=Z"));
    }

    void sessionSeesTheUnitsOfItsBindingAsTheTreeIsNow()
    {
        m_db->exec(QString(UnitTree) + ";INSERT INTO dmpb (ma_dv2, ma_hieu) SELECT u, 'PB01'"
                                       " FROM unnest(ARRAY['U0', 'U1', 'U2', 'U3']) u");
        const QString seen = "SELECT string_agg(ma_dv2, ',' ORDER BY ma_dv2) FROM dmpb";
        PgSession app(m_db->appConninfo());
        PgSession other(m_db->appConninfo());
        QCOMPARE(app.scalar("SELECT count(*) FROM dmpb"), QString("0"));   // not bound: nothing
        QVERIFY(!app.exec("INSERT INTO dmpb (ma_dv2, ma_hieu) VALUES ('U1', 'PB02')"));
        bindSession(*m_db, app, "U1");
        bindSession(*m_db, other, "U0");
        QCOMPARE(app.scalar(seen), QString("U1"));
        QCOMPARE(other.scalar(seen), QString("U0,U1,U2"));
        // A unit added below, or moved away, counts for the next statement of a bound session.
        m_db->exec("INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('U3', 'U1')");
        QCOMPARE(app.scalar(seen), QString("U1,U3"));
        QCOMPARE(other.scalar(seen), QString("U0,U1,U2,U3"));
        m_db->exec("UPDATE dmdv SET ma_me = NULL WHERE ma_dv2 = 'U1'");
        QCOMPARE(other.scalar(seen), QString("U0,U2"));
        QCOMPARE(app.scalar(seen), QString("U1,U3"));
        // A session reads its own binding only, and rebinding moves it.
        QCOMPARE(app.scalar("SELECT string_agg(ma_dv2, ',') FROM orv_session_binding"), QString("U1"));
        QVERIFY(!app.exec("UPDATE orv_session_binding SET units = '{U0,U1,U2,U3}'"));
        bindSession(*m_db, app, "U2");
        QCOMPARE(app.scalar(seen), QString("U2"));
        bindSession(*m_db, app, "NONE");
        QCOMPARE(app.scalar("SELECT count(*) FROM dmpb"), QString("0"));
    }

    void aBindKeepsTheBindingsOfBackendsThatStartedDuringIt()
    {
        // The bind drops bindings of ended backends. A backend that connected and was bound
        // after the binding transaction first read the activity list is alive all the same.
        m_db->exec(QString(UnitTree) + ";INSERT INTO dmpb (ma_dv2, ma_hieu) VALUES ('U1', 'PB01')");
        PgSession binder(m_db->ownerConninfo());
        PgSession first(m_db->appConninfo());
        QVERIFY(binder.exec("BEGIN"));
        QVERIFY(binder.exec("SELECT count(*) FROM pg_stat_activity"));
        PgSession late(m_db->appConninfo());
        bindSession(*m_db, late, "U1");
        QVERIFY(binder.exec(QString("SELECT orv_bind_backend(%1, 'U0', 0)").arg(first.backendPid())));
        QVERIFY(binder.exec("COMMIT"));
        QCOMPARE(late.scalar("SELECT string_agg(ma_dv2, ',') FROM dmpb"), QString("U1"));
        QCOMPARE(first.scalar("SELECT string_agg(ma_dv2, ',') FROM dmpb"), QString("U1"));
    }

    void aBindDropsTheBindingsOfEndedBackends()
    {
        // Left by backends that ended: one whose process id a new backend got since, one
        // whose process id no backend has. The rules read a binding by process id alone.
        m_db->exec(QString(UnitTree) + ";INSERT INTO dmpb (ma_dv2, ma_hieu) VALUES ('U1', 'PB01'), ('U2', 'PB01')");
        PgSession app(m_db->appConninfo());
        PgSession reused(m_db->appConninfo());
        m_db->exec(QString("INSERT INTO orv_session_binding (pid, backend_start, ma_dv2, userid, units) VALUES"
                           " (%1, TIMESTAMPTZ '2000-01-01', 'U1', 0, '{U1}'), (2147483647, now(), 'U2', 0, '{U2}')")
                       .arg(reused.backendPid()));
        QCOMPARE(reused.scalar("SELECT string_agg(ma_dv2, ',') FROM dmpb"), QString("U1"));
        bindSession(*m_db, app, "U2");
        QCOMPARE(reused.scalar("SELECT count(*) FROM dmpb"), QString("0"));
        QCOMPARE(app.scalar("SELECT string_agg(ma_dv2, ',') FROM dmpb"), QString("U2"));
        QCOMPARE(m_db->scalar(QString("SELECT count(*) FROM orv_session_binding WHERE pid IN (%1, 2147483647)")
                                  .arg(reused.backendPid())).toString(),
                 QString("0"));
        // Binding a backend again keeps one row for it.
        bindSession(*m_db, app, "U0");
        QCOMPARE(app.scalar("SELECT string_agg(ma_dv2, ',' ORDER BY ma_dv2) FROM dmpb"), QString("U1,U2"));
        QCOMPARE(m_db->scalar(QString("SELECT count(*) FROM orv_session_binding WHERE pid = %1").arg(app.backendPid())).toString(),
                 QString("1"));
    }

    void unitRulesKeepTheIndexOnTheUnitAndItsEstimate()
    {
        // The rule is a function of ma_dv2; the planner must still scan the unit's index
        // with it, estimate the session's share of the rows, and the scan must return
        // exactly the session's rows. U1 has U11 below it; ten units in all.
        m_db->exec("INSERT INTO dmdv (ma_dv2, ma_me) SELECT 'U' || i, NULL FROM generate_series(0, 8) i;"
                   "INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('U11', 'U1');"
                   "INSERT INTO dmpb (ma_dv2, ma_hieu) SELECT u.ma_dv2, 'PB' || i FROM dmdv u, generate_series(1, 500) i;"
                   "ANALYZE dmpb");
        PgSession app(m_db->appConninfo());
        bindSession(*m_db, app, "U1");
        QVERIFY(app.exec("SET enable_seqscan = off"));
        const QString plan = app.scalar("EXPLAIN (FORMAT JSON) SELECT ma_dv2, ma_hieu FROM dmpb");
        QVERIFY2(plan.contains("Index Cond\": \"((ma_dv2)::text = ANY (orv_bound_units()))"), qPrintable(plan));
        const QRegularExpressionMatch rows = QRegularExpression("\"Plan Rows\": (\\d+)").match(plan);
        QVERIFY2(rows.hasMatch() && rows.captured(1).toInt() >= 800 && rows.captured(1).toInt() <= 1200, qPrintable(plan));
        QCOMPARE(app.scalar("SELECT string_agg(DISTINCT ma_dv2, ',') || ' ' || count(*) FROM dmpb"), QString("U1,U11 1000"));
        QCOMPARE(app.scalar("SELECT count(*) FROM dmpb WHERE ma_dv2 = 'U2' AND ma_hieu = 'PB7'"), QString("0"));
        QCOMPARE(app.scalar("SELECT ma_dv2 FROM dmpb WHERE ma_dv2 = 'U11' AND ma_hieu = 'PB7'"), QString("U11"));
        // The key's second column alone: the rows of the session's two units only.
        QCOMPARE(app.scalar("SELECT count(*) FROM dmpb WHERE ma_hieu = 'PB7'"), QString("2"));
        // The same rule checks what is written.
        QVERIFY(!app.exec("INSERT INTO dmpb (ma_dv2, ma_hieu) VALUES ('U2', 'PB900')"));
        QVERIFY2(app.error().contains("row-level security"), qPrintable(app.error()));
        QVERIFY(app.exec("INSERT INTO dmpb (ma_dv2, ma_hieu) VALUES ('U11', 'PB900')"));
        QVERIFY(!app.exec("UPDATE dmpb SET ma_dv2 = 'U2' WHERE ma_dv2 = 'U11' AND ma_hieu = 'PB900'"));
    }

    void aBindInTheMiddleOfAStatementCountsFromTheNextRow()
    {
        // The kept units are dropped while a statement runs (here its own rebind, taken at
        // the next command of the function): the rows after it follow the new binding, and
        // the array a row read before stays whole.
        m_db->exec(QString(UnitTree) + ";CREATE FUNCTION rebind_at(n int, at int, unit text) RETURNS int"
                                       " LANGUAGE plpgsql AS $$ BEGIN IF n = at THEN"
                                       " PERFORM orv_bind_backend(pg_backend_pid(), unit, 0); END IF; RETURN n; END $$");
        PgSession owner(m_db->ownerConninfo());
        QVERIFY(owner.exec("SELECT orv_bind_backend(pg_backend_pid(), 'U1', 0)"));
        QCOMPARE(owner.scalar("SELECT string_agg(n || ':' || orv_unit_allowed('U2') || ':' || array_to_string(u, ','), ' ' ORDER BY n)"
                              " FROM (SELECT rebind_at(n, 3, 'U2') n, orv_bound_units() u FROM generate_series(1, 4) n OFFSET 0) s"),
                 QString("1:false:U1 2:false:U1 3:true:U2 4:true:U2"));
        QCOMPARE(owner.scalar("SELECT orv_bound_units()::text"), QString("{U2}"));
    }

    void unitRulesHoldInParallelWorkers()
    {
        // A worker is a process of its own, bound to nothing: it must test rows against its
        // leader's binding. The leader takes no rows itself, so every row returned is a worker's.
        m_db->exec(QString(UnitTree) + ";INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('U11', 'U1');"
                                       "INSERT INTO dmpb (ma_dv2, ma_hieu) SELECT u, 'PB' || i"
                                       " FROM unnest(ARRAY['U0', 'U1', 'U11', 'U2']) u, generate_series(1, 200) i;"
                                       "ANALYZE dmpb");
        const char* const parallel = "SET force_parallel_mode = on; SET parallel_setup_cost = 0;"
                                     " SET parallel_tuple_cost = 0; SET min_parallel_table_scan_size = 0;"
                                     " SET min_parallel_index_scan_size = 0; SET parallel_leader_participation = off";
        const QString query = "SELECT ma_dv2 FROM dmpb";
        PgSession app(m_db->appConninfo());
        PgSession sibling(m_db->appConninfo());
        PgSession unbound(m_db->appConninfo());
        bindSession(*m_db, app, "U1");
        bindSession(*m_db, sibling, "U2");
        const struct {
            PgSession* session;
            const char* seen;
            int rows;
        } cases[] = {{&app, "U1,U11", 400}, {&sibling, "U2", 200}, {&unbound, nullptr, 0}};
        for (const auto& c : cases) {
            QVERIFY(c.session->exec(parallel));
            // By a parallel scan of the table, and by one of its unit index (its condition a worker's too).
            for (const char* seqscan : {"on", "off"}) {
                QVERIFY(c.session->exec(QString("SET enable_seqscan = %1").arg(seqscan)));
                const QString plan = c.session->column("EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF, SUMMARY OFF) " + query).join('\n');
                QVERIFY2(QRegularExpression("Gather \\(actual rows=" + QString::number(c.rows) + " ").match(plan).hasMatch(),
                         qPrintable(plan));
                QVERIFY2(QRegularExpression("Workers Launched: [1-9]").match(plan).hasMatch(), qPrintable(plan));
                QVERIFY2(plan.contains(QString(seqscan) == "on" ? "Parallel Seq Scan" : "= ANY (orv_bound_units())"),
                         qPrintable(plan));
                QCOMPARE(c.session->scalar("SELECT string_agg(DISTINCT ma_dv2, ',') FROM (" + query + ") s"),
                         c.seen ? QString(c.seen) : QString());
            }
        }

        // A rebind committed while the session's transaction is open: the units the leader
        // kept from a serial statement before are stale for its next statement's snapshot,
        // which its workers read the binding with. In parallel mode the leader (here
        // evaluating a function only it may run) reads it with that snapshot too.
        m_db->exec("CREATE FUNCTION leader_units() RETURNS text LANGUAGE plpgsql STABLE PARALLEL RESTRICTED"
                   " AS $$ BEGIN RETURN orv_bound_units()::text; END $$");
        QVERIFY(app.exec("SET enable_seqscan = on"));
        const QString both = "SELECT leader_units() || ' ' || string_agg(DISTINCT ma_dv2, ',') FROM dmpb";
        QVERIFY(app.exec("BEGIN; SET LOCAL max_parallel_workers_per_gather = 0"));
        QCOMPARE(app.scalar(both), QString("{U1,U11} U1,U11"));
        bindSession(*m_db, app, "U2");
        QVERIFY(app.exec("SET LOCAL max_parallel_workers_per_gather = 2"));
        QCOMPARE(app.scalar(both), QString("{U2} U2"));
        const QString plan = app.column("EXPLAIN (ANALYZE, COSTS OFF, TIMING OFF, SUMMARY OFF) " + both).join('\n');
        QVERIFY2(QRegularExpression("Workers Launched: [1-9]").match(plan).hasMatch(), qPrintable(plan));
        QVERIFY(app.exec("COMMIT"));
    }

    void everyTableOfAUnitIsUnderTheUnitRules()
    {
        // A table that holds MA_DV2 (the unit catalog aside) has the policy; a view reads with
        // the reader's rights and policies.
        QCOMPARE(m_db->scalar("SELECT string_agg(c.relname, ',') FROM pg_class c"
                              " JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = 'public'"
                              " JOIN pg_attribute a ON a.attrelid = c.oid AND a.attname = 'ma_dv2'"
                              " WHERE c.relkind = 'r' AND c.relname NOT IN ('dmdv', 'orv_session_binding', 'orv_unit_subtree') AND NOT (c.relrowsecurity AND EXISTS"
                              "  (SELECT 1 FROM pg_policy p WHERE p.polrelid = c.oid AND p.polname = 'unit_rows'))"),
                 QVariant());
        QCOMPARE(m_db->scalar("SELECT string_agg(c.relname, ',') FROM pg_class c"
                              " JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = 'public'"
                              " WHERE c.relkind = 'v' AND NOT coalesce('security_invoker=true' = ANY (c.reloptions), false)"),
                 QVariant());
    }

    void everyTableTheApplicationWritesIsChecked()
    {
        // A table the application role may write holds a unit's rows under the unit rules, or
        // is a shared catalog whose writes are checked; the unit tree has checks of its own.
        QCOMPARE(m_db->scalar("SELECT string_agg(c.relname, ',') FROM pg_class c"
                              " JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = 'public'"
                              " WHERE c.relkind = 'r' AND (has_any_column_privilege('orvakez_app', c.oid, 'INSERT')"
                              "  OR has_any_column_privilege('orvakez_app', c.oid, 'UPDATE') OR has_table_privilege('orvakez_app', c.oid, 'DELETE'))"
                              " AND NOT EXISTS (SELECT 1 FROM pg_policy p WHERE p.polrelid = c.oid AND p.polname = 'unit_rows')"
                              " AND NOT EXISTS (SELECT 1 FROM pg_trigger t WHERE t.tgrelid = c.oid AND t.tgname = 'shared_catalog_write')"
                              " AND (SELECT count(*) FROM pg_trigger t WHERE t.tgrelid = c.oid AND t.tgname LIKE 'dmdv_checked_%') < 3"),
                 QVariant());
    }

    void everyDecimalRefusesWhatTheServiceCannotCarry()
    {
        QCOMPARE(m_db->scalar("SELECT string_agg(c.relname || '.' || a.attname, ',') FROM pg_class c"
                              " JOIN pg_namespace n ON n.oid = c.relnamespace AND n.nspname = 'public'"
                              " JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped"
                              " WHERE c.relkind = 'r' AND a.atttypid = 'numeric'::regtype AND NOT EXISTS"
                              "  (SELECT 1 FROM pg_constraint k WHERE k.conrelid = c.oid AND k.conname = a.attname || '_carried')"),
                 QVariant());
        // The wire's range: a 64-bit integer of ten-thousandths, after rounding half away from zero.
        m_db->exec(otherAsset(1, "U1", 1, "50101", 1000, 900));
        PgSession owner(m_db->ownerConninfo());
        const struct { const char* value; bool accepted; } cases[] = {
            {"922337203685477.5807", true},  {"-922337203685477.5807", true}, {"922337203685477.58074999", true},
            {"922337203685477.58075", false}, {"-922337203685477.58075", false}, {"1e16", false},
            {"'NaN'", false}, {"'Infinity'", false}, {"'-Infinity'", false}};
        for (const auto& c : cases) {
            QCOMPARE(owner.exec(QString("UPDATE ts_khac SET gia_tri_con_lai = %1 WHERE id = 1").arg(c.value)), c.accepted);
            if (!c.accepted)
                QVERIFY2(owner.error().contains("gia_tri_con_lai_carried"), qPrintable(owner.error()));
        }
    }

    void wearIsOneRowPerAssetAndYearAndNeverMoreThanTheResidual()
    {
        // Type 50101 wears 20 % a year (fixed rates); 50104 12.5 %.
        m_db->exec(otherAsset(1, "U1", 1, "50101", 10000000, 9000000));   // 2,000,000
        m_db->exec(otherAsset(2, "U1", 2, "50101", 10000000, 500000));    // capped at 500,000
        m_db->exec(otherAsset(3, "U1", 3, "50104", 8000000, 8000000));    // 1,000,000
        m_db->exec(otherAsset(4, "U1", 4, "50101", 10000000, 9000000));   // wear not computed
        m_db->exec(otherAsset(5, "U1", 5, "50101", 10000000, 9000000));   // disposed in 2025
        m_db->exec(otherAsset(6, "U2", 1, "50101", 10000000, 9000000));   // other unit
        m_db->exec(otherAsset(7, "U1", 6, "50101", 10000000, 9000000));   // in use only from 2026
        m_db->exec(otherAsset(8, "U1", 7, "50101", 10000000, 2500000));   // depreciated: capped at 1,500,000
        m_db->exec("UPDATE ts_khac SET ngung_hm = true WHERE id = 4;"
                   "UPDATE ts_khac SET thoi_gian_su_dung = DATE '2026-02-01' WHERE id = 7");
        m_db->exec("INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 5, 5, '2025-06-30')");
        // A value increase before the year end raises the cost the rate applies to.
        m_db->exec("INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns)"
                   " VALUES ('U1', 3, 2, '2025-03-01', 800000, 800000)");
        // Depreciation up to the year's last month uses the residual up; a later month does not.
        m_db->exec("INSERT INTO khauhao (ma_dv2, id_ts, nam, thang, so_kh) VALUES ('U1', 8, 2025, 6, 1000000),"
                   " ('U1', 8, 2026, 1, 700000)");

        for (int run = 0; run < 2; ++run)
            QCOMPARE(m_db->scalar("SELECT ptinhhaomon(DATE '2025-12-31', 'U1')").toString(), QString("4"));
        QCOMPARE(m_db->scalar("SELECT string_agg(id_ts || '=' || so_hm::bigint || '@' || tl_hm, ',' ORDER BY id_ts)"
                              " FROM haomon WHERE ma_dv2 = 'U1' AND nam = 2025").toString(),
                 QString("1=2000000@20,2=500000@20,3=1100000@12.5,8=1500000@20"));
        QCOMPARE(m_db->scalar("SELECT count(*) FROM haomon WHERE ma_dv2 = 'U2'").toString(), QString("0"));

        // The next year wears what the previous one left: assets 2 and 8 are worn out.
        QCOMPARE(m_db->scalar("SELECT ptinhhaomon(DATE '2026-12-31', 'U1')").toString(), QString("3"));
        QCOMPARE(m_db->scalar("SELECT string_agg(id_ts::text, ',' ORDER BY id_ts) FROM haomon"
                              " WHERE ma_dv2 = 'U1' AND nam = 2026").toString(),
                 QString("1,3,7"));

        QCOMPARE(m_db->scalar("SELECT pxoahaomon(2025, 'U1')").toString(), QString("4"));
        QCOMPARE(m_db->scalar("SELECT count(*) FROM haomon WHERE nam = 2025").toString(), QString("0"));
        QCOMPARE(m_db->scalar("SELECT count(*) FROM haomon WHERE nam = 2026").toString(), QString("3"));
        QCOMPARE(m_db->scalar("SELECT pxoahaomon(2025, 'U1')").toString(), QString("0"));
    }

    // A unit just restored, or loaded in the same transaction, has no statistics of its own:
    // the planner then expects one row of it. The wear must not turn that into a nested loop
    // over the per-asset sums (one pass over the sums for every card).
    void wearPlanHasNoNestedLoopWithoutStatistics_data()
    {
        QTest::addColumn<bool>("otherUnitAnalysed");
        QTest::newRow("tables never analysed") << false;
        QTest::newRow("analysed before the unit came") << true;
    }

    void wearPlanHasNoNestedLoopWithoutStatistics()
    {
        QFETCH(bool, otherUnitAnalysed);
        PgSession owner(m_db->ownerConninfo());
        if (otherUnitAnalysed) {
            QVERIFY2(owner.exec(loadUnit("U0", 1000000, 300)), qPrintable(owner.error()));
            QVERIFY2(owner.exec("ANALYZE ts_khac, ts_nha, ts_oto, bd_khac, bd_nha, haomon, khauhao"), qPrintable(owner.error()));
        }
        QVERIFY(owner.exec("BEGIN"));
        QVERIFY2(owner.exec(loadUnit("U1", 2000000, 1500)), qPrintable(owner.error()));
        QCOMPARE(owner.scalar("SELECT count(*) FROM pg_stats WHERE tablename = 'ts_khac' AND attname = 'ma_dv2'"
                              " AND 'U1' = ANY (most_common_vals::text::text[])"), QString("0"));

        const QString plan = owner.scalar("EXPLAIN (FORMAT JSON) SELECT * FROM orv_wear_rows(DATE '2025-12-31', 'U1')");
        QVERIFY2(plan.contains("\"Aggregate\""), qPrintable(plan));
        QVERIFY2(!plan.contains("Nested Loop"), qPrintable(plan));

        // Other assets 20 % of 10,000,000 (750 of them raised by 1,000), houses 1.25 % (750
        // lowered by 1,000: 124,987.5 rounds up), vehicles 10 %; no residual runs short.
        QCOMPARE(owner.scalar("SELECT ptinhhaomon(DATE '2025-12-31', 'U1')"), QString("4500"));
        QCOMPARE(owner.scalar("SELECT sum(so_hm) FROM haomon WHERE ma_dv2 = 'U1' AND nam = 2025"),
                 QString::number(750LL * 2000000 + 750LL * 2000200 + 750LL * 125000 + 750LL * 124988 +
                                 1500LL * 1000000));
        QVERIFY(owner.exec("ROLLBACK"));
    }

    void sequenceNeverMovesBackwards()
    {
        m_db->exec("SELECT setval('g_id', 50000)");
        QCOMPARE(m_db->scalar("SELECT psetsvrseqid(1000)").toString(), QString("50001"));
        QCOMPARE(m_db->scalar("SELECT nextval('g_id')").toString(), QString("50002"));
        QCOMPARE(m_db->scalar("SELECT psetsvrseqid(900000)").toString(), QString("900000"));
        QCOMPARE(m_db->scalar("SELECT nextval('g_id')").toString(), QString("900001"));

        // The application role may move it forward through the procedure, not by itself, and
        // only for an administrator, never past the identifiers present by more than a margin.
        m_db->exec(QString(UnitTree) + ";INSERT INTO users (userid, ma_dv2, username, useradmin) VALUES"
                   " (7, 'U1', 'QT', 1), (8, 'U1', 'KT', 0), (9, 'U2', 'QT2', 1)");
        PgSession app(m_db->appConninfo());
        bindSession(*m_db, app, "U1", 8);
        QVERIFY(!app.exec("SELECT psetsvrseqid(950000)"));
        QVERIFY2(app.error().contains("Only an administrator"), qPrintable(app.error()));
        bindSession(*m_db, app, "U1", 9);   // an administrator of another unit
        QVERIFY(!app.exec("SELECT psetsvrseqid(950000)"));
        bindSession(*m_db, app, "U1", 7);
        QVERIFY2(app.exec("SELECT psetsvrseqid(950000)"), qPrintable(app.error()));
        QVERIFY(!app.exec("SELECT psetsvrseqid(9223372036854775807)"));
        QVERIFY(app.error().contains("at most"));
        QVERIFY(!app.exec("SELECT setval('g_id', 1)"));
        QCOMPARE(m_db->scalar("SELECT last_value FROM g_id").toString(), QString("950000"));
    }

    void unitRemovalTakesOnlyThatUnitsRows()
    {
        for (const QString unit : {"U1", "U2"}) {
            m_db->exec(QString("INSERT INTO dmpb (ma_dv2, ma_hieu) VALUES ('%1', 'PB01');"
                               "INSERT INTO sysvar (ma_dv2, varname, varvalue) VALUES ('%1', 'MST', '1');"
                               "INSERT INTO users (ma_dv2, username) VALUES ('%1', 'KT')").arg(unit));
        }
        m_db->exec(otherAsset(1, "U1", 1, "50101", 1000, 900));
        m_db->exec(otherAsset(2, "U2", 1, "50101", 1000, 900));
        m_db->exec("INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 1, 4, '2025-01-01'),"
                   " ('U2', 2, 4, '2025-01-01');"
                   "INSERT INTO tl_lo_khac (ma_dv2, id) VALUES ('U1', 10);"
                   "INSERT INTO tl_lo_khac_d (ma_dv2, id, id0, id_ts) VALUES ('U1', 10, 11, 1)");
        m_db->exec("SELECT ptinhhaomon(DATE '2025-12-31', 'U1'), ptinhhaomon(DATE '2025-12-31', 'U2')");

        QCOMPARE(m_db->scalar("SELECT pdellalldv('U1')").toString(), QString("1"));
        const char* perUnit =
            "SELECT string_agg(t || ':' || n, ',' ORDER BY t) FROM ("
            " SELECT 'ts' t, count(*) n FROM ts_all WHERE ma_dv2 = '%1'"
            " UNION ALL SELECT 'bd', count(*) FROM bd_all WHERE ma_dv2 = '%1'"
            " UNION ALL SELECT 'hm', count(*) FROM haomon WHERE ma_dv2 = '%1'"
            " UNION ALL SELECT 'pb', count(*) FROM dmpb WHERE ma_dv2 = '%1'"
            " UNION ALL SELECT 'sv', count(*) FROM sysvar WHERE ma_dv2 = '%1'"
            " UNION ALL SELECT 'tl', count(*) FROM tl_lo_khac_d WHERE ma_dv2 = '%1'"
            " UNION ALL SELECT 'us', count(*) FROM users WHERE ma_dv2 = '%1') s";
        QCOMPARE(m_db->scalar(QString(perUnit).arg("U1")).toString(), QString("bd:0,hm:0,pb:0,sv:0,tl:0,ts:0,us:1"));
        QCOMPARE(m_db->scalar(QString(perUnit).arg("U2")).toString(), QString("bd:1,hm:1,pb:1,sv:1,tl:0,ts:1,us:1"));
    }

    void applicationRoleNeverReadsPasswords()
    {
        m_db->exec(QString(UnitTree) + ";INSERT INTO users (userid, ma_dv2, username, userpass) VALUES (7, 'U1', 'KT', 'secret')");
        PgSession app(m_db->appConninfo());
        QVERIFY2(app.ok(), qPrintable(app.error()));
        bindSession(*m_db, app, "U1", 7);
        QVERIFY(!app.exec("SELECT userpass FROM users"));
        QVERIFY(app.error().contains("permission denied"));
        QVERIFY(!app.exec("UPDATE users SET userpass = 'x' WHERE userid = 7"));
        QVERIFY(!app.exec("INSERT INTO users (ma_dv2, username, userpass) VALUES ('U1', 'B', 'x')"));
        QCOMPARE(app.scalar("SELECT username FROM users WHERE userid = 7"), QString("KT"));
        // Users and rights are written by the query service under the owner role only, after
        // it has checked the administrator rules; the application role reads them.
        QVERIFY(!app.exec("UPDATE users SET ho_ten = 'Lê Văn A' WHERE userid = 7"));
        QVERIFY(!app.exec("DELETE FROM umenu"));
        QVERIFY2(app.exec("SELECT userid, enabled FROM umenu"), qPrintable(app.error()));
        // The forms' other tables are open to it.
        QVERIFY2(app.exec("INSERT INTO dmpb (ma_dv2, ma_hieu, id) VALUES ('U1', 'PB9', nextval('g_id'))"),
                 qPrintable(app.error()));
        QVERIFY(!app.exec("DELETE FROM schema_version"));
    }

    void assetsKeepTheirChangesAndNumbers()
    {
        m_db->exec(otherAsset(1, "U1", 1, "50101", 1000, 900));
        m_db->exec(otherAsset(2, "U1", 2, "50101", 1000, 900));
        m_db->exec("INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('U1', 1, 7, '2025-01-01')");
        m_db->exec("SELECT ptinhhaomon(DATE '2025-12-31', 'U1')");
        m_db->exec(UnitTree);
        PgSession app(m_db->appConninfo());
        bindSession(*m_db, app, "U0");
        // Changes and wear both keep their asset, and the refusal names it.
        QVERIFY(!app.exec("DELETE FROM ts_khac WHERE id = 1"));
        QVERIFY2(app.error().contains("đã có biến động"), qPrintable(app.error()));
        QVERIFY(!app.exec("DELETE FROM ts_khac WHERE id = 2"));
        QVERIFY2(app.error().contains("đã tính hao mòn"), qPrintable(app.error()));
        QCOMPARE(m_db->scalar("SELECT count(*) FROM haomon WHERE id_ts = 2").toString(), QString("1"));
        // Once its wear is removed the asset goes.
        QVERIFY2(app.exec("DELETE FROM haomon WHERE id_ts = 2"), qPrintable(app.error()));
        QVERIFY2(app.exec("DELETE FROM ts_khac WHERE id = 2"), qPrintable(app.error()));
        // A change or wear row needs its asset, in the same unit.
        QVERIFY(!app.exec("INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong) VALUES ('U2', 1, 4)"));
        QVERIFY(!app.exec("INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('U1', 99, 2025, 1)"));
        QVERIFY(!app.exec("INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong) VALUES ('U1', 1, 6)"));
    }

    void wearAndDepreciationRowsFollowTheirAssets()
    {
        for (qint64 id = 1; id <= 4; ++id)
            m_db->exec(otherAsset(id, "U1", id, "50101", 1000, 900));
        m_db->exec(otherAsset(5, "U2", 1, "50101", 1000, 900));
        m_db->exec(UnitTree);
        PgSession app(m_db->appConninfo());
        bindSession(*m_db, app, "U0");
        // One wrong row refuses the whole statement, whichever row it is.
        QVERIFY(!app.exec("INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('U1', 1, 2025, 1), ('U1', 5, 2025, 1),"
                          " ('U1', 2, 2025, 1)"));
        QVERIFY(app.error().contains("Tài sản 5 của đơn vị U1 không có"));
        QVERIFY(!app.exec("INSERT INTO khauhao (ma_dv2, id_ts, nam, thang, so_kh) VALUES ('U1', 98, 2025, 1, 1)"));
        QCOMPARE(m_db->scalar("SELECT count(*) FROM haomon").toString(), QString("0"));

        QVERIFY2(app.exec("INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) SELECT 'U1', id, 2025, 1 FROM ts_khac"
                          " WHERE ma_dv2 = 'U1';"
                          "INSERT INTO khauhao (ma_dv2, id_ts, nam, thang, so_kh) SELECT ma_dv2, id, 2025, 1, 1"
                          " FROM ts_khac;"
                          "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('U2', 5, 2025, 1)"),
                 qPrintable(app.error()));
        // A row moved to a unit that does not hold its asset is refused too.
        QVERIFY(!app.exec("UPDATE haomon SET ma_dv2 = 'U2' WHERE id_ts = 3"));
        QVERIFY(!app.exec("UPDATE khauhao SET id_ts = 97 WHERE id_ts = 3"));
        QVERIFY2(app.exec("UPDATE haomon SET so_hm = 2"), qPrintable(app.error()));

        // An asset with wear is not deleted, and the refusal names it; once the wear of the
        // assets deleted together is gone, they go and the other rows stay.
        QVERIFY(!app.exec("DELETE FROM ts_khac WHERE id IN (1, 3)"));
        QVERIFY2(app.error().contains("đã tính hao mòn"), qPrintable(app.error()));
        QVERIFY2(app.exec("DELETE FROM haomon WHERE id_ts IN (1, 3); DELETE FROM khauhao WHERE id_ts IN (1, 3);"
                          "DELETE FROM ts_khac WHERE id IN (1, 3)"),
                 qPrintable(app.error()));
        QCOMPARE(m_db->scalar("SELECT string_agg(ma_dv2 || ':' || id_ts, ',' ORDER BY ma_dv2, id_ts) FROM haomon").toString(),
                 QString("U1:2,U1:4,U2:5"));
        QCOMPARE(m_db->scalar("SELECT string_agg(ma_dv2 || ':' || id_ts, ',' ORDER BY ma_dv2, id_ts) FROM khauhao").toString(),
                 QString("U1:2,U1:4,U2:5"));

        // A temporary table named like an asset table does not stand in for it, even on the
        // path of a session that puts its temporary tables first.
        PgSession shadow(m_db->appConninfo());
        bindSession(*m_db, shadow, "U0");
        QVERIFY2(shadow.exec("SET search_path = pg_temp, public;"
                             "CREATE TEMP TABLE ts_khac (id bigint, ma_dv2 varchar(20));"
                             "INSERT INTO ts_khac VALUES (96, 'U1')"), qPrintable(shadow.error()));
        QVERIFY(!shadow.exec("INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('U1', 96, 2025, 1)"));
        QVERIFY(shadow.error().contains("Tài sản 96"));
    }

    // A statement of many rows (a unit's yearly wear) is checked by another plan than a few
    // rows are: one row without its asset still refuses it wherever it stands, and the
    // session's planner settings are as they were afterwards.
    void manyWearRowsAreCheckedAsFewAre_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("missingAt");  // 0: every asset there
        QTest::newRow("few, all there") << 3 << 0;
        QTest::newRow("few, the last missing") << 3 << 3;
        QTest::newRow("many, all there") << 12000 << 0;
        QTest::newRow("many, the first missing") << 12000 << 1;
        QTest::newRow("many, the last missing") << 12000 << 12000;
    }

    void manyWearRowsAreCheckedAsFewAre()
    {
        QFETCH(int, rows);
        QFETCH(int, missingAt);
        m_db->exec(QString("INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ma_loai_tai_san, ma_tai_san, ma_ts0,"
                           " nguyen_gia, gia_tri_con_lai) SELECT i, 'U1', 3, 2, '50101', 'X' || i, i, 1000, 900"
                           " FROM generate_series(1, %1) i WHERE i <> %2").arg(rows).arg(missingAt));
        // Another unit's card with the missing id does not stand in for it.
        if (missingAt)
            m_db->exec(otherAsset(missingAt, "U2", 1, "50101", 1000, 900));
        m_db->exec(UnitTree);
        PgSession app(m_db->appConninfo());
        bindSession(*m_db, app, "U0");
        const QString write = QString("INSERT INTO %1 SELECT 'U1', i, 2025 %2 FROM generate_series(1, %3) i");
        for (const auto& [table, columns, values] :
             {std::tuple{"haomon", "(ma_dv2, id_ts, nam, so_hm)", ", 1"},
              std::tuple{"khauhao", "(ma_dv2, id_ts, nam, thang, so_kh)", ", 1, 1"}}) {
            const bool written = app.exec(write.arg(QString(table) + " " + columns, values).arg(rows));
            if (missingAt) {
                QVERIFY2(!written, table);
                QVERIFY2(app.error().contains(QString("Tài sản %1 của đơn vị U1 không có").arg(missingAt)),
                         qPrintable(app.error()));
            } else {
                QVERIFY2(written, qPrintable(app.error()));
            }
            QCOMPARE(app.scalar("SHOW enable_nestloop"), QString("on"));
            QCOMPARE(m_db->scalar(QString("SELECT count(*) FROM %1").arg(table)).toString(),
                     QString::number(missingAt ? 0 : rows));
        }
    }

    void catalogCodeInUseIsKept_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("delete a department an asset carries") << "DELETE FROM dmpb WHERE ma_hieu = 'PB1'" << false;
        QTest::newRow("rename it") << "UPDATE dmpb SET ma_hieu = 'PB9' WHERE ma_hieu = 'PB1'" << false;
        QTest::newRow("rename its name only") << "UPDATE dmpb SET ten_hieu = 'Phòng mới' WHERE ma_hieu = 'PB1'" << true;
        QTest::newRow("delete an unused department") << "DELETE FROM dmpb WHERE ma_hieu = 'PB2'" << true;
        QTest::newRow("the other unit's same code") << "DELETE FROM dmpb WHERE ma_dv2 = 'U2'" << true;
        QTest::newRow("using unit a change carries") << "DELETE FROM dmdvts WHERE ma_hieu = 'SD1'" << false;
        QTest::newRow("budget code an asset carries") << "UPDATE dmclk SET ma_hieu = 'K9'" << false;
        QTest::newRow("unused budget code") << "DELETE FROM dmclk WHERE ma_hieu = 'K2'" << true;
    }

    void catalogCodeInUseIsKept()
    {
        QFETCH(QString, statement);
        QFETCH(bool, accepted);
        m_db->exec("INSERT INTO dmpb (ma_dv2, ma_hieu, ten_hieu) VALUES ('U1', 'PB1', 'P1'), ('U1', 'PB2', 'P2'), ('U2', 'PB1', 'P1');"
                   "INSERT INTO dmdvts (ma_dv2, ma_hieu) VALUES ('U1', 'SD1');"
                   "INSERT INTO dmclk (ma_dv2, ma_hieu) VALUES ('U1', 'K1'), ('U1', 'K2');");
        m_db->exec(otherAsset(1, "U1", 1, "50101", 1000, 900));
        m_db->exec("UPDATE ts_khac SET ma_pb = 'PB1', ma_clk = 'K1' WHERE id = 1;"
                   "INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ma_dvsd) VALUES ('U1', 1, 7, 'SD1')");
        m_db->exec(UnitTree);
        PgSession app(m_db->appConninfo());
        bindSession(*m_db, app, "U0");
        QCOMPARE(app.exec(statement), accepted);
        if (!accepted)
            QVERIFY2(app.error().contains("không xóa hay đổi mã được"), qPrintable(app.error()));
    }

    void assetNumberIsUniquePerUnitAndTable_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("accepted");
        const QString khac = "INSERT INTO ts_khac (id, ma_dv2, phan_loai, ma_loai_tai_san, ma_tai_san, ma_ts0, loai_ts)"
                             " VALUES (2, '%1', %2, '50101', 'X', %3, %4)";
        QTest::newRow("same unit, other kind") << khac.arg("U1").arg(3).arg(5).arg(2) << false;
        QTest::newRow("same unit, other class") << khac.arg("U1").arg(1).arg(5).arg(1) << false;
        QTest::newRow("next number") << khac.arg("U1").arg(3).arg(6).arg(1) << true;
        QTest::newRow("other unit") << khac.arg("U2").arg(3).arg(5).arg(1) << true;
        QTest::newRow("no number") << QString("INSERT INTO ts_khac (id, ma_dv2, phan_loai, ma_loai_tai_san, ma_tai_san,"
                                              " loai_ts) VALUES (2, 'U1', 3, '50101', 'X', 1)") << true;
        QTest::newRow("vehicle table") << QString("INSERT INTO ts_oto (id, ma_dv2, phan_loai, ma_loai_tai_san,"
                                                  " ma_tai_san, ma_ts0) VALUES (2, 'U1', 3, '30102', 'X', 5)") << true;
    }

    void assetNumberIsUniquePerUnitAndTable()
    {
        QFETCH(QString, second);
        QFETCH(bool, accepted);
        m_db->exec("INSERT INTO ts_khac (id, ma_dv2, phan_loai, ma_loai_tai_san, ma_tai_san, ma_ts0, loai_ts)"
                   " VALUES (1, 'U1', 3, '50101', '3400000005', 5, 1);" + QString(UnitTree));
        PgSession app(m_db->appConninfo());
        bindSession(*m_db, app, "U0");
        QCOMPARE(app.exec(second), accepted);
    }

    void referenceCheckOpensNoPath()
    {
        // A path the client names is never read: the check answers from the database alone.
        QCOMPARE(m_db->scalar("SELECT pcheckchuan(2026, '/etc/shadow')").toString(), QString("0"));
        QCOMPARE(m_db->scalar("SELECT pcheckchuan(2026, '../../DATA/CHUAN2.FDB')").toString(), QString("0"));
        m_db->exec("DELETE FROM tlhm");
        PgSession owner(m_db->ownerConninfo());
        QVERIFY(!owner.exec("SELECT pcheckchuan(2026, 'x')"));
        QVERIFY(owner.error().contains("TLHM"));
    }

    void seedCarriesTheFixedRows()
    {
        QCOMPARE(m_db->scalar("SELECT ten_hieu IS NOT NULL FROM dmcdanh WHERE ma_hieu = '045'").toString(), QString("t"));
        QCOMPARE(m_db->scalar("SELECT count(*) FROM dmlts WHERE phan_loai = 3 AND chitiet = 'C'"
                              " AND (ma_hieu LIKE '3010101%' OR ma_hieu LIKE '3010102%')").toString(), QString("2"));
        QCOMPARE(m_db->scalar("SELECT count(*) FROM baocao WHERE pid = 10 AND used = 1").toInt() > 20, true);
        // Every default reason the change browsers write has a name.
        QCOMPARE(m_db->scalar("SELECT count(*) FROM (VALUES ('020'),('018'),('016'),('014'),('026'),('025'),('024'),"
                              "('022'),('047'),('033'),('031'),('030'),('036'),('061'),('001')) r(c)"
                              " WHERE NOT EXISTS (SELECT 1 FROM dmld WHERE ma_hieu = r.c)").toString(), QString("0"));
    }
};

QTEST_GUILESS_MAIN(ProceduresTest)
#include "tst_procedures.moc"
