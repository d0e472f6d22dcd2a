// The consolidated registration sheets against a logged-on run of DV01 in 2026: DV01, DV02
// below it, DV05 below DV02 and DV09 outside, each with a plot, a house on it, another asset
// and a car of the same groups and dates, each unit's change and wear its own; houses of DV05
// and DV09 on DV02's plot; a plot of DV05 dated 31/12 and one of DV02 disposed that day.
#include "tests/reports/ReportsSession.h"

#include "framework/lookup/DatasetPickBox.h"
#include "platform/report/widgets/ReportPreview.h"
#include "reports/DKTS01.h"
#include "reports/ReportDispatch.h"
#include "summary/DKTS01_TH.h"
#include "summary/DKTS03_TH.h"
#include "summary/GETDVCD.h"
#include "summary/SummaryOpeners.h"
#include "tests/support/WhenModal.h"

#include <QCheckBox>
#include <QRadioButton>
#include <QtTest>

using namespace testsupport;

namespace {

// Per unit u (DV01 1, DV02 2, DV05 5, DV09 9): a plot valued 1.000.000.000 raised by u × 10
// million đồng in March 2026; a house on it of 2.000.000.000 (NS 1.500.000.000) raised by u ×
// 100 million đồng, an other asset of 600.000.000 (NS 100.000.000) raised by u × 100 million
// đồng, each with a wear of u million đồng in 2026; a car of 800.000.000.
const char* const Assets =
    "INSERT INTO dmlts (phan_loai, ma_hieu, ten_hieu, bac, loai_ts) VALUES"
    " (3, '101', 'Đất', 1, 1), (3, '10101', 'Đất trụ sở', 2, 1), (3, '201', 'Nhà', 1, 2), (3, '20101', 'Nhà làm việc', 2, 2),"
    " (3, '301', 'Ô tô', 1, 3), (3, '30101', 'Xe con', 2, 3) ON CONFLICT (phan_loai, ma_hieu) DO NOTHING;"
    "INSERT INTO ts_dat (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " dia_chi, dien_tich, lam_tru_so_nn, gia_tri)"
    " SELECT 9100 + u.n, u.dv, 3, 2, DATE '2024-05-01', '10101', 'DAT-' || u.dv, 'Đất của ' || u.dv, 1, 'Số ' || u.n,"
    " 1000, 1000, 1000000000 FROM (VALUES ('DV01', 1), ('DV02', 2), ('DV05', 5), ('DV09', 9)) u(dv, n);"
    "INSERT INTO ts_dat (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " dia_chi, dien_tich, gia_tri) VALUES"
    " (9205, 'DV05', 3, 1, DATE '2026-12-31', '10101', 'DAT-CUOI-DV05', 'Đất cuối năm', 2, 'Số 55', 10, 5000),"
    " (9202, 'DV02', 3, 1, DATE '2025-01-01', '10101', 'DAT-BAN-DV02', 'Đất đã bán', 2, 'Số 22', 10, 5000);"
    "INSERT INTO bd_dat (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, gia_tri)"
    " SELECT u.dv, 9100 + u.n, 2, DATE '2026-03-01', u.n * 10000000"
    " FROM (VALUES ('DV01', 1), ('DV02', 2), ('DV05', 5), ('DV09', 9)) u(dv, n);"
    "INSERT INTO bd_dat (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong) VALUES ('DV02', 9202, 5, DATE '2026-12-31');"
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " id_dat, cap_hang, so_tang, dien_tich_xd, tong_dien_tich_san, lam_tru_so_lv, thoi_gian_su_dung, nguyen_gia,"
    " nguyen_gia_ns, gia_tri_con_lai)"
    " SELECT 6100 + u.n, u.dv, 3, 2, DATE '2024-05-01', '20101', 'NHA-' || u.dv, 'Nhà của ' || u.dv, 1, 9100 + u.n, 'II',"
    " 3, 100, 300, 300, DATE '2024-05-01', 2000000000, 1500000000, 1800000000"
    " FROM (VALUES ('DV01', 1), ('DV02', 2), ('DV05', 5), ('DV09', 9)) u(dv, n);"
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " id_dat, cap_hang, so_tang, thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai) VALUES"
    " (6195, 'DV05', 3, 2, DATE '2024-05-01', '20101', 'NHA2-DV05', 'Nhà của DV05 trên đất DV02', 2, 9102, 'III', 1,"
    "  DATE '2024-05-01', 2345500, 0, 2345400),"
    " (6199, 'DV09', 3, 2, DATE '2024-05-01', '20101', 'NHA2-DV09', 'Nhà của DV09 trên đất DV02', 2, 9102, 'III', 1,"
    "  DATE '2024-05-01', 300000000, 0, 300000000);"
    "INSERT INTO bd_nha (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns, so_tang)"
    " SELECT u.dv, 6100 + u.n, 2, DATE '2026-02-10', u.n * 100000000, 0, u.n"
    " FROM (VALUES ('DV01', 1), ('DV02', 2), ('DV05', 5), ('DV09', 9)) u(dv, n);"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " thoi_gian_su_dung, nam_sx, hien_trang_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai)"
    " SELECT 8100 + u.n, u.dv, 3, 1, DATE '2025-01-10', '50101', 'KHAC-' || u.dv, 'Máy của ' || u.dv, 1,"
    " DATE '2025-01-10', 2024, 1, 600000000, 100000000, 600000000"
    " FROM (VALUES ('DV01', 1), ('DV02', 2), ('DV05', 5), ('DV09', 9)) u(dv, n);"
    // Below 500.000.000, and amounts that round in thousands.
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " nam_sx, hien_trang_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai) VALUES"
    " (8202, 'DV02', 3, 1, DATE '2025-01-10', '50104', 'KHACRE-DV02', 'Máy in của DV02', 2, 2023, 3, 2345500, 0, 2345400);"
    "INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia, nguyen_gia_ns)"
    " SELECT u.dv, 8100 + u.n, 2, DATE '2026-03-01', u.n * 100000000, 0"
    " FROM (VALUES ('DV01', 1), ('DV02', 2), ('DV05', 5), ('DV09', 9)) u(dv, n);"
    "INSERT INTO ts_oto (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0, o_to,"
    " bien_kiem_soat, so_cho_ngoi, thoi_gian_su_dung, hien_trang_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai)"
    " SELECT 7100 + u.n, u.dv, 3, 1, DATE '2025-01-10', '30101', 'OTO-' || u.dv, 'Xe của ' || u.dv, 1, 1, '30A-' || u.n,"
    " 5, DATE '2025-01-10', 1, 800000000, 600000000, 800000000"
    " FROM (VALUES ('DV01', 1), ('DV02', 2)) u(dv, n);"
    "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm)"
    " SELECT u.dv, a.id, 2026, u.n * 1000000 FROM (VALUES ('DV01', 1), ('DV02', 2), ('DV05', 5), ('DV09', 9)) u(dv, n)"
    " CROSS JOIN LATERAL (VALUES (6100 + u.n), (8100 + u.n)) a(id);";

/// The column `field` of every row, in the rows' order.
QStringList column(orv::data::Dataset& q, const char* field)
{
    // Walking the rows moves the dataset's own cursor and leaves it past the last one, so a caller
    // that wants a current row afterwards has to position it again.
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.fieldByName(QString::fromLatin1(field)).asString();
    return out;
}

/// A money column of the current row in whole units.
QString whole(orv::data::Dataset& q, const char* field)
{
    // The caller positions the row first. Rounding to thousands has to be in the column already:
    // 2.345.500 đồng is 2345,5 thousand, and this division alone would not turn that into the 2346
    // the tests expect.
    return QString::number(q.fieldByName(QString::fromLatin1(field)).asCurrency().scaled() / orv::data::Currency::Scale);
}

/// Every column of every row, as text.
QStringList everyColumn(orv::data::Dataset& q)
{
    // Two sheets are compared through this text, so column order and row order count as well as
    // the values. Names are lowered so that two queries spelling a column in different case still
    // match.
    QStringList out;
    for (q.first(); !q.eof(); q.next()) {
        QStringList cells;
        // Each cell carries its column's name, so a mismatch shows which column differs and two
        // swapped columns with equal values do not pass as equal.
        for (int i = 0; i < q.fieldCount(); ++i)
            cells << q.field(i)->name().toLower() + QLatin1Char('=') + q.field(i)->asString();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// Pages are joined by line breaks, so an expected text can only match within one printed line.
// Checks that something is absent cover the whole report this way, not just its first page.
QString joined(const orv::report::PreparedReport& pages)
{
    QStringList lines;
    for (int i = 0; i < pages.pageCount(); ++i)
        lines << pages.pageLines(i);
    return lines.join(QLatin1Char('\n'));
}

/// A parameter as a query sent it: "NULL" or its text.
QString sent(orv::data::Dataset& q, const char* name)
{
    // The quotes keep an empty text apart from a null. With no unit chosen the land sheet sends ''
    // while the other asset sheet sends NULL, and the tests hold both to that.
    const orv::data::Param& p = q.queryParams()->param(QString::fromLatin1(name));
    return p.isNull() ? QStringLiteral("NULL") : QLatin1Char('\'') + p.value().toString() + QLatin1Char('\'');
}

}  // namespace

// The tests share one session and its database, logged on as DV01, and each opens its own forms.
// The tests only read the assets, so their order does not matter as long as the logged-on unit is
// put back after a change.
class TestConsolidatedRegistrationSheets : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportsSession> s;

    // Opens a sheet through the dispatcher, as a menu row would. The row number picks the form:
    // 40310 and 10310 share the layout DKTS01.FR3 yet open different sheets. The third text is the
    // title that the other asset sheet prints in capitals on its first run. The result is null
    // when the sheet's chooser is cancelled.
    static std::unique_ptr<TBASERPForm> openRow(int rid, const char* layout)
    {
        return ReportDispatch::openForm(ReportMenuRow{rid, QStringLiteral("Phiếu đăng ký tổng hợp"),
                                                      QStringLiteral("Phiếu đăng ký tài sản tổng hợp"),
                                                      QString::fromLatin1(layout)});
    }
    /// 40310 with the chooser answered: `code` typed past the box's check, then "&Chấp nhận".
    static std::unique_ptr<TDKTS01_THFORM> openLand(const QString& code)
    {
        // Has to be in place before openRow: the chooser is modal and openRow does not return
        // until it is answered.
        WhenModal<TGetDvCdForm> chooser([code](TGetDvCdForm* d) {
            d->txtMA_DVSD()->setText(code);
            d->btChapNhan()->click();
        });
        auto form = openRow(40310, "DKTS01.FR3");
        // A sheet that opened without asking, or asked twice, is turned into null, so the caller's
        // QVERIFY(form) fails.
        if (chooser.seen() != 1)
            return nullptr;
        // Ownership passes from the general form pointer to one of the sheet's own type, which
        // gives the tests access to its list, its query and the code it keeps.
        return std::unique_ptr<TDKTS01_THFORM>(qobject_cast<TDKTS01_THFORM*>(form.release()));
    }
    // Texts come in the list's order, so comparing them checks the sorting as well as the content.
    static QStringList offered(const TDKTS01FORM& form)
    {
        QStringList out;
        for (int i = 0; i < form.cbTS_DAT()->count(); ++i)
            out << form.cbTS_DAT()->itemText(i);
        return out;
    }
    // A plot that is not offered gives index -1, which clears the selection, and the answer false.
    // Takes the single unit's form type, so it serves the consolidated sheet and its twin alike.
    static bool pick(TDKTS01FORM& form, const QString& plot)
    {
        const int i = form.cbTS_DAT()->findText(plot);
        form.cbTS_DAT()->setCurrentIndex(i);
        return i >= 0;
    }
    /// One run through "&Chấp nhận" in thousands or in đồng; the preview opens and is closed.
    bool run(TBASERPForm& form, bool thousands = true)
    {
        // The two radio buttons are found by object name because they are reached through the base
        // form type; this lets one helper run the land, vehicle and other asset sheets.
        form.findChild<QRadioButton*>(thousands ? QStringLiteral("opDVT_0") : QStringLiteral("opDVT_1"))->setChecked(true);
        // Armed before the click, since the preview is modal and the click returns only once it is
        // closed. Rejecting it leaves the run's tables and pages readable through lastRun().
        WhenModal<orv::report::ReportPreview> preview([](orv::report::ReportPreview* p) { p->reject(); });
        form.cmdChap_Nhan()->click();
        // Messages are cleared only between tests, so a message shown earlier in the same test
        // also makes a later run count as failed.
        return preview.seen() == 1 && s->presenter.messages.isEmpty();
    }
    static orv::data::Dataset& rows(const TBASERPForm& form, const char* table)
    {
        // The form must have been run and the run must hold a table of this name. Ask again after
        // each run, as the tests do, instead of keeping the reference of an earlier one.
        return *form.lastRun().table(QString::fromLatin1(table));
    }
    /// `open` run with `unit` logged on.
    template <class F> auto as(const char* unit, F open)
    {
        // The unit is restored before the result is returned, so a form opened here is back under
        // DV01 when the caller gets it. A twin therefore needs both its opening and its run
        // wrapped, each in its own call.
        const QString logged = s->dm->M_MA_DV2;
        s->dm->M_MA_DV2 = QString::fromLatin1(unit);
        auto result = open();
        s->dm->M_MA_DV2 = logged;
        return result;
    }

private slots:
    void initTestCase()
    {
        // The asset script holds Vietnamese text, so it is read as UTF-8; fromLatin1 would garble
        // the names that the tests compare.
        s = std::make_unique<ReportsSession>(QStringLiteral("consolidated_sheets"), QString::fromUtf8(Assets));
        // Needed before the first openRow, which finds the consolidated forms through this
        // registry.
        registerSummaryReportForms(ReportFormRegistry::instance());
    }
    void cleanupTestCase() { s.reset(); }
    // Runs before each data row too, so run() and the check on the missing plot's message see only
    // what that row caused.
    void init() { s->presenter.clear(); }

    void landSheetOverTheChosenUnits_data()
    {
        QTest::addColumn<QString>("code");    // the chooser's box as "&Chấp nhận" takes it
        QTest::addColumn<QStringList>("plots");  // the land list
        QTest::addColumn<QStringList>("houses"); // of DV02's plot
        // DV09 also has a house on this plot (6199), but it is outside DV01's subtree and must not
        // appear even though its land does.
        const QStringList onDv02 = {"Nhà của DV02", "Nhà của DV05 trên đất DV02"};
        // The plots held at the end of 31/12, by code: DV05's dated that day is listed, DV02's
        // disposed that day is not.
        QTest::newRow("none chosen: the subtree")
            << "" << QStringList{"Đất cuối năm", "Đất của DV01", "Đất của DV02", "Đất của DV05"} << onDv02;
        // A chosen unit means that unit alone, without those below it: DV05's house stands on this
        // very plot and is still left out.
        QTest::newRow("DV02: its own cards") << "DV02" << QStringList{"Đất của DV02"} << QStringList{"Nhà của DV02"};
        // The house list is not compared here: DV02's plot is not offered for DV01, so the test
        // ends at the failed pick.
        QTest::newRow("DV01: the unit itself") << "DV01" << QStringList{"Đất của DV01"} << QStringList{};
        QTest::newRow("DV09, outside: nothing") << "DV09" << QStringList{} << QStringList{};
        // Codes match by exact case, and an unknown code gives an empty list rather than falling
        // back to the subtree.
        QTest::newRow("dv02 in another case: nothing") << "dv02" << QStringList{} << QStringList{};
    }
    void landSheetOverTheChosenUnits()
    {
        QFETCH(QString, code);
        QFETCH(QStringList, plots);
        QFETCH(QStringList, houses);
        auto form = openLand(code);
        QVERIFY(form);
        QCOMPARE(form->lMA_DVCD, code);
        // Order is by asset code, not by name or unit: DAT-CUOI-DV05 comes before DAT-DV01 because
        // C sorts before D, so the year-end plot leads the list.
        QCOMPARE(offered(*form), plots);
        // No plot is preselected, so a run without a pick has nothing to print and must be
        // refused.
        QCOMPARE(form->cbTS_DAT()->currentIndex(), -1);
        // The list's call: the sheet's date and the code as text, also when empty.
        QCOMPARE(sent(form->qdLuTS_DAT, "PMA_DVCD"), QLatin1Char('\'') + code + QLatin1Char('\''));
        // The date sent is the day after the year's end. What happened before 01/01/2027 counts,
        // which is why the plot dated 31/12/2026 is in and the one disposed on 31/12/2026 is out.
        QCOMPARE(form->qdLuTS_DAT.queryParams()->param(QStringLiteral("PNGAY")).value().toDate(), QDate(2027, 1, 1));
        if (plots.isEmpty()) {
            // An empty sheet's list: the run stops at the missing plot.
            form->cmdChap_Nhan()->click();
            // Exactly one message is expected, and no preview helper is armed here because none
            // should open.
            QCOMPARE(s->shown(), QStringList{QStringLiteral("Chưa chọn tài sản đất cần in")});
            return;
        }
        // DV02's plot, where the list offers it, with the houses on it of the units read.
        if (!pick(*form, QStringLiteral("Đất của DV02")))
            return;
        // The entry's key is the plot's id, 9100 + 2 for DV02, not its code or its place in the
        // list.
        QCOMPARE(form->cbTS_DAT()->key(), QVariant(qint64(9102)));
        QVERIFY(run(*form));
        QCOMPARE(column(rows(*form, "qdTS_DAT"), "ma_tai_san"), QStringList{QStringLiteral("DAT-DV02")});
        QStringList got = column(rows(*form, "qdTS_NHA"), "ten_tai_san");
        QCOMPARE(got, houses);
        // Both queries must get the same code. If only the plot's were limited, the sheet would
        // show one unit's land with other units' houses.
        for (const char* table : {"qdTS_DAT", "qdTS_NHA"})
            QCOMPARE(sent(rows(*form, table), "PMA_DVCD"), QLatin1Char('\'') + code + QLatin1Char('\''));
        // DV09's house on this plot is the one way its name could get onto the page, so this also
        // covers the printed side of the unit limit.
        QVERIFY(!joined(*form->lastRun().pages).contains(QStringLiteral("DV09")));
    }

    void chooserCancelledOpensNothing_data()
    {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Esc") << true;
        QTest::newRow("\"&Quay ra\"") << false;
    }
    void chooserCancelledOpensNothing()
    {
        QFETCH(bool, escape);
        // A valid code is typed before cancelling, so the test shows that the answer decides and
        // not the content of the box.
        WhenModal<TGetDvCdForm> chooser([escape](TGetDvCdForm* d) {
            d->txtMA_DVSD()->setText(QStringLiteral("DV02"));
            if (escape)
                QTest::keyClick(d->txtMA_DVSD(), Qt::Key_Escape);
            else
                QTest::mouseClick(d->btHuyBo(), Qt::LeftButton);
        });
        // Cancelling comes back from the dispatcher as a null form, with no sheet left open over
        // an empty choice.
        QVERIFY(!openRow(40310, "DKTS01.FR3"));
        QCOMPARE(chooser.seen(), 1);
        // Pending events are handled first, so the search through the top-level widgets looks at
        // the state after them.
        QApplication::processEvents();
        // The dialog is freed on either answer.
        for (QWidget* w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<TGetDvCdForm*>(w));
    }

    // For one unit chosen, each sheet prints what the unit's own sheet prints with it logged on.
    void chosenUnitEqualsItsTwin_data()
    {
        QTest::addColumn<bool>("thousands");
        QTest::newRow("thousands") << true;
        QTest::newRow("đồng") << false;
    }
    void chosenUnitEqualsItsTwin()
    {
        QFETCH(bool, thousands);
        // Land: DV02's plot with its houses.
        auto land = openLand(QStringLiteral("DV02"));
        QVERIFY(land);
        QVERIFY(pick(*land, QStringLiteral("Đất của DV02")));
        QVERIFY(run(*land, thousands));
        auto twinLand = as("DV02", [] { return openRow(10310, "DKTS01.FR3"); });
        auto* single = static_cast<TDKTS01FORM*>(twinLand.get());
        QVERIFY(pick(*single, QStringLiteral("Đất của DV02")));
        // The unit is set again for the run, because as() put DV01 back once the twin was open.
        QVERIFY(as("DV02", [&] { return run(*single, thousands); }));
        for (const char* table : {"qdTS_DAT", "qdTS_NHA"}) {
            // Guards the comparison after it: two empty tables would be equal and prove nothing.
            QVERIFY(!everyColumn(rows(*land, table)).isEmpty());
            QCOMPARE(everyColumn(rows(*land, table)), everyColumn(rows(*single, table)));
        }

        // Other assets, at or above 500.000.000 and of every cost.
        for (bool at500 : {true, false}) {
            auto others = openRow(40330, "DKTS03.FR3");
            auto* sheet = qobject_cast<TDKTS03_THFORM*>(others.get());
            QVERIFY(sheet);
            sheet->txtMA_DVSD()->setText(QStringLiteral("DV02"));
            sheet->cxCheckBox1()->setChecked(at500);
            QVERIFY(run(*sheet, thousands));
            auto twin = as("DV02", [] { return openRow(10330, "DKTS03.FR3"); });
            // The twin has no tick box but a lowest cost to type, so the ticked box corresponds to
            // 500.000.000 and the unticked one to 0.
            twin->findChild<QLineEdit*>(QStringLiteral("txtNguyen_Gia"))->setText(at500 ? QStringLiteral("500.000.000") : QStringLiteral("0"));
            QVERIFY(as("DV02", [&] { return run(*twin, thousands); }));
            const QStringList got = everyColumn(rows(*sheet, "qdTS"));
            // DV02 has two other assets: KHAC-DV02 at 600 + 200 = 800 million, and KHACRE-DV02 at
            // 2.345.500, which only shows without the limit.
            QCOMPARE(got.size(), at500 ? 1 : 2);
            // The twin keeps its rows under another table name, but columns, order and values must
            // agree.
            QCOMPARE(got, everyColumn(rows(*twin, "qtmp_bd")));
        }
    }

    void otherAssetSheet_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("param");
        QTest::addColumn<QStringList>("at500");  // the first run, the box ticked
        QTest::addColumn<QStringList>("every");  // unticked by a click
        // Figures are code, cost and remaining value in thousands. For DV02 the cost is 600.000 +
        // 200.000 = 800.000 and the remaining value 800.000 less a wear of 2.000, so 798.000. Each
        // unit has its own raise and wear, so rows joined to the wrong unit's changes would show.
        QTest::newRow("none: the subtree, each with its own rows")
            << "" << "NULL" << QStringList{"KHAC-DV01:700000:699000", "KHAC-DV02:800000:798000", "KHAC-DV05:1100000:1095000"}
            << QStringList{"KHAC-DV01:700000:699000", "KHAC-DV02:800000:798000", "KHAC-DV05:1100000:1095000",
                           "KHACRE-DV02:2346:2345"};
        // The blanks around the code are trimmed before it is sent, hence 'DV05' in the parameter.
        QTest::newRow("DV05") << " DV05 " << "'DV05'" << QStringList{"KHAC-DV05:1100000:1095000"}
                              << QStringList{"KHAC-DV05:1100000:1095000"};
        // An outside unit gives a sheet without rows, and the run still has to open the preview;
        // the land sheet, by contrast, stops for want of a plot.
        QTest::newRow("DV09, outside") << "DV09" << "'DV09'" << QStringList{} << QStringList{};
    }
    void otherAssetSheet()
    {
        QFETCH(QString, unit);
        QFETCH(QString, param);
        QFETCH(QStringList, at500);
        QFETCH(QStringList, every);
        auto form = openRow(40330, "DKTS03.FR3");
        auto* sheet = qobject_cast<TDKTS03_THFORM*>(form.get());
        QVERIFY(sheet);
        QVERIFY(sheet->cxCheckBox1()->isChecked());
        // Typed past the box's check, as a stale code would be.
        sheet->txtMA_DVSD()->setText(unit);
        // Reads the last run afresh at each call, so it serves both runs. Sorting makes the
        // comparison independent of the order in which the query returns the rows.
        const auto figures = [&] {
            QStringList out;
            orv::data::Dataset& q = rows(*sheet, "qdTS");
            for (q.first(); !q.eof(); q.next())
                out << q.fieldByName(QStringLiteral("ma_tai_san")).asString() + QLatin1Char(':') + whole(q, "nguyen_gia")
                           + QLatin1Char(':') + whole(q, "gia_tri_con_lai");
            out.sort();
            return out;
        };
        QVERIFY(run(*sheet));
        QCOMPARE(figures(), at500);
        orv::data::Dataset& q = rows(*sheet, "qdTS");
        QCOMPARE(sent(q, "PMA_DVCD"), param);
        QCOMPARE(sent(q, "PIN500"), QStringLiteral("'1'"));
        QCOMPARE(sent(q, "PDVT"), QStringLiteral("'1000'"));
        QCOMPARE(q.queryParams()->param(QStringLiteral("PNGAY")).value().toDate(), QDate(2027, 1, 1));
        // The logged-on unit goes along beside the chosen one and stays DV01 whichever unit is
        // typed.
        QCOMPARE(sent(q, "PMA_DV2"), QStringLiteral("'DV01'"));
        QString text = joined(*sheet->lastRun().pages);
        // The menu's title stands on the first run; the sheet names no subordinate unit.
        QVERIFY2(text.contains(QStringLiteral("PHIẾU ĐĂNG KÝ TÀI SẢN TỔNG HỢP")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Đơn vị cấp dưới")));
        QVERIFY(sheet->rp.isBound(QStringLiteral("rDS")) && sheet->rp.isBound(QStringLiteral("rBD")));

        // Clicking changes the title as well as the limit. Opening the form with the box already
        // ticked did not, which is why the first run still carried the menu's title.
        sheet->cxCheckBox1()->click();
        QCOMPARE(sheet->txtTitle()->text(), QStringLiteral("Báo cáo kê khai tài sản khác"));
        QVERIFY(run(*sheet));
        QCOMPARE(figures(), every);
        QCOMPARE(sent(rows(*sheet, "qdTS"), "PIN500"), QStringLiteral("'0'"));
        text = joined(*sheet->lastRun().pages);
        QVERIFY2(text.contains(QStringLiteral("BÁO CÁO KÊ KHAI TÀI SẢN KHÁC")), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("của DV09")));
        if (unit.isEmpty()) {
            // 2.345.500 prints as 2.346 and 2.345.400 as 2.345, so cost and remaining value are
            // each rounded to the nearest thousand.
            QVERIFY2(text.contains(QStringLiteral("Máy in của DV02 |  |  | 2023 |  | 0 | 2.346 | 2.345 | 0 | 1 | 0 | 0 | 0 | 0")),
                     qPrintable(text));
            // In thousands: the NS part is 3 × 100.000; the rest of the cost is 600.000 + 700.000
            // + 1.000.000 + 2.346 = 2.302.346; the remaining value is 699.000 + 798.000 +
            // 1.095.000 + 2.345 = 2.594.345. The 3 and the 1 count the assets by the state they
            // are in.
            QVERIFY2(text.contains(QStringLiteral("Tổng cộng | 300.000 | 2.302.346 | 2.594.345 | 3 | 1 | 0 | 0 | 0 | 0")),
                     qPrintable(text));
            saveTestPage(sheet->lastRun().pages->pages[0], QStringLiteral("consolidated_dkts03"));
        }
        // Ticking the box again sets the title for the 500 million limit; it does not bring back
        // the menu's title from the first run.
        sheet->cxCheckBox1()->click();
        QCOMPARE(sheet->txtTitle()->text(), QStringLiteral("Báo cáo kê khai tài sản có nguyên giá từ 500 triệu đồng trở lên"));
    }

    void otherAssetFormBoxes()
    {
        auto form = openRow(40330, "DKTS03.FR3");
        auto* sheet = qobject_cast<TDKTS03_THFORM*>(form.get());
        QVERIFY(sheet);
        // The unit box comes first, over the subtree's list.
        QWidget* w = sheet->txtMA_DVSD();
        QStringList order;
        // The focus chain is a ring, so the walk is capped at 20 steps and takes each name once.
        // Widgets in between are passed over; only the order of these three counts.
        for (int guard = 0; guard < 20 && order.size() < 3; ++guard, w = w->nextInFocusChain())
            if (QStringList{"txtMA_DVSD", "cxCheckBox1", "txtTitle"}.contains(w->objectName()) && !order.contains(w->objectName()))
                order << w->objectName();
        QCOMPARE(order, (QStringList{"txtMA_DVSD", "cxCheckBox1", "txtTitle"}));
        QVERIFY(!sheet->txtTEN_DVSD()->isEnabled());
        QVERIFY(TSDMDF->qdDMDVCD.isActive());
        // Read after the form is open, as the unit box takes its choices from this list. DV09 is
        // missing because it lies outside DV01's subtree.
        QCOMPARE(column(TSDMDF->qdDMDVCD, "ma_hieu"), (QStringList{"DV01", "DV02", "DV05"}));
    }

    // 40320 is the vehicle sheet of the logged-on unit alone, every class: 10320's figures.
    void vehicleSheetOfTheUnitAlone()
    {
        auto form = openRow(40320, "DKTS02.FR3");
        QVERIFY(form);
        // Compared by name, since a plain vehicle form would give the same figures below and the
        // mix-up would go unnoticed.
        QCOMPARE(QString::fromLatin1(form->metaObject()->className()), QStringLiteral("TDKTS02_THFORM"));
        QVERIFY(run(*form));
        // DV02 has a car too and lies below DV01, so its absence shows that this sheet does not
        // read the subtree.
        QCOMPARE(column(rows(*form, "qtmp_bd"), "ma_tai_san"), QStringList{QStringLiteral("OTO-DV01")});
        const orv::data::Params& call = *rows(*form, "pdB1A").queryParams();
        // A null class means no limit by class.
        QVERIFY(call.param(QStringLiteral("pphan_loai")).isNull());
        QCOMPARE(call.param(QStringLiteral("pma_dv2")).value().toString(), QStringLiteral("DV01"));
        auto single = openRow(10320, "DKTS02.FR3");
        QVERIFY(run(*single));
        for (const char* table : {"qtmp_ts", "qtmp_bd"})
            QCOMPARE(everyColumn(rows(*form, table)), everyColumn(rows(*single, table)));
    }

    void landSheetPage()
    {
        // With no unit chosen the subtree is read, so DV05's house on DV02's plot belongs on the
        // page.
        auto form = openLand(QString());
        QVERIFY(form);
        QVERIFY(pick(*form, QStringLiteral("Đất của DV02")));
        QVERIFY(run(*form));
        const QString text = joined(*form->lastRun().pages);
        // In thousands: the plot is 1.000.000 + 20.000 = 1.020.000. For the houses, the NS part is
        // 1.500.000; the rest of the cost is 500.000 + 200.000 for DV02's plus 2.346 for DV05's,
        // so 702.346; the remaining value is 1.800.000 + 200.000 - 2.000 = 1.998.000 plus 2.345,
        // so 2.000.345. DV09's house would add 300.000 to the last two.
        for (const char* expected : {"Mẫu số 04a - ĐK/TSC", "Địa chỉ: Số 2", "c - Giá trị theo sổ kế toán: 1.020.000  Nghìn đồng",
                                     "Nhà của DV02 | II |", "Nhà của DV05 trên đất DV02 | III |",
                                     "Tổng cộng | 1.500.000 | 702.346 | 2.000.345"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(QString::fromUtf8(expected) + "\n---\n" + text));
        QVERIFY(!text.contains(QStringLiteral("DV09")));
        saveTestPage(form->lastRun().pages->pages[0], QStringLiteral("consolidated_dkts01"));
    }
};

// The class is declared in this source file, so its generated moc code has to be included after
// it, or the slots and signals tables would be missing at link time.
QTEST_MAIN(TestConsolidatedRegistrationSheets)
#include "tst_consolidated_registration_sheets.moc"
