// The inventory record of DV01 for 2026, from the report menu's row to the workbook read back
// and computed by LibreOffice. Each asset decides one thing: K1 (changes, wear and transfers
// before and after the year end), disposals on 31/12 and on 01/01 of the next year, a card
// without a date and one of the next year, a house with its area, assets two levels below
// and in a sibling unit.
#include "tests/reports/ReportsSession.h"

#include "framework/client/EncodedRows.h"
#include "framework/lists/DatasetXlsxExport.h"
#include "platform/data/MemTable.h"
#include "framework/utility/Zkutility.h"
#include "reports/BBKK.h"
#include "reports/ReportDispatch.h"
#include "tests/platform_sheet/FilledWorkbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace testsupport;

namespace {

// Change kinds as the written query below reads them: 2 adds to the cost, 3 takes from it, 4 sets
// using unit, engine or serial number, 5 disposes and 7 moves to a department. PB03 has to be
// inserted first, as change 403 looks up its id. K1 has changes on both sides of 31/12/2026, so a
// wrong date bound shows in its figures: with change 406 of 2027 counted, its cost would be 115
// million instead of 108.
const char* const Assets =
    "INSERT INTO dmpb (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'PB03', 'Phòng ba');"
    "INSERT INTO dmlts (phan_loai, ma_hieu, ten_hieu, bac, loai_ts) VALUES (2, '20101', 'Nhà làm việc', 2, 2)"
    " ON CONFLICT (phan_loai, ma_hieu) DO NOTHING;"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " ma_pb, ma_dvsd, thong_so_kt, so_may, so_seri, nguyen_gia, gia_tri_con_lai) VALUES"
    " (301, 'DV01', 3, 1, DATE '2025-03-01', '50101', 'K1', 'Máy chủ', 1, 'PB01', 'SD01', 'Core i5', 'SM1', 'SR1', 100000000, 80000000),"
    " (302, 'DV01', 3, 1, DATE '2025-03-01', '50101', 'D31', 'Bỏ 31/12', 2, 'PB01', NULL, NULL, NULL, NULL, 1000, 1000),"
    " (303, 'DV01', 3, 1, DATE '2025-03-01', '50101', 'D01', 'Bỏ 01/01', 3, 'PB01', NULL, NULL, NULL, NULL, 2000, 2000),"
    " (304, 'DV01', 3, 1, NULL, '60101', 'ND', 'Không ngày', 4, 'PB01', NULL, NULL, NULL, NULL, 3000, 3000),"
    " (305, 'DV01', 3, 1, DATE '2027-01-10', '50101', 'C27', 'Năm sau', 5, 'PB01', NULL, NULL, NULL, NULL, 4000, 4000),"
    " (306, 'DV05', 3, 1, DATE '2025-03-01', '50101', 'V5', 'Của DV05', 1, NULL, NULL, NULL, NULL, NULL, 5000, 5000),"
    " (307, 'DV09', 3, 1, DATE '2025-03-01', '50101', 'V9', 'Của DV09', 1, NULL, NULL, NULL, NULL, NULL, 6000, 6000);"
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0, ma_pb,"
    " tong_dien_tich_san, nguyen_gia, gia_tri_con_lai) VALUES"
    " (308, 'DV01', 2, 1, DATE '2025-03-01', '20101', 'H1', 'Nhà A', 8, 'PB01', 120.5, 900000000, 700000000);"
    "INSERT INTO bd_khac (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, ma_pb, id_pb, ma_dvsd, so_may, so_seri) VALUES"
    " (401, 'DV01', 301, 2, DATE '2026-05-01', 10000000, NULL, NULL, NULL, NULL, NULL),"
    " (402, 'DV01', 301, 3, DATE '2026-12-31', 2000000, NULL, NULL, NULL, NULL, NULL),"
    " (403, 'DV01', 301, 7, DATE '2026-02-01', 0, 'PB03', (SELECT id FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB03'), NULL, NULL, NULL),"
    " (404, 'DV01', 301, 7, DATE '2026-09-01', 0, 'PB02', (SELECT id FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB02'), NULL, NULL, NULL),"
    " (405, 'DV01', 301, 4, DATE '2026-06-01', 0, NULL, NULL, 'SD02', 'SM9', NULL),"
    " (406, 'DV01', 301, 2, DATE '2027-01-02', 7000000, NULL, NULL, NULL, NULL, NULL),"
    " (407, 'DV01', 301, 4, DATE '2027-01-05', 0, NULL, NULL, 'SD01', NULL, 'SR2'),"
    " (408, 'DV01', 301, 7, DATE '2027-02-01', 0, 'PB01', (SELECT id FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB01'), NULL, NULL, NULL),"
    " (409, 'DV01', 302, 5, DATE '2026-12-31', 0, NULL, NULL, NULL, NULL, NULL),"
    " (410, 'DV01', 303, 5, DATE '2027-01-01', 0, NULL, NULL, NULL, NULL, NULL);"
    "INSERT INTO bd_nha (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, tong_dien_tich_san) VALUES"
    " (411, 'DV01', 308, 2, DATE '2026-04-01', 100000000, 10);"
    "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('DV01', 301, 2026, 5000000), ('DV01', 301, 2027, 9999),"
    " ('DV01', 308, 2026, 20000000);"
    "INSERT INTO khauhao (ma_dv2, id_ts, nam, thang, so_kh) VALUES ('DV01', 301, 2026, 12, 1000000), ('DV01', 301, 2027, 1, 777);"
    "INSERT INTO sysvar (id, ma_dv2, varname, varvalue) VALUES (11, 'DV01', 'TEN_NLB', 'Lê Văn Lập'),"
    " (12, 'DV01', 'TEN_TTDV', 'Phạm Thủ Trưởng');";

// The record's query as written, for 31/12/2026 over DV01's tree: one line per asset,
// "id|cost|residual|department|using unit|quantity|technical data" ('/' for a line feed).
const char* const Written =
    "WITH RECURSIVE dvfull(ma_dv2) AS (SELECT ma_dv2 FROM dmdv WHERE ma_dv2 = 'DV01' OR ma_me = 'DV01'"
    "   UNION SELECT d.ma_dv2 FROM dmdv d JOIN dvfull f ON d.ma_me = f.ma_dv2),"
    " bdt AS (SELECT ma_dv2, id_ts, sum(khoi_luong) kl, sum(nguyen_gia) ng FROM bd_all"
    "   WHERE loai_bien_dong = 2 AND ngay_bien_dong <= DATE '2026-12-31' GROUP BY 1, 2),"
    " bdg AS (SELECT ma_dv2, id_ts, sum(khoi_luong) kl, sum(nguyen_gia) ng FROM bd_all"
    "   WHERE loai_bien_dong = 3 AND ngay_bien_dong <= DATE '2026-12-31' GROUP BY 1, 2),"
    " hm AS (SELECT ma_dv2, id_ts, sum(so_hm) v FROM haomon WHERE nam <= 2026 GROUP BY 1, 2),"
    " kh AS (SELECT ma_dv2, id_ts, sum(so_kh) v FROM khauhao WHERE nam * 12 + thang <= 2026 * 12 + 12 GROUP BY 1, 2),"
    " dc AS (SELECT DISTINCT ON (ma_dv2, id_ts) ma_dv2, id_ts, ma_pb FROM bd_all WHERE loai_bien_dong = 7"
    "   AND ma_pb IS NOT NULL AND ngay_bien_dong <= DATE '2026-12-31' ORDER BY ma_dv2, id_ts, ngay_bien_dong DESC, id0 DESC),"
    " dtsd AS (SELECT DISTINCT ON (ma_dv2, id_ts) ma_dv2, id_ts, ma_dvsd FROM bd_all WHERE loai_bien_dong = 4"
    "   AND ma_dvsd IS NOT NULL AND ngay_bien_dong <= DATE '2026-12-31' ORDER BY ma_dv2, id_ts, ngay_bien_dong DESC, id0 DESC),"
    " sm AS (SELECT DISTINCT ON (ma_dv2, id_ts) ma_dv2, id_ts, so_may FROM bd_all WHERE loai_bien_dong = 4"
    "   AND so_may IS NOT NULL AND ngay_bien_dong <= DATE '2026-12-31' ORDER BY ma_dv2, id_ts, ngay_bien_dong DESC, id0 DESC),"
    " ssr AS (SELECT DISTINCT ON (ma_dv2, id_ts) ma_dv2, id_ts, so_seri FROM bd_all WHERE loai_bien_dong = 4"
    "   AND so_seri IS NOT NULL AND ngay_bien_dong <= DATE '2026-12-31' ORDER BY ma_dv2, id_ts, ngay_bien_dong DESC, id0 DESC),"
    " ts AS (SELECT t.id_ts, t.loai_ts, t.thong_so_kt, t.bien_kiem_soat, t.so_khung,"
    "   coalesce(sm.so_may, t.so_may) so_may, coalesce(ssr.so_seri, t.so_seri) so_seri,"
    "   coalesce(dc.ma_pb, t.ma_pb) ma_pb, coalesce(dtsd.ma_dvsd, t.ma_dvsd) ma_dvsd,"
    "   (CASE WHEN t.loai_ts < 3 THEN coalesce(t.khoi_luong, 0) ELSE 0 END) + coalesce(bdt.kl, 0) - coalesce(bdg.kl, 0) khoi_luong,"
    "   coalesce(t.nguyen_gia, 0) + coalesce(bdt.ng, 0) - coalesce(bdg.ng, 0) nguyen_gia,"
    "   coalesce(t.gia_tri_con_lai, 0) + coalesce(bdt.ng, 0) - coalesce(bdg.ng, 0) - coalesce(hm.v, 0) - coalesce(kh.v, 0) gia_tri_con_lai"
    "   FROM ts_all t"
    "   LEFT JOIN bdt ON bdt.ma_dv2 = t.ma_dv2 AND bdt.id_ts = t.id_ts LEFT JOIN bdg ON bdg.ma_dv2 = t.ma_dv2 AND bdg.id_ts = t.id_ts"
    "   LEFT JOIN hm ON hm.ma_dv2 = t.ma_dv2 AND hm.id_ts = t.id_ts LEFT JOIN kh ON kh.ma_dv2 = t.ma_dv2 AND kh.id_ts = t.id_ts"
    "   LEFT JOIN dc ON dc.ma_dv2 = t.ma_dv2 AND dc.id_ts = t.id_ts LEFT JOIN dtsd ON dtsd.ma_dv2 = t.ma_dv2 AND dtsd.id_ts = t.id_ts"
    "   LEFT JOIN sm ON sm.ma_dv2 = t.ma_dv2 AND sm.id_ts = t.id_ts LEFT JOIN ssr ON ssr.ma_dv2 = t.ma_dv2 AND ssr.id_ts = t.id_ts"
    "   WHERE t.ma_dv2 IN (SELECT ma_dv2 FROM dvfull) AND (t.ngay_ct IS NULL OR t.ngay_ct <= DATE '2026-12-31')"
    "   AND NOT EXISTS (SELECT 1 FROM bd_all z WHERE z.ma_dv2 = t.ma_dv2 AND z.id_ts = t.id_ts AND z.loai_bien_dong = 5"
    "                   AND z.ngay_bien_dong <= DATE '2026-12-31'))"
    " SELECT string_agg(id_ts || '|' || nguyen_gia::bigint || '|' || gia_tri_con_lai::bigint || '|' || coalesce(ma_pb, '')"
    "   || '|' || coalesce(ma_dvsd, '') || '|' || (CASE WHEN loai_ts < 3 THEN khoi_luong ELSE 1 END)::numeric(18, 3)"
    "   || '|' || replace(concat(thong_so_kt || chr(10), 'Biển kiểm soát: ' || bien_kiem_soat || chr(10),"
    "      'Số khung: ' || so_khung || chr(10), 'Số máy: ' || so_may || chr(10), 'Số seri: ' || so_seri || chr(10)), chr(10), '/'),"
    "   ',' ORDER BY id_ts) FROM ts";

QString text(orv::data::Dataset& q, const char* field) { return q.fieldByName(QString::fromLatin1(field)).asString(); }
// Drops any fraction of a đồng, while the query's cast to bigint rounds. The two agree as long as
// the assets hold whole amounts.
qint64 whole(orv::data::Dataset& q, const char* field)
{
    return q.fieldByName(QString::fromLatin1(field)).asCurrency().scaled() / orv::data::Currency::Scale;
}

/// qBD's rows in the written query's form, ordered by asset.
QString rowsOf(orv::data::Dataset& q)
{
    // Keyed by asset id, so the rows come out in the order of the query's string_agg, whatever
    // order the dataset has. A second row for the same id would replace the first here; the
    // comparison through codesOf() is what shows a duplicate. K1 reads
    // 301|108000000|82000000|PB02|SD02|1.000|Core i5/Số máy: SM9/Số seri: SR1/, with three
    // decimals to match numeric(18, 3).
    QMap<qint64, QString> rows;
    for (q.first(); !q.eof(); q.next())
        rows.insert(q.fieldByName(QStringLiteral("id_ts")).asLargeInt(),
                    QStringList{text(q, "id_ts"), QString::number(whole(q, "nguyen_gia2")),
                                QString::number(whole(q, "gia_tri_con_lai2")), text(q, "ma_pb"), text(q, "ma_dvsd"),
                                QString::number(q.fieldByName(QStringLiteral("so_khoi_luong2")).asFloat(), 'f', 3),
                                text(q, "thong_so_kt2").replace(QLatin1Char('\n'), QLatin1Char('/'))}
                        .join(QLatin1Char('|')));
    return QStringList(rows.values()).join(QLatin1Char(','));
}

// Keeps the dataset's own order, so that comparing the joined codes checks the sorting along with
// the selection.
QStringList codesOf(orv::data::Dataset& q)
{
    QStringList codes;
    for (q.first(); !q.eof(); q.next())
        codes << text(q, "ma_tai_san");
    return codes;
}

/// The sheet as LibreOffice computes it, one list of cells per row.
QList<QStringList> computed(const QString& workbook)
{
    // Without LibreOffice the result is an empty list, which the callers take as the sign to skip
    // their last checks.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        return {};
    QTemporaryDir out;
    QProcess p;
    p.setProgram(soffice);
    // A profile of its own inside the temporary folder keeps the conversion apart from the user's
    // settings and from a LibreOffice already running on the default profile, which could
    // otherwise take over the call. The export options have to fit the parser below, which expects
    // UTF-8, semicolons between cells and double quotes around text.
    p.setArguments({QStringLiteral("-env:UserInstallation=file://") + out.filePath(QStringLiteral("profile")),
                    QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                    QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,true,false,false"),
                    QStringLiteral("--outdir"), out.path(), workbook});
    p.start();
    // Three minutes, well above QProcess's default of thirty seconds, as the first start has to
    // build the new profile.
    p.waitForFinished(180000);
    // The converter names its output after the workbook, so T....XLSX gives T....csv in the output
    // folder.
    QFile csv(out.filePath(QFileInfo(workbook).completeBaseName() + QStringLiteral(".csv")));
    if (!csv.open(QIODevice::ReadOnly))
        return {};
    // Cells in quotes may hold line feeds (the technical data) and doubled quotes.
    const QString all = QString::fromUtf8(csv.readAll());
    // Starts with one empty row, so that rows.last() is valid from the first character. Rows and
    // cells count from 0: sheet row 17 is index 16, and column H is index 7.
    QList<QStringList> rows{{}};
    QString cell;
    bool quoted = false;
    // Splitting at line feeds would tear K1's technical data into several rows, so the text is
    // read character by character with a flag for being inside quotes. Within quotes, semicolons
    // and line feeds belong to the cell.
    for (int i = 0; i < all.size(); ++i) {
        const QChar c = all.at(i);
        if (quoted) {
            // Two quotes in a row inside a quoted cell stand for one. The ++i consumes the second,
            // which would otherwise be taken for the closing quote.
            if (c == QLatin1Char('"') && i + 1 < all.size() && all.at(i + 1) == QLatin1Char('"'))
                cell += all.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                cell += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(';')) {
            rows.last() << cell;
            cell.clear();
        } else if (c == QLatin1Char('\n')) {
            rows.last() << cell;
            cell.clear();
            rows.append(QStringList());
        } else {
            cell += c;
        }
    }
    // Stores the cell still being read at the end of the text. After a closing line feed this
    // leaves one extra row with a single empty cell, which does not shift the indexes used below.
    rows.last() << cell;
    return rows;
}

}  // namespace

// A test opens the form, sets filters and calls runOnce(), then looks at the run from two sides:
// qBD() gives the rows as the service sent them, and the returned path leads to the workbook, read
// as XML through Filled or calculated through computed(). Session and file opener are shared by
// all the tests and set up once.
class TestInventoryRecord : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportsSession> s;
    // Paths the runs asked to have opened. runOnce() finds its result here, and cleanupTestCase()
    // uses the list to delete the files.
    QStringList m_opened;
    ExportedFileOpener m_previousOpener;
    // Owns the table that qBD() returns by reference. The next call replaces it, so a reference
    // from an earlier call must not be used after that.
    std::unique_ptr<orv::data::MemTable> m_qBD;

    std::unique_ptr<TBBKKFORM> open(int rid = 10140)
    {
        auto form = ReportDispatch::openForm(ReportMenuRow{rid, QStringLiteral("Biên bản kiểm kê tài sản"),
                                                           QStringLiteral("Biên bản kiểm kê tài sản"),
                                                           QStringLiteral("BBKK.FR3")});
        // As an unchecked cast, this relies on `rid` leading to the inventory form.
        return std::unique_ptr<TBBKKFORM>(static_cast<TBBKKFORM*>(form.release()));
    }
    /// One run; the workbook it opened, empty when none.
    QString runOnce(TBBKKFORM& form)
    {
        // Compared with the count before the click, so that a run which opens nothing, or more
        // than one file, returns an empty path and not that of an earlier run.
        const int before = int(m_opened.size());
        form.cmdChap_Nhan()->click();
        return m_opened.size() == before + 1 ? m_opened.last() : QString();
    }
    /// qBD's rows, which the run keeps as the service sent them, decoded into a table here.
    orv::data::Dataset& qBD(const TBBKKFORM& form)
    {
        // The cast gives null when the run kept the table in another form.
        const auto rows = std::dynamic_pointer_cast<const EncodedRows>(form.lastRun().encodedTable(QStringLiteral("qBD")));
        // Thrown and not checked with QVERIFY, whose plain return would not compile in a function
        // that returns a reference.
        if (!rows)
            throw std::logic_error("the run kept no encoded qBD");
        orv::data::RowSet set;
        set.fields = rows->fields();
        // Copies the rows value by value under the same field list, so that the tests can use
        // locate() and fieldByName() on them.
        for (int r = 0; r < rows->rowCount(); ++r) {
            QVector<QVariant> values;
            for (int f = 0; f < set.fields.size(); ++f)
                values << rows->value(r, f);
            set.rows.push_back(values);
        }
        m_qBD = std::make_unique<orv::data::MemTable>(QStringLiteral("qBD"));
        m_qBD->loadRowSet(set);
        return *m_qBD;
    }
    // A failed check returns from this helper alone: QtTest records the failure, but the calling
    // test goes on to its next line.
    static void setCode(CodeRow* row, const QString& code)
    {
        row->codeBox()->setText(code);
        QVERIFY(row->check());
    }

private slots:
    void initTestCase()
    {
        s = std::make_unique<ReportsSession>(QStringLiteral("inventory_record"), QString::fromUtf8(Assets));
        // Takes the place of the opener for finished workbooks, so that a run only notes the path.
        // The lambda holds `this`, which is why the earlier opener is put back in
        // cleanupTestCase().
        m_previousOpener = setExportedFileOpener([this](const QString& path) { m_opened << path; });
    }
    void cleanupTestCase()
    {
        // The workbooks land in the temporary folder and the runs leave them there. Deleting them
        // here, after the last test, also covers tests that stopped at a failure.
        for (const QString& path : std::as_const(m_opened))
            QFile::remove(path);
        setExportedFileOpener(m_previousOpener);
        s.reset();
    }
    void init() { s->presenter.clear(); }

    // Checks the default run twice, against figures worked out by hand for K1 and H1 and then
    // against the written query for all five rows. The first tells what is wrong, the second
    // catches a column or an asset the hand check passes over.
    void rowsAsOfTheYearEnd()
    {
        auto form = open();
        QVERIFY(!form->groupRow()->codeBox()->isEnabled());  // all classes: no group box
        QVERIFY(!runOnce(*form).isEmpty());
        QVERIFY(s->presenter.messages.isEmpty());
        orv::data::Dataset& q = qBD(*form);
        // Disposed on 31/12 and the card of the next year are out, the sibling's asset too;
        // the asset two levels down is in. Each unit's assets together, in code order.
        QCOMPARE(codesOf(q).join(QLatin1Char(',')), QStringLiteral("D01,H1,K1,ND,V5"));
        // By hand: 100.000.000 + 10.000.000 - 2.000.000 (on 31/12); residual 80.000.000 + 8.000.000
        // less the wear of 2026 and December's depreciation; the later transfer's department,
        // the using unit and engine number of 2026; nothing of 2027.
        QVERIFY(q.locate(QStringLiteral("ma_tai_san"), QStringLiteral("K1")));
        QCOMPARE(whole(q, "nguyen_gia2"), qint64(108000000));
        QCOMPARE(whole(q, "gia_tri_con_lai2"), qint64(82000000));
        // Transfers went to PB03 in February and to PB02 in September 2026. The one back to PB01
        // is dated 2027 and must not count, though it matches the card.
        QCOMPARE(text(q, "ma_pb"), QStringLiteral("PB02"));
        // Change 405 of June 2026 sets SD02; change 407 of January 2027 would set SD01 again.
        QCOMPARE(text(q, "ma_dvsd"), QStringLiteral("SD02"));
        // SM9 comes from change 405. That change has no serial number, so the card's SR1 stays,
        // and SR2 belongs to 2027. Plate and chassis number are empty and leave no line at all,
        // while the last line keeps its line feed.
        QCOMPARE(text(q, "thong_so_kt2"), QStringLiteral("Core i5\nSố máy: SM9\nSố seri: SR1\n"));
        QCOMPARE(q.fieldByName(QStringLiteral("so_luong2")).asFloat(), 1.0);
        QCOMPARE(q.fieldByName(QStringLiteral("nam_sd")).isNull(), true);
        // The house counts its area, the others one each.
        QVERIFY(q.locate(QStringLiteral("ma_tai_san"), QStringLiteral("H1")));
        // 120.5 on the card plus 10 from the extension of April 2026.
        QCOMPARE(q.fieldByName(QStringLiteral("so_khoi_luong2")).asFloat(), 130.5);
        QCOMPARE(q.fieldByName(QStringLiteral("khoi_luong2")).asFloat(), 130.5);
        // Row by row the written query's.
        QCOMPARE(rowsOf(q), s->db->scalar(QString::fromUtf8(Written)).toString());
    }

    // An empty column leaves that filter untouched. Codes are expected in the order of the record,
    // and an empty list means a run without assets.
    void filtersBound_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("usingUnit");
        QTest::addColumn<QString>("codes");
        // K1 is the single asset in PB02 at the year end, through its September transfer.
        QTest::newRow("the later transfer's department") << 10140 << "" << "PB02" << "" << "K1";
        // K1 was in PB03 from February to September 2026 only, so on 31/12 nothing is left there.
        QTest::newRow("not the earlier transfer's") << 10140 << "" << "PB03" << "" << "";
        // K1's card says PB01, yet it is missing here because the transfer outranks the card. V5
        // has no department and drops out too.
        QTest::newRow("not the card's") << 10140 << "" << "PB01" << "" << "D01,H1,ND";
        QTest::newRow("the using unit of 2026") << 10140 << "" << "" << "SD02" << "K1";
        // Menu row 70140 opens the form for one class. H1 goes, while ND with code 60101 stays, as
        // no group is set.
        QTest::newRow("class 3 leaves the house out") << 70140 << "" << "" << "" << "D01,K1,ND,V5";
        // Codes starting with 501 remain: ND (60101) goes, and V5 of the lower unit stays.
        QTest::newRow("group 501 and below") << 70140 << "501" << "" << "" << "D01,K1,V5";
    }
    void filtersBound()
    {
        QFETCH(int, rid);
        QFETCH(QString, group);
        QFETCH(QString, department);
        QFETCH(QString, usingUnit);
        QFETCH(QString, codes);
        auto form = open(rid);
        // Set just when given, which also matters for row 10140, where the group box is disabled.
        if (!group.isEmpty())
            setCode(form->groupRow(), group);
        if (!department.isEmpty())
            setCode(form->departmentRow(), department);
        if (!usingUnit.isEmpty())
            setCode(form->usingUnitRow(), usingUnit);
        // Holds for the PB03 row as well: a record without assets still produces a workbook.
        QVERIFY(!runOnce(*form).isEmpty());
        QCOMPARE(codesOf(qBD(*form)).join(QLatin1Char(',')), codes);
    }

    // Runs the same form with three assets and then with five. Assets start at row 13, so the
    // totals stand in row 13 + n and the signers' names in row 22 + n: rows 16 and 25 for three
    // assets, 18 and 27 for five. Cell addresses below follow from that.
    void workbookReadBack()
    {
        auto form = open();
        form->txtTitle()->setText(QStringLiteral("Biên bản kiểm kê năm 2026"));
        setCode(form->departmentRow(), QStringLiteral("PB01"));
        const QString first = runOnce(*form);
        QVERIFY(!first.isEmpty());
        // The class in brackets holds all 26 letters, vowels and Y first and then the consonants,
        // the order from which the name is drawn.
        QVERIFY2(QRegularExpression(QStringLiteral("^T[AEIOUYBCDFGHJKLMNPQRSTVWXZ]{19}\\.XLSX$"))
                     .match(QFileInfo(first).fileName()).hasMatch(), qPrintable(first));
        // Compared as QDir, so that a separator at the end of one path makes no difference.
        QCOMPARE(QDir(QFileInfo(first).absolutePath()), QDir(TempDir()));
        {
            const Filled f(first);
            // The sheet keeps its own heading; the title typed into the form above does not
            // replace it.
            QCOMPARE(f.value("B1"), QStringLiteral("BIÊN BẢN KIỂM KÊ TÀI SẢN CỐ ĐỊNH"));
            QCOMPARE(f.value("B2"), QStringLiteral("Đơn vị quản lý: PB01 - Phòng hành chính"));
            // Three assets: the rows below the band one lower than in the template.
            QCOMPARE(qBD(*form).recordCount(), 3);
            QCOMPARE(f.value("C20"), QStringLiteral("Người lập biểu"));
            QCOMPARE(f.value("H20"), QStringLiteral("Kế toán trưởng"));
            QCOMPARE(f.value("C25"), QStringLiteral("Lê Văn Lập"));  // the variable, not the user's name
            QCOMPARE(f.value("H25"), QStringLiteral("Trần Thị Bình"));
            QCOMPARE(f.value("M25"), QStringLiteral("Phạm Thủ Trưởng"));
        }
        // Without a department: five assets, row 2 empty again, a file of another name.
        form->departmentRow()->codeBox()->clear();
        // Emptying the box is not enough, the check has to run again for the filter to be taken
        // off.
        QVERIFY(form->departmentRow()->check());
        const QString second = runOnce(*form);
        // A new name for the second run means that the first workbook, perhaps still open in a
        // spreadsheet, is not written over.
        QVERIFY(!second.isEmpty() && second != first);
        QVERIFY(QFileInfo::exists(first));
        const Filled f(second);
        QCOMPARE(f.value("B2"), QString());
        const QStringList codes = codesOf(qBD(*form));
        QCOMPARE(codes.size(), 5);
        for (int i = 0; i < codes.size(); ++i) {
            const int r = 13 + i;
            // The position follows from the row, 13 - 12 = 1 for the first asset, so it stays
            // right when rows are inserted or removed.
            QCOMPARE(f.formula(QStringLiteral("B%1").arg(r)), QStringLiteral("ROW()-12"));
            QCOMPARE(f.value(QStringLiteral("D%1").arg(r)), codes.at(i));
            // M and O are differences between the book columns and the counted ones, each formula
            // pointing at its own row.
            QCOMPARE(f.formula(QStringLiteral("M%1").arg(r)), QStringLiteral("G%1-J%1").arg(r));
            QCOMPARE(f.formula(QStringLiteral("O%1").arg(r)), QStringLiteral("I%1-L%1").arg(r));
            // The counted cost starts out equal to the book cost, so the differences are zero
            // until someone enters another count.
            QCOMPARE(f.value(QStringLiteral("H%1").arg(r)), f.value(QStringLiteral("K%1").arg(r)));
        }
        QCOMPARE(f.value("C13"), QStringLiteral("Bỏ 01/01"));
        QCOMPARE(f.value("C15"), QStringLiteral("Máy chủ"));  // K1, the third row
        QCOMPARE(f.value("F15"), QStringLiteral("Core i5\nSố máy: SM9\nSố seri: SR1\n"));
        // Its three lines stand in a row three lines tall; a one-line asset keeps the default.
        QMap<int, QString> heights;
        // Heights by row number. A row without the attribute gives an empty string, which is what
        // the check on row 13 relies on.
        const QDomNodeList rows = f.sheet.elementsByTagName(QStringLiteral("row"));
        for (int i = 0; i < rows.size(); ++i) {
            const QDomElement row = rows.at(i).toElement();
            heights.insert(row.attribute(QStringLiteral("r")).toInt(), row.attribute(QStringLiteral("ht")));
        }
        // Three lines of 15 points each. The line feed that ends the text does not count as a
        // fourth line.
        QCOMPARE(heights.value(15), QStringLiteral("45.00"));
        QCOMPARE(heights.value(13), QString());
        // The record prints one page wide, landscape.
        const QDomElement setup = f.sheet.elementsByTagName(QStringLiteral("pageSetup")).at(0).toElement();
        QCOMPARE(setup.attribute(QStringLiteral("orientation")), QStringLiteral("landscape"));
        // A width of one page is the default in the file format, so the attribute may be left out;
        // hence the "1" as fallback. A height of 0 leaves the number of pages open, and both need
        // fitToPage in the sheet's properties to take effect.
        QCOMPARE(setup.attribute(QStringLiteral("fitToWidth"), QStringLiteral("1")), QStringLiteral("1"));
        QCOMPARE(setup.attribute(QStringLiteral("fitToHeight")), QStringLiteral("0"));
        QCOMPARE(f.sheet.elementsByTagName(QStringLiteral("pageSetUpPr")).at(0).toElement().attribute(QStringLiteral("fitToPage")),
                 QStringLiteral("1"));
        // The marker row is gone: the totals follow the last asset, each sum over exactly them.
        QCOMPARE(f.value("C18"), QStringLiteral("Cộng"));
        QVERIFY(!f.sheetXml.contains(QStringLiteral("...delete row...")));
        // With five assets the range is 13 to 17, for example SUM(H13:H17). A range one row longer
        // would take in the totals row itself.
        for (const char* column : {"H", "I", "K", "L", "M", "N", "O"})
            QCOMPARE(f.formula(QStringLiteral("%1%2").arg(QLatin1String(column)).arg(18)),
                     QStringLiteral("SUM(%1%2:%1%3)").arg(QLatin1String(column)).arg(13).arg(17));
        QCOMPARE(f.formula("G18"), QString());
        QVERIFY(f.merges().contains(QStringLiteral("M27:O27")));  // the names' line below the band moved up with it
        // The print area ends at the row of names, so it has to shrink and grow with the number of
        // assets as well.
        QCOMPARE(f.definedName(QStringLiteral("_xlnm.Print_Area")), QStringLiteral("GR661TC!$B$1:$O$27"));
        // Searched in the raw XML, where the ampersands of the page number codes are escaped.
        QVERIFY(f.sheetXml.contains(QStringLiteral("Trang &amp;P / &amp;N")));

        // LibreOffice computes the sums: cost 2.000 + 1.000.000.000 + 108.000.000 + 3.000 + 5.000.
        const QList<QStringList> sheet = computed(second);
        // Placed after the checks on the XML, so a machine without LibreOffice still runs those
        // and skips just the calculated values.
        if (sheet.isEmpty())
            QSKIP("LibreOffice is not installed");
        QCOMPARE(sheet.value(16).value(1), QStringLiteral("5"));  // row 17: position 5
        QCOMPARE(sheet.value(17).value(7), QStringLiteral("1108010000"));
        QCOMPARE(sheet.value(17).value(13), QStringLiteral("0"));  // no difference between book and count
    }

    void emptyRecordAndTakenNames()
    {
        // Every first draw gives the name of a file that is already there: it is drawn again.
        int calls = 0;
        auto form = open();
        // A letter takes two draws, the first for vowel or consonant and the second for the letter
        // within that group. So 38 draws of 0 spell nineteen times A, the taken name, and from
        // then on 1 and 1 pick the second consonant, C.
        form->nameDraw = [&calls](int) { return calls++ < 38 ? 0 : 1; };
        const QString taken = TempDir() + QStringLiteral("T") + QString(19, QLatin1Char('A')) + QStringLiteral(".XLSX");
        {
            // Its own block closes the file before the run, so the content is on disk when the
            // name is tested.
            QFile f(taken);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("taken");
        }
        // Nothing is in PB03 at the year end, which makes this the record without assets.
        setCode(form->departmentRow(), QStringLiteral("PB03"));
        const QString path = runOnce(*form);
        QFile mine(taken);
        QVERIFY(mine.open(QIODevice::ReadOnly));
        // The content shows that the existing file was neither overwritten nor cut off.
        QCOMPARE(mine.readAll(), QByteArray("taken"));
        mine.close();
        // Has to be deleted here: no run opened this file, so cleanupTestCase() does not know of
        // it.
        QFile::remove(taken);
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("T") + QString(19, QLatin1Char('C')) + QStringLiteral(".XLSX"));
        // No asset: the heading, then the totals row right below it, computing to nothing.
        QCOMPARE(qBD(*form).recordCount(), 0);
        const Filled f(path);
        QCOMPARE(f.value("B10"), QStringLiteral("TT"));
        // With no assets the totals move up to row 13, where the first asset would stand.
        QCOMPARE(f.value("C13"), QStringLiteral("Cộng"));
        const QList<QStringList> sheet = computed(path);
        if (sheet.isEmpty())
            QSKIP("LibreOffice is not installed");
        // Index 12 is sheet row 13. A sum over nothing may come out blank or as 0, depending on
        // how the cell is formatted.
        QVERIFY2(sheet.value(12).value(7).isEmpty() || sheet.value(12).value(7) == QLatin1String("0"),
                 qPrintable(sheet.value(12).join(QLatin1Char(';'))));
        // Spreadsheet errors such as #REF! start with this sign; a sum whose rows were all removed
        // could leave one behind.
        QVERIFY(!sheet.value(12).join(QLatin1Char(';')).contains(QStringLiteral("#")));
    }
};

QTEST_MAIN(TestInventoryRecord)
#include "tst_inventory_record.moc"
