// A report's query over the asset state, built with AssetState and opened through the real
// query service as a form opens it: the cut's choices and the subordinate unit reach the
// database as they should.
#include "framework/client/AssetState.h"
#include "tests/support/QueryService.h"

#include <QtTest>

namespace {

// X01 (the service's logged-on unit) with X02 below it and Y beside it. Asset K of X01: card
// 1.000, +100 on 31/12/2025, wear 50 in 2025, depreciation 10 in December.
const char* const Seed =
    "INSERT INTO dmdv (ma_dv2, ma_me) VALUES ('X02', 'X01'), ('Y', NULL);"
    "INSERT INTO ts_khac (id, ma_dv2, phan_loai, loai_sl, ngay_ct, ma_loai_tai_san, ma_tai_san, ma_ts0, nguyen_gia, gia_tri_con_lai)"
    " VALUES (1, 'X01', 3, 1, DATE '2025-01-10', '50101', 'K', 1, 1000, 1000), (2, 'X02', 3, 1, NULL, '50101', 'K2', 2, 7, 7),"
    " (3, 'Y', 3, 1, NULL, '50101', 'KY', 3, 9, 9);"
    "INSERT INTO bd_khac (ma_dv2, id_ts, loai_bien_dong, ngay_bien_dong, nguyen_gia) VALUES ('X01', 1, 2, DATE '2025-12-31', 100);"
    "INSERT INTO haomon (ma_dv2, id_ts, nam, so_hm) VALUES ('X01', 1, 2025, 50);"
    "INSERT INTO khauhao (ma_dv2, id_ts, nam, thang, so_kh) VALUES ('X01', 1, 2025, 12, 10);";

}  // namespace

Q_DECLARE_METATYPE(AssetStateCut)

class TestAssetStateQuery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { m_service = std::make_unique<testsupport::QueryService>(QString::fromUtf8(Seed)); }
    void cleanupTestCase() { m_service.reset(); }

    void cutAndUnitsReachTheDatabase_data()
    {
        QTest::addColumn<AssetStateCut>("cut");
        QTest::addColumn<QString>("subUnit");  // "*": the single-unit form
        QTest::addColumn<QString>("rows");   // code=cost/residual, in code order
        const AssetStateCut yearEnd;
        AssetStateCut beforeTheMonth;
        beforeTheMonth.depreciationOfTheMonth = false;
        AssetStateCut voucher;
        voucher.changesOnTheDate = false;
        voucher.wearOfTheYear = false;
        voucher.depreciationOfTheMonth = false;
        AssetStateCut everyWear = voucher;
        everyWear.everyWear = true;
        AssetStateCut vehicles;
        vehicles.kind = 3;
        QTest::newRow("the year end over the subtree") << yearEnd << "" << "K=1100/1040,K2=7/7";
        QTest::newRow("depreciation before the month") << beforeTheMonth << "" << "K=1100/1050,K2=7/7";
        QTest::newRow("before the date, earlier wear only") << voucher << "" << "K=1000/1000,K2=7/7";
        QTest::newRow("before the date, the wear of every year") << everyWear << "" << "K=1000/940,K2=7/7";
        QTest::newRow("one subordinate unit") << yearEnd << " X02 " << "K2=7/7";
        QTest::newRow("a unit outside the subtree") << yearEnd << "Y" << "";
        QTest::newRow("one kind") << vehicles << "" << "";
        // The single-unit form takes no subordinate unit, so it cannot widen to the subtree.
        QTest::newRow("the single-unit form") << yearEnd << "*" << "K=1100/1040";
        QTest::newRow("the single-unit form, before the date") << voucher << "*" << "K=1000/1000";
    }
    void cutAndUnitsReachTheDatabase()
    {
        QFETCH(AssetStateCut, cut);
        QFETCH(QString, subUnit);
        QFETCH(QString, rows);
        ClientQuery q;
        q.connection = m_service->connection;
        const bool single = subUnit == QLatin1String("*");
        q.setSql("SELECT s.ma_tai_san, s.nguyen_gia, s.gia_tri_con_lai FROM "
                 + (single ? AssetState::unitSource(cut) : AssetState::source(cut)) + " s ORDER BY s.ma_tai_san");
        if (single)
            AssetState::bindUnit(q.params(), cut, "X01", QDate(2025, 12, 31));
        else
            AssetState::bind(q.params(), cut, "X01", subUnit, QDate(2025, 12, 31));
        q.open();
        QStringList got;
        for (q.first(); !q.eof(); q.next())
            got.append(QStringLiteral("%1=%2/%3").arg(q.fieldByName("ma_tai_san").asString(),
                                                      q.fieldByName("nguyen_gia").asString(),
                                                      q.fieldByName("gia_tri_con_lai").asString()));
        QCOMPARE(got.join(','), rows);
    }

private:
    std::unique_ptr<testsupport::QueryService> m_service;
};

QTEST_MAIN(TestAssetStateQuery)
#include "tst_asset_state_query.moc"
