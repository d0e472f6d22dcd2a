// A report run through the real query service: its function fills a temporary table that the
// next statement of the same request reads back. Users one after the other share the
// service's one idle connection; each reads only his own run's rows, also after a run that
// failed half-way, and a read-back without a run of its own finds no table at all.
#include "core/server/SvMain.h"

#include "platform/middleware/ClientConnectionPool.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/QueryProtocol.h"
#include "platform/middleware/RowSetCodec.h"
#include "platform/middleware/SimpleClient.h"

#include "tests/support/ServiceWorkstation.h"
#include "tests/support/TestDatabase.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orv::mw;

namespace {

// U with its subordinate A, and U's sibling X, each with one clerk and one asset.
const char* const Seed =
    "INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('TOP', NULL), ('U', 'TOP'), ('A', 'U'), ('X', 'TOP');"
    "INSERT INTO users (userid, ma_dv2, username, userpass) VALUES (1, 'U', 'KETOAN', 'pw'), (2, 'X', 'KETOAN', 'pw');"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0, nguyen_gia, gia_tri_con_lai)"
    " VALUES (1, 'U', 3, 1, DATE '2025-01-10', '50101', 'KU', 1, 100, 100), (2, 'A', 3, 1, NULL, '50101', 'KA', 2, 200, 200),"
    " (3, 'X', 3, 1, DATE '2025-03-01', '50101', 'KX', 3, 300, 300);";

// The same text from every user: the read-back stays prepared on the connection.
const QString Fill = "SELECT orv_state_table('tmp_asset_state', orv_report_units('TOP'), DATE '2025-12-31', true,"
                     " NULL, 2025, NULL, 2025 * 12 + 12)";
const QString ReadBack = "SELECT ma_tai_san, nguyen_gia::text FROM tmp_asset_state ORDER BY ma_tai_san";

struct Workstation : testsupport::ServiceWorkstation {
    Workstation(quint16 port, const QString& unit) : ServiceWorkstation(port, unit, QStringLiteral("KETOAN")) {}
    /// Runs `statements` as one request, the first executed only; the last one's rows as
    /// "code=cost" texts.
    QStringList run(const QStringList& statements)
    {
        const QVariantList r = multi(statements, 1);
        last = decodeRowSet(r.value(statements.size() - 1).toByteArray());
        QStringList rows;
        for (const auto& row : last.rows)
            rows.append(row.value(0).toString() + "=" + row.value(1).toString());
        return rows;
    }
    QString backend() { return scalar("SELECT pg_backend_pid()::text"); }
    orv::data::RowSet last;
};

}  // namespace

class TestReportTempTables : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        m_db = std::make_unique<testsupport::TestDatabase>(QStringLiteral("report_temp"));
        m_db->exec(QString::fromUtf8(Seed));
        m_server = std::make_unique<TMainForm2>(m_db->writeSettingsFile(m_dir.filePath("o.conf")));
        m_server->Start();
    }
    void cleanupTestCase()
    {
        m_server.reset();
        m_db.reset();
    }

    void twoUsersOnOneConnectionSeeOnlyTheirRows()
    {
        Workstation u(m_server->port(), "U");
        Workstation x(m_server->port(), "X");
        QCOMPARE(u.run({Fill, ReadBack}), QStringList({"KA=200", "KU=100"}));
        QCOMPARE(x.backend(), u.backend());   // the one pooled connection
        QCOMPARE(x.run({Fill, ReadBack}), QStringList({"KX=300"}));
        QCOMPARE(u.run({Fill, ReadBack}), QStringList({"KA=200", "KU=100"}));
        // A temporary table, even one still there when the reply is written, is described as no
        // base table (the next one gets another identifier); a table is.
        u.run({"CREATE TEMP TABLE tmp_kept (ma_tai_san varchar NOT NULL, nguyen_gia numeric)",
               "SELECT ma_tai_san, nguyen_gia FROM tmp_kept"});
        QCOMPARE(u.last.fields.value(0).originTable, QString());
        QVERIFY(!u.last.fields.value(0).required);
        u.run({"SELECT 1", "SELECT ma_tai_san, nguyen_gia FROM ts_khac ORDER BY 1"});
        QCOMPARE(u.last.fields.value(0).originTable, QString("ts_khac"));
        QVERIFY(u.last.fields.value(0).required);

        // A run that fails after the fill leaves nothing behind for the next user.
        const QString failed = Workstation::refusal([&] { u.run({Fill, "SELECT 1 / (count(*) - count(*)) FROM tmp_asset_state", ReadBack}); });
        QVERIFY2(failed.contains("division by zero"), qPrintable(failed));
        QCOMPARE(x.backend(), u.backend());
        QCOMPARE(x.run({Fill, ReadBack}), QStringList({"KX=300"}));
        // Nor does a run that succeeded: a read-back without a fill of its own finds no table.
        const QString alone = Workstation::refusal([&] { x.run({"SELECT 1", ReadBack}); });
        QVERIFY2(alone.contains("tmp_asset_state") && alone.contains("does not exist"), qPrintable(alone));
        QCOMPARE(u.run({Fill, ReadBack}), QStringList({"KA=200", "KU=100"}));
    }

    void theBalanceBooksKeepTheirReadBacksOnOneConnection()
    {
        // Two calls with other parameters (totals or none, a level, a group), then the same
        // read-back texts on the one pooled connection: the tables come back with the same
        // columns, so the prepared read-backs stay valid.
        Workstation u(m_server->port(), "U");
        const auto book = [](const QString& lts, int bac, int totals) {
            return QStringLiteral("SELECT * FROM public.pv_du_ts_all2('U', DATE '2025-12-31', NULL, NULL, NULL, NULL, NULL,"
                                  " NULL, NULL, %1, NULL, NULL, NULL, NULL, NULL, NULL, NULL, %2, NULL, NULL, NULL, %3)")
                .arg(lts).arg(bac).arg(totals);
        };
        const QString groups = "SELECT tmp_b1a81.ma_lts, tmp_b1a81.nguyen_gia::text, tmp_b1a81.*,"
                               " tmp_b1a81.nguyen_gia - tmp_b1a81.nguyen_gia_ns AS nguyen_gia_khac0 FROM tmp_b1a81 WHERE nguyen_gia <> 0";
        const QString assets = "SELECT ma_tai_san, nguyen_gia::text, * FROM tmp_b1a80";
        QCOMPARE(u.run({book("NULL", 2, 1), assets, groups}), QStringList({"501=100", "50101=100"}));
        QCOMPARE(u.run({book("NULL", 2, 1), groups, assets}), QStringList({"KU=100"}));
        QCOMPARE(u.run({book("'6'", 1, 0), assets, groups}), QStringList());
        QCOMPARE(u.run({book("'6'", 1, 0), groups, assets}), QStringList());
        QCOMPARE(u.run({book("'5'", 1, 1), assets, groups}), QStringList({"501=100"}));
    }

private:
    std::unique_ptr<testsupport::TestDatabase> m_db;
    QTemporaryDir m_dir;
    std::unique_ptr<TMainForm2> m_server;
};

QTEST_GUILESS_MAIN(TestReportTempTables)
#include "tst_report_temp_tables.moc"
