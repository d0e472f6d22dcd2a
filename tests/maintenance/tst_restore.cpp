// The restore through its form on a demo installation, from a disc backup burned into a
// "stdio:" image: the round trip keeps every asset with its changes and wear under new
// identifiers; hostile and broken archives leave the server's rows exactly as they were.

#include "maintenance/MaintenanceOpeners.h"
#include "maintenance/Restore2.h"
#include "maintenance/RestoreArchive.h"
#include "maintenance/UnitRestore.h"
#include "maintenance/backupCD.h"

#include "core/StartupFiles.h"
#include "framework/messages/MsgBox.h"

#include "platform/data/Currency.h"
#include "platform/disc/LibburnBurner.h"
#include "platform/firebird/Connection.h"
#include "platform/zip/ZipWriter.h"

#include "tests/support/CoreSession.h"
#include "tests/support/DiscImage.h"
#include "tests/support/Screens.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// DV01 gets land and houses (copies of DV0101's), 250 budget codes and its parameters.
const char* Extra = R"SQL(
CREATE TEMP TABLE land AS SELECT * FROM ts_dat WHERE ma_dv2 = 'DV0101' ORDER BY id LIMIT 3;
UPDATE land SET id = id + 50000000, ma_dv2 = 'DV01', ma_ts0 = ma_ts0 + 100000, ma_tai_san = ma_tai_san || 'X';
UPDATE land l SET id_pb = p.id FROM dmpb p WHERE p.ma_dv2 = 'DV01' AND p.ma_hieu = l.ma_pb;
INSERT INTO ts_dat SELECT * FROM land;
CREATE TEMP TABLE house AS SELECT * FROM ts_nha WHERE ma_dv2 = 'DV0101' ORDER BY id LIMIT 4;
UPDATE house SET id = id + 50000000, ma_dv2 = 'DV01', ma_ts0 = ma_ts0 + 100000, ma_tai_san = ma_tai_san || 'X';
UPDATE house h SET id_pb = p.id FROM dmpb p WHERE p.ma_dv2 = 'DV01' AND p.ma_hieu = h.ma_pb;
INSERT INTO ts_nha SELECT * FROM house;
CREATE TEMP TABLE car AS SELECT * FROM ts_oto WHERE ma_dv2 = (SELECT min(ma_dv2) FROM ts_oto WHERE ma_dv2 <> 'DV01') ORDER BY id LIMIT 3;
UPDATE car SET id = id + 50000000, ma_dv2 = 'DV01', ma_ts0 = ma_ts0 + 100000, ma_tai_san = ma_tai_san || 'X';
UPDATE car c SET id_pb = p.id FROM dmpb p WHERE p.ma_dv2 = 'DV01' AND p.ma_hieu = c.ma_pb;
INSERT INTO ts_oto SELECT * FROM car;
INSERT INTO bd_nha (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia)
  SELECT ma_dv2, id, 2, DATE '2026-02-01', 12345678.5 FROM ts_nha WHERE ma_dv2 = 'DV01' ORDER BY id LIMIT 2;
INSERT INTO bd_dat (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong)
  SELECT ma_dv2, id, 2, DATE '2026-03-01' FROM ts_dat WHERE ma_dv2 = 'DV01' ORDER BY id LIMIT 1;
INSERT INTO bd_oto (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong)
  SELECT ma_dv2, id, 2, DATE '2026-03-02' FROM ts_oto WHERE ma_dv2 = 'DV01' ORDER BY id LIMIT 1;
DELETE FROM dmclk WHERE ma_dv2 = 'DV01';
INSERT INTO dmclk (ma_dv2, ma_hieu, ten_hieu) SELECT 'DV01', lpad(n::text, 3, '0'), 'Chương ' || n FROM generate_series(1, 250) n;
INSERT INTO dmclk (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV0101', '001', 'Chương của đơn vị khác');
INSERT INTO sysvar (ma_dv2, varname, varvalue) VALUES ('DV01', 'TEN_KT', 'Trần Thị Kế'), ('DV01', 'NAM_TC', '2026')
  ON CONFLICT DO NOTHING;
-- Every change kind on the copied land, houses and vehicles: a decrease, a change of use and
-- a transfer on the first, a disposal on the last.
INSERT INTO bd_dat (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, gia_tri, ma_pb, id_pb)
  SELECT a.ma_dv2, a.id, k.kind, k.day, k.value, CASE WHEN k.kind = 7 THEN p.ma_hieu END, CASE WHEN k.kind = 7 THEN p.id END
    FROM (SELECT * FROM ts_dat WHERE ma_dv2 = 'DV01' AND id > 50000000 ORDER BY id LIMIT 1) a
    JOIN dmpb p ON p.ma_dv2 = 'DV01' AND p.ma_hieu = 'PB02'
   CROSS JOIN (VALUES (3, DATE '2026-04-01', 1000000), (4, DATE '2026-05-01', 0), (7, DATE '2026-06-01', 0)) k(kind, day, value);
INSERT INTO bd_nha (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns, hien_trang_su_dung, ma_pb, id_pb)
  SELECT a.ma_dv2, a.id, k.kind, k.day, k.value, k.value, CASE WHEN k.kind = 4 THEN 2 END,
         CASE WHEN k.kind = 7 THEN p.ma_hieu END, CASE WHEN k.kind = 7 THEN p.id END
    FROM (SELECT * FROM ts_nha WHERE ma_dv2 = 'DV01' AND id > 50000000 ORDER BY id LIMIT 1) a
    JOIN dmpb p ON p.ma_dv2 = 'DV01' AND p.ma_hieu = 'PB02'
   CROSS JOIN (VALUES (3, DATE '2026-04-01', 2000000.25), (4, DATE '2026-05-01', 0), (7, DATE '2026-06-01', 0)) k(kind, day, value);
INSERT INTO bd_oto (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns, hien_trang_su_dung, ma_pb, id_pb)
  SELECT a.ma_dv2, a.id, k.kind, k.day, k.value, k.value, CASE WHEN k.kind = 4 THEN 2 END,
         CASE WHEN k.kind = 7 THEN p.ma_hieu END, CASE WHEN k.kind = 7 THEN p.id END
    FROM (SELECT * FROM ts_oto WHERE ma_dv2 = 'DV01' AND id > 50000000 ORDER BY id LIMIT 1) a
    JOIN dmpb p ON p.ma_dv2 = 'DV01' AND p.ma_hieu = 'PB02'
   CROSS JOIN (VALUES (3, DATE '2026-04-01', 3000000), (4, DATE '2026-05-01', 0), (7, DATE '2026-06-01', 0)) k(kind, day, value);
INSERT INTO bd_dat (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong)
  SELECT ma_dv2, id, 5, DATE '2026-11-30' FROM ts_dat WHERE ma_dv2 = 'DV01' AND id > 50000000 ORDER BY id DESC LIMIT 1;
INSERT INTO bd_nha (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong)
  SELECT ma_dv2, id, 5, DATE '2026-11-30' FROM ts_nha WHERE ma_dv2 = 'DV01' AND id > 50000000 ORDER BY id DESC LIMIT 1;
INSERT INTO bd_oto (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong)
  SELECT ma_dv2, id, 5, DATE '2026-11-30' FROM ts_oto WHERE ma_dv2 = 'DV01' AND id > 50000000 ORDER BY id DESC LIMIT 1;
-- Batch vouchers of both kinds for vehicles and other assets, each with two lines over assets
-- without a disposal; the lines write their change rows.
CREATE TEMP TABLE free_asset AS
  SELECT k, id, ma_tai_san, ten_tai_san, phan_loai, row_number() OVER (PARTITION BY k ORDER BY id) AS n FROM (
    SELECT 'khac' AS k, a.* FROM (SELECT id, ma_tai_san, ten_tai_san, phan_loai, ma_dv2 FROM ts_khac) a
    UNION ALL SELECT 'oto', a.* FROM (SELECT id, ma_tai_san, ten_tai_san, phan_loai, ma_dv2 FROM ts_oto) a) f
   WHERE ma_dv2 = 'DV01'
     AND NOT EXISTS (SELECT 1 FROM bd_khac b WHERE b.id_ts = f.id AND b.loai_bien_dong = 5)
     AND NOT EXISTS (SELECT 1 FROM bd_oto b WHERE b.id_ts = f.id AND b.loai_bien_dong = 5);
INSERT INTO tl_lo_khac (ma_dv2, id, so_ct, ngay_bien_dong, dien_giai, ma_ly_do, tien_ban, phan_loai)
  VALUES ('DV01', 61000001, 'TLL01', DATE '2026-12-28', 'Thanh lý theo lô', '036', 1500000, 3);
INSERT INTO tl_lo_khac_d (ma_dv2, id, id0, id_ts, ma_tai_san, ten_tai_san, phan_loai, nguyen_gia, gia_tri_con_lai, nam_sd)
  SELECT 'DV01', 61000001, 61000010 + n, id, ma_tai_san, ten_tai_san, phan_loai, 1000 * n, 10 * n, 5 FROM free_asset
   WHERE k = 'khac' AND n IN (1, 2);
INSERT INTO dc_lo_khac (ma_dv2, id, so_ct, ngay_bien_dong, dien_giai, ma_pb, phan_loai)
  VALUES ('DV01', 61000002, 'DCL01', DATE '2026-12-27', 'Điều chuyển theo lô', 'PB02', 3);
INSERT INTO dc_lo_khac_d (ma_dv2, id, id0, id_ts, ma_tai_san, ten_tai_san, phan_loai)
  SELECT 'DV01', 61000002, 61000020 + n, id, ma_tai_san, ten_tai_san, phan_loai FROM free_asset WHERE k = 'khac' AND n IN (3, 4);
INSERT INTO tl_lo_oto (ma_dv2, id, so_ct, ngay_bien_dong, dien_giai, ma_ly_do, tien_ban, phan_loai, o_to)
  VALUES ('DV01', 61000003, 'TLO01', DATE '2026-12-29', 'Thanh lý xe theo lô', '036', 250000000, 3, 1);
INSERT INTO tl_lo_oto_d (ma_dv2, id, id0, id_ts, ma_tai_san, ten_tai_san, phan_loai, nguyen_gia)
  SELECT 'DV01', 61000003, 61000030 + n, id, ma_tai_san, ten_tai_san, phan_loai, 777 FROM free_asset WHERE k = 'oto' AND n = 1;
INSERT INTO dc_lo_oto (ma_dv2, id, so_ct, ngay_bien_dong, dien_giai, ma_pb, phan_loai, o_to)
  VALUES ('DV01', 61000004, 'DCO01', DATE '2026-12-26', 'Điều chuyển xe theo lô', 'PB03', 3, 1);
INSERT INTO dc_lo_oto_d (ma_dv2, id, id0, id_ts, ma_tai_san, ten_tai_san, phan_loai)
  SELECT 'DV01', 61000004, 61000040 + n, id, ma_tai_san, ten_tai_san, phan_loai FROM free_asset WHERE k = 'oto' AND n = 2;
)SQL";

/// The change kinds every asset kind of DV01 must show, with the wear and depreciation years.
const char* FixtureCoverage = R"SQL(
SELECT (SELECT count(DISTINCT loai_bien_dong) FROM bd_dat WHERE ma_dv2 = 'DV01') || ',' ||
       (SELECT count(DISTINCT loai_bien_dong) FROM bd_nha WHERE ma_dv2 = 'DV01') || ',' ||
       (SELECT count(DISTINCT loai_bien_dong) FROM bd_oto WHERE ma_dv2 = 'DV01') || ',' ||
       (SELECT count(DISTINCT loai_bien_dong) FROM bd_khac WHERE ma_dv2 = 'DV01') || ',' ||
       (SELECT count(DISTINCT nam) FROM haomon WHERE ma_dv2 = 'DV01') || ',' ||
       (SELECT count(DISTINCT nam * 12 + thang) > 12 FROM khauhao WHERE ma_dv2 = 'DV01') || ',' ||
       (SELECT count(*) FROM bd_khac WHERE ma_dv2 = 'DV01' AND id_tl_lo_d IS NOT NULL) || ',' ||
       (SELECT count(*) FROM bd_khac WHERE ma_dv2 = 'DV01' AND id_dc_lo_d IS NOT NULL) || ',' ||
       (SELECT count(*) FROM bd_oto WHERE ma_dv2 = 'DV01' AND id_tl_lo_d IS NOT NULL) || ',' ||
       (SELECT count(*) FROM bd_oto WHERE ma_dv2 = 'DV01' AND id_dc_lo_d IS NOT NULL) || ',' ||
       (SELECT count(*) > 0 FROM dmdvcd WHERE ma_dv2 = 'DV01') || ',' ||
       (SELECT count(*) > 0 FROM dmdvts WHERE ma_dv2 = 'DV01')
)SQL";

// Names of the tables the tests treat as the unit's data. A name added here must satisfy every use
// below: serverState hashes the table, stagedRows expects a staging twin called rst_ plus the
// name, the "other unit" case updates its MA_DV2 column in the backup file, and the round trip
// looks for the name in capitals in both the backup log and the restore log.
const QStringList UnitTables{"dmclk", "dmdvts", "dmpb", "sysvar", "ts_dat", "ts_nha", "ts_oto", "ts_khac",
                             "tl_lo_khac", "tl_lo_khac_d", "tl_lo_oto", "tl_lo_oto_d", "dc_lo_khac", "dc_lo_khac_d",
                             "dc_lo_oto", "dc_lo_oto_d", "bd_dat", "bd_nha", "bd_oto", "bd_khac", "haomon", "khauhao"};

/// The code of the asset of any kind whose identifier is `id`.
QString assetCodeOf(const QString& id)
{
    // The argument is an SQL expression such as x.id_ts, pasted into four lookups, so it may refer
    // to the row of the enclosing query. The kind is put before the code so that equal codes of
    // different kinds stay apart: a code A1 in ts_khac gives khacA1. No match gives NULL, and an
    // identifier found in two tables gives both codes joined, which shows up as a difference.
    return "(SELECT string_agg(m, '') FROM (SELECT 'dat' || ma_tai_san m FROM ts_dat a WHERE a.id = " + id
           + " UNION ALL SELECT 'nha' || ma_tai_san FROM ts_nha a WHERE a.id = " + id
           + " UNION ALL SELECT 'oto' || ma_tai_san FROM ts_oto a WHERE a.id = " + id
           + " UNION ALL SELECT 'khac' || ma_tai_san FROM ts_khac a WHERE a.id = " + id + ") s)";
}

/// A change row's batch line as its voucher's number and its asset's code, when the line and
/// the header it names are there.
QString batchLinkOf(const QString& kind, const char* batch)
{
    // The batch prefix goes into %1 and the asset kind into %2, in table names and column names
    // alike: "tl" with "khac" reads tl_lo_khac_d joined to tl_lo_khac and compares with
    // x.id_tl_lo_d and x.id_tl_lo_h.
    const QString b = QString::fromLatin1(batch);
    // The alias x is the change row of the enclosing query. The line found through one reference
    // must belong to the header named by the other, so a change whose two references disagree
    // gives NULL just like one without a batch.
    return QString("(SELECT h.so_ct || '/' || d.ma_tai_san FROM %1_lo_%2_d d JOIN %1_lo_%2 h ON h.ma_dv2 = d.ma_dv2 AND h.id = d.id"
                   " WHERE d.ma_dv2 = x.ma_dv2 AND d.id0 = x.id_%1_lo_d AND h.id = x.id_%1_lo_h)")
        .arg(b, kind);
}

/// The unit's rows without their identifiers: references become the code they point at.
QString normalisedRowsSql(const QString& unit)
{
    // Each part added below selects two columns, a tag for the row's source and the row as jsonb,
    // so that tables of different shapes fit in one UNION ALL. The unit code only gets quotes
    // around it and must therefore contain none.
    const QString u = "'" + unit + "'";
    QStringList parts;
    // A restored department has a new identifier, so the row is compared by the department's code.
    // A row without a department gets a null here, which the outermost query removes.
    const QString dept = "jsonb_build_object('pb', (SELECT ma_hieu FROM dmpb p WHERE p.id = x.id_pb))";
    // Asset and change tables share one pattern for the four kinds; only the batch links differ
    // between them.
    for (const char* kind : {"dat", "nha", "oto", "khac"}) {
        const QString k = QString::fromLatin1(kind);
        // In PostgreSQL the minus binds tighter than ||, so the identifiers are removed first and
        // the department's code is added to what is left.
        parts << QString("SELECT 'ts_%1', to_jsonb(x) - 'id' - 'id_pb' || %2 FROM ts_%1 x WHERE ma_dv2 = %3").arg(k, dept, u);
        // Batch vouchers exist for vehicles and other assets only; land and house changes have no
        // such columns, so nothing is appended for them.
        const QString links = k == "oto" || k == "khac"
                                  ? QString(" || jsonb_build_object('tl', %1, 'dc', %2)").arg(batchLinkOf(k, "tl"), batchLinkOf(k, "dc"))
                                  : QString();
        // Drops the change's own identifier and all its references, then adds what they point at.
        // The asset is looked up in the table of the same kind, so its code needs no kind prefix
        // here. A change attached to the wrong asset after a restore therefore differs in 'ts',
        // and one cut off from its voucher differs in 'tl' or 'dc'.
        parts << QString("SELECT 'bd_%1', to_jsonb(x) - 'id0' - 'id_ts' - 'id_pb' - 'id_tl_lo_h' - 'id_tl_lo_d' - 'id_dc_lo_h'"
                         " - 'id_dc_lo_d' || %2 || jsonb_build_object('ts', (SELECT ma_tai_san FROM ts_%1 a WHERE a.id = x.id_ts))%4"
                         " FROM bd_%1 x WHERE ma_dv2 = %3")
                     .arg(k, dept, u, links);
    }
    // Covers the four pairs of voucher tables: tl_lo_oto, dc_lo_oto, tl_lo_khac and dc_lo_khac,
    // each with its line table ending in _d.
    for (const char* kind : {"oto", "khac"})
        for (const char* batch : {"tl", "dc"}) {
            const QString t = QString("%1_lo_%2").arg(QLatin1String(batch), QLatin1String(kind));
            // The header keeps its voucher number so_ct, by which its lines and its change rows
            // are matched once the identifiers are gone.
            parts << QString("SELECT '%1', to_jsonb(x) - 'id' FROM %1 x WHERE ma_dv2 = %2").arg(t, u);
            // In a line table id0 is the line itself and id is its header, so both go; 'h' keeps
            // the header's number and 'ts' the asset's code. A line moved to another voucher would
            // differ in 'h' even if its own values were intact.
            parts << QString("SELECT '%1_d', to_jsonb(x) - 'id0' - 'id' - 'id_ts' || jsonb_build_object('h', (SELECT so_ct FROM "
                             "%1 h WHERE h.ma_dv2 = x.ma_dv2 AND h.id = x.id), 'ts', %3) FROM %1_d x WHERE ma_dv2 = %2")
                         .arg(t, u, assetCodeOf("x.id_ts"));
        }
    // A wear or depreciation row holds just id_ts with no word on the asset's kind, so the code is
    // searched in all four asset tables.
    for (const char* wear : {"haomon", "khauhao"})
        parts << QString("SELECT '%1', to_jsonb(x) - 'id0' - 'id_ts' || jsonb_build_object('ts', %2) FROM %1 x WHERE ma_dv2 = %3")
                     .arg(QLatin1String(wear), assetCodeOf("x.id_ts"), u);
    // Departments are renumbered by a restore as well, hence the removed id; the code that other
    // rows refer to stays in the row.
    parts << "SELECT 'dmpb', to_jsonb(x) - 'id' FROM dmpb x WHERE ma_dv2 = " + u;
    parts << "SELECT 'sysvar', to_jsonb(x) - 'id' FROM sysvar x WHERE ma_dv2 = " + u;
    // These rows are compared whole, with no column removed. dmdvcd and dmdv are not in
    // UnitTables, so this comparison is where a change in them would show during the round trip.
    for (const char* t : {"dmclk", "dmdvts", "dmdvcd", "dmdv"})
        parts << QString("SELECT '%1', to_jsonb(x) FROM %1 x WHERE ma_dv2 = %2").arg(QLatin1String(t), u);
    // Every asset as of the year's end, wear and depreciation of every year and month taken.
    parts << "SELECT 'state', to_jsonb(x) - 'id_ts' - 'id_pb' FROM orv_asset_state(ARRAY[" + u
                 + "]::varchar[], DATE '2026-12-31', true, NULL, NULL, NULL, NULL, NULL, NULL, true) x";
    // Blank texts come back as NULL (the copy's text rule): both count as absent.
    return "SELECT t, (SELECT coalesce(jsonb_object_agg(key, value), '{}') FROM jsonb_each(j) WHERE value NOT IN "
           "('null'::jsonb, '\"\"'::jsonb)) AS j FROM (" + parts.join(" UNION ALL ") + ") r(t, j)";
}

}  // namespace

// The fixture is built once in initTestCase and shared by all tests, which Qt runs in the order
// declared here. Successful restores really replace the rows of DV01, so a test takes its own
// snapshot at its start instead of relying on values from an earlier one. The round trip comes
// before the other restores and finds the coverage that the fixture script created.
class TestRestore : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { s.reset(); }
    void init();

    void bareEntryNames_data();
    void bareEntryNames();
    void largestIdOfTheFile_data();
    void largestIdOfTheFile();

    void roundTripKeepsEveryAssetWithItsChanges();
    void hostileArchivesLeaveTheServerAsItWas_data();
    void hostileArchivesLeaveTheServerAsItWas();
    void rowOfAnotherUnitRefusesTheFile_data();
    void rowOfAnotherUnitRefusesTheFile();
    void lastTableFailingLeavesTheServerAsItWas_data();
    void lastTableFailingLeavesTheServerAsItWas();
    void answeringNoChangesNothing();
    void sequenceOnlyMovesForward_data();
    void sequenceOnlyMovesForward();
    void folderWithoutTheArchiveNamesItsPath();
    void failedRemovalKeepsItsMessage();

private:
    /// Every row of the restored tables, of every unit, as one text per table.
    QString serverState() const;
    /// Runs the restore from `folder` answering the question with `answer`.
    QStringList restoreFrom(const QString& folder, int answer = mrYes, QStringList* log = nullptr);
    /// A copy of the backed-up database with `edits` applied.
    QString variant(const QString& name, const QStringList& edits);
    /// An archive in a folder of its own holding `entries` (entry name, file).
    QString archiveWith(const QString& name, const QList<QPair<QString, QString>>& entries);
    // Rows still lying in the staging tables. The tests expect zero after a finished, a refused
    // and a failed restore alike.
    qint64 stagedRows() const;

    // Created in initTestCase and used by the other methods without a check; it owns the test
    // database, the logged-on session and the recorder of message boxes.
    std::unique_ptr<testsupport::CoreSession> s;
    QTemporaryDir m_dir;
    QString m_goodFolder;  ///< holds the disc's archive
    // Path of the database unpacked from the disc's archive. Tests read it or pack it as it is;
    // changes are made on copies from variant(), so one test's edits never reach another.
    QString m_goodDatabase;
    // Log lines of the backup, kept so that the round trip can check that backup and restore name
    // the same tables.
    QStringList m_backupLog;
};

void TestRestore::initTestCase()
{
    // The order matters from here on: the demo data must exist before the extra rows are copied
    // from it, and both must be in place before the backup is taken, since every later test
    // restores that backup.
    s = std::make_unique<testsupport::CoreSession>("maintenance_restore", "SELECT 1");
    QProcess demo;
    // The script is found through ORVAKEZ_SOURCE_DIR and fills the session's own database. The
    // wait below allows 180 seconds, as the default of QProcess is 30.
    demo.start(qEnvironmentVariable("ORVAKEZ_SOURCE_DIR") + "/scripts/demo-data",
               {"--database", s->db->name(), "--assets", "300"});
    QVERIFY(demo.waitForFinished(180000));
    QVERIFY2(demo.exitCode() == 0, demo.readAllStandardError().constData());
    // Works on rows of the demo data, copying DV0101's assets and using DV01's departments. The
    // script text contains Vietnamese, so it is decoded as UTF-8 explicitly.
    s->db->exec(QString::fromUtf8(Extra));
    s->logOn("DV01", "QUANTRI", "quantri2026");
    StartupFiles::EnsureDatabaseTemplates(s->dm->appPath);
    // The extra script inserts no wear rows itself. Without this check, and the one below for each
    // change table, an empty table would come through the round trip unnoticed.
    QVERIFY(s->db->scalar("SELECT count(*) FROM haomon WHERE ma_dv2 = 'DV01'").toInt() > 0);
    for (const char* kind : {"dat", "nha", "oto", "khac"})
        QVERIFY2(s->db->scalar(QString("SELECT count(*) FROM bd_%1 WHERE ma_dv2 = 'DV01'").arg(kind)).toInt() > 0, kind);

    // The backup, burned into an image file and read back from it.
    const QString image = m_dir.filePath("disc.iso");
    // While this object lives, the form gets a burner that writes to the image file, which libburn
    // addresses as a drive through the "stdio:" prefix. The lambda holds the image path by
    // reference, so the path has to be declared first and outlive it.
    orv::disc::ScopedBurnerFactory burner(
        [&] { return std::unique_ptr<orv::disc::Burner>(new orv::disc::LibburnBurner({"stdio:" + image}, false)); });
    {
        // The form lives in a block of its own, so it is gone before the image is read back.
        TBackupCDForm form;
        // Makes sure the form is set to burn; otherwise the image read below would not come from
        // this run of the form.
        QVERIFY(form.burnerActive());
        form.BRType = 1;
        form.show();
        form.btChapNhan()->click();
        // The button being enabled again is taken as the end of the backup. The macro keeps the
        // event loop running meanwhile, for up to 180 seconds, and the messages and the log are
        // read only afterwards.
        QTRY_VERIFY_WITH_TIMEOUT(form.btChapNhan()->isEnabled(), 180000);
        // The first message starts with the letter U+00D0 and the second with U+0110. They look
        // the same on screen but compare as different, so these texts must be copied and not
        // retyped.
        QCOMPARE(s->shown(), QStringList({"Ðã sao lưu dữ liệu xong!", "Đã thực hiện xong"}));
        m_backupLog = form.mLog()->toPlainText().split('\n');
    }
    // The archive is taken out of the burned image, so what the tests restore has passed through
    // the disc format and not merely through the backup's working files.
    m_goodFolder = m_dir.filePath("disc");
    QDir().mkpath(m_goodFolder);
    const QByteArray archive = testsupport::readDiscFile(image, "TS10DV01.Z");
    QVERIFY(!archive.isEmpty());
    QFile out(m_goodFolder + "/TS10DV01.Z");
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(archive);
    // Closing writes out the buffered bytes; the extraction on the next line opens the file again
    // by its name.
    out.close();
    m_goodDatabase = ExtractBackupEntry(out.fileName(), "TS10DV01.FDB", m_dir.path());
}

void TestRestore::init()
{
    // Runs before every data row. It drops messages left from the fixture or an earlier row, which
    // the checks on the number and order of shown messages depend on.
    s->presenter.clear();
}

void TestRestore::bareEntryNames_data()
{
    // A bare name is one plain path component. Both kinds of slash are refused on every platform,
    // and so is a drive prefix without any slash, as in C:TS10DV01.FDB, because it could still
    // lead out of the target folder.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("bare");
    QTest::newRow("plain") << "TS10DV01.FDB" << true;
    QTest::newRow("parent") << "../TS10DV01.FDB" << false;
    QTest::newRow("folder") << "sub/TS10DV01.FDB" << false;
    QTest::newRow("backslash folder") << "sub\\TS10DV01.FDB" << false;
    QTest::newRow("root") << "/TS10DV01.FDB" << false;
    QTest::newRow("drive") << "C:TS10DV01.FDB" << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("control") << "TS10\nDV01.FDB" << false;
    QTest::newRow("empty") << "" << false;
}

void TestRestore::bareEntryNames()
{
    // The function only judges the name; no file has to exist for these rows.
    QFETCH(QString, name);
    QFETCH(bool, bare);
    QCOMPARE(IsBareEntryName(name), bare);
}

void TestRestore::largestIdOfTheFile_data()
{
    // The values come as different types since a column may be read as an integer, a decimal or
    // text. The cases around the limit matter most: an identifier taken wrongly would be used to
    // move the server's sequence.
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<qint64>("id");  // -1: not taken
    QTest::newRow("bigint") << QVariant(qint64(90000000123)) << qint64(90000000123);
    QTest::newRow("int") << QVariant(17) << qint64(17);
    // 9223372036854775807 is the largest 64-bit signed value and is taken exactly; the next row is
    // one more and must be refused, neither wrapped to a negative number nor cut to the limit.
    QTest::newRow("largest") << QVariant(QString("9223372036854775807")) << std::numeric_limits<qint64>::max();
    QTest::newRow("past bigint") << QVariant(QString("9223372036854775808")) << qint64(-1);
    // One shifted left by 63 is 9223372036854775808, the same value as the row above but held in
    // an unsigned type, where a plain cast to signed would turn it negative.
    QTest::newRow("unsigned past bigint") << QVariant(quint64(1) << 63) << qint64(-1);
    QTest::newRow("huge double") << QVariant(1e20) << qint64(-1);
    // Trailing zeros after the point do not matter, so 12.0000 gives 12, while 12.5 in the next
    // row gives nothing and is not rounded.
    QTest::newRow("whole decimal") << QVariant(QString("12.0000")) << qint64(12);
    QTest::newRow("fraction") << QVariant(QString("12.5")) << qint64(-1);
    QTest::newRow("text") << QVariant(QString("abc")) << qint64(-1);
    QTest::newRow("null") << QVariant() << qint64(-1);
}

void TestRestore::largestIdOfTheFile()
{
    QFETCH(QVariant, value);
    QFETCH(qint64, id);
    const std::optional<qint64> got = LargestIdOf(value);
    // No result is mapped to -1, so a row cannot use -1 as an expected identifier.
    QCOMPARE(got.value_or(-1), id);
}

// Unlike normalisedRowsSql this keeps identifiers and covers all units, so even a restore that put
// back equal rows under new numbers would change the result. Use it where nothing at all may have
// happened.
QString TestRestore::serverState() const
{
    QStringList parts;
    // Rows are sorted by their text, which makes the hash independent of their physical order. An
    // empty table hashes the empty text; without coalesce its part would be NULL and string_agg
    // would silently leave the table out. dmdv is added because the unit's own record must not
    // change either.
    for (const QString& t : UnitTables + QStringList{"dmdv"})
        parts << QString("SELECT '%1=' || md5(coalesce(string_agg(x::text, '|' ORDER BY x::text), '')) FROM %1 x").arg(t);
    return s->db->scalar("SELECT string_agg(v, ',') FROM (" + parts.join(" UNION ALL ") + ") s(v)").toString();
}

qint64 TestRestore::stagedRows() const
{
    // Counting is done per table and summed, so empty tables contribute 0 and the result is never
    // NULL.
    QStringList parts;
    for (const QString& t : UnitTables)
        parts << "SELECT count(*) FROM rst_" + t;
    return s->db->scalar("SELECT sum(n) FROM (" + parts.join(" UNION ALL ") + ") s(n)").toLongLong();
}

QStringList TestRestore::restoreFrom(const QString& folder, int answer, QStringList* log)
{
    // The answer is queued before the click because the question appears while the click is being
    // handled.
    s->presenter.answer({answer});
    TRestore2Form form;
    form.BRType = 2;
    form.txtPath()->setText(folder);
    form.show();
    // Unlike the backup in initTestCase there is no wait afterwards: the restore has ended when
    // click() returns, so the log and the messages can be read at once.
    form.btChapNhan()->click();
    // The log belongs to the form, so it is copied out before the form is destroyed on return.
    if (log)
        *log = form.mLog()->toPlainText().split('\n');
    testsupport::saveScreen(&form, "maintenance_restore");
    // Messages come in the order shown. With a complete run the question is first and the outcome
    // last, which is why the tests look at first() and last().
    return s->shown();
}

QString TestRestore::variant(const QString& name, const QStringList& edits)
{
    const QString path = m_dir.filePath(name + ".FDB");
    // QFile::copy does not overwrite, and a name can be used again: the three rows of the sequence
    // test all ask for "sequence".
    QFile::remove(path);
    if (!QFile::copy(m_goodDatabase, path))
        return {};
    // The copy takes over the permissions of its source; the edits need a file its owner can
    // write.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    orv::fb::Connection c;
    c.attach(orv::fb::ConnectionParams::of(path));
    for (const QString& e : edits)
        c.execute(e);
    // All edits are committed together and the connection is detached before the path is returned,
    // because the caller packs the file right away and the archive must hold the finished
    // database.
    c.commit();
    c.detach();
    return path;
}

QString TestRestore::archiveWith(const QString& name, const QList<QPair<QString, QString>>& entries)
{
    // The restore looks for the fixed file name TS10DV01.Z, so archives can only be told apart by
    // folder. The name becomes part of the path and must not contain slashes.
    const QString folder = m_dir.filePath("archives/" + name);
    QDir().mkpath(folder);
    // QSaveFile writes to a temporary file and puts it in place on commit(), so the zip has to be
    // finished first; leaving out the commit would leave no archive at all.
    QSaveFile file(folder + "/TS10DV01.Z");
    if (!file.open(QIODevice::WriteOnly))
        return {};
    orv::zip::ZipWriter zip(file);
    // The entry name is passed on independently of the source file, which lets a test store the
    // good database under a name such as ../TS10DV01.FDB.
    for (const auto& [entry, source] : entries)
        zip.addFile(entry, source);
    zip.finish();
    file.commit();
    return folder;
}

void TestRestore::roundTripKeepsEveryAssetWithItsChanges()
{
    // Every kind of row the unit can hold is there to lose.
    QCOMPARE(s->db->scalar(QString::fromUtf8(FixtureCoverage)).toString(), QStringLiteral("5,5,5,5,2,true,2,2,1,1,true,true"));
    // The snapshot is a real table, so the comparison after the restore can be done by the server.
    // It must be filled before the restore, since the query reads the live rows.
    s->db->exec("DROP TABLE IF EXISTS snap_before; CREATE TABLE snap_before AS " + normalisedRowsSql("DV01"));
    const qint64 assets = s->db->scalar("SELECT count(*) FROM ts_all WHERE ma_dv2 = 'DV01'").toLongLong();
    // Identifiers are missing from the normalised snapshot on purpose, so they are kept separately
    // to prove later that none of them is used again.
    s->db->exec("DROP TABLE IF EXISTS ids_before; CREATE TABLE ids_before AS SELECT id_ts FROM ts_all WHERE ma_dv2 = 'DV01'");
    // A digest of another unit's rows, sorted by text. The restore replaces the rows of DV01 and
    // has to leave these as they are.
    const QString other = s->db->scalar("SELECT md5(string_agg(j::text, '|' ORDER BY j::text)) FROM (" + normalisedRowsSql("DV0101") + ") o").toString();

    QStringList log;
    // Both the number and the order of the messages are checked: one question, then the success
    // message, with nothing in between. The question uses a bare \r as its line break.
    QCOMPARE(restoreFrom(m_goodFolder, mrYes, &log),
             QStringList({"Có chắc chắn phục hồi dữ liệu không?\rNếu bạn phục hồi dữ liệu, toàn bộ dữ liệu cũ sẽ bị xóa!!!",
                          "Ðã phục hồi dữ liệu xong!"}));
    QCOMPARE(s->db->scalar("SELECT count(*) FROM ts_all WHERE ma_dv2 = 'DV01'").toLongLong(), assets);
    // Counts rows missing after the restore plus rows that are new. The ALL matters for
    // duplicates: two equal rows before and one after count as one difference, where a plain
    // EXCEPT would report none.
    const QString differences = "SELECT count(*) FROM ((SELECT * FROM snap_before EXCEPT ALL SELECT * FROM (" + normalisedRowsSql("DV01")
                                + ") a) UNION ALL (SELECT * FROM (" + normalisedRowsSql("DV01") + ") b EXCEPT ALL SELECT * FROM snap_before)) d";
    QCOMPARE(s->db->scalar(differences).toLongLong(), 0);
    // This check and those following look at the snapshot itself. They make sure the comparison
    // above had wear, depreciation, state rows and links in it and did not just find two poor sets
    // equal.
    QVERIFY(s->db->scalar("SELECT count(*) FROM snap_before WHERE t = 'haomon'").toInt() > 0);
    QVERIFY(s->db->scalar("SELECT count(*) FROM snap_before WHERE t = 'khauhao'").toInt() > 0);
    QCOMPARE(s->db->scalar("SELECT count(*) FROM snap_before WHERE t = 'state'").toLongLong(), assets);
    // The fixture has two disposal and two transfer lines for other assets and one of each for
    // vehicles, 2 + 2 + 1 + 1 = 6. Null links were removed from the JSON, so the keys exist only
    // where the link really leads to a voucher.
    QCOMPARE(s->db->scalar("SELECT count(*) FROM snap_before WHERE t IN ('bd_khac', 'bd_oto') AND (j ? 'tl' OR j ? 'dc')").toInt(), 6);
    QVERIFY(s->db->scalar("SELECT count(*) FROM snap_before WHERE t = 'bd_nha' AND j->>'ts' IS NOT NULL").toInt() >= 2);
    QVERIFY(s->db->scalar("SELECT count(*) FROM snap_before WHERE t LIKE 'ts_%' AND j->>'pb' IS NOT NULL").toInt() > 0);
    // Every asset, change and wear row under a new identifier.
    QCOMPARE(s->db->scalar("SELECT count(*) FROM ts_all a JOIN ids_before b USING (id_ts) WHERE a.ma_dv2 = 'DV01'").toLongLong(), 0);
    // Compared with the digest taken before the restore: the other unit's rows have to be the same
    // in content and number.
    QCOMPARE(s->db->scalar("SELECT md5(string_agg(j::text, '|' ORDER BY j::text)) FROM (" + normalisedRowsSql("DV0101") + ") o").toString(), other);
    QCOMPARE(stagedRows(), 0);

    // The catalog table DMCLK serves as the marker for the start of the table phase, since its row
    // count is fixed by the fixture.
    const int at = log.indexOf("Đang phục hồi bảng DMCLK...");
    QVERIFY(at >= 0);
    // The 250 catalog rows give a progress line for every full hundred and one for the total, so
    // 100, 200 and 250. Taking five lines in a row also proves that nothing is logged between
    // them.
    QCOMPARE(log.mid(at, 5), QStringList({"Đang phục hồi bảng DMCLK...", "Đang nhận dữ liệu vào SERVER bảng DMCLK...",
                                          "100 bản ghi", "200 bản ghi", "250 bản ghi"}));
    // The phases are unpacking, bringing the structure up to date, fetching the identifiers and
    // then the tables, checked here pair by pair.
    QVERIFY(log.indexOf("Đang thực hiện giải nén dữ liệu sao lưu...") < log.indexOf("Đang thực hiện đồng bộ cấu trúc"));
    QVERIFY(log.indexOf("Đang thực hiện đồng bộ cấu trúc") < log.indexOf("Đang lấy ID..."));
    QVERIFY(log.indexOf("Đang lấy ID...") < at);
    QVERIFY(log.indexOf("Đang phục hồi bảng HAOMON...") > log.indexOf("Đang phục hồi bảng BD_KHAC..."));
    // The batch vouchers go before the changes they own, the depreciation after the wear.
    QVERIFY(log.indexOf("Đang phục hồi bảng TS_KHAC...") < log.indexOf("Đang phục hồi bảng TL_LO_KHAC..."));
    // A change refers to its batch line, so the lines have to be handled before the first of the
    // change tables.
    QVERIFY(log.indexOf("Đang phục hồi bảng DC_LO_OTO_D...") < log.indexOf("Đang phục hồi bảng BD_DAT..."));
    QVERIFY(log.indexOf("Đang phục hồi bảng KHAUHAO...") > log.indexOf("Đang phục hồi bảng HAOMON..."));
    // Each table must be announced by both sides; a table that is saved but never restored, or the
    // reverse, fails with its name.
    for (const QString& t : UnitTables)
        QVERIFY2(log.contains("Đang phục hồi bảng " + t.toUpper() + "...") && m_backupLog.contains("Đang sao lưu bảng " + t.toUpper() + "..."),
                 qPrintable(t));
    QCOMPARE(log.last(), QStringLiteral("Đã thực hiện xong!"));
}

void TestRestore::hostileArchivesLeaveTheServerAsItWas_data()
{
    // The kind is either a keyword that the test handles in a branch of its own or directly the
    // entry name to store. An empty message means that the text comes from the database and is
    // checked by its parts.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    const QString unpack = "Có lỗi trong việc giải nén file sao lưu!";
    QTest::newRow("parent entry") << "../TS10DV01.FDB" << unpack;
    QTest::newRow("folder entry") << "sub/TS10DV01.FDB" << unpack;
    QTest::newRow("absolute entry") << "/TS10DV01.FDB" << unpack;
    QTest::newRow("drive entry") << "C:/TS10DV01.FDB" << unpack;
    // A correct entry does not save the archive: one entry name with a path is enough to refuse
    // the whole file.
    QTest::newRow("good entry beside a parent one") << "beside" << unpack;
    QTest::newRow("no entry of this unit") << "TS10DV02.FDB" << unpack;
    QTest::newRow("truncated") << "truncated" << unpack;
    QTest::newRow("corrupt") << "corrupt" << unpack;
    // Archive and entry have the names expected for DV01, so only the contents of the database can
    // give the other unit away.
    QTest::newRow("another unit's backup") << "other unit" << "File sao lưu không phải của đơn vị DV01";
    QTest::newRow("row breaking a rule mid-way") << "broken row" << "";
}

void TestRestore::hostileArchivesLeaveTheServerAsItWas()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const QString good = m_goodFolder + "/TS10DV01.Z";
    QString folder;
    // These two start from the bytes of the good archive, while the other kinds are packed anew.
    if (kind == "truncated" || kind == "corrupt") {
        folder = m_dir.filePath("archives/" + kind);
        QDir().mkpath(folder);
        QFile in(good);
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        // Half of the file is cut off, and with it the zip directory, which stands at the end.
        if (kind == "truncated")
            bytes.truncate(bytes.size() / 2);
        else
            for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 64; ++i)
                bytes[i] = char(bytes[i] ^ 0x5a);
        // The file is closed when this block ends, before the restore opens it by name.
        QFile out(folder + "/TS10DV01.Z");
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    } else if (kind == "beside") {
        folder = archiveWith(kind, {{"TS10DV01.FDB", m_goodDatabase}, {"../evil.sh", m_goodDatabase}});
    } else if (kind == "other unit") {
        // The unit's record and the rows of all unit tables are switched to DV02, so the file
        // agrees with itself and is refused only because DV01 is logged on.
        QStringList edits{"DELETE FROM DMDV", "INSERT INTO DMDV (MA_DV2, TEN2) VALUES ('DV02', 'Đơn vị khác')"};
        for (const QString& t : UnitTables)
            edits << "UPDATE " + t.toUpper() + " SET MA_DV2 = 'DV02'";
        folder = archiveWith(kind, {{"TS10DV01.FDB", variant("other", edits)}});
    } else if (kind == "broken row") {
        // The server requires an asset code: the other-asset table fails after six tables went.
        folder = archiveWith(kind, {{"TS10DV01.FDB",
                                     variant("broken", {"UPDATE TS_KHAC SET MA_TAI_SAN = NULL WHERE ID = (SELECT MAX(ID) FROM TS_KHAC)"})}});
    } else {
        // Here the kind is the entry name and may hold slashes or a colon, so the folder is named
        // by its hash.
        folder = archiveWith(QString::number(qHash(kind)), {{kind, m_goodDatabase}});
    }
    QVERIFY(!folder.isEmpty());
    // Taken after the archive is built and directly before the restore, so any difference comes
    // from the restore.
    const QString before = serverState();
    QStringList log;
    const QStringList shown = restoreFrom(folder, mrYes, &log);
    QCOMPARE(serverState(), before);
    QCOMPARE(stagedRows(), 0);
    // The message starts with U+00D0 as in the success texts above; typed with the ordinary
    // Vietnamese letter this check could never fail.
    QVERIFY(!shown.contains("Ðã phục hồi dữ liệu xong!"));
    if (message.isEmpty()) {
        // The failing table TS_KHAC comes after TS_OTO and before BD_DAT, so these two lines show
        // that the restore got that far and then stopped.
        QVERIFY(log.contains("Đang phục hồi bảng TS_OTO..."));
        QVERIFY(!log.contains("Đang phục hồi bảng BD_DAT..."));
        QVERIFY2(shown.last().contains("ma_tai_san"), qPrintable(shown.last()));
        // The reason shown to the user has to be in the log too, word for word.
        QVERIFY(log.contains(shown.last()));
    } else {
        QCOMPARE(shown.last(), message);
    }
    // Unpacking errors come before the question, so one message means the user was never asked to
    // give up the old data.
    if (message.startsWith("Có lỗi"))
        QCOMPARE(shown.size(), 1);  // refused before the question
}

void TestRestore::rowOfAnotherUnitRefusesTheFile_data()
{
    // Each row adds one stray record to an otherwise good backup, covering an asset, a change, a
    // change with the right unit but no asset, and a catalog row.
    QTest::addColumn<QStringList>("edits");
    QTest::newRow("an asset of another unit") << QStringList{
        "INSERT INTO TS_DAT (ID, MA_DV2, PHAN_LOAI, MA_TAI_SAN, MA_LOAI_TAI_SAN, TEN_TAI_SAN) "
        "VALUES (990000001, 'DV0101', 1, 'LA-01', '1010101', 'Đất lạ')"};
    // The change points at an asset of DV01 but carries the code DV0101, so looking at the asset
    // alone would not find it.
    QTest::newRow("a change of another unit") << QStringList{
        "INSERT INTO BD_KHAC (ID0, MA_DV2, ID_TS, LOAI_BIEN_DONG, NGAY_BIEN_DONG) "
        "SELECT 990000002, 'DV0101', MIN(ID), 2, DATE '2026-02-01' FROM TS_KHAC"};
    QTest::newRow("a change under no asset of the unit") << QStringList{
        "INSERT INTO BD_NHA (ID0, MA_DV2, ID_TS, LOAI_BIEN_DONG, NGAY_BIEN_DONG) "
        "VALUES (990000003, 'DV01', NULL, 2, DATE '2026-02-01')"};
    QTest::newRow("a catalog row of another unit") << QStringList{
        "INSERT INTO DMCLK (MA_DV2, MA_HIEU, TEN_HIEU) VALUES ('DV0101', '999', 'Lạ')"};
}

void TestRestore::rowOfAnotherUnitRefusesTheFile()
{
    // Rows are never left out silently: the whole file is refused before anything changes.
    QFETCH(QStringList, edits);
    // The row's tag names the folder, and a hash of the edits names the database copy, so the rows
    // do not share files.
    const QString folder = archiveWith(QTest::currentDataTag(), {{"TS10DV01.FDB", variant(QString::number(qHash(edits.join(""))), edits)}});
    const QString before = serverState();
    // PostgreSQL does not roll back a sequence with its transaction. An unchanged value therefore
    // shows that no identifier was drawn, which serverState cannot tell.
    const QString sequence = s->db->scalar("SELECT last_value FROM g_id").toString();
    QStringList log;
    const QStringList shown = restoreFrom(folder, mrYes, &log);
    QCOMPARE(shown.last(), QStringLiteral("File sao lưu không phải của đơn vị DV01"));
    QVERIFY(!shown.contains("Ðã phục hồi dữ liệu xong!"));
    QCOMPARE(serverState(), before);
    QCOMPARE(stagedRows(), 0);
    QCOMPARE(s->db->scalar("SELECT last_value FROM g_id").toString(), sequence);
    // Exactly one log line reports the rows that do not belong, as each edit touches one table; on
    // failure the whole log is printed.
    QVERIFY2(log.filter(" dòng không thuộc đơn vị DV01").size() == 1, qPrintable(log.join("\n")));
}

void TestRestore::lastTableFailingLeavesTheServerAsItWas_data()
{
    // Both rows break KHAUHAO, the last table in the list, when the rows of the other tables have
    // already been dealt with. The reason is the name of the violated constraint.
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QString>("reason");  // in the message, after the table's name
    // Refused while the rows are sent, before the unit's old rows are touched.
    QTest::newRow("month out of range") << QStringList{"UPDATE KHAUHAO SET THANG = 13 WHERE ID0 = (SELECT MAX(ID0) FROM KHAUHAO)"}
                                        << "khauhao_thang_check";
    // Refused as the rows move in, after the removal of the old ones in the same transaction.
    QTest::newRow("a month twice") << QStringList{"INSERT INTO KHAUHAO (ID0, MA_DV2, ID_TS, NAM, THANG, SO_KH) SELECT FIRST 1 "
                                                  "(SELECT MAX(ID0) + 1 FROM KHAUHAO), MA_DV2, ID_TS, NAM, THANG, SO_KH FROM KHAUHAO ORDER BY ID0"}
                                   << "khauhao_asset_month";
}

void TestRestore::lastTableFailingLeavesTheServerAsItWas()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, reason);
    const QString folder = archiveWith(QTest::currentDataTag(), {{"TS10DV01.FDB", variant(QString::number(qHash(edits.join(""))), edits)}});
    // Together with the comparison below this proves the rollback: in the second case the old rows
    // had been deleted when the error came, and they must be back with their old identifiers.
    const QString before = serverState();
    QStringList log;
    const QStringList shown = restoreFrom(folder, mrYes, &log);
    QCOMPARE(serverState(), before);
    QCOMPARE(stagedRows(), 0);
    QVERIFY(!shown.contains("Ðã phục hồi dữ liệu xong!"));
    QVERIFY(log.contains("Đang phục hồi bảng KHAUHAO..."));
    // The message names the table first and then gives the server's reason, which contains the
    // constraint expected by the data row.
    QVERIFY2(shown.last().startsWith("Bảng KHAUHAO: ") && shown.last().contains(reason), qPrintable(shown.last()));
    QVERIFY(log.contains(shown.last()));
}

void TestRestore::answeringNoChangesNothing()
{
    const QString before = serverState();
    const QStringList shown = restoreFrom(m_goodFolder, mrNo);
    // The question is the only message: declining is not reported as an error.
    QCOMPARE(shown.size(), 1);
    QVERIFY(shown.first().startsWith("Có chắc chắn phục hồi dữ liệu không?"));
    QCOMPARE(serverState(), before);
    // Nothing may remain staged after a refusal by the user either.
    QCOMPARE(stagedRows(), 0);
}

void TestRestore::sequenceOnlyMovesForward_data()
{
    // The value -1 is just a marker for "below" and is turned into 1 later on; positive values are
    // added to the server's current sequence.
    QTest::addColumn<qint64>("aboveServer");  // the file's generator against the server's sequence
    QTest::addColumn<bool>("moves");
    QTest::newRow("file below the sequence") << qint64(-1) << false;
    QTest::newRow("file above the sequence") << qint64(5000) << true;
    QTest::newRow("file far past every identifier") << qint64(5000000000) << false;
}

void TestRestore::sequenceOnlyMovesForward()
{
    QFETCH(qint64, aboveServer);
    QFETCH(bool, moves);
    // The server's sequence stands past every identifier of the backup, as after any restore.
    qint64 fileMax = 0;
    {
        // Reads the highest identifier from the backup file itself. The block ends the
        // connection's life before variant() copies the same file.
        orv::fb::Connection c;
        c.attach(orv::fb::ConnectionParams::of(m_goodDatabase));
        fileMax = c.query("SELECT MAX(MAXID) FROM (SELECT MAX(ID_TS) AS MAXID FROM TS_ALL UNION ALL SELECT MAX(ID0) FROM BD_ALL"
                          " UNION ALL SELECT MAX(ID0) FROM HAOMON UNION ALL SELECT MAX(ID) FROM DMPB)").rows.at(0).at(0).toLongLong();
    }
    // Raises the sequence above both its own value and the file's highest identifier: with 500 and
    // 700 it becomes 710. Without this a sequence still below the file's identifiers could be
    // moved for that reason and blur the three cases.
    s->db->exec(QString("SELECT setval('g_id', greatest(last_value, %1) + 10) FROM g_id").arg(fileMax));
    const qint64 server = s->db->scalar("SELECT last_value FROM g_id").toLongLong();
    // The marker -1 gives a generator value of 1, far below the server. For 5000 and a server at
    // 710 it gives 5710.
    const qint64 fileValue = aboveServer < 0 ? 1 : server + aboveServer;
    const QString folder = archiveWith(QString("sequence %1").arg(aboveServer),
                                       {{"TS10DV01.FDB", variant("sequence", {QString("ALTER SEQUENCE G_ID RESTART WITH %1").arg(fileValue)})}});
    QStringList log;
    QCOMPARE(restoreFrom(folder, mrYes, &log).last(), QStringLiteral("Ðã phục hồi dữ liệu xong!"));
    // Counts the restored rows that take a new identifier, one each. DMCLK and DMDVTS are absent
    // because their rows have none.
    const qint64 renumbered = s->db->scalar("SELECT (SELECT count(*) FROM ts_all WHERE ma_dv2 = 'DV01') + (SELECT count(*) FROM bd_all "
                                            "WHERE ma_dv2 = 'DV01') + (SELECT count(*) FROM haomon WHERE ma_dv2 = 'DV01') + (SELECT "
                                            "count(*) FROM dmpb WHERE ma_dv2 = 'DV01') + (SELECT count(*) FROM sysvar WHERE ma_dv2 = 'DV01') + (SELECT "
                                            "count(*) FROM khauhao WHERE ma_dv2 = 'DV01') + (SELECT count(*) FROM tl_lo_khac) + (SELECT "
                                            "count(*) FROM tl_lo_khac_d) + (SELECT count(*) FROM tl_lo_oto) + (SELECT count(*) FROM "
                                            "tl_lo_oto_d) + (SELECT count(*) FROM dc_lo_khac) + (SELECT count(*) FROM dc_lo_khac_d) + "
                                            "(SELECT count(*) FROM dc_lo_oto) + (SELECT count(*) FROM dc_lo_oto_d)")
                                  .toLongLong();
    const qint64 after = s->db->scalar("SELECT last_value FROM g_id").toLongLong();
    // Used for the failure text only; value() returns an empty string if there is no such line.
    const QString idLine = log.value(log.indexOf("Đang lấy ID...") + 1);
    // When the file is ahead, the sequence first jumps to the file's value and then advances by
    // one per row: 5710 with 400 rows ends at exactly 6110. Otherwise it continues from the
    // server's value, and the second branch allows fewer than 100 numbers beyond the rows, so 400
    // rows may use 400 to 499.
    if (moves)
        QVERIFY2(after == fileValue + renumbered, qPrintable(QString("%1 %2 %3 %4").arg(after).arg(fileValue).arg(renumbered).arg(idLine)));
    else
        QVERIFY2(after - server >= renumbered && after - server < renumbered + 100, qPrintable(QString::number(after - server)));
    // The threshold selects the last data row alone. Its restore has succeeded by this point, so
    // the refused jump must have been logged right after the line about fetching identifiers.
    if (aboveServer > 1000000)  // refused by the server: the reason is in the log, the restore went on
        QVERIFY(log.indexOf("Đang lấy ID...") + 1 < log.size() && log.at(log.indexOf("Đang lấy ID...") + 1).contains("1000000"));
}

void TestRestore::folderWithoutTheArchiveNamesItsPath()
{
    const QString folder = m_dir.filePath("only another unit");
    QDir().mkpath(folder);
    // The archive itself is intact but carries another unit's file name, and the restore looks for
    // the name of the unit logged on.
    QFile::copy(m_goodFolder + "/TS10DV01.Z", folder + "/TS10DV02.Z");
    const QString before = serverState();
    // One message means that the missing file is noticed before the question; the message gives
    // the full path that was tried.
    QCOMPARE(restoreFrom(folder), QStringList{"File: " + folder + "/TS10DV01.Z không có!"});
    QCOMPARE(serverState(), before);
}

void TestRestore::failedRemovalKeepsItsMessage()
{
    // An ordinary user may stage the unit's rows but not remove the old ones.
    s->logOn("DV01", "KETOAN", "ketoan2026");
    // Taken after the change of user, so that the comparison covers the restore alone.
    const QString before = serverState();
    const QStringList shown = restoreFrom(m_goodFolder);
    // The administrator is logged on again before the first check, because a failing check leaves
    // the function at once and would keep the ordinary user in the session.
    s->logOn("DV01", "QUANTRI", "quantri2026");
    // The fixed prefix tells which step failed, and the server's own reason follows it.
    QVERIFY2(shown.last().startsWith("Xóa dữ liệu cũ lỗi: "), qPrintable(shown.last()));
    QVERIFY(shown.last().contains("administrator"));
    QCOMPARE(serverState(), before);
    // The rows were staged before the removal failed, so this shows that the clean-up also works
    // for a user who may not delete the old data.
    QCOMPARE(stagedRows(), 0);
}

// The tests show real forms, so they need the widget application that this macro creates; the
// variant without a GUI would not do.
QTEST_MAIN(TestRestore)
#include "tst_restore.moc"
