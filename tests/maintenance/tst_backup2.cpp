// The archive backup through its form on a demo installation of five units: the log in
// order, 20 LZMA entries in the archive's order read back by Python's zipfile and matched
// with the database, no row of another unit; a refused table never looks like a backup; an
// invalid folder is refused.

#include "maintenance/BackupTables.h"
#include "maintenance/MaintenanceOpeners.h"
#include "maintenance/backup2.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "platform/data/DataFile.h"
#include "tests/support/CoreSession.h"
#include "tests/support/Screens.h"
#include "tests/support/ZipCheck.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

namespace {

// The demo gives DV01 vehicles and other assets only: copies of another unit's land and houses
// join them. Using units enough for several row blocks of the reply. Batch vouchers and depreciation rows (the demo has none) for DV01 and another unit.
const char* Extra = R"SQL(
CREATE TEMP TABLE land AS SELECT * FROM ts_dat WHERE ma_dv2 = 'DV0101' ORDER BY id LIMIT 3;
UPDATE land SET id = id + 50000000, ma_dv2 = 'DV01', ma_ts0 = ma_ts0 + 100000, ma_tai_san = ma_tai_san || 'X';
UPDATE land l SET id_pb = p.id FROM dmpb p WHERE p.ma_dv2 = 'DV01' AND p.ma_hieu = l.ma_pb;
INSERT INTO ts_dat SELECT * FROM land;
CREATE TEMP TABLE house AS SELECT * FROM ts_nha WHERE ma_dv2 = 'DV0101' ORDER BY id LIMIT 4;
UPDATE house SET id = id + 50000000, ma_dv2 = 'DV01', ma_ts0 = ma_ts0 + 100000, ma_tai_san = ma_tai_san || 'X';
UPDATE house h SET id_pb = p.id FROM dmpb p WHERE p.ma_dv2 = 'DV01' AND p.ma_hieu = h.ma_pb;
INSERT INTO ts_nha SELECT * FROM house;
INSERT INTO tl_lo_khac(ma_dv2, id, so_ct, ngay_bien_dong, dien_giai, tien_ban)
  VALUES ('DV01', 900001, 'TL01', '2026-12-31', 'Thanh lý, "lô" 1%', 1500000.5), ('DV0101', 900002, 'TL02', '2026-12-31', 'Khác', 0);
INSERT INTO tl_lo_khac_d(id0, id, ma_dv2, id_ts, ten_tai_san)
  SELECT 900011, 900001, 'DV01', id, 'Máy in' FROM ts_khac t WHERE ma_dv2 = 'DV01'
     AND NOT EXISTS (SELECT 1 FROM bd_khac b WHERE b.ma_dv2 = t.ma_dv2 AND b.id_ts = t.id AND b.loai_bien_dong = 5)
   ORDER BY id LIMIT 1;
INSERT INTO dc_lo_oto(ma_dv2, id, so_ct, ngay_bien_dong, dien_giai, ma_pb)
  SELECT 'DV01', 900021, 'DC01', '2026-12-31', E'dòng 1\r\ndòng 2', min(ma_hieu) FROM dmpb WHERE ma_dv2 = 'DV01';
INSERT INTO dc_lo_oto_d(id0, id, ma_dv2, id_ts) SELECT 900031, 900021, 'DV01', id FROM ts_oto t WHERE ma_dv2 = 'DV01'
     AND NOT EXISTS (SELECT 1 FROM bd_oto b WHERE b.ma_dv2 = t.ma_dv2 AND b.id_ts = t.id AND b.loai_bien_dong = 5)
   ORDER BY id LIMIT 1;
INSERT INTO dmdvts(ma_dv2, ma_hieu, ten_hieu)
  SELECT 'DV01', 'SD' || lpad(g::text, 5, '0'), 'Đơn vị "' || g || '"' FROM generate_series(1, 20000) g;
INSERT INTO khauhao(ma_dv2, id_ts, nam, thang, so_kh)
  SELECT ma_dv2, id, 2026, 1, 1000 FROM ts_nha WHERE ma_dv2 IN ('DV01', 'DV0101');
)SQL";

/// The values of one line of a ".data" file (quoted values, NULL as an invalid variant).
QVariantList splitLine(const QByteArray& line)
{
    // Each quoted value takes its following comma along, so a comma met where a value should start
    // stands for NULL. For example "1",,"a""b" gives 1, an invalid variant and a"b. A comma after
    // the last quoted value adds nothing.
    QVariantList out;
    qsizetype i = 0;
    while (i < line.size()) {
        if (line[i] == ',') {
            out.append(QVariant());
            ++i;
            continue;
        }
        QByteArray v;
        for (++i; i < line.size(); ++i) {
            if (line[i] == '"') {
                // Two quotes in a row are one quote inside the value; a single one ends it. The
                // extra step skips the second of the pair, so it isn't taken for the closing
                // quote.
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    v += '"';
                    ++i;
                    continue;
                }
                break;
            }
            v += line[i];
        }
        out.append(QString::fromUtf8(v));
        i += 2;  // closing quote and comma
    }
    return out;
}

struct TableFile {
    QStringList header;
    QList<QVariantList> rows;
};

// Skips the table definition up to its end marker, takes the next line as the header and the rest
// as rows. Lines end in CR LF: splitting at LF leaves the CR, which is why the marker is compared
// with it and each line is chopped by one.
TableFile parse(const QByteArray& data)
{
    TableFile t;
    QList<QByteArray> lines = data.split('\n');
    int i = 0;
    while (i < lines.size() && lines[i] != "\"@@TABLEDEF END@@\"\r")
        ++i;
    for (const QVariant& v : splitLine(lines.value(++i).chopped(1)))
        t.header << v.toString().toLower();
    // The file's last line break leaves an empty piece after the split, which must not count as a
    // row.
    for (++i; i < lines.size(); ++i)
        if (!lines[i].isEmpty())
            t.rows.append(splitLine(lines[i].chopped(1)));
    return t;
}

}  // namespace

// All tests share one session and one database filled in initTestCase. A test that changes rights
// or data there has to put them back before it ends.
class TestBackup2 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { m_session.reset(); }
    void init() { m_session->presenter.clear(); }

    void fullBackupOfOneUnit();
    void refusedTableLeavesTheOlderArchive();
    void invalidFolderIsRefused();
    void menuEntryOpensTheBackup();

private:
    // Blank lines are dropped, so the comparisons and counts in the tests cover only lines with
    // text.
    QStringList logLines(TBackup2Form& form) const { return form.mLog()->toPlainText().split('\n', Qt::SkipEmptyParts); }
    std::unique_ptr<testsupport::CoreSession> m_session;
    QTemporaryDir m_dir;
};

void TestBackup2::initTestCase()
{
    // The session starts with a seed that adds nothing, because the rows come from the demo script
    // run against this new database.
    m_session = std::make_unique<testsupport::CoreSession>("backup2", "SELECT 1");
    QProcess demo;
    demo.start(qEnvironmentVariable("ORVAKEZ_SOURCE_DIR") + "/scripts/demo-data",
               {"--database", m_session->db->name(), "--assets", "300"});
    QVERIFY(demo.waitForFinished(120000));
    QVERIFY2(demo.exitCode() == 0, demo.readAllStandardError().constData());
    // Has to follow the demo script, since it copies and refers to rows the script created, such
    // as the land of DV0101.
    m_session->db->exec(QString::fromUtf8(Extra));
    m_session->logOn("DV01", "QUANTRI", "quantri2026");
}

void TestBackup2::fullBackupOfOneUnit()
{
    const QString folder = m_dir.filePath("sao luu/DV01");  // missing folders, no trailing separator
    QVERIFY(QDir().mkpath(folder));
    const QString archive = folder + "/TSKEZDV01.Z";
    {
        // The block closes the file, and so flushes it, before the form runs. Its content is no
        // zip archive, so reading entries later also proves that it was replaced.
        QFile old(archive);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older archive");
    }
    TBackup2Form form;
    form.txtPath()->setText(folder);
    form.show();
    form.btChapNhan()->click();

    // Built from backupTables(), so the log must name the tables in that order, one line each,
    // followed by the packing line and the closing line.
    QStringList expectedLog;
    for (const BackupTable& t : backupTables())
        expectedLog << "Đang sao lưu bảng " + t.table + "...";
    expectedLog << "Đang thực hiện nén dữ liệu..." << "Đã thực hiện xong!";
    QCOMPARE(logLines(form), expectedLog);
    // The first letter is Ð (U+00D0), while the log lines use Đ (U+0110). The two look alike but
    // compare unequal, so retyping the text can break the test.
    QCOMPARE(m_session->shown(), QStringList{"Ðã sao lưu dữ liệu xong!"});
    QCOMPARE(m_session->presenter.last().caption, QString("Chú ý"));
    QCOMPARE(m_session->presenter.unscripted, 1);  // the OK of the final message
    testsupport::saveScreen(&form, "maintenance_backup2_done");
    // Hidden files are listed too, so a work file left beside the archive would fail the test.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"TSKEZDV01.Z"});

    const auto entries = testsupport::pythonZipList(archive);
    QStringList names;
    for (const auto& e : entries) {
        names << e.name;
        // 14 is the zip format's number for LZMA.
        QCOMPARE(e.method, 14);
    }
    QCOMPARE(names, backupEntryOrder());

    auto& db = *m_session->db;
    for (const BackupTable& t : backupTables()) {
        const TableFile file = parse(testsupport::pythonZipRead(archive, t.fileName()));
        QCOMPARE(file.header.value(0), QString("rn"));
        // The backup's own query is run again with the unit written in as a literal, so the file
        // is compared with what that query returns now. A table without a query of its own uses
        // the default one.
        const QString query = QString(t.query.isEmpty() ? defaultBackupQuery(t.table) : t.query).replace(":PMA_DV2", "'DV01'", Qt::CaseInsensitive);
        const qint64 count = db.scalar("SELECT count(*) FROM (" + query + ") q").toLongLong();
        QVERIFY2(file.rows.size() == count, qPrintable(t.table));
        // Tables without a unit or id column give -1 here, and the checks that need the column are
        // then skipped.
        const int unit = file.header.indexOf("ma_dv2");
        // Detail tables have both columns: in the seeded tl_lo_khac_d row, id0 is 900011 while id
        // is 900001, the voucher it belongs to. Only id0 tells such rows apart, so it is
        // preferred.
        const int id = file.header.indexOf(file.header.contains("id0") ? "id0" : "id");
        QStringList ids;
        qint64 rn = 0;
        for (const QVariantList& row : file.rows) {
            QCOMPARE(row.size(), file.header.size());
            QCOMPARE(row[0].toLongLong(), ++rn);  // rows in the query's order
            if (unit >= 0)
                QCOMPARE(row[unit].toString(), QString("DV01"));
            if (id >= 0)
                ids << row[id].toString();
        }
        if (id >= 0) {
            // Ids are ordered as text on both sides, since sort() on strings puts 10 before 9 just
            // as ordering by ::text does. Ordering by number here would make equal sets look
            // different.
            const QString stored = db.scalar("SELECT string_agg(" + file.header[id] + "::text, ',' ORDER BY " + file.header[id]
                                             + "::text) FROM (" + query + ") q").toString();
            ids.sort();
            QVERIFY2(ids.join(',') == stored, qPrintable(t.table));
        }
    }
    // A table read in several parts holds every row with its own values.
    QStringList usingUnits;
    // The seed alone adds 20000 using units to DV01, each with quotes in its name, so this table
    // tests both the reading in parts and the quoting.
    const TableFile dmdvts = parse(testsupport::pythonZipRead(archive, "dmdvts.data"));
    const int code = dmdvts.header.indexOf("ma_hieu"), name = dmdvts.header.indexOf("ten_hieu");
    for (const QVariantList& row : dmdvts.rows)
        usingUnits << row[code].toString() + '|' + row[name].toString();
    usingUnits.sort();
    // More than the seeded 20000, so rows from the demo must be there as well.
    QVERIFY(usingUnits.size() > 20000);
    // COLLATE "C" orders by bytes, which agrees with QString's own ordering for these texts; a
    // language collation could sort the accented names differently. The coalesce matches
    // toString(), which turns a NULL name into an empty string.
    QCOMPARE(usingUnits.join('\n'), db.scalar("SELECT string_agg(ma_hieu || '|' || coalesce(ten_hieu, ''), E'\\n' ORDER BY "
                                               "ma_hieu || '|' || coalesce(ten_hieu, '') COLLATE \"C\") FROM dmdvts WHERE ma_dv2 = 'DV01'")
                                         .toString());
    // Both kinds of tables hold rows, and the awkward texts are written by the file's rules.
    const QByteArray tl = testsupport::pythonZipRead(archive, "tl_lo_khac.data");
    // Quotes and percent signs are doubled. The percent sign needs it because it also introduces
    // the codes for line breaks, so a plain %n in a text stays distinct from a break.
    QVERIFY(tl.contains("\"Thanh lý, \"\"lô\"\" 1%%\""));
    QVERIFY(tl.contains("\"1500000.5\""));
    // The seeded text holds a CR and an LF, written as %c and %n. This keeps every row on one
    // line, which parse() relies on when it splits at LF.
    QVERIFY(testsupport::pythonZipRead(archive, "dc_lo_oto.data").contains("\"dòng 1%c%ndòng 2\""));
    // The demo gives DV01 no houses, so these rows come from the copies made by the extra SQL. The
    // depreciation rows below are built from the same houses.
    QVERIFY(parse(testsupport::pythonZipRead(archive, "ts_nha.data")).rows.size() > 0);
    QVERIFY(parse(testsupport::pythonZipRead(archive, "khauhao.data")).rows.size() > 0);
}

void TestBackup2::refusedTableLeavesTheOlderArchive()
{
    const QString folder = m_dir.filePath("refused");
    QVERIFY(QDir().mkpath(folder));
    const QString archive = folder + "/TSKEZDV01.Z";
    {
        QFile old(archive);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older archive");
    }
    // Taking away the right on one table makes a single read fail in the middle of the run, while
    // the other tables stay readable.
    m_session->db->exec("REVOKE SELECT ON bd_oto FROM orvakez_app");
    TBackup2Form form;
    form.txtPath()->setText(folder);
    form.btChapNhan()->click();
    // Given back before the first check: a failing QCOMPARE leaves the function at once, and the
    // following tests would then run without the right.
    m_session->db->exec("GRANT SELECT ON bd_oto TO orvakez_app");

    const auto& shown = m_session->presenter.messages;
    // One message names the table that was refused, the other says that the backup as a whole
    // failed.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].style, MessageStyle::PlainBox);
    QVERIFY2(shown[0].text.contains("bd_oto"), qPrintable(shown[0].text));
    QCOMPARE(shown[1].text, QString("Có lỗi trong việc sao lưu dữ liệu"));
    QCOMPARE(shown[1].caption, QString("Chú ý"));
    const QStringList log = logLines(form);
    QCOMPARE(log.size(), 20);  // every table was tried, nothing packed
    QVERIFY(!log.contains("Đã thực hiện xong!"));
    QFile old(archive);
    QVERIFY(old.open(QIODevice::ReadOnly));
    // The old bytes must be intact, which shows that the archive isn't opened for writing before
    // all tables have been read.
    QCOMPARE(old.readAll(), QByteArray("an older archive"));
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"TSKEZDV01.Z"});
}

void TestBackup2::invalidFolderIsRefused()
{
    // A path below a regular file can't exist or be created as a folder, whatever rights the user
    // running the test has.
    const QString file = m_dir.filePath("a-file");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    TBackup2Form form;
    form.show();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The focus starts on the button, so finding it in the path field afterwards proves that the
    // refusal moved it there.
    form.btChapNhan()->setFocus();
    form.txtPath()->setText(file + "/sub");
    form.btChapNhan()->click();
    QCOMPARE(m_session->shown(), QStringList{"Ðường dẫn không hợp lệ"});
    QCOMPARE(m_session->presenter.last().caption, QString("Chú ý"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(form.txtPath()));
    // An empty log shows that the folder is checked before the first table is read.
    QVERIFY(form.mLog()->toPlainText().isEmpty());
    testsupport::saveScreen(&form, "maintenance_backup2_form");
}

void TestBackup2::menuEntryOpensTheBackup()
{
    OpenerRegistry registry;
    registerMaintenanceOpeners(registry);
    QString title, ok, path;
    int mode = 0;
    // Set up before registry.open(), which shows the form. The values are copied into locals
    // because the checks run after the form has been closed by reject().
    testsupport::onDialog<TBackup2Form>([&](TBackup2Form* form) {
        title = form->windowTitle();
        ok = form->btChapNhan()->text();
        mode = form->BRType;
        path = form->txtPath()->text();
        form->reject();
    });
    QVERIFY(registry.open(OpenerKey::Backup, QString(), {}));
    QCOMPARE(title, QString("Sao lưu dữ liệu"));
    QCOMPARE(ok, QString("&Sao lưu"));
    QCOMPARE(mode, 1);
    QCOMPARE(path, QDir::toNativeSeparators(QDir::homePath()));
}

QTEST_MAIN(TestBackup2)
#include "tst_backup2.moc"
