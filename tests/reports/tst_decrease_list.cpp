// The list of decreases from the report menu's row to the prepared pages, against a logged-on
// local run of DV01 in 2026. Each asset decides one thing: the groups 12, 121, 1201 against 21
// and 312; an asset valued up and down, worn and transferred before its disposal; a house
// raised after its disposal; disposals of the year before and of the unit below.
#include "tests/reports/ReportsSession.h"

#include "platform/report/widgets/ReportPreview.h"
#include "reports/BKGIAM.h"
#include "reports/ReportDispatch.h"
#include "tests/support/Screens.h"

#include <QCheckBox>
#include <QtTest>

using namespace testsupport;

namespace {

// Seeds a small asset book, runs the decrease list over it through its form and checks rows,
// figures, messages and printed pages. A test opens the form from a menu row, sets filters or
// dates, then accepts. The run's pages come back from that call, its rows from the dataset kept in
// the form's last run. The expected figures come both from hand sums over this SQL and from a
// second query run directly on the same database. The tests share one session, loaded once, so a
// row added here shifts the codes, counts and totals expected in several of them.
const char* const Assets =
    "INSERT INTO dmlts (phan_loai, ma_hieu, ten_hieu, bac, loai_ts) VALUES (3, '12', 'Nhóm mười hai', 1, 5),"
    " (3, '121', 'Nhóm con', 2, 5), (3, '1201', 'Nhóm cháu', 3, 5), (3, '21', 'Nhóm hai mốt', 1, 5),"
    " (3, '312', 'Nhóm ba', 2, 5), (3, '20101', 'Nhà làm việc', 2, 2) ON CONFLICT (phan_loai, ma_hieu) DO NOTHING;"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, so_ct, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san,"
    " ma_ts0, ma_pb, nguyen_gia, gia_tri_con_lai) VALUES"
    " (101, 'DV01', 3, 1, 'T1', DATE '2025-01-05', '12', 'G12', 'Bàn G12', 1, 'PB01', 1000000, 1000000),"
    " (102, 'DV01', 3, 1, 'T2', DATE '2025-01-05', '121', 'G121', 'Bàn G121', 2, 'PB01', 2000000, 2000000),"
    " (103, 'DV01', 3, 1, 'T3', DATE '2025-01-05', '1201', 'G1201', 'Bàn G1201', 3, 'PB02', 3000000, 3000000),"
    " (104, 'DV01', 3, 1, 'T4', DATE '2025-01-05', '21', 'G21', 'Bàn G21', 4, 'PB01', 4000000, 4000000),"
    " (105, 'DV01', 3, 1, 'T5', DATE '2025-01-05', '312', 'G312', 'Bàn G312', 5, 'PB01', 5000000, 5000000),"
    " (106, 'DV01', 3, 1, 'T6', DATE '2025-01-05', '50101', 'M106', 'Máy chuyển', 6, 'PB01', 100000000, 90000000),"
    " (108, 'DV01', 3, 1, 'T8', DATE '2025-01-05', '50101', 'M108', 'Máy năm trước', 8, 'PB01', 7000000, 7000000),"
    " (109, 'DV02', 3, 1, 'T9', DATE '2025-01-05', '12', 'M109', 'Máy đơn vị dưới', 1, 'PB01', 9000000, 9000000);"
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, so_ct, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " ma_pb, nguyen_gia, gia_tri_con_lai) VALUES"
    " (107, 'DV01', 3, 1, 'N7', DATE '2026-01-10', '20101', 'H107', 'Nhà kho', 7, 'PB01', 500000000, 500000000);"
    "INSERT INTO bd_khac (id0, ma_dv2, id_ts, loai_bien_dong, so_ct, ngay_bien_dong, dien_giai, nguyen_gia, ma_pb, id_pb) VALUES"
    " (201, 'DV01', 101, 5, 'TL01', DATE '2026-03-01', 'Thanh lý', 0, NULL, NULL),"
    " (202, 'DV01', 102, 5, 'TL02', DATE '2026-04-01', 'Thanh lý', 0, NULL, NULL),"
    " (203, 'DV01', 103, 5, 'TL03', DATE '2026-05-01', 'Thanh lý', 0, NULL, NULL),"
    " (204, 'DV01', 104, 5, 'TL04', DATE '2026-05-02', 'Thanh lý', 0, NULL, NULL),"
    " (205, 'DV01', 105, 5, 'TL05', DATE '2026-05-03', 'Thanh lý', 0, NULL, NULL),"
    " (211, 'DV01', 106, 2, 'A1', DATE '2026-02-01', 'Nâng cấp', 20000000, NULL, NULL),"
    " (212, 'DV01', 106, 3, 'A2', DATE '2026-03-01', 'Giảm giá', 5000000, NULL, NULL),"
    " (213, 'DV01', 106, 7, 'A3', DATE '2026-04-01', 'Điều chuyển', 0, 'PB02',"
    "  (SELECT id FROM dmpb WHERE ma_dv2 = 'DV01' AND ma_hieu = 'PB02')),"
    " (214, 'DV01', 106, 5, 'TL06', DATE '2026-06-30', 'Bán', 0, NULL, NULL),"
    " (215, 'DV01', 108, 5, 'TL08', DATE '2025-12-31', 'Thanh lý', 0, NULL, NULL),"
    " (216, 'DV02', 109, 5, 'TL09', DATE '2026-06-01', 'Thanh lý', 0, NULL, NULL);"
    "INSERT INTO bd_nha (id0, ma_dv2, id_ts, loai_bien_dong, so_ct, ngay_bien_dong, dien_giai, nguyen_gia) VALUES"
    " (221, 'DV01', 107, 2, 'N1', DATE '2026-02-01', 'Cơi nới', 100000000),"
    " (222, 'DV01', 107, 5, 'TL07', DATE '2026-07-01', 'Phá dỡ', 0),"
    " (223, 'DV01', 107, 2, 'N2', DATE '2026-08-01', 'Sửa sau phá dỡ', 50000000);"
    "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('DV01', 106, 2025, 3000000);"
    "INSERT INTO khauhao (ma_dv2, id_ts, nam, thang, so_kh) VALUES ('DV01', 106, 2026, 1, 1000000);";

// The list's query as written, over 2026: every value change and transfer of any date, all wear
// and depreciation; the house raised after its disposal is where it and the list differ.
const char* const Written =
    "WITH bdt AS (SELECT ma_dv2, id_ts, sum(nguyen_gia) ng FROM bd_all WHERE ma_dv2 = 'DV01' AND loai_bien_dong = 2 GROUP BY 1, 2),"
    " bdg AS (SELECT ma_dv2, id_ts, sum(nguyen_gia) ng FROM bd_all WHERE ma_dv2 = 'DV01' AND loai_bien_dong = 3 GROUP BY 1, 2),"
    " dc AS (SELECT DISTINCT ON (ma_dv2, id_ts) ma_dv2, id_ts, ma_pb FROM bd_all WHERE ma_dv2 = 'DV01' AND loai_bien_dong = 7"
    "   AND ma_pb IS NOT NULL ORDER BY ma_dv2, id_ts, ngay_bien_dong DESC, id0 DESC),"
    " hm AS (SELECT ma_dv2, id_ts, sum(so_hm) v FROM haomon WHERE ma_dv2 = 'DV01' GROUP BY 1, 2),"
    " kh AS (SELECT ma_dv2, id_ts, sum(so_kh) v FROM khauhao WHERE ma_dv2 = 'DV01' GROUP BY 1, 2)"
    " SELECT string_agg(b.id_ts || '|' || b.so_ct || '|' || b.ngay_bien_dong || '|' || b.dien_giai"
    "   || '|' || (t.nguyen_gia + coalesce(bdt.ng, 0) - coalesce(bdg.ng, 0))::bigint"
    "   || '|' || (t.gia_tri_con_lai + coalesce(bdt.ng, 0) - coalesce(bdg.ng, 0) - coalesce(hm.v, 0) - coalesce(kh.v, 0))::bigint"
    "   || '|' || coalesce(dc.ma_pb, t.ma_pb), ',' ORDER BY b.id_ts)"
    " FROM bd_all b LEFT JOIN ts_all t ON t.ma_dv2 = b.ma_dv2 AND t.id_ts = b.id_ts"
    " LEFT JOIN bdt ON bdt.ma_dv2 = b.ma_dv2 AND bdt.id_ts = b.id_ts LEFT JOIN bdg ON bdg.ma_dv2 = b.ma_dv2 AND bdg.id_ts = b.id_ts"
    " LEFT JOIN dc ON dc.ma_dv2 = b.ma_dv2 AND dc.id_ts = b.id_ts"
    " LEFT JOIN hm ON hm.ma_dv2 = b.ma_dv2 AND hm.id_ts = b.id_ts LEFT JOIN kh ON kh.ma_dv2 = b.ma_dv2 AND kh.id_ts = b.id_ts"
    " WHERE b.ma_dv2 = 'DV01' AND b.loai_bien_dong = 5 AND b.ngay_bien_dong BETWEEN DATE '2026-01-01' AND DATE '2026-12-31'";

// Reads a money field of the dataset's current row in whole đồng, so the caller must have placed
// the cursor first, by locate or in a loop.
qint64 whole(orv::data::Dataset& q, const char* field)
{
    // The currency holds a scaled integer; dividing by Scale leaves the plain number that the
    // written query's bigint casts also give.
    return q.fieldByName(QString::fromLatin1(field)).asCurrency().scaled() / orv::data::Currency::Scale;
}

/// The rows as the oracle writes them, ordered by asset.
QString rowsOf(orv::data::Dataset& q)
{
    // The map sorts by the numeric asset id, matching the query's ORDER BY b.id_ts, while the list
    // itself runs in date order. A second row for the same asset would replace the first here, so
    // repeats are caught by the record count, not by this text.
    QMap<qint64, QString> rows;
    // The walk ends past the last row: read single fields before calling this, or locate again
    // afterwards.
    for (q.first(); !q.eof(); q.next())
        rows.insert(q.fieldByName(QStringLiteral("id_ts")).asLargeInt(),
                    QStringList{q.fieldByName(QStringLiteral("id_ts")).asString(), q.fieldByName(QStringLiteral("so_ct")).asString(),
                                q.fieldByName(QStringLiteral("ngay_ct")).asDate().toString(Qt::ISODate),
                                q.fieldByName(QStringLiteral("dien_giai")).asString(),
                                QString::number(whole(q, "nguyen_gia")), QString::number(whole(q, "gia_tri_con_lai")),
                                q.fieldByName(QStringLiteral("ma_pb")).asString()}
                        .join(QLatin1Char('|')));
    // Commas part the rows and bars the fields, as in the written query. The comparison splits on
    // commas again, so no description in the fixture may hold one.
    return QStringList(rows.values()).join(QLatin1Char(','));
}

// The asset codes in the dataset's own order, so comparing them checks the sorting as well as the
// selection. Like rowsOf, it moves the cursor to the end.
QStringList codesOf(orv::data::Dataset& q)
{
    QStringList codes;
    for (q.first(); !q.eof(); q.next())
        codes << q.fieldByName(QStringLiteral("ma_tai_san")).asString();
    return codes;
}

}  // namespace

// Drives the decrease list form against one logged-on session that lasts for the whole class. Each
// test opens a form of its own, so filters and dates don't carry over; only the database and the
// message presenter are shared.
class TestDecreaseList : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportsSession> s;

    // Opens the form as the menu would, from a row built here. The default row has a group box
    // that takes codes; 10004 covers all classes and has it disabled. The cast is unchecked, so
    // the number and layout must stay ones that lead to this form.
    std::unique_ptr<TBKGIAMFORM> open(int rid = 70004)
    {
        auto form = ReportDispatch::openForm(ReportMenuRow{rid, QStringLiteral("Bảng kê tài sản giảm"),
                                                           QStringLiteral("Bảng kê tài sản giảm"),
                                                           QStringLiteral("BKGIAM.FR3")});
        // Release gives up the base pointer's ownership before the typed pointer takes it, leaving
        // one owner.
        return std::unique_ptr<TBKGIAMFORM>(static_cast<TBKGIAMFORM*>(form.release()));
    }
    // Accepts the form, closes the preview and returns the whole run's pages. The result is null
    // unless exactly one preview appeared, so a refused run shows up when the caller verifies the
    // pointer.
    std::shared_ptr<orv::report::PreparedReport> runOnce(TBKGIAMFORM& form)
    {
        // Must exist before the click: the preview is modal, and this handler is what closes it so
        // that the click can return.
        WhenModal<orv::report::ReportPreview> preview([](orv::report::ReportPreview* p) { p->reject(); });
        form.cmdChap_Nhan()->click();
        return preview.seen() == 1 ? form.lastRun().pages.whole() : nullptr;
    }
    // The rows behind the last run. Call it only after a run, and again after each further run
    // rather than keeping the reference.
    static orv::data::Dataset& qdTS(const TBKGIAMFORM& form) { return *form.lastRun().table(QStringLiteral("qdTS")); }
    // Enters a code and runs the row's own check, which must accept it. A failed QVERIFY leaves
    // only this helper: the test is marked failed but its next statements still run.
    static void setCode(CodeRow* row, const char* code)
    {
        row->codeBox()->setText(QString::fromLatin1(code));
        QVERIFY(row->check());
    }

private slots:
    void initTestCase() { s = std::make_unique<ReportsSession>(QStringLiteral("decrease_list"), QString::fromUtf8(Assets)); }
    void cleanupTestCase() { s.reset(); }
    // The presenter belongs to the shared session; clearing it keeps one test's messages out of
    // the next one's counts.
    void init() { s->presenter.clear(); }

    void filtersSelectAndDescribe_data()
    {
        // The codes stand in order of disposal date, from G12 on 1 March to H107 on 1 July. M108,
        // disposed of on 31/12/2025, and M109, an asset of DV02, must not appear in any row.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("codes");
        QTest::addColumn<QString>("description");
        QTest::newRow("none: the year's disposals of the unit") << "" << "" << "G12,G121,G1201,G21,G312,M106,H107" << "";
        // The group matches from the start of the code: 12, 121 and 1201 qualify, while 312 merely
        // ends in 12 and 21 has the digits reversed.
        QTest::newRow("group 12 and the groups below it") << "12" << "" << "G12,G121,G1201"
                                                          << "\rNhóm tài sản: 12 - Nhóm mười hai";
        // M106 was entered under PB01 and moved to PB02 on 1 April, so it counts for PB02 at its
        // disposal in June. G1201 belonged there from the start.
        QTest::newRow("the department after the transfer") << "" << "PB02" << "G1201,M106"
                                                            << "\rĐơn vị quản lý: PB02 - Phòng kế toán";
        // The filters narrow each other: of G12, G121 and G1201 only the last is in PB02. The
        // group's line comes before the department's.
        QTest::newRow("both") << "12" << "PB02" << "G1201"
                              << "\rNhóm tài sản: 12 - Nhóm mười hai\rĐơn vị quản lý: PB02 - Phòng kế toán";
    }
    void filtersSelectAndDescribe()
    {
        QFETCH(QString, group);
        QFETCH(QString, department);
        QFETCH(QString, codes);
        QFETCH(QString, description);
        auto form = open();
        if (!group.isEmpty())
            setCode(form->groupRow(), group.toLatin1().constData());
        if (!department.isEmpty())
            setCode(form->departmentRow(), department.toLatin1().constData());
        auto pages = runOnce(*form);
        QVERIFY(pages);
        QCOMPARE(codesOf(qdTS(*form)).join(QLatin1Char(',')), codes);
        // Carriage returns as written; the layout's memos hold them as line breaks.
        QCOMPARE(DecreaseList::description(form->filter()), description);
        // Replaces in a copy, because QString::replace changes the string it is called on and the
        // description must keep its carriage returns.
        const QString lines = QString(description).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QCOMPARE(form->rp.findMemo(QStringLiteral("txtDOITUONG"))->text, lines);
        QCOMPARE(form->rp.findMemo(QStringLiteral("txtDOITUONG2"))->text, lines);
        // A second run with the same filters writes the same description, not a doubled one.
        pages = runOnce(*form);
        // The same form is run again on purpose: text appended to the memo instead of set would
        // show only now.
        QVERIFY(pages);
        QCOMPARE(form->rp.findMemo(QStringLiteral("txtDOITUONG"))->text, lines);
        QCOMPARE(codesOf(qdTS(*form)).join(QLatin1Char(',')), codes);
    }

    void eachAtItsStateAtTheDisposal()
    {
        auto form = open(10004);
        QVERIFY(!form->groupRow()->codeBox()->isEnabled());  // all classes: no group box
        QVERIFY(runOnce(*form));
        orv::data::Dataset& q = qdTS(*form);
        QCOMPARE(q.recordCount(), 7);
        // By hand: 100.000.000 + 20.000.000 - 5.000.000; residual 90.000.000 + 15.000.000 less the
        // wear of 2025 and January's depreciation; the department of the transfer.
        QVERIFY(q.locate(QStringLiteral("ma_tai_san"), QStringLiteral("M106")));
        // 115 million is the cost after the raise A1 and the reduction A2, both dated before the
        // disposal on 30 June.
        QCOMPARE(whole(q, "nguyen_gia"), qint64(115000000));
        // In millions: 90 + 20 - 5 = 105, less 3 of wear and 1 of depreciation, gives 101.
        QCOMPARE(whole(q, "gia_tri_con_lai"), qint64(101000000));
        QCOMPARE(q.fieldByName(QStringLiteral("ten_pb")).asString(), QStringLiteral("Phòng kế toán"));
        QCOMPARE(q.fieldByName(QStringLiteral("so_ct")).asString(), QStringLiteral("TL06"));
        // The house raised after its disposal: at its disposal, without the later 50.000.000.
        QVERIFY(q.locate(QStringLiteral("ma_tai_san"), QStringLiteral("H107")));
        // 500 million at entry plus the 100 of February; the raise of 1 August falls after the
        // disposal of 1 July.
        QCOMPARE(whole(q, "nguyen_gia"), qint64(600000000));
        QCOMPARE(q.fieldByName(QStringLiteral("dien_giai")).asString(), QStringLiteral("Phá dỡ"));
        // Row by row the written query's, but for that house.
        const QString written = s->db->scalar(QString::fromUtf8(Written)).toString();
        // Taken after the single-row checks, since it leaves the cursor at the end.
        const QString listed = rowsOf(q);
        // Six commas mean seven rows. Without this check an empty query result would leave the
        // loop with almost nothing to compare.
        QCOMPARE(written.count(QLatin1Char(',')), 6);
        QStringList writtenRows = written.split(QLatin1Char(',')), listedRows = listed.split(QLatin1Char(','));
        for (int i = 0; i < writtenRows.size(); ++i) {
            // The query adds changes of any date, so it gives this house 500 + 100 + 50 = 650
            // million where the list has 600. Its own row is pinned here to show that this is the
            // whole difference.
            if (writtenRows[i].startsWith(QStringLiteral("107|")))
                QCOMPARE(writtenRows[i], QStringLiteral("107|TL07|2026-07-01|Phá dỡ|650000000|650000000|PB01"));
            else
                QCOMPARE(listedRows.value(i), writtenRows[i]);
        }
    }

    void byDepartmentOnPage2()
    {
        auto form = open(10004);
        // Ticking this box prints the list grouped by department, with a footer for each;
        // unticked, it prints as one list.
        form->chkInPB()->setChecked(true);
        auto pages = runOnce(*form);
        QVERIFY(pages);
        QCOMPARE(pages->pageCount(), 1);
        const QStringList lines = pages->pageLines(0);
        const QString page = lines.join(QLatin1Char('\n'));
        for (const char* text : {"Sở Tài chính", "Mã đơn vị: DV01", "BẢNG KÊ TÀI SẢN GIẢM", "Từ ngày 01/01/2026 đến ngày 31/12/2026",
                                 "PB01 - Phòng hành chính", "PB02 - Phòng kế toán", "Bán - Máy chuyển", "30/06/2026",
                                 "Tổng cộng | 7 | 730.000.000 | 716.000.000", "Trần Thị Bình"})
            QVERIFY2(page.contains(QString::fromUtf8(text)), text);
        QVERIFY(!page.contains(QStringLiteral("Đơn vị mẫu")));
        QStringList footers;
        // Keeps the department footers and drops any line with the grand total's wording.
        for (const QString& line : lines)
            if (line.contains(QStringLiteral("Cộng |")) && !line.contains(QStringLiteral("Tổng")))
                footers << line.simplified();
        QCOMPARE(footers.size(), 2);
        // PB01: G12, G121, G21, G312 and the house; PB02: the transferred asset and G1201.
        QVERIFY2(footers.at(0).contains(QStringLiteral("Cộng | 5 | 612.000.000 | 612.000.000")), qPrintable(footers.at(0)));
        // In millions, G1201's 3 and M106's 115 make 118 of cost; 3 and 101 make 104 of residual
        // value. With PB01's 612 and 612 this gives the grand totals of 730 and 716.
        QVERIFY2(footers.at(1).contains(QStringLiteral("Cộng | 2 | 118.000.000 | 104.000.000")), qPrintable(footers.at(1)));
        saveTestPage(pages->pages[0], QStringLiteral("decrease_list_page2"));
        // Page1: one list in date order, the same totals.
        form->chkInPB()->setChecked(false);
        pages = runOnce(*form);
        QVERIFY(pages);
        // The ungrouped page prints the two amounts straight after the label, without the count of
        // 7 seen in the grouped one.
        QVERIFY(pages->pageLines(0).join(QLatin1Char('\n')).contains(QStringLiteral("Tổng cộng | 730.000.000 | 716.000.000")));
        QCOMPARE(codesOf(qdTS(*form)).first(), QStringLiteral("G12"));
    }

    void dateExits()
    {
        auto form = open();
        // The messages come when the cursor leaves a box, so the window has to be shown and active
        // for focus to move at all.
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        const struct {
            QLineEdit* box;
            const char* text;
            const char* message;
        } cases[] = {
            {form->txtNgay1(), "", "Chưa vào từ ngày"},
            {form->txtNgay2(), " ", "Chưa vào đến ngày"},
            {form->txtNgay1(), "31/12/2025", "Từ ngày không hợp lệ\r ngày  phải trong năm 2026"},
            {form->txtNgay2(), "01/01/2027", "Đến ngày không hợp lệ\r ngày  phải trong năm 2026"},
        };
        for (const auto& c : cases) {
            // Cleared for each case, so that the count of one below belongs to this box alone.
            s->presenter.clear();
            c.box->setFocus();
            c.box->setText(QString::fromUtf8(c.text));
            // Moving to the title box is what makes the cursor leave the date box and sets off the
            // check.
            form->txtTitle()->setFocus();
            QVERIFY2(s->presenter.messages.size() == 1, c.message);
            QCOMPARE(s->presenter.last().text, QString::fromUtf8(c.message));
            QCOMPARE(s->presenter.last().caption, QStringLiteral("Chú ý"));
            // Polled rather than compared once, since the cursor may return only when pending
            // events have run.
            QTRY_COMPARE(form->focusWidget(), static_cast<QWidget*>(c.box));
            // The cursor is back in this box, so a valid date has to replace the wrong one;
            // otherwise moving to the next case's box would raise a second message.
            c.box->setText(QStringLiteral("30/06/2026"));
        }
        // A period of the working year passes; its end bounds the list.
        s->presenter.clear();
        form->txtNgay1()->setText(QStringLiteral("01/04/2026"));
        form->txtNgay2()->setFocus();
        form->txtNgay2()->setText(QStringLiteral("01/05/2026"));
        form->txtTitle()->setFocus();
        QVERIFY(s->presenter.messages.isEmpty());
        QVERIFY(runOnce(*form));
        // Both ends count: G121 went on 1 April and G1201 on 1 May. G12 on 1 March and G21 on 2
        // May fall just outside.
        QCOMPARE(codesOf(qdTS(*form)).join(QLatin1Char(',')), QStringLiteral("G121,G1201"));
    }
};

// Supplies main with an application object, which the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestDecreaseList)
#include "tst_decrease_list.moc"
