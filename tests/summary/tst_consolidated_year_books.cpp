// The consolidated fixed-asset book (40020) and asset book (40030) against a logged-on run of DV01 in 2026: DV01 with
// the book fixture's assets (tests/support/BookFixture.h, figures worked out there), DV02 below
// it, DV05 below DV02 and DV09 outside, each with other assets of 50101 (millions of đồng):
//   KHAC-DV02  card 2025, 500/500; raised by 100 on 01/03/2026 (TG02), lowered by 30 on
//              01/09/2026 (GG02); wear 20 in 2026 at the rate 12,5 %. Year end 570 cost, 20
//              wear, 550 residual.
//   MOI-DV02   card GT12 dated 05/05/2026, 40/40; wear 4. Increase 1 / 40 / 40, end 40/4/36.
//   BAN-DV02   card 2024, 60/60, wear 6 in 2026, disposed on 30/06/2026 (GG22): decrease
//              60 cost, 54 residual; nothing at the year end.
//   KHAC-DV05  card 2025, 300/300, wear 10, no change.
//   OTO-DV05   a car 30101, card 2025, 800/800, wear 8, no change; restored from its unit's
//              own file, it has the card identifier of KHAC-DV02.
//   KHAC-DV09  card 2025, 700/700 with a raise of 90: never in a book of DV01.
#include "tests/reports/ReportsSession.h"
#include "tests/support/BookFixture.h"

#include "platform/report/widgets/ReportPreview.h"
#include "reports/ReportDispatch.h"
#include "reports/SOTS1.h"
#include "reports/SOTS2.h"
#include "summary/SOTS1_TH.h"
#include "summary/SOTS2_TH.h"
#include "summary/SummaryOpeners.h"
#include "tests/support/WhenModal.h"

#include <QtTest>

using namespace testsupport;

namespace {

const char* const Units =
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, so_ct, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san,"
    " ma_ts0, nam_sx, thoi_gian_su_dung, nguyen_gia, gia_tri_con_lai) VALUES"
    " (9002, 'DV02', 3, 2, 'SD92', DATE '2025-01-10', '50101', 'KHAC-DV02', 'Máy của DV02', 1, 2024, DATE '2025-01-10',"
    "  500000000, 500000000),"
    " (9012, 'DV02', 3, 1, 'GT12', DATE '2026-05-05', '50101', 'MOI-DV02', 'Máy mới của DV02', 2, 2026,"
    "  DATE '2026-05-05', 40000000, 40000000),"
    " (9022, 'DV02', 3, 2, 'SD22', DATE '2024-02-01', '50101', 'BAN-DV02', 'Máy bán của DV02', 3, 2023,"
    "  DATE '2024-02-01', 60000000, 60000000),"
    " (9005, 'DV05', 3, 2, 'SD95', DATE '2025-01-10', '50101', 'KHAC-DV05', 'Máy của DV05', 1, 2024, DATE '2025-01-10',"
    "  300000000, 300000000),"
    " (9009, 'DV09', 3, 2, 'SD99', DATE '2025-01-10', '50101', 'KHAC-DV09', 'Máy của DV09', 1, 2024, DATE '2025-01-10',"
    "  700000000, 700000000);"
    "INSERT INTO dmlts (phan_loai, ma_hieu, ten_hieu, bac, loai_ts) VALUES (3, '301', 'Ô tô', 1, 3),"
    " (3, '30101', 'Xe con', 2, 3) ON CONFLICT (phan_loai, ma_hieu) DO NOTHING;"
    "INSERT INTO ts_oto (id, ma_dv2, phan_loai, loai_sl, so_ct, ngay_ct, ma_loai_tai_san, ma_tai_san, ten_tai_san, ma_ts0,"
    " o_to, bien_kiem_soat, so_khung, so_may, so_cho_ngoi, thoi_gian_su_dung, nguyen_gia, nguyen_gia_ns, gia_tri_con_lai)"
    " VALUES (9002, 'DV05', 3, 2, 'SD85', DATE '2025-01-10', '30101', 'OTO-DV05', 'Xe của DV05', 1, 1, '30A-5', 'K5', 'M5',"
    "  5, DATE '2025-01-10', 800000000, 0, 800000000);"
    "INSERT INTO bd_khac (id0, ma_dv2, id_ts, loai_bien_dong, so_ct, ngay_bien_dong, dien_giai, nguyen_gia, ma_ly_do)"
    " VALUES (19021, 'DV02', 9002, 2, 'TG02', DATE '2026-03-01', 'Nâng cấp', 100000000, NULL),"
    " (19022, 'DV02', 9002, 3, 'GG02', DATE '2026-09-01', 'Tháo bớt', 30000000, NULL),"
    " (19023, 'DV02', 9022, 5, 'GG22', DATE '2026-06-30', 'Bán', 0, 'LD1'),"
    " (19091, 'DV09', 9009, 2, 'TG09', DATE '2026-03-01', 'Nâng cấp', 90000000, NULL);"
    "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm, tl_hm) VALUES ('DV02', 9002, 2026, 20000000, 12.5);"
    "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES"
    " ('DV02', 9012, 2026, 4000000), ('DV02', 9022, 2026, 6000000), ('DV05', 9005, 2026, 10000000), ('DV05', 9002, 2026, 8000000),"
    " ('DV09', 9009, 2026, 7000000);";

qint64 millions(const orv::data::Dataset& q, const char* field)
{
    return q.fieldByName(QString::fromLatin1(field)).asCurrency().scaled() / orv::data::Currency::Scale / 1000000;
}

/// The figures of an asset row, in millions: opening cost / wear, increase, decrease, wear of
/// the year, year-end cost / wear / residual.
QString figures(const orv::data::Dataset& q, bool consolidated)
{
    if (consolidated)
        return QStringLiteral("%1/%2 +%3 -%4 hm%5 = %6/%7/%8")
            .arg(millions(q, "Nguyen_gia0")).arg(millions(q, "HM_LK0")).arg(millions(q, "NGUYEN_GIA_TANG"))
            .arg(millions(q, "NGUYEN_GIA_GIAM")).arg(millions(q, "HAO_MON_PS")).arg(millions(q, "Nguyen_gia2"))
            .arg(millions(q, "HM_LK2")).arg(millions(q, "GIA_TRI_CON_LAI2"));
    return QStringLiteral("%1/%2 +%3 -%4 hm%5 = %6/%7/%8")
        .arg(millions(q, "nguyen_gia0")).arg(millions(q, "nguyen_gia0") - millions(q, "gia_tri_con_lai0"))
        .arg(millions(q, "nguyen_gia_tang")).arg(millions(q, "nguyen_gia_giam")).arg(millions(q, "so_hm"))
        .arg(millions(q, "nguyen_gia2")).arg(millions(q, "nguyen_gia2") - millions(q, "gia_tri_con_lai2"))
        .arg(millions(q, "gia_tri_con_lai2"));
}

/// "code figures" of every row, in the rows' order.
QStringList assetLines(orv::data::Dataset& q, bool consolidated)
{
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.fieldByName(QStringLiteral("ma_tai_san")).asString() + QLatin1Char(' ') + figures(q, consolidated);
    return out;
}

/// The prepared pages' lines, trimmed.
QStringList dumpLines(const orv::report::PreparedReport& pages)
{
    QStringList out;
    for (const QString& line : pages.dump().split(QLatin1Char('\n')))
        out << line.trimmed();
    return out;
}

/// The rows of the bands printed right under the data row that contains `text`, up to the
/// next asset row: the asset's change rows.
QStringList changeRowsUnder(const QStringList& lines, const QString& text)
{
    QStringList out;
    int i = 0;
    while (i < lines.size() && !(lines[i].contains(text) && i > 0 && lines[i - 1] == QLatin1String("[MasterData2]")))
        ++i;
    for (i += 1; i + 1 < lines.size() && lines[i] == QLatin1String("[DetailData2]"); i += 2)
        out << lines[i + 1];
    return out;
}

}  // namespace

class TestConsolidatedYearBooks : public QObject {
    Q_OBJECT
    std::unique_ptr<ReportsSession> s;

    std::unique_ptr<TBASERPForm> open(int rid, const char* layout = "SOTS1.FR3")
    {
        return ReportDispatch::openForm(ReportMenuRow{rid, QStringLiteral("Sổ tài sản cố định toàn ngành"),
                                                      QStringLiteral("Sổ tài sản toàn ngành"), QString::fromLatin1(layout)});
    }
    static std::unique_ptr<TSOTS1_THFORM> book()
    {
        auto form = ReportDispatch::openForm(ReportMenuRow{40020, QStringLiteral("Sổ tài sản cố định toàn ngành"),
                                                           QStringLiteral("Sổ tài sản toàn ngành"),
                                                           QStringLiteral("SOTS1.FR3")});
        return std::unique_ptr<TSOTS1_THFORM>(dynamic_cast<TSOTS1_THFORM*>(form.release()));
    }
    /// One run through "&Chấp nhận"; true when one preview was shown (and closed) and no message.
    bool run(TBASERPForm& form, int* previews = nullptr)
    {
        WhenModal<orv::report::ReportPreview> preview([](orv::report::ReportPreview* p) { p->reject(); });
        form.cmdChap_Nhan()->click();
        if (previews)
            *previews = preview.seen();
        return preview.seen() == 1 && s->presenter.messages.isEmpty();
    }
    static orv::data::Dataset& assets(const TBASERPForm& form) { return *form.lastRun().table(QStringLiteral("qvTS")); }

private slots:
    void initTestCase()
    {
        s = std::make_unique<ReportsSession>(QStringLiteral("consolidated_year_books"),
                                             QString::fromUtf8(BookFixture) + QString::fromUtf8(Units));
        registerSummaryReportForms(ReportFormRegistry::instance());
    }
    void cleanupTestCase() { s.reset(); }
    void init() { s->presenter.clear(); }

    void subtreeBookWithChangeRowsByHand()
    {
        auto form = book();
        QVERIFY(form);
        QVERIFY(run(*form));
        // One row per asset of DV01, DV02 and DV05 in type and code order; DV09's never.
        const QStringList rows = assetLines(assets(*form), true);
        QCOMPARE(rows, (QStringList{
                           "3200000504 500/125 +0 -500 hm25 = 0/0/0",
                           "OTO-DV05 800/0 +0 -0 hm8 = 800/8/792",
                           "3400000501 100/31 +0 -0 hm12 = 100/43/57",
                           "3400000503 200/70 +50 -20 hm20 = 230/90/140",
                           "BAN-DV02 60/0 +0 -60 hm6 = 0/0/0",
                           "KHAC-DV02 500/0 +100 -30 hm20 = 570/20/550",
                           "KHAC-DV05 300/0 +0 -0 hm10 = 300/10/290",
                           "MOI-DV02 0/0 +40 -0 hm4 = 40/4/36",
                           "3400000502 0/0 +30 -0 hm3 = 30/3/27",
                           "3400000505 10/0 +0 -0 hm0 = 10/0/10",
                       }));
        const auto pages = form->lastRun().pages;
        QVERIFY(pages);
        const QStringList lines = dumpLines(*pages);
        // Each asset's change rows under it, with their vouchers, in date order; an asset
        // without a change has none, also one whose card identifier another unit's asset
        // with changes has.
        QCOMPARE(changeRowsUnder(lines, QStringLiteral("KHAC-DV02")),
                 (QStringList{"TG02 | 01/03/2026 |      Tăng nguyên giá: Nâng cấp |  |  |  | 0,00 | 100.000.000 | 0,00 | 0 |",
                              "GG02 | 01/09/2026 |      Giảm nguyên giá: Tháo bớt |  |  |  | 0,00 | 0 | 0,00 | 30.000.000 |"}));
        QCOMPARE(changeRowsUnder(lines, QStringLiteral("OTO-DV05")), QStringList{});
        QCOMPARE(changeRowsUnder(lines, QStringLiteral("KHAC-DV05")), QStringList{});
        QCOMPARE(changeRowsUnder(lines, QStringLiteral("3400000505")), QStringList{});  // a transfer moves no figure
        QCOMPARE(changeRowsUnder(lines, QStringLiteral("MOI-DV02")),
                 QStringList{"GT12 | 05/05/2026 |      Ghi tăng |  |  |  | 1,00 | 40.000.000 | 0,00 | 0 |"});
        QCOMPARE(changeRowsUnder(lines, QStringLiteral("BAN-DV02")),
                 QStringList{"GG22 | 30/06/2026 |      Ghi giảm: Bán |  |  |  | 0,00 | 0 | 1,00 | 60.000.000 |"});
        // D's raise after its disposal counts nowhere.
        QCOMPARE(changeRowsUnder(lines, QStringLiteral("3200000504")).size(), 1);
        const QString text = pages->dump();
        QVERIFY(!text.contains(QStringLiteral("DV09")));  // neither its asset nor a line of it
        QVERIFY(!text.contains(QStringLiteral("[MasterData1]")));  // the single-unit page is hidden
        QVERIFY(!text.contains(QStringLiteral("mẫu")) && !text.contains(QStringLiteral("MẪU")));  // no sample text
        // Totals (millions): DV01's 810/226 +80 -520 hm60 = 370/136/234, with DV02's and DV05's.
        QVERIFY2(text.contains(QStringLiteral("Tổng cộng |  | 2.470.000.000 | 226.000.000 |  | 220.000.000 |  | "
                                              "610.000.000 | 108.000.000 | Số cuối năm |  | 2.080.000.000 | "
                                              "178.000.000 | Giá trị còn lại | 1.902.000.000")),
                 qPrintable(text.right(1500)));
        for (const char* expected : {"SỔ TÀI SẢN TOÀN NGÀNH", "Năm 2026", "ỦY BAN TỈNH", "Sở Tài chính", "Trần Thị Bình"})
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        QCOMPARE(form->rp.findMemo(QStringLiteral("txtDOITUONG2"))->text, QString());
        saveTestPage(pages->pages[0], QStringLiteral("summary_sots1_th"));

        // The change rows' dataset follows the current asset row of the form's qvTS.
        orv::data::Dataset& qvTS = assets(*form);
        orv::data::Dataset& qvBD = *form->lastRun().table(QStringLiteral("qvBD"));
        QVERIFY(qvTS.locate(QStringLiteral("MA_TAI_SAN"), QStringLiteral("KHAC-DV02")));
        QCOMPARE(qvBD.recordCount(), 2);
        QVERIFY(qvTS.locate(QStringLiteral("MA_TAI_SAN"), QStringLiteral("OTO-DV05")));
        QCOMPARE(qvBD.recordCount(), 0);
    }

    void chosenUnitEqualsItsTwin_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::newRow("DV02") << "DV02";
        QTest::newRow("DV05") << "DV05";
        QTest::newRow("DV01 alone") << "DV01";
    }
    void chosenUnitEqualsItsTwin()
    {
        QFETCH(QString, unit);
        auto form = book();
        form->txtMA_DVCD()->setText(unit);
        QVERIFY(form->unitRow()->check());
        QVERIFY(run(*form));
        QStringList together = assetLines(assets(*form), true);

        // The single-unit book of the same year with that unit logged on.
        const QString logged = s->dm->M_MA_DV2;
        s->dm->M_MA_DV2 = unit;
        auto twin = open(70020);
        const bool ran = run(*twin);
        s->dm->M_MA_DV2 = logged;
        QVERIFY(ran);
        QStringList apart = assetLines(*twin->lastRun().table(QStringLiteral("qtmp_ts")), false);
        QVERIFY(!apart.isEmpty());
        together.sort();
        apart.sort();
        QCOMPARE(together, apart);
        QVERIFY(!form->unitRow()->name().isEmpty());
        QCOMPARE(form->rp.findMemo(QStringLiteral("txtDOITUONG2"))->text,
                 QStringLiteral("Đơn vị: ") + unit + QStringLiteral(" - ") + form->unitRow()->name());
    }

    void unitOutsideTheSubtreeAndTheGroup_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("description");  // after the group's name when a group is chosen
        QTest::newRow("DV09, typed past the list") << "" << "DV09" << QStringList{} << "Đơn vị: DV09 - Đơn vị khác";
        QTest::newRow("group 50101 of the subtree")
            << "50101" << "" << QStringList{"3400000501", "3400000503", "BAN-DV02", "KHAC-DV02", "KHAC-DV05", "MOI-DV02"}
            << "";
        QTest::newRow("group 501 and DV05") << "501" << "DV05" << QStringList{"KHAC-DV05"} << "\nĐơn vị: DV05 - Tổ Một";
    }
    void unitOutsideTheSubtreeAndTheGroup()
    {
        QFETCH(QString, group);
        QFETCH(QString, unit);
        QFETCH(QStringList, codes);
        QFETCH(QString, description);
        auto form = book();
        form->txtMa_LTS()->setText(group);
        QVERIFY(form->groupRow()->check());
        form->txtMA_DVCD()->setText(unit);
        if (unit != QLatin1String("DV09"))
            QVERIFY(form->unitRow()->check());
        else
            form->unitRow()->nameBox()->setText(QStringLiteral("Đơn vị khác"));
        QVERIFY(run(*form));
        QStringList got;
        orv::data::Dataset& q = assets(*form);
        for (q.first(); !q.eof(); q.next())
            got << q.fieldByName(QStringLiteral("ma_tai_san")).asString();
        QCOMPARE(got, codes);
        QString expected = description;
        if (!group.isEmpty())
            expected.prepend(QStringLiteral("Loại tài sản: ") + group + QStringLiteral(" - ") + form->groupRow()->name());
        QVERIFY(!form->groupRow()->name().isEmpty() || group.isEmpty());
        QCOMPARE(QString(form->rp.findMemo(QStringLiteral("txtDOITUONG2"))->text), expected);
        QVERIFY(!form->lastRun().pages->dump().contains(QStringLiteral("KHAC-DV09")));
    }

    void groupListOfEveryClassAndF5()
    {
        auto form = book();
        // One row per code, of every class: 20101 (the fixture's house) beside 50101 and 60101.
        QStringList codes;
        for (form->qdDMLTS_ALL.first(); !form->qdDMLTS_ALL.eof(); form->qdDMLTS_ALL.next())
            codes << form->qdDMLTS_ALL.fieldByName(QStringLiteral("ma_hieu")).asString();
        for (const char* code : {"20101", "501", "50101", "60101"})
            QVERIFY2(codes.count(QString::fromLatin1(code)) == 1, code);
        auto answer = answerLookup(QStringLiteral("60101"));
        QVERIFY(form->groupRow()->check(true));  // F5 in the blank box
        QCOMPARE(answer->seen(), 1);
        QCOMPARE(form->txtMa_LTS()->text(), QStringLiteral("60101"));
        QVERIFY(!form->groupRow()->name().isEmpty());
        // The asset book's group box opens nothing on F5 while blank.
        auto assetBook = open(40030, "SOTS2.FR3");
        auto* groups = dynamic_cast<ConsolidatedYearBookForm*>(assetBook.get());
        QVERIFY(groups);
        auto none = answerLookup(QStringLiteral("60101"));
        QVERIFY(groups->groupRow()->check(true));
        QCOMPARE(none->seen(), 0);
        QVERIFY(groups->groupRow()->code().isEmpty());
    }

    void assetBookOneRowPerAssetWithItsChanges()
    {
        auto form = open(40030, "SOTS2.FR3");
        QVERIFY(dynamic_cast<TSOTS2_THFORM*>(form.get()));
        QVERIFY(run(*form));
        const QStringList lines = dumpLines(*form->lastRun().pages);
        // Every asset once, KHAC-DV02 with its rate beside its change rows; DV09's never.
        QStringList codes;
        for (const QString& line : lines)
            for (const char* code : {"KHAC-DV02", "KHAC-DV05", "OTO-DV05", "MOI-DV02", "BAN-DV02", "3400000503"})
                if (line.contains(QLatin1String(" | ") + QLatin1String(code) + QLatin1String(" | ")))
                    codes << QString::fromLatin1(code);
        codes.sort();
        QCOMPARE(codes, (QStringList{"3400000503", "BAN-DV02", "KHAC-DV02", "KHAC-DV05", "MOI-DV02", "OTO-DV05"}));
        const int asset = lines.indexOf(QRegularExpression(QStringLiteral(".* \\| KHAC-DV02 \\| .*")));
        QVERIFY(asset > 0);
        QVERIFY2(lines[asset].contains(QStringLiteral("| 570.000.000 | 12,50 | 20.000.000 | 0 |")), qPrintable(lines[asset]));
        QCOMPARE(lines.value(asset + 1), QStringLiteral("[DetailData2]"));
        QVERIFY2(lines.value(asset + 2).contains(QStringLiteral("TG02 | 01/03/2026 |    Tăng nguyên giá: Nâng cấp")),
                 qPrintable(lines.value(asset + 2)));
        QVERIFY2(lines.value(asset + 4).contains(QStringLiteral("-30.000.000")), qPrintable(lines.value(asset + 4)));
        QVERIFY(!form->lastRun().pages->dump().contains(QStringLiteral("KHAC-DV09")));
        // Closed after the preview, the virtual queries with the tables they read.
        for (const char* name : {"pdSO_TS2", "TMP_SOTS3", "qvTS", "qvBD"}) {
            QVERIFY2(form->lastRun().table(QString::fromLatin1(name)), name);
            QVERIFY2(!form->lastRun().table(QString::fromLatin1(name))->isActive(), name);
        }
        saveTestPage(form->lastRun().pages->pages[0], QStringLiteral("summary_sots2_th"));

        // DV02 chosen: the totals of its single-unit book with DV02 logged on.
        const auto totals = [](const TBASERPForm& f) {
            const QString dump = f.lastRun().pages->dump();
            const int at = dump.indexOf(QStringLiteral("Tổng cộng"));
            // Up to the signatures, which are the logged-on unit's.
            return dump.mid(at, dump.indexOf(QStringLiteral(" | Ngày"), at) - at);
        };
        auto chosen = open(40030, "SOTS2.FR3");
        chosen->findChild<QLineEdit*>(QStringLiteral("txtMA_DVSD"))->setText(QStringLiteral("DV02"));
        QVERIFY(run(*chosen));
        const QString logged = s->dm->M_MA_DV2;
        s->dm->M_MA_DV2 = QStringLiteral("DV02");
        auto twin = open(70030, "SOTS2.FR3");
        int previews = 0;
        run(*twin, &previews);  // the single-unit book tells the request's time first
        s->dm->M_MA_DV2 = logged;
        QCOMPARE(previews, 1);
        QVERIFY2(totals(*chosen).contains(QStringLiteral("000.000")), qPrintable(totals(*chosen)));
        QCOMPARE(totals(*chosen), totals(*twin));
    }

    void aFailedRequestShowsTheErrorAndNoPreview()
    {
        auto form = book();
        const int year = s->dm->M_Nam;
        s->dm->M_Nam = 0;  // no such date: the function's request fails
        int previews = -1;
        const bool ran = run(*form, &previews);
        s->dm->M_Nam = year;
        QVERIFY(!ran);
        QCOMPARE(previews, 0);
        QVERIFY2(s->shown().join(QLatin1Char('|')).contains(QStringLiteral("out of range")),
                 qPrintable(s->shown().join(QLatin1Char('|'))));
    }
};

QTEST_MAIN(TestConsolidatedYearBooks)
#include "tst_consolidated_year_books.moc"
