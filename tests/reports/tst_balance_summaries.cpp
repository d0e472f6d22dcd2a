// The balance books by account, by dimension and by funding source and the asset cards, from
// the report menu's row to the prepared pages, against a logged-on local run of DV01 in 2026:
// a house booked to 2111 (wear account 2141), software whose type's account is 2131 (2142) and
// without a department, a computer without wear; and every layout a variant can fill
// (ReportLayouts.h) prepared on that variant's rows.
#include "tests/reports/ReportLayouts.h"
#include "tests/reports/ReportsSession.h"

#include "platform/report/widgets/ReportPreview.h"
#include "reports/ReportDispatch.h"
#include "reports/SOTS3.h"

#include <QtTest>

using namespace testsupport;

namespace {

// H01 (house, type 20101 of the seeded catalog, account 2111): cost 500.000.000 = NS 300 + NSDP 100 + PLP 100 (millions),
//   card residual 450.000.000, wear 50.000.000 in 2026; PB01, SD01, LL1, DT1A, DT2A.
// S01 (software, type 70101 of 2131): cost 90.000.000 = NS 30 + Viện trợ 30 + Khác 30, card
//   residual 80.000.000, wear 10.000.000 in 2026 (a third each, the odd đồng on NS, the first
//   of the tie); no department, using unit, force or tracked object.
// M01 (computer, type 50101 of 2113): 20.000.000 from the budget, no wear; PB02, SD02.
// At 31/12/2026: cost 610.000.000 (NS 350.000.000), wear of the year 60.000.000, residual
// 400 + 70 + 20 = 490.000.000, accumulated wear 100 + 20 + 0 = 120.000.000.
// DV02 holds catalog rows under the same codes, which must not name or double DV01's rows.
// The 40 class-2 assets of DV01 fill the cards over several pages; the class-3 books never see them.
const char* const Fixture =
    "INSERT INTO dmlts (phan_loai, ma_hieu, ten_hieu, bac, loai_ts, tk_kt) VALUES"
    " (3, '701', 'Tài sản cố định vô hình', 1, 5, '213'), (3, '70101', 'Phần mềm ứng dụng', 2, 5, '2131');"
    "INSERT INTO dmdt1 (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'DT1A', 'Dự án một'), ('DV02', 'DT1A', 'Dự án của DV02');"
    "INSERT INTO dmdt2 (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'DT2A', 'Chương trình một'),"
    " ('DV02', 'DT2A', 'Chương trình của DV02');"
    "INSERT INTO dmdvts (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV02', 'SD01', 'Bộ phận của DV02');"
    "INSERT INTO ts_nha (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " ma_pb, ma_dvsd, ma_ll, ma_dt1, ma_dt2, thong_so_kt, thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns, nguyen_gia_nsdp,"
    " nguyen_gia_plp, gia_tri_con_lai) VALUES"
    " (21, 'DV01', 3, 1, DATE '2020-01-15', '20101', 'H01', 'Nhà làm việc A', 1, 'PB01', 'SD01', 'LL1', 'DT1A', 'DT2A',"
    "  '3 tầng', DATE '2020-01-15', 500000000, 300000000, 100000000, 100000000, 450000000);"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " ma_pb, ma_dvsd, nam_sx, thoi_gian_su_dung, thong_so_kt, nguyen_gia, nguyen_gia_ns, nguyen_gia_vien_tro,"
    " nguyen_gia_khac, gia_tri_con_lai) VALUES"
    " (22, 'DV01', 3, 1, DATE '2025-06-01', '70101', 'S01', 'Phần mềm kế toán', 1, NULL, NULL, 2025, DATE '2025-06-01',"
    "  'Bản quyền 5 năm', 90000000, 30000000, 30000000, 30000000, 80000000),"
    " (23, 'DV01', 3, 1, DATE '2026-02-01', '50101', 'M01', 'Máy tính M', 2, 'PB02', 'SD02', 2025, DATE '2026-02-01',"
    "  'Core i7, 16 GB', 20000000, 20000000, 0, 0, 20000000);"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " ma_pb, nam_sx, thoi_gian_su_dung, thong_so_kt, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai)"
    " SELECT 100 + i, 'DV01', 2, 1, DATE '2026-03-01', '50101', 'K' || lpad(i::text, 2, '0'), 'Máy chuyên dùng ' || i, 10 + i,"
    "  'PB01', 2024, DATE '2026-03-01',"
    "  CASE WHEN i % 7 = 0 THEN repeat('Thông số dài của máy chuyên dùng. ', 12) ELSE 'Công suất ' || i || ' kW' END,"
    "  1000000 * i, 1000000 * i, 1000000 * i FROM generate_series(1, 40) AS g(i);"
    "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('DV01', 21, 2026, 50000000), ('DV01', 22, 2026, 10000000);";

const char* const Parts[] = {"so_hm_ns", "so_hm_nsdp", "so_hm_vien_tro", "so_hm_plp", "so_hm_qpl",
                             "so_hm_qptsn", "so_hm_bhxh", "so_hm_bhyt", "so_hm_sxkd", "so_hm_khac"};

qint64 wholeOf(const orv::data::Dataset& table, const char* field)
{
    return table.fieldByName(QString::fromLatin1(field)).asCurrency().scaled() / orv::data::Currency::Scale;
}

/// "code=name=cost" of every row of `table`, in its order.
QString namedRows(orv::data::Dataset* table)
{
    if (!table)
        return QStringLiteral("(not fetched)");
    QStringList out;
    for (table->first(); !table->eof(); table->next())
        out << table->fieldByName(QStringLiteral("ma_lts")).asString() + QLatin1Char('=') +
                   table->fieldByName(QStringLiteral("ten_lts")).asString() + QLatin1Char('=') +
                   QString::number(wholeOf(*table, "nguyen_gia") / 1000000) + QLatin1Char('M');
    return out.join(QLatin1Char(','));
}

/// Each of `lines` stands in `text`, as printed.
void expectLines(const QString& text, std::initializer_list<const char*> lines)
{
    for (const char* line : lines)
        QVERIFY2(text.contains(QString::fromUtf8(line)), qPrintable(QString::fromUtf8(line) + QLatin1Char('\n') + text));
}

}  // namespace

class TestBalanceSummaries : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportsSession> s;

    /// The form as the menu opens it for `rid` with `layout`.
    std::unique_ptr<TSOTS3FORM> open(int rid, const QString& layout)
    {
        auto form = ReportDispatch::openForm(
            ReportMenuRow{rid, QStringLiteral("Sổ tài sản"), QStringLiteral("Tổng hợp tài sản cố định"), layout});
        return std::unique_ptr<TSOTS3FORM>(static_cast<TSOTS3FORM*>(form.release()));
    }
    /// One run through "&Chấp nhận": no message, the preview opens once; its pages come back.
    std::shared_ptr<orv::report::PreparedReport> runOnce(TSOTS3FORM& form, const QString& what = {})
    {
        WhenModal<orv::report::ReportPreview> preview([](orv::report::ReportPreview* p) { p->reject(); });
        form.cmdChap_Nhan()->click();
        [&] { QVERIFY2(s->presenter.messages.isEmpty(), qPrintable(what + QLatin1String(": ") + s->shown().join(QLatin1Char('|')))); }();
        [&] { QVERIFY2(preview.seen() == 1, qPrintable(what)); }();
        return form.lastRun().pages.whole();
    }
    /// The text of the pages of `rid` with `layout`, empty when the run failed.
    QString textOf(int rid, const QString& layout, const char* screen = nullptr)
    {
        auto form = open(rid, layout);
        auto pages = runOnce(*form, layout);
        if (!pages)
            return {};
        if (screen)
            saveTestPage(pages->pages.front(), QString::fromLatin1(screen));
        return pagesText(*pages);
    }

private slots:
    void initTestCase() { s = std::make_unique<ReportsSession>(QStringLiteral("balance_summaries"), QString::fromUtf8(Fixture)); }
    void cleanupTestCase() { s.reset(); }
    void init() { s->presenter.clear(); }

    void wearByAccountNamesItsTwoAccounts()
    {
        auto form = open(70102, QStringLiteral("THHMTK.FR3"));
        auto pages = runOnce(*form);
        QVERIFY(pages);
        QCOMPARE(namedRows(form->lastRun().table(QStringLiteral("qtmp_ts"))),
                 QString::fromUtf8("2141=Khấu hao và hao mòn lũy kế tài sản cố định hữu hình=520M,"
                                   "2142=Khấu hao và hao mòn lũy kế tài sản cố định vô hình=90M"));
        const QString text = pagesText(*pages);
        expectLines(text, {"Số hiệu | Tên tài khoản | Nguyên giá | Hao mòn năm | Hao mòn lũy kế",
                           "2141 | Khấu hao và hao mòn lũy kế tài sản cố định hữu hình | 520.000.000 | 50.000.000 | 100.000.000",
                           "2142 | Khấu hao và hao mòn lũy kế tài sản cố định vô hình | 90.000.000 | 10.000.000 | 20.000.000",
                           "Tổng cộng | 610.000.000 | 60.000.000 | 120.000.000"});
        saveTestPage(pages->pages.front(), QStringLiteral("balance_book_THHMTK"));
    }

    void eachDimensionNamesItsRowsFromItsCatalog_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("menu");  // what the catalogue row names the book by
        QTest::addColumn<QString>("captions");
        QTest::addColumn<QString>("rows");
        QTest::newRow("10 managing units, none as one empty row")
            << 70505 << "đơn vị quản lý" << "Mã đối tượng QL | Tên đối tượng QL"
            << "==90M,PB01=Phòng hành chính=500M,PB02=Phòng kế toán=20M";
        QTest::newRow("11 forces, of every unit")
            << 70510 << "lực lượng" << "Mã lực lượng | Tên lực lượng"
            << "==110M,LL1=Lực lượng một=500M";
        QTest::newRow("12 tracked objects 1 of the unit")
            << 70520 << "đối tượng theo dõi 1" << "Mã đối tượng TD1 | Tên đối tượng TD1"
            << "==110M,DT1A=Dự án một=500M";
        QTest::newRow("13 tracked objects 2 of the unit")
            << 70525 << "đối tượng theo dõi 2" << "Mã đối tượng TD2 | Tên đối tượng TD2"
            << "==110M,DT2A=Chương trình một=500M";
        QTest::newRow("14 using units of the unit")
            << 70515 << "đối tượng sử dụng" << "Mã đối tượng SD | Tên đối tượng SD"
            << "==90M,SD01=Bộ phận một=500M,SD02=Bộ phận hai=20M";
    }
    void eachDimensionNamesItsRowsFromItsCatalog()
    {
        QFETCH(int, rid);
        QFETCH(QString, menu);
        QFETCH(QString, captions);
        QFETCH(QString, rows);
        // The menu entry names the book the code opens.
        for (int code : {rid, rid - 70000 + 10000})
            QCOMPARE(s->db->scalar(QStringLiteral("SELECT rname FROM baocao WHERE rid = %1").arg(code)).toString(),
                     QStringLiteral("Tổng hợp tài sản theo ") + menu);
        auto form = open(rid, QStringLiteral("THPB.FR3"));
        auto pages = runOnce(*form);
        QVERIFY(pages);
        QCOMPARE(namedRows(form->lastRun().table(QStringLiteral("qtmp_ts"))), rows);
        const QString text = pagesText(*pages);
        QVERIFY2(text.contains(captions + QStringLiteral(" | Số lượng")), qPrintable(text));
        // Every asset is in the total, those without a value too.
        QVERIFY2(text.contains(QStringLiteral("Tổng cộng | 3,00 |  | 610.000.000 | 350.000.000 | 260.000.000 | 490.000.000")),
                 qPrintable(text));
        if (rid == 70505) {
            // The software's row: an empty code and name, its figures.
            QVERIFY2(text.contains(QStringLiteral("\n   |  | 1,00 |  | 90.000.000 | 30.000.000 | 60.000.000 | 70.000.000")),
                     qPrintable(text));
            saveTestPage(pages->pages.front(), QStringLiteral("balance_book_THPB"));
        }
    }

    void wearBySourceSplitsEveryGroupAndTotalsTheTopOnes()
    {
        auto form = open(70104, QStringLiteral("THHMNGUON.FR3"));
        auto pages = runOnce(*form);
        QVERIFY(pages);
        orv::data::Dataset* groups = form->lastRun().table(QStringLiteral("qtmp_ts"));
        QVERIFY(groups);
        QStringList codes;
        qint64 topWear = 0;
        for (groups->first(); !groups->eof(); groups->next()) {
            codes << groups->fieldByName(QStringLiteral("ma_lts")).asString();
            qint64 parts = 0;
            for (const char* part : Parts)
                parts += wholeOf(*groups, part);
            QCOMPARE(parts, wholeOf(*groups, "so_hm"));
            if (groups->fieldByName(QStringLiteral("bac")).asInteger() == 1)
                topWear += wholeOf(*groups, "so_hm");
        }
        // Variant 16: only the groups with wear in the year; the computer's are left out.
        QCOMPARE(codes.join(QLatin1Char(',')), QStringLiteral("201,20101,701,70101"));
        QCOMPARE(topWear, qint64(60000000));
        const QString text = pagesText(*pages);
        expectLines(text, {"Mã nhóm | Tên nhóm tài sản | Hao mòn năm | Tổng cộng | Ngân sách TƯ | Ngân sách địa phương | Phí, lệ phí | BHXH"
                           " | BHYT | Quỹ phát triển HĐSN | SXKD | Quỹ phúc lợi | Viện trợ | Khác",
                           "70101 | Phần mềm ứng dụng | 10.000.000 | 3.333.334 |  |  |  |  |  |  |  | 3.333.333 | 3.333.333",
                           "Tổng cộng | 60.000.000 | 33.333.334 | 10.000.000 | 10.000.000 |  |  |  |  |  | 3.333.333 | 3.333.333"});
        saveTestPage(pages->pages.front(), QStringLiteral("balance_book_THHMNGUON"));
    }

    void costBySourceTotalsEveryColumnOfTheTopGroups()
    {
        const QString text = textOf(70092, QStringLiteral("B3ANGUON.FR3"), "balance_book_B3ANGUON");
        expectLines(text, {"201 | Nhà, công trình xây dựng | 500.000.000 | 300.000.000 | 100.000.000 | 100.000.000 |  |  |  |  |  |  | ",
                           "Tổng cộng | 610.000.000 | 350.000.000 | 100.000.000 | 100.000.000 |  |  |  |  |  | 30.000.000 | 30.000.000"});
    }

    void aPlotsValueIsTheOtherPartOfItsGroups()
    {
        // A plot has no funding parts of its own: its value is its groups' "Khác", so that the
        // parts of every row of the book by source add up to its cost.
        s->db->exec("INSERT INTO ts_dat (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san,"
                    " ma_ts0, dien_tich, gia_tri) VALUES (31, 'DV01', 3, 1, DATE '2024-01-01', '10101', 'D01', 'Đất trụ sở', 3,"
                    " 1000.5, 700000000)");
        const char* const costParts[] = {"nguyen_gia_ns", "nguyen_gia_nsdp", "nguyen_gia_vien_tro", "nguyen_gia_plp",
                                         "nguyen_gia_qpl", "nguyen_gia_qptsn", "nguyen_gia_bhxh", "nguyen_gia_bhyt",
                                         "nguyen_gia_sxkd", "nguyen_gia_khac"};
        auto form = open(70092, QStringLiteral("B3ANGUON.FR3"));
        auto pages = runOnce(*form);
        s->db->exec("DELETE FROM ts_dat WHERE id = 31");
        QVERIFY(pages);
        orv::data::Dataset* groups = form->lastRun().table(QStringLiteral("qtmp_ts"));
        QVERIFY(groups);
        QStringList land;
        for (groups->first(); !groups->eof(); groups->next()) {
            qint64 parts = 0;
            for (const char* part : costParts)
                parts += wholeOf(*groups, part);
            const QString code = groups->fieldByName(QStringLiteral("ma_lts")).asString();
            QVERIFY2(parts == wholeOf(*groups, "nguyen_gia"), qPrintable(code));
            if (code.startsWith(QLatin1Char('1')))
                land << code + QLatin1Char('=') + QString::number(wholeOf(*groups, "nguyen_gia_khac"));
        }
        QCOMPARE(land.join(QLatin1Char(',')), QStringLiteral("101=700000000,10101=700000000,10102=0"));
    }

    void theInventoryBookGivesAGroupItsOtherSourcesAsItsAssets()
    {
        // The house's cost less its budget part is 200.000.000 on its group rows as on its own,
        // though none of it is the funding part "Khác".
        const QString text = textOf(70040, QStringLiteral("BBKK.FR3"), "balance_book_BBKK");
        expectLines(text, {"201 | Nhà, công trình xây dựng |  | 500.000.000 | 300.000.000 | 200.000.000 | 50.000.000 | 100.000.000 | 400.000.000",
                           "H01 | Nhà làm việc A | 3 tầng | 500.000.000 | 300.000.000 | 200.000.000 | 50.000.000 | 100.000.000 | 400.000.000",
                           "Tổng cộng | 610.000.000 | 350.000.000 | 260.000.000 | 60.000.000 | 120.000.000 | 490.000.000"});
    }

    void anAssetCardReadsAsDesigned()
    {
        const QString text = textOf(70010, QStringLiteral("THETS.FR3"), "balance_book_THETS");
        const QString card = QString::fromUtf8(
            "Mã TS: M01\\nTên tài sản: Máy tính M\\nThông số kỹ thuật: Core i7, 16 GB\\n"
            "Năm sản xuất: 2025 năm sử dụng: 2026\\nNguyên giá: 20.000.000\\nĐối tượng sử dụng: Phòng kế toán");
        QVERIFY2(text.contains(QStringLiteral("  ") + card + QLatin1Char('\n')), qPrintable(text));
        // No department, no name under the label; no title, totals or page number.
        const QStringList lines = text.split(QLatin1Char('\n'));
        const auto software = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.contains(QStringLiteral("Mã TS: S01")); });
        QVERIFY(software != lines.end());
        QVERIFY2(software->endsWith(QString::fromUtf8("Nguyên giá: 90.000.000\\nĐối tượng sử dụng: ")), qPrintable(*software));
        for (const char* absent : {"Tổng cộng", "Trang 1", "TỔNG HỢP TÀI SẢN"})
            QVERIFY2(!text.contains(QString::fromUtf8(absent)), absent);
    }

    void cardsOverSeveralPagesAreNeverSplit()
    {
        auto form = open(60010, QStringLiteral("THETS.FR3"));
        auto pages = runOnce(*form);
        QVERIFY(pages);
        QVERIFY2(pages->pageCount() >= 2, qPrintable(QString::number(pages->pageCount())));
        QStringList seen;
        for (const orv::report::PreparedPage& page : pages->pages) {
            for (const orv::report::PreparedBand& band : page.bands) {
                QVERIFY2(band.top + band.height <= page.height - 10 + 0.01, qPrintable(band.name));
                QString card;
                for (int i = band.firstItem; i < band.firstItem + band.itemCount; ++i)
                    card += page.items[size_t(i)].text;
                QVERIFY2(card.startsWith(QStringLiteral("Mã TS: K")) && card.contains(QString::fromUtf8("Đối tượng sử dụng: Phòng hành chính")),
                         qPrintable(card));
                seen << card.section(QLatin1Char('\n'), 0, 0);
            }
        }
        QCOMPARE(seen.size(), 40);
        QCOMPARE(seen.first(), QStringLiteral("Mã TS: K01"));
        QCOMPARE(QSet<QString>(seen.begin(), seen.end()).size(), 40);
        saveTestPage(pages->pages.back(), QStringLiteral("balance_book_THETS_last"));
    }

    void everyLayoutOfAVariantPreparesOnItsRows_data()
    {
        QTest::addColumn<int>("rid");
        QTest::addColumn<QString>("layout");
        for (const ReportDispatchRow& row : ReportDispatch::table()) {
            if (QLatin1String(row.form) != QLatin1String("TSOTS3FORM"))
                continue;
            // The class-3 code of the row: its rows are the fixture's.
            const auto code = std::find_if(row.codes.begin(), row.codes.end(), [](int c) { return c / 10000 == 7; });
            QVERIFY(code != row.codes.end());
            for (const QString& layout : layoutsFor(row))
                QTest::newRow(qPrintable(QStringLiteral("%1 %2 %3").arg(row.loaiBc).arg(*code).arg(layout))) << *code << layout;
        }
    }
    void everyLayoutOfAVariantPreparesOnItsRows()
    {
        QFETCH(int, rid);
        QFETCH(QString, layout);
        auto form = open(rid, layout);
        auto pages = runOnce(*form, layout);
        QVERIFY(pages);
        for (const QString& name : form->rp.datasetNames())
            QVERIFY2(form->rp.isBound(name), qPrintable(name));
        // The first row with a code that the variant read reaches the pages.
        orv::data::Dataset* rows = form->lastRun().table(QStringLiteral("qtmp_ts"));
        QVERIFY(rows);
        QString first;
        const orv::data::Field* key = rows->findField(QStringLiteral("ma_tai_san"));
        for (rows->first(); !rows->eof() && first.isEmpty(); rows->next())
            first = (key ? key : &rows->fieldByName(QStringLiteral("ma_lts")))->asString();
        QVERIFY(!first.isEmpty());
        const QString text = pagesText(*pages);
        QVERIFY2(text.contains(first), qPrintable(first + QLatin1Char('\n') + text));
        if (layout == QLatin1String("THETS.FR3"))
            return;
        // The frame every book but the cards shares.
        for (const char* part : {"ỦY BAN TỈNH", "TỔNG HỢP TÀI SẢN CỐ ĐỊNH", "Thời điểm: Ngày 31 tháng 12 năm 2026",
                                 "Loại tài sản: Phục vụ công tác quản lý", "Tổng cộng", "Ngày ..... tháng ..... năm",
                                 "Kế toán trưởng", "Trần Thị Bình", "Trang 1"})
            QVERIFY2(text.contains(QString::fromUtf8(part)), qPrintable(QString::fromUtf8(part) + QLatin1Char('\n') + text));
    }
};

QTEST_MAIN(TestBalanceSummaries)
#include "tst_balance_summaries.moc"
