// The consolidated summary forms of houses, vehicles and other assets against a logged-on run
// of DV01 in 2026: DV01, DV02 below it, DV05 below DV02 and DV09 outside, each with a house, a
// car and another asset of the same groups and dates. Each unit's change, wear and force
// differ, so that an asset read with another unit's rows shows in its figures.
#include "tests/reports/ReportsSession.h"

#include "platform/report/widgets/ReportPreview.h"
#include "reports/ReportDispatch.h"
#include "reports/fmath.h"
#include "reports/BCTG2.h"
#include "summary/BCTG2_TH.h"
#include "summary/M4.h"
#include "summary/M4_TH.h"
#include "summary/M5.h"
#include "summary/M5_TH.h"
#include "summary/M7.h"
#include "summary/M7_TH.h"
#include "summary/SummaryOpeners.h"
#include "tests/support/WhenModal.h"

#include <QComboBox>
#include <QtTest>

using namespace testsupport;

namespace {

// Per unit u (DV01 1, DV02 2, DV05 5, DV09 9): a value change of u × 100 million đồng and a
// wear of u million đồng in 2026, all under the unit's own code.
const char* const Assets =
    "INSERT INTO dmlts (phan_loai, ma_hieu, ten_hieu, bac, loai_ts) VALUES"
    " (3, '201', 'Nhà', 1, 2), (3, '20101', 'Nhà làm việc', 2, 2), (2, '201', 'Nhà chuyên dùng', 1, 2),"
    " (3, '301', 'Ô tô', 1, 3), (3, '30101', 'Xe con', 2, 3) ON CONFLICT (phan_loai, ma_hieu) DO NOTHING;"
    "INSERT INTO dmll (ma_hieu, ten_hieu) VALUES ('LL2', 'Lực lượng hai');"
    "INSERT INTO dmpb (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV02', 'PB02', 'Phòng hai của DV02');"
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " ma_pb, cap_hang, so_tang, tong_dien_tich_san, thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai)"
    " SELECT 6000 + u.n, u.dv, 3, 2, DATE '2024-05-01', '20101', 'NHA-' || u.dv, 'Nhà của ' || u.dv, 1, NULL, 'II', 3,"
    " 500, DATE '2024-05-01', 2000000000, 1500000000, 1800000000"
    " FROM (VALUES ('DV01', 1), ('DV02', 2), ('DV05', 5), ('DV09', 9)) u(dv, n);"
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " cap_hang, so_tang, tong_dien_tich_san, thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai) VALUES"
    " (6101, 'DV01', 2, 2, DATE '2024-05-01', '201', 'NHA2-DV01', 'Nhà loại hai', 2, 'I', 2, 90, DATE '2024-05-01',"
    "  700000000, 0, 700000000),"
    " (6102, 'DV02', 3, 2, DATE '2024-05-01', '20101', 'NHABAN-DV02', 'Nhà đã bán', 2, 'IV', 1, 50, DATE '2024-05-01',"
    "  90000000, 0, 90000000);"
    "INSERT INTO bd_nha (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns, so_tang,"
    " tong_dien_tich_san)"
    " SELECT 16000 + u.n, u.dv, 6000 + u.n, 2, DATE '2026-02-10', u.n * 100000000, 0, u.n, 10 * u.n"
    " FROM (VALUES ('DV01', 1), ('DV02', 2), ('DV05', 5), ('DV09', 9)) u(dv, n);"
    "INSERT INTO bd_nha (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns, so_tang,"
    " tong_dien_tich_san) VALUES (16102, 'DV02', 6102, 5, DATE '2026-06-30', 0, 0, 0, 0);"
    // One car and another asset in every unit; a second car of DV02 disposed of on
    // 30/06, of DV05 on 01/07. DV02's car moves to PB02 and gets force LL1 after its card; DV05's
    // card has LL1 and moves to LL2 in February.
    "INSERT INTO ts_oto (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0, o_to,"
    " ma_pb, ma_ll, bien_kiem_soat, so_khung, so_may, so_cho_ngoi, thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns,"
    " gia_tri_con_lai)"
    " SELECT 7000 + u.n, u.dv, 3, 1, DATE '2025-01-10', '30101', 'OTO-' || u.dv, 'Xe của ' || u.dv, 1, 1,"
    " CASE u.dv WHEN 'DV02' THEN 'PB01' END, CASE u.dv WHEN 'DV05' THEN 'LL1' END, '30A-' || u.n, 'K' || u.n,"
    " 'M' || u.n, 5, DATE '2025-01-10', 800000000, 600000000, 800000000"
    " FROM (VALUES ('DV01', 1), ('DV02', 2), ('DV05', 5), ('DV09', 9)) u(dv, n);"
    "INSERT INTO ts_oto (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0, o_to,"
    " bien_kiem_soat, so_khung, so_may, so_cho_ngoi, thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai)"
    " VALUES (7102, 'DV02', 3, 1, DATE '2025-01-10', '30101', 'OTOBAN-DV02', 'Xe đã bán', 2, 1, '30B-2', 'KB2', 'MB2', 5,"
    "  DATE '2025-01-10', 300000000, 0, 300000000),"
    " (7105, 'DV05', 3, 1, DATE '2025-01-10', '30101', 'OTOBAN-DV05', 'Xe bán sau', 2, 1, '30B-5', 'KB5', 'MB5', 5,"
    "  DATE '2025-01-10', 300000000, 0, 300000000);"
    "INSERT INTO bd_oto (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns)"
    " SELECT 17000 + u.n, u.dv, 7000 + u.n, 2, DATE '2026-03-15', u.n * 100000000, 0"
    " FROM (VALUES ('DV01', 1), ('DV02', 2), ('DV05', 5), ('DV09', 9)) u(dv, n);"
    "INSERT INTO bd_oto (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, ma_pb, id_pb, ma_ll, nguyen_gia,"
    " nguyen_gia_ns) VALUES"
    " (17102, 'DV02', 7002, 7, DATE '2026-02-01', 'PB02', (SELECT id FROM dmpb WHERE ma_dv2 = 'DV02' AND ma_hieu = 'PB02'),"
    "  NULL, 0, 0),"
    " (17202, 'DV02', 7002, 4, DATE '2026-03-01', NULL, NULL, 'LL1', 0, 0),"
    " (17205, 'DV05', 7005, 4, DATE '2026-02-01', NULL, NULL, 'LL2', 0, 0),"
    " (17302, 'DV02', 7102, 5, DATE '2026-06-30', NULL, NULL, NULL, 0, 0),"
    " (17305, 'DV05', 7105, 5, DATE '2026-07-01', NULL, NULL, NULL, 0, 0);"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai)"
    " SELECT 8000 + u.n, u.dv, 3, 1, DATE '2025-01-10', '50101', 'KHAC-' || u.dv, 'Máy của ' || u.dv, 1, DATE '2025-01-10',"
    " 500000000, 100000000, 500000000 FROM (VALUES ('DV01', 1), ('DV02', 2), ('DV05', 5), ('DV09', 9)) u(dv, n);"
    "INSERT INTO bd_khac (id0, ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns)"
    " SELECT 18000 + u.n, u.dv, 8000 + u.n, 2, DATE '2026-03-01', u.n * 100000000, 0"
    " FROM (VALUES ('DV01', 1), ('DV02', 2), ('DV05', 5), ('DV09', 9)) u(dv, n);"
    "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm)"
    " SELECT u.dv, a.id, 2026, u.n * 1000000 FROM (VALUES ('DV01', 1), ('DV02', 2), ('DV05', 5), ('DV09', 9)) u(dv, n)"
    " CROSS JOIN LATERAL (VALUES (6000 + u.n), (7000 + u.n), (8000 + u.n)) a(id);";

// For the report by account: DV05's old printer, booked to 2118 alone, with neither change nor
// wear in 2026 (below the other-asset forms' 100 million).
const char* const StillAccount =
    "UPDATE dmlts SET tk_kt = '2118' WHERE phan_loai = 3 AND ma_hieu = '50104';"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai) VALUES (8105, 'DV05', 3, 2, DATE '2025-01-10',"
    " '50104', 'CU-DV05', 'Máy in cũ của DV05', 2, DATE '2025-01-10', 30000000, 0, 30000000);";

// Currency is held as a scaled integer, and dividing by Scale leaves whole đồng, so a fraction
// would be dropped. A cost of 2,100 million reads "2100000000", with no separators or decimals,
// which is the form the expected strings use.
QString units(orv::data::Dataset& q, const QString& field)
{
    return QString::number(q.fieldByName(field).asCurrency().scaled() / orv::data::Currency::Scale);
}

/// "code:cost:residual" of every row, in the rows' order.
QString costs(orv::data::Dataset& q)
{
    // Walks the dataset from first() on each call, so it can be read again afterwards, but the
    // cursor is left past the last row. An empty dataset gives an empty string, which is what the
    // DV09 rows expect.
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << QStringLiteral("%1:%2:%3").arg(q.fieldByName(QStringLiteral("ma_tai_san")).asString(),
                                             units(q, QStringLiteral("nguyen_gia")),
                                             units(q, QStringLiteral("gia_tri_con_lai")));
    return out.join(QLatin1Char(','));
}

/// Every column of every row but `skipped`, as text.
QStringList everyColumn(orv::data::Dataset& q, const QStringList& skipped = {})
{
    // Returns one string per row. The column names are part of the text, so two results are equal
    // only if their columns have the same names, order and values, not merely the same figures.
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        // Columns are taken by position and left out by name, without regard to letter case. A
        // skipped name that the dataset lacks has no effect.
        for (int i = 0; i < q.fieldCount(); ++i)
            if (!skipped.contains(q.field(i)->name(), Qt::CaseInsensitive))
                cells << q.field(i)->name() + QLatin1Char('=') + q.field(i)->asString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

qint64 total(orv::data::Dataset& q, const char* field)
{
    // Each row is cut to whole đồng before it is added. Sums taken over separate runs can
    // therefore be added up and compared with the sum of one run over the same rows.
    qint64 sum = 0;
    for (q.first(); !q.eof(); q.next())
        sum += q.fieldByName(QString::fromLatin1(field)).asCurrency().scaled() / orv::data::Currency::Scale;
    return sum;
}

/// The form of a menu row: its code, the table it reads back and its layout.
struct Kind {
    const char* layout;
    const char* table;
};
// The last two digits of the menu number pick the form and the leading digits do not matter here:
// 100068, 160068, 170068 and the single-unit 70068 all end in 68 and share a layout and a table
// name. Numbers ending in 74, the other assets, fall to the default, as would an unlisted ending,
// so a new kind of form needs its own case.
Kind kindOf(int rid)
{
    switch (rid % 100) {
    case 68: return {"M4.FR3", "qtmp_ts"};
    case 70: return {"M5.FR3", "qdTS_Oto"};
    case 72: return {"M6.FR3", "qdTS_Oto"};
    default: return {"M7.FR3", "qtmp_bd"};
    }
}

}  // namespace

// Drives the forms the way a user would: opens one by menu number, fills its boxes, clicks accept,
// then reads the tables and the page text of the last run. All slots share one session and its
// database, and the slots themselves write nothing to the fixture tables. Two tests change the
// logged-on unit and one the working year. Each puts the old value back before its next check,
// because a failed QVERIFY returns from the slot at once and would leave the change to later
// tests.
class TestConsolidatedSummaryForms : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportsSession> s;

    // The caller owns the form, and its last run goes with it, so results needed later must be
    // copied out first. The layout in the menu row comes from kindOf and has to agree with the
    // number.
    std::unique_ptr<TBASERPForm> open(int rid)
    {
        return ReportDispatch::openForm(ReportMenuRow{rid, QStringLiteral("Báo cáo tổng hợp kê khai"),
                                                      QStringLiteral("Báo cáo tổng hợp kê khai"),
                                                      QString::fromLatin1(kindOf(rid).layout)});
    }
    // The frame is found by its object name. findChild gives null when nothing has that name, and
    // the callers use the pointer directly.
    static FilterFrame* frameOf(TBASERPForm& form) { return form.findChild<FilterFrame*>(QStringLiteral("fma")); }
    // Boxes are looked up by object name among all descendants, so it finds those inside the frame
    // as well as those on the form. A misspelt name gives null and crashes the test instead of
    // failing it.
    static QLineEdit* box(TBASERPForm& form, const char* name)
    {
        return form.findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    /// Sets a frame row's code and checks it against its catalog.
    static bool setCode(TBASERPForm& form, const char* codeBox, const QString& code)
    {
        // The text alone does not go through the lookup; check() does that, and its result is
        // returned for the caller to verify. A blank code has to pass too, since
        // descriptionAndLegalForm sets blank groups and units.
        box(form, codeBox)->setText(code);
        return frameOf(form)->row(QString::fromLatin1(codeBox))->check();
    }
    /// One run on 30/06/2026 through "&Chấp nhận", the preview closed at once.
    bool run(TBASERPForm& form)
    {
        // The date is filled in only when the box is empty, so a test that typed its own, such as
        // 31/01/2026, keeps it.
        if (box(form, "txtNgay2")->text().isEmpty())
            box(form, "txtNgay2")->setText(QStringLiteral("30/06/2026"));
        // The handler must exist before the click, because the modal preview holds up the click
        // until something closes it.
        WhenModal<orv::report::ReportPreview> preview([](orv::report::ReportPreview* p) { p->reject(); });
        form.cmdChap_Nhan()->click();
        // Success means exactly one preview and no message at all. A message left from an earlier
        // run in the same test would make this false too, so clear the presenter before running
        // again after a failure.
        return preview.seen() == 1 && s->presenter.messages.isEmpty();
    }
    // Valid only after a successful run: the table is looked up by name in the last run and
    // dereferenced without a check. The reference belongs to the form, so the form must outlive
    // it.
    static orv::data::Dataset& rows(const TBASERPForm& form, int rid)
    {
        return *form.lastRun().table(QString::fromLatin1(kindOf(rid).table));
    }
    // The text of the whole run, all pages together, including the band markers that printedUnder
    // searches for.
    static QString page(const TBASERPForm& form) { return form.lastRun().pages->dump(); }

    // The dispatcher returns the base form, while the tests need the unit and group rows of the
    // derived one. The cast gives null when the menu number opens another type of form, so check
    // the result before use.
    static std::unique_ptr<TBCTG2_THFORM> accountReport(int rid)
    {
        auto form = ReportDispatch::openForm(ReportMenuRow{rid, QStringLiteral("Báo cáo tăng, giảm theo tài khoản toàn ngành"),
                                                           QStringLiteral("Báo cáo tăng, giảm tài sản"),
                                                           QStringLiteral("BCTG.FR3")});
        return std::unique_ptr<TBCTG2_THFORM>(dynamic_cast<TBCTG2_THFORM*>(form.release()));
    }
    /// One run through "&Chấp nhận" of a form without a period box.
    bool runOnce(TBASERPForm& form)
    {
        // Differs from run() in leaving the date alone: this report goes by the session's year,
        // which the tests read back as "Năm 2026". It also returns false when the run reports an
        // error, which the last test relies on.
        WhenModal<orv::report::ReportPreview> preview([](orv::report::ReportPreview* p) { p->reject(); });
        form.cmdChap_Nhan()->click();
        return preview.seen() == 1 && s->presenter.messages.isEmpty();
    }
    // Values come in dataset order and are not sorted, so comparing the result with a list also
    // checks the order of the rows.
    static QStringList column(orv::data::Dataset& q, const char* field)
    {
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QString::fromLatin1(field)).asString();
        return out;
    }
    /// The code cells printed in the band copies right under the account row of `account`.
    static QStringList printedUnder(const TBASERPForm& form, const QString& account)
    {
        // The dump gives a band copy as two lines, a marker in square brackets and then its cells
        // joined by " | ". Trimming removes indentation, so the markers can be compared exactly.
        QStringList lines;
        for (const QString& line : page(form).split(QLatin1Char('\n')))
            lines << line.trimmed();
        QStringList out;
        int i = -1;
        // Starts at 1 because each candidate is judged together with the marker line above it. The
        // separator after the account keeps 211 from matching "2111 | ...". The search stops at
        // the first hit and leaves i on the account's own cell line.
        for (int k = 1; k < lines.size() && i < 0; ++k)
            if (lines[k - 1] == QLatin1String("[MasterData1]") && lines[k].startsWith(account + QStringLiteral(" | ")))
                i = k;
        // An account that is not printed gives the same empty list as one printed without assets.
        // Tests that must tell them apart also check the account table.
        if (i < 0)
            return out;
        // Steps over marker and cell line in pairs and keeps the first cell, the asset code. It
        // ends at the first line that is not a detail marker, so the assets of the next account
        // are not collected. The bound i + 1 keeps the cell line inside the list.
        for (i += 1; i + 1 < lines.size() && lines[i] == QLatin1String("[DetailData1]"); i += 2)
            out << lines[i + 1].section(QStringLiteral(" | "), 0, 0);
        return out;
    }

private slots:
    void initTestCase()
    {
        // Both SQL texts go in as one script, Assets first. They hold Vietnamese names and so must
        // be decoded as UTF-8; a Latin-1 conversion would garble the names that the page checks
        // look for.
        s = std::make_unique<ReportsSession>(QStringLiteral("consolidated_summary"),
                                             QString::fromUtf8(Assets) + QString::fromUtf8(StillAccount));
        // Has to run before the first openForm, which is why it stands here and not in a single
        // test.
        registerSummaryReportForms(ReportFormRegistry::instance());
    }
    void cleanupTestCase() { s.reset(); }
    // Qt Test calls this before every data row as well as every slot, so each starts with no
    // messages, as run() and runOnce() require.
    void init() { s->presenter.clear(); }

    // Expected codes are in sorted order, since the test sorts what it gets. "OTO-DV05" comes
    // before "OTOBAN-DV05" because '-' sorts before 'B'.
    void unitsOfTheSubtree_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("expected");  // code:cost:residual, each with its own unit's change and wear
        // In millions, for DV01: card cost 2,000 plus a change of 100 gives 2,100, and card
        // residual 1,800 plus 100 less wear 1 gives 1,899. For DV05: 2,000 + 500 = 2,500 and 1,800
        // + 500 - 5 = 2,295. NHABAN-DV02, disposed of on 30/06, is already out on that date, and
        // NHA2-DV01 is of class 2, so neither appears.
        QTest::newRow("houses, the subtree") << 170068 << ""
                                             << "NHA-DV01:2100000000:1899000000,NHA-DV02:2200000000:1998000000,"
                                                "NHA-DV05:2500000000:2295000000";
        // A chosen unit stands for itself alone: DV05 lies below DV02, yet its house must not come
        // along. Only a blank unit box means the whole subtree.
        QTest::newRow("houses of DV02, not DV05's") << 170068 << "DV02" << "NHA-DV02:2200000000:1998000000";
        QTest::newRow("houses of DV09, outside") << 170068 << "DV09" << "";
        QTest::newRow("cars, the subtree, DV02's sold car absent")
            << 170070 << ""
            << "OTO-DV01:900000000:899000000,OTO-DV02:1000000000:998000000,OTO-DV05:1300000000:1295000000,"
               "OTOBAN-DV05:300000000:300000000";
        // DV02's second car left on 30/06 and is gone from a report of that day. DV05's left on
        // 01/07 and is still listed below, at its card cost of 300 million with no change or wear.
        // The pair fixes the disposal date as the first day without the asset.
        QTest::newRow("cars of DV02") << 170070 << "DV02" << "OTO-DV02:1000000000:998000000";
        QTest::newRow("cars of DV05") << 170070 << "DV05"
                                      << "OTO-DV05:1300000000:1295000000,OTOBAN-DV05:300000000:300000000";
        QTest::newRow("cars of DV09, outside") << 170070 << "DV09" << "";
        QTest::newRow("other assets, the subtree")
            << 170074 << "" << "KHAC-DV01:600000000:599000000,KHAC-DV02:700000000:698000000,KHAC-DV05:1000000000:995000000";
        // In millions: 500 on the card plus 200 gives a cost of 700, and 500 + 200 - 2 leaves 698.
        // DV05's printer at 30 million stays below the form's 100 million limit, so it is missing
        // from the subtree row above.
        QTest::newRow("other assets of DV02") << 170074 << "DV02" << "KHAC-DV02:700000000:698000000";
        QTest::newRow("other assets of DV09, outside") << 170074 << "DV09" << "";
    }
    void unitsOfTheSubtree()
    {
        QFETCH(int, rid);
        QFETCH(QString, unit);
        QFETCH(QString, expected);
        auto form = open(rid);
        QVERIFY(form);
        // DV09 is not in the frame's list: its code is typed past the lookup, as a stale code would be.
        box(*form, "txtMa_Dvcd")->setText(unit);
        // The typed unit has not been through check(), so the report itself has to keep a foreign
        // unit out; the lookup is no help here.
        QVERIFY(run(*form));
        orv::data::Dataset& q = rows(*form, rid);
        QStringList got = costs(q).split(QLatin1Char(','), Qt::SkipEmptyParts);
        got.sort();
        QCOMPARE(got.join(QLatin1Char(',')), expected);
        // Searches for the wording of the asset names, "Nhà của DV09" and the like, and not for
        // the bare code, so this check is about DV09's assets alone.
        QVERIFY(!page(*form).contains(QStringLiteral("của DV09")));
    }

    // Each twin is the form for the logged-on unit alone, with a number lower by 100000: 170068
    // pairs with 70068. Columns in `skipped` are left out of the row comparisons but not out of
    // the totals.
    void chosenUnitEqualsItsTwinAndTheSubtreeSumsItsUnits_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<int>("twin");
        QTest::addColumn<QStringList>("skipped");
        QTest::newRow("houses") << 170068 << 70068 << QStringList{};
        // The consolidated form shows the card's department, using unit and objects.
        QTest::newRow("cars") << 170070 << 70070 << QStringList{"ma_pb", "ma_dvsd", "ma_dt1", "ma_dt2"};
        QTest::newRow("other assets") << 170074 << 70074 << QStringList{};
    }
    // Makes three comparisons: the subtree's totals against the sum of three separate unit runs,
    // the subtree's rows against those runs' rows, and DV02's rows against the single-unit form. A
    // figure read with another unit's rows breaks at least the second.
    void chosenUnitEqualsItsTwinAndTheSubtreeSumsItsUnits()
    {
        QFETCH(int, rid);
        QFETCH(int, twin);
        QFETCH(QStringList, skipped);
        QHash<QString, QStringList> byUnit;
        qint64 cost = 0, residual = 0;
        // Every unit gets a fresh form, so nothing typed or computed for one carries over to the
        // next. The rows are turned into text before the form goes out of scope and takes its
        // tables with it.
        for (const char* unit : {"DV01", "DV02", "DV05"}) {
            auto form = open(rid);
            box(*form, "txtMa_Dvcd")->setText(QString::fromLatin1(unit));
            QVERIFY(run(*form));
            byUnit[QString::fromLatin1(unit)] = everyColumn(rows(*form, rid), skipped);
            cost += total(rows(*form, rid), "nguyen_gia");
            residual += total(rows(*form, rid), "gia_tri_con_lai");
        }
        // The unit box stays blank here, which asks for the whole subtree.
        auto subtree = open(rid);
        QVERIFY(run(*subtree));
        // For cars, in millions: DV01 gives 900, DV02 1,000 and DV05 1,300 + 300, so both sides
        // come to 3,500. The residuals are 899 + 998 + 1,295 + 300 = 3,492.
        QCOMPARE(total(rows(*subtree, rid), "nguyen_gia"), cost);
        QCOMPARE(total(rows(*subtree, rid), "gia_tri_con_lai"), residual);
        // Row for row: each asset of the subtree as its own unit alone gives it.
        QStringList together = everyColumn(rows(*subtree, rid), skipped), apart;
        // QHash has no fixed order of iteration, so both lists are sorted before they are
        // compared. as_const keeps the loop from detaching the hash.
        for (const QStringList& unitRows : std::as_const(byUnit))
            apart += unitRows;
        together.sort();
        apart.sort();
        QCOMPARE(together, apart);

        // The single-unit form run with DV02 logged on.
        const QString logged = s->dm->M_MA_DV2;
        // The single-unit form takes its unit from the session and not from a box. The outcome is
        // kept in `ran` and verified only once the old unit is back, since a failing QVERIFY would
        // return before the restore.
        s->dm->M_MA_DV2 = QStringLiteral("DV02");
        auto single = open(twin);
        const bool ran = run(*single);
        s->dm->M_MA_DV2 = logged;
        QVERIFY(ran);
        // Without this, two empty results would count as equal. The next comparison is not sorted,
        // so the two forms must also agree on the order of rows.
        QVERIFY(!byUnit.value(QStringLiteral("DV02")).isEmpty());
        QCOMPARE(byUnit.value(QStringLiteral("DV02")), everyColumn(rows(*single, twin), skipped));
    }

    // DV02's car has no force on its card and gets LL1 on 01/03/2026. DV05's has LL1 on its card
    // and moves to LL2 on 01/02/2026. On 31/01 LL1 therefore finds DV05's car, and on 30/06 it
    // finds DV02's instead.
    void vehicleForceAsOfTheDateAndTheCardsDepartment_data()
    {
        QTest::addColumn<QString>("asOf");
        QTest::addColumn<QString>("force");
        QTest::addColumn<QString>("expected");
        QTest::newRow("LL1 after DV02's change") << "30/06/2026" << "LL1" << "OTO-DV02";
        QTest::newRow("LL1 before it, DV05's card") << "31/01/2026" << "LL1" << "OTO-DV05";
        QTest::newRow("LL2 from DV05's change") << "30/06/2026" << "LL2" << "OTO-DV05";
    }
    void vehicleForceAsOfTheDateAndTheCardsDepartment()
    {
        QFETCH(QString, asOf);
        QFETCH(QString, force);
        QFETCH(QString, expected);
        auto form = open(170070);
        // Set before run(), which then leaves the date as it is.
        box(*form, "txtNgay2")->setText(asOf);
        QVERIFY(setCode(*form, "txtMa_LL", force));
        QVERIFY(run(*form));
        orv::data::Dataset& q = rows(*form, 170070);
        QStringList codes;
        for (q.first(); !q.eof(); q.next()) {
            codes << q.fieldByName(QStringLiteral("ma_tai_san")).asString();
            // The column must show the force in effect on the date, not the card's: DV05's card
            // says LL1 where LL2 is expected, and DV02's says nothing.
            QCOMPARE(q.fieldByName(QStringLiteral("ma_ll")).asString(), force);
            // DV02's car moved to PB02 in February; the form shows its card's PB01.
            if (codes.last() == QLatin1String("OTO-DV02"))
                QCOMPARE(q.fieldByName(QStringLiteral("ma_pb")).asString(), QStringLiteral("PB01"));
        }
        // Checked after the loop because the checks inside it pass trivially when no row comes
        // back.
        QCOMPARE(codes.join(QLatin1Char(',')), expected);
        QVERIFY(page(*form).contains(QStringLiteral("Lực lượng: ") + force));
    }

    // The leading digits of the number choose the class: 10 takes every class, 16 class 2 and 17
    // class 3. An empty description means the memo is not checked for that row, and empty codes
    // mean that the run must succeed with no assets.
    void descriptionAndLegalForm_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("legalForm");
        QTest::addColumn<QString>("codes");
        // With every class asked for, NHA2-DV01 of class 2 appears beside the class 3 houses.
        QTest::newRow("houses of every class: NULL class, form C")
            << 100068 << "" << "" << "Loại tài sản: Nhà" << "Mẫu số 4C"
            << "NHA-DV01,NHA-DV02,NHA-DV05,NHA2-DV01";
        // The printed name of group 201 is the one already in the session's catalog. The fixture
        // offers 'Nhà' for the same class and code, but ON CONFLICT DO NOTHING drops it.
        QTest::newRow("houses, group and unit") << 170068 << "201" << "DV02"
                                                << "Loại tài sản: Nhà\nNhóm tài sản: 201 - Nhà, công trình xây dựng\n"
                                                   "Đơn vị cấp dưới: DV02 - Phòng Một" << "Mẫu số 4C" << "NHA-DV02";
        // The class shows in the letter of the legal form: 4B for class 2, where the other house
        // rows have 4C.
        QTest::newRow("houses of class 2") << 160068 << "" << "" << "Loại tài sản: Nhà" << "Mẫu số 4B" << "NHA2-DV01";
        QTest::newRow("houses under a group of other assets") << 170068 << "501" << "" << "Loại tài sản: Nhà\nNhóm tài sản: 501 - Máy móc, thiết bị"
                                                               << "Mẫu số 4C" << "";
        QTest::newRow("other assets of every class with a unit")
            << 100074 << "" << "DV05"
            << "Loại tài sản: Nguyên giá /01 tài sản từ 100 triệu đồng trở lên(trừ nhà, đất, ô tô, mô tô, xe máy)\n"
               "Đơn vị cấp dưới: DV05 - Tổ Một" << "Mẫu số 7C" << "KHAC-DV05";
        // A group of cars passes the lookup but matches no other asset, so the report comes out
        // empty, still under its legal form.
        QTest::newRow("other assets under a group of cars") << 170074 << "30101" << "" << "" << "Mẫu số 7C" << "";
        QTest::newRow("cars with a unit") << 170070 << "" << "DV05"
                                          << "Loại tài sản: Ô tô\nĐơn vị cấp dưới: DV05 - Tổ Một" << "Mẫu số 5C"
                                          << "OTO-DV05,OTOBAN-DV05";
    }
    void descriptionAndLegalForm()
    {
        QFETCH(int, rid);
        QFETCH(QString, group);
        QFETCH(QString, unit);
        QFETCH(QString, description);
        QFETCH(QString, legalForm);
        QFETCH(QString, codes);
        auto form = open(rid);
        // Both codes go through the lookup here, as the description prints the names of the group
        // and the unit beside their codes.
        QVERIFY(setCode(*form, "txtMa_LTS", group));
        QVERIFY(setCode(*form, "txtMa_Dvcd", unit));
        QVERIFY(run(*form));
        orv::data::Dataset& q = rows(*form, rid);
        QStringList got;
        for (q.first(); !q.eof(); q.next())
            got << q.fieldByName(QStringLiteral("ma_tai_san")).asString();
        got.sort();
        QCOMPARE(got.join(QLatin1Char(',')), codes);
        const QString text = page(*form);
        // On failure the start of the page is printed, cut to 2000 characters to keep the log
        // readable.
        QVERIFY2(text.contains(legalForm), qPrintable(text.left(2000)));
        if (!description.isEmpty()) {
            const auto* memo = form->rp.findMemo(QStringLiteral("txtDOITUONG"));
            // Stops the test here if the layout has no such memo, as the next line reads through
            // the pointer.
            QVERIFY(memo);
            // The memo may separate its lines with carriage returns, while the expected text uses
            // line feeds, so they are brought to one form first.
            QCOMPARE(QString(memo->text).replace(QLatin1Char('\r'), QLatin1Char('\n')), description);
        }
    }

    // `groups` names codes that must be in the catalog, not its full content. `tabs` is an exact
    // order. The amount box txtTien1 is listed only for other assets, because the other two forms
    // start on "Bỏ qua", which disables it.
    void frameListsAndDefaults_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("comparison");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QStringList>("groups");  // the frame's group catalog after the menu
        QTest::addColumn<QStringList>("tabs");    // the boxes in focus order
        const QStringList hv = {"txtNgay2", "txtMa_LTS", "txtMa_Dvcd", "txtMa_LL", "cboLocTien", "txtTitle"};
        QTest::newRow("houses") << 170068 << "Bỏ qua" << "" << QStringList{"201", "20101", "30101", "50101"} << hv;
        QTest::newRow("cars") << 170070 << "Bỏ qua" << "" << QStringList{"301", "30101"} << hv;
        QTest::newRow("other assets") << 170074 << ">=" << "100.000.000" << QStringList{"201", "20101", "30101", "50101"}
                                      << QStringList{"txtNgay2", "cboLocTien", "txtTien1", "txtTitle", "txtMa_LTS",
                                                     "txtMa_Dvcd", "txtMa_LL"};
    }
    void frameListsAndDefaults()
    {
        QFETCH(int, rid);
        QFETCH(QString, comparison);
        QFETCH(QString, amount);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, tabs);
        auto form = open(rid);
        auto* mode = form->findChild<QComboBox*>(QStringLiteral("cboLocTien"));
        QCOMPARE(mode->currentText(), comparison);
        QCOMPARE(box(*form, "txtTien1")->text(), amount);
        QStringList listed;
        // The frame's own catalog query is read directly, so this sees the groups the lookup
        // offers without opening it.
        ClientQuery& catalog = frameOf(*form)->qdDMLTS;
        for (catalog.first(); !catalog.eof(); catalog.next())
            listed << catalog.fieldByName(QStringLiteral("ma_hieu")).asString();
        for (const QString& g : groups)
            QVERIFY2(listed.contains(g), qPrintable(g + QLatin1String(" not in ") + listed.join(QLatin1Char(','))));
        // The class-of-asset filter works one way only: the car form leaves house groups out,
        // while the other two forms also list groups of other kinds, such as 30101.
        if (rid % 100 == 70)
            QVERIFY(!listed.contains(QStringLiteral("20101")));
        // The frame's units are the subtree of DV01.
        QStringList subUnits;
        // This catalog belongs to the shared data module and not to the form. The comparison below
        // is exact, in order as well as content, so DV09 turning up in the list would fail it.
        for (TSDMDF->qdDMDVCD.first(); !TSDMDF->qdDMDVCD.eof(); TSDMDF->qdDMDVCD.next())
            subUnits << TSDMDF->qdDMDVCD.fieldByName(QStringLiteral("ma_hieu")).asString();
        QCOMPARE(subUnits.join(QLatin1Char(',')), QStringLiteral("DV01,DV02,DV05"));

        // The focus order of the enabled boxes.
        QStringList order;
        // The focus chain is a ring through all the form's widgets. Those not in `tabs` are passed
        // over and a box met twice counts once. The guard of 40 steps ends the walk if an expected
        // box is missing, and the comparison then shows which.
        QWidget* w = box(*form, "txtNgay2");
        for (int guard = 0; guard < 40 && order.size() < tabs.size(); ++guard, w = w->nextInFocusChain())
            if (tabs.contains(w->objectName()) && !order.contains(w->objectName()))
                order << w->objectName();
        QCOMPARE(order, tabs);

        // "Bỏ qua" sends the cursor on to the title.
        form->show();
        // Keyboard focus takes effect only in an active window, so the test waits for that before
        // moving it.
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // The order matters: the combo box must have the focus and hold "Bỏ qua" before the focus
        // leaves it, for it is on leaving that the cursor is sent on. The focus is given to the
        // date box, yet it has to end up on the title.
        mode->setFocus();
        mode->setCurrentText(QStringLiteral("Bỏ qua"));
        box(*form, "txtNgay2")->setFocus();
        // Retries for a while instead of comparing once, since the jump may come only when events
        // are processed.
        QTRY_COMPARE(form->focusWidget(), static_cast<QWidget*>(box(*form, "txtTitle")));
        QVERIFY(!box(*form, "txtTien1")->isEnabled());
    }

    void subtreeCarsPage()
    {
        auto form = open(170070);
        QVERIFY(run(*form));
        // Text of the first page only. The expected words may also stand on a later page, so the
        // loop below looks in the full dump as well.
        const QString text = form->lastRun().pages->pageLines(0).join(QLatin1Char('\n'));
        for (const char* expected : {"Mẫu số 5C", "Xe của DV01", "Xe của DV02", "Xe của DV05", "Xe bán sau",
                                     "1.300.000.000", "Tổng cộng"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)) || page(*form).contains(QString::fromUtf8(expected)),
                     expected);
        QVERIFY(!text.contains(QStringLiteral("Xe đã bán")));
        saveTestPage(form->lastRun().pages->pages[0], QStringLiteral("summary_m5_subtree"));
    }

    // Both numbers open the same report; 40135 drops assets with no movement in the year, and with
    // them an account left empty. NHABAN-DV02 has no change in value or wear either, but its
    // disposal in June counts as movement, so both keep it.
    void accountReportKeepsOrLeavesWhatDidNotMove_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QStringList>("accounts");
        QTest::addColumn<QStringList>("assets");
        QTest::addColumn<QStringList>("under2111");
        // 2118 holds only DV05's old printer and NHA2-DV01 of class 2 neither changed nor wore.
        QTest::newRow("40130 keeps them") << 40130 << QStringList{"211", "2111", "2112", "2113", "2118"}
                                          << QStringList{"CU-DV05"}
                                          << QStringList{"NHA-DV01", "NHA-DV02", "NHA-DV05", "NHA2-DV01", "NHABAN-DV02"};
        QTest::newRow("40135 leaves them out") << 40135 << QStringList{"211", "2111", "2112", "2113"} << QStringList{}
                                               << QStringList{"NHA-DV01", "NHA-DV02", "NHA-DV05", "NHABAN-DV02"};
    }
    void accountReportKeepsOrLeavesWhatDidNotMove()
    {
        QFETCH(int, rid);
        QFETCH(QStringList, accounts);
        QFETCH(QStringList, assets);
        QFETCH(QStringList, under2111);
        auto form = accountReport(rid);
        QVERIFY(form);
        QVERIFY(runOnce(*form));
        // The account rows must come in this order, the parent 211 before its sub-accounts.
        QCOMPARE(column(*form->lastRun().table(QStringLiteral("qfTS")), "ma_lts"), accounts);
        QCOMPARE(printedUnder(*form, QStringLiteral("2118")), assets);
        // Houses and cars are sorted because the order of assets within an account is not what is
        // tested.
        QStringList houses = printedUnder(*form, QStringLiteral("2111"));
        houses.sort();
        QCOMPARE(houses, under2111);
        QStringList cars = printedUnder(*form, QStringLiteral("2112"));
        cars.sort();
        // The same list serves both numbers, as every car changed or was disposed of in 2026.
        // OTOBAN-DV05 left on 01/07 and OTOBAN-DV02 on 30/06, and both appear, since this report
        // covers the whole year and not a single date.
        QCOMPARE(cars, (QStringList{"OTO-DV01", "OTO-DV02", "OTO-DV05", "OTOBAN-DV02", "OTOBAN-DV05"}));
        QVERIFY(printedUnder(*form, QStringLiteral("211")).isEmpty());  // no asset's own account
        // One asset by hand (millions): 500 card, raised by 200, wear 2: 700 cost, 2 wear, 698 left.
        orv::data::Dataset& rows = *form->lastRun().table(QStringLiteral("qCT"));
        // Moves the cursor to the row that all the reads below use. Calls such as column() move it
        // away again, so they have to come after the figures are read.
        QVERIFY(rows.locate(QStringLiteral("ma_tai_san"), QStringLiteral("KHAC-DV02")));
        // Reads the current row and cuts to whole millions, which loses nothing here because the
        // fixture's amounts are full millions.
        const auto m = [&rows](const char* field) {
            return units(rows, QString::fromLatin1(field)).toLongLong() / 1000000;
        };
        // QString::arg reads %10 as one two-digit place, not as %1 and a zero, so the tenth value
        // needs no special care. That value is a count and goes through units() without the
        // division by a million.
        QCOMPARE(QStringLiteral("%1 %2/%3 +%4 -%5 hm%6 = %7/%8/%9 n%10")
                     .arg(rows.fieldByName(QStringLiteral("tk_kt")).asString())
                     .arg(m("nguyen_gia0")).arg(m("hm_lk0")).arg(m("nguyen_gia_tang")).arg(m("nguyen_gia_giam"))
                     .arg(m("hao_mon_ps")).arg(m("nguyen_gia2")).arg(m("hm_lk2")).arg(m("gia_tri_con_lai2"))
                     .arg(units(rows, QStringLiteral("so_luong2"))),
                 QStringLiteral("2113 500/0 +200 -0 hm2 = 700/2/698 n1"));
        // Neither DV09's assets nor a line of it.
        QVERIFY(!column(rows, "ma_tai_san").join(QLatin1Char(',')).contains(QStringLiteral("DV09")));
        // Here the bare code is searched for, since DV09 is not typed into any box in this test
        // and must not appear in the print at all.
        QVERIFY(!page(*form).contains(QStringLiteral("DV09")));
        QVERIFY(page(*form).contains(QStringLiteral("Năm 2026")));
        if (rid == 40130)
            saveTestPage(form->lastRun().pages->pages[0], QStringLiteral("summary_bctg2_th"));
    }

    // The consolidated report narrowed to DV02 must match the single-unit report 10135 run with
    // DV02 logged on, first by account, then by asset, then in the printed totals.
    void accountReportOfDV02EqualsItsOwnReport()
    {
        auto form = accountReport(40135);
        form->txtMA_DVSD()->setText(QStringLiteral("DV02"));
        // The lookup must run here, because the description checked below includes the unit's
        // name.
        QVERIFY(form->unitRow()->check());
        QVERIFY(runOnce(*form));
        QCOMPARE(form->rp.findMemo(QStringLiteral("txtDOITUONG"))->text, QStringLiteral("Đơn vị: DV02 - Phòng Một"));

        const QString logged = s->dm->M_MA_DV2;
        s->dm->M_MA_DV2 = QStringLiteral("DV02");
        auto single = ReportDispatch::openForm(ReportMenuRow{10135, QStringLiteral("Báo cáo tăng, giảm theo tài khoản"),
                                                             QStringLiteral("Báo cáo tăng, giảm tài sản"),
                                                             QStringLiteral("BCTG.FR3")});
        // The && skips the run when no form was opened, so a null form ends as a failed check
        // after the unit has been restored and not as a crash before it.
        const bool ran = single && runOnce(*single);
        s->dm->M_MA_DV2 = logged;
        QVERIFY(ran);
        // Every asset of DV02 moved: the same accounts, the same asset rows, the same figures.
        const QStringList figures = {"ma_lts", "ten_lts", "bac", "so_khoi_luong0", "nguyen_gia0", "gia_tri_con_lai0",
                                     "so_khoi_luong_tang", "nguyen_gia_tang", "gia_tri_con_lai_tang", "hm_tang",
                                     "so_khoi_luong_giam", "nguyen_gia_giam", "gia_tri_con_lai_giam", "hm_giam",
                                     "so_khoi_luong2", "nguyen_gia2", "gia_tri_con_lai2", "hao_mon_ps"};
        // Columns are read by name from a fixed list, so the two account tables may differ in
        // their other columns or in column order. Row order still has to agree.
        const auto accountFigures = [&](orv::data::Dataset& q) {
            QStringList out;
            for (q.first(); !q.eof(); q.next()) {
                QStringList cells;
                for (const QString& f : figures)
                    cells << f + QLatin1Char('=') + q.fieldByName(f).asString();
                out << cells.join(QLatin1Char('|'));
            }
            return out;
        };
        const QStringList own = accountFigures(*single->lastRun().table(QStringLiteral("qtmp_ts")));
        // The parent 211 and its sub-accounts 2111, 2112 and 2113. Checking the count first keeps
        // two empty tables from passing as equal.
        QCOMPARE(own.size(), 4);
        QCOMPARE(accountFigures(*form->lastRun().table(QStringLiteral("qfTS"))), own);
        const QStringList ownAssets = everyColumn(*single->lastRun().table(QStringLiteral("qtmp_bd")));
        // DV02's two houses, two cars and one other asset. The next comparison takes every column
        // and does not sort, so it is stricter than the one by account.
        QCOMPARE(ownAssets.size(), 5);
        QCOMPARE(everyColumn(*form->lastRun().table(QStringLiteral("qCT"))), ownAssets);
        const auto totals = [](const TBASERPForm& f) {
            const QString text = page(f);
            const qsizetype at = text.indexOf(QStringLiteral("Tổng cộng"));
            // The figures, up to the signature block (of the unit logged on).
            return at < 0 ? QString() : text.mid(at, text.indexOf(QStringLiteral(" | Ngày"), at) - at);
        };
        // A page without the totals line gives an empty string, and two of those would compare
        // equal.
        QVERIFY(!totals(*single).isEmpty());
        QCOMPARE(totals(*form), totals(*single));

        // DV09, outside the subtree, typed past the list: nothing.
        form->txtMA_DVSD()->setText(QStringLiteral("DV09"));
        // The same form is run again with only the unit's text replaced and no lookup, so results
        // of the first run must not linger.
        QVERIFY(runOnce(*form));
        QCOMPARE(form->lastRun().table(QStringLiteral("PdBCTG_TS"))->recordCount(), 0);
    }

    // check(true) stands for F5 in a row. On a blank box it must succeed without opening a list;
    // on a typed code it opens one, and the choice made there replaces the code.
    void accountReportBoxesOpenNothingOnABlankF5()
    {
        auto form = accountReport(40130);
        QString caption;
        // Stands ready to answer a lookup with 50101 and records its caption. It has to be
        // installed before the first check, as a list opening unexpectedly would otherwise wait
        // for a user.
        auto answer = answerLookup(QStringLiteral("50101"), &caption);
        QVERIFY(form->groupRow()->check(true));
        QVERIFY(form->unitRow()->check(true));
        QCOMPARE(answer->seen(), 0);
        // A code opens the list of every class's groups on F5.
        form->txtMa_LTS()->setText(QStringLiteral("501"));
        QVERIFY(form->groupRow()->check(true));
        // The counter still stood at 0 after the two blank checks, so this one opening belongs to
        // the typed code.
        QCOMPARE(answer->seen(), 1);
        QCOMPARE(caption, QStringLiteral("Chọn nhóm tài sản"));
        QCOMPARE(form->txtMa_LTS()->text(), QStringLiteral("50101"));
        QVERIFY(runOnce(*form));
        // Narrowing to one group leaves its account 2113 and the parent 211; accounts without a
        // matching asset disappear.
        QCOMPARE(column(*form->lastRun().table(QStringLiteral("qfTS")), "ma_lts"), (QStringList{"211", "2113"}));
        QCOMPARE(form->rp.findMemo(QStringLiteral("txtDOITUONG"))->text,
                 QStringLiteral("Loại tài sản: 50101 - ") + form->groupRow()->name());

        // Clears the messages so that whatever is found below comes from the failing run alone.
        s->presenter.clear();
        const int year = s->dm->M_Nam;
        s->dm->M_Nam = 0;  // no such date: the function's request fails
        const bool ran = runOnce(*form);
        // Restored before any check, as the year belongs to the session shared by all the tests.
        s->dm->M_Nam = year;
        QVERIFY(!ran);
        // The wording is the database's own, so the test also shows that its error text reaches
        // the user and is not swallowed. On failure the messages actually shown are printed.
        QVERIFY2(s->shown().join(QLatin1Char('|')).contains(QStringLiteral("out of range")),
                 qPrintable(s->shown().join(QLatin1Char('|'))));
    }
};

// Supplies main() with a QApplication, which the widgets need. The include after it brings in the
// meta-object code for the class, because a Q_OBJECT class defined in a .cpp file has no header
// for moc to work from.
QTEST_MAIN(TestConsolidatedSummaryForms)
#include "tst_consolidated_summary_forms.moc"
