// The tool movement view and the stock view the average cost reads, on one tool at two
// managing units, read through the query service as a workstation reads them; and what the
// database keeps out of the opening balances.
#include "tools/CTPX.h"

#include "tests/tools/ToolsSession.h"

#include <QTest>

using namespace testsupport;

namespace {

// DC001: opening 10 for 1000 at PB01, 4 for 100 at PB02; a receipt of 5 for 600 at PB01; a
// write-off of 2 for 200 at PB01; a transfer of 3 for 300 PB01 -> PB02 and one of 1 for 100
// out of PB01 without destination. DV02 holds a row of its own.
const char* Movements =
    "INSERT INTO dmpb (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV02', 'PB02', 'x');"
    "INSERT INTO dmnccdc (ma_dv2, ma_hieu, ten_hieu, chitiet) VALUES ('DV02', 'CC01', 'x', 'C');"
    "INSERT INTO dmccdc (ma_dv2, ma_hieu, ten_hieu, ma_nhom) VALUES ('DV02', 'DC001', 'x', 'CC01');"
    "INSERT INTO duccdc (ma_dv2, id, ma_pb, ma_dvsd, ma_ccdc, sl, tien) VALUES ('DV01', 1, 'PB01', 'SD01', 'DC001', 10, 1000),"
    " ('DV01', 2, 'PB02', NULL, 'DC001', 4, 100), ('DV02', 3, 'PB01', NULL, 'DC001', 7, 7);"
    "INSERT INTO ctpn_h (ma_dv2, id, ngay_ct) VALUES ('DV01', 10, '2026-02-01');"
    "INSERT INTO ctpn_d (ma_dv2, id, id0, ma_pb, ma_ccdc, sl, tien) VALUES ('DV01', 10, 11, 'PB01', 'DC001', 5, 600);"
    "INSERT INTO ctpx_h (ma_dv2, id, ngay_ct, ly_do) VALUES ('DV01', 20, '2026-03-01', 0);"
    "INSERT INTO ctpx_d (ma_dv2, id, id0, ma_pb, ma_ccdc, sl, tien) VALUES ('DV01', 20, 21, 'PB01', 'DC001', 2, 200);"
    "INSERT INTO ctdc_h (ma_dv2, id, ngay_ct) VALUES ('DV01', 30, '2026-04-01');"
    "INSERT INTO ctdc_d (ma_dv2, id, id0, ma_pb, ma_dvsd, ma_pb2, ma_dvsd2, ma_ccdc, sl, tien) VALUES"
    " ('DV01', 30, 31, 'PB01', 'SD01', 'PB02', 'SD02', 'DC001', 3, 300),"
    " ('DV01', 30, 32, 'PB01', NULL, NULL, NULL, 'DC001', 1, 100);";

}  // namespace

class TestToolMovements : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        s = std::make_unique<CoreSession>(QStringLiteral("tool_movements"), QString::fromUtf8(ToolsSeed) + QString::fromUtf8(Movements));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
    }
    void cleanupTestCase() { s.reset(); }

    void movementsCarryTheirSigns()
    {
        QCOMPARE(read("SELECT string_agg(concat_ws('/', loai, coalesce(ma_pb, '-'), coalesce(ma_dvsd, '-'), coalesce(ngay_ct::text, '-'),"
                      " sl::float8, tien::float8), ' ; ' ORDER BY loai, ma_pb, sl) FROM ccdc_movement"),
                 QStringLiteral("DCN/PB02/SD02/2026-04-01/3/300 ; DCN/-/-/2026-04-01/1/100 ; DCX/PB01/SD01/2026-04-01/-3/-300 ;"
                                " DCX/PB01/-/2026-04-01/-1/-100 ; DU/PB01/SD01/-/10/1000 ; DU/PB02/-/-/4/100 ;"
                                " PN/PB01/-/2026-02-01/5/600 ; PX/PB01/-/2026-03-01/-2/-200"));
    }
    void stockByManagingUnitAndTool()
    {
        // PB01: 10 + 5 - 2 - 3 - 1 = 9 for 1000; PB02: 4 + 3 = 7 for 400; the line without
        // destination keeps its 1 for 100 under no managing unit; DV02's row is not seen.
        QCOMPARE(read("SELECT string_agg(concat_ws('/', coalesce(ma_pb, '-'), ma_ccdc, sl::float8, tien::float8), ' ; ' ORDER BY ma_pb)"
                      " FROM duccdctt"),
                 QStringLiteral("PB01/DC001/9/1000 ; PB02/DC001/7/400 ; -/DC001/1/100"));
        TCTPXForm form;
        QCOMPARE(form.GetAverageCost(QStringLiteral("PB01"), QStringLiteral("DC001")).toString(), QStringLiteral("111.1111"));
        QCOMPARE(form.GetAverageCost(QStringLiteral("PB02"), QStringLiteral("DC001")).toString(), QStringLiteral("57.1429"));
        QCOMPARE(form.GetAverageCost(QStringLiteral("PB02"), QStringLiteral("DC002")).toString(), QStringLiteral("0"));
        QVERIFY(!form.qdTon.isActive());
    }
    void balanceRowsNeedUnitToolAndQuantity_data()
    {
        QTest::addColumn<QString>("values");   // ma_pb, ma_ccdc, sl
        QTest::addColumn<bool>("stored");
        QTest::newRow("complete") << "'PB01', 'DC002', 1" << true;
        QTest::newRow("negative quantity") << "'PB01', 'DC002', -2" << true;
        QTest::newRow("zero quantity") << "'PB01', 'DC002', 0" << false;
        QTest::newRow("no quantity") << "'PB01', 'DC002', NULL" << false;
        QTest::newRow("blank managing unit") << "' ', 'DC002', 1" << false;
        QTest::newRow("no tool") << "'PB01', NULL, 1" << false;
    }
    void balanceRowsNeedUnitToolAndQuantity()
    {
        QFETCH(QString, values);
        QFETCH(bool, stored);
        s->db->exec("DELETE FROM duccdc WHERE id >= 100");
        bool ok = true;
        try {
            s->db->exec("INSERT INTO duccdc (ma_dv2, id, ma_pb, ma_ccdc, sl) VALUES ('DV01', 100, " + values + ")");
        } catch (const std::exception&) {
            ok = false;
        }
        QCOMPARE(ok, stored);
        if (stored)   // the form never writes id0: each row still gets an identifier of its own
            QVERIFY(s->db->scalar("SELECT id0 FROM duccdc WHERE id = 100").toLongLong() > 0);
    }

private:
    /// One value read through the query service, under the unit rules of the logged-on unit.
    QString read(const QString& sql)
    {
        ClientQuery q;
        s->dm->Attach(q);
        q.setSql(sql);
        q.open();
        return q.field(0)->asString();
    }
    std::unique_ptr<CoreSession> s;
};

QTEST_MAIN(TestToolMovements)
#include "tst_tool_movements.moc"
