// The transfer voucher of tools driven as a user drives it, against PostgreSQL through the
// query service: the destination boxes, the price from the source, and what is stored.
#include "tools/CTDC.h"
#include "tools/ToolsOpeners.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "framework/navigator/DBZKNavigator.h"

#include "tests/support/Screens.h"
#include "tests/tools/ToolsSession.h"

#include <QGroupBox>
#include <QTest>

using namespace testsupport;

class TestTransferVoucher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        s = std::make_unique<CoreSession>(
            QStringLiteral("tool_transfer"),
            QString::fromUtf8(ToolsSeed)
                + QStringLiteral("INSERT INTO duccdc (ma_dv2, id, ma_pb, ma_ccdc, sl, tien) VALUES ('DV01', 1, 'PB01', 'DC001', 4, 1000),"
                                 " ('DV01', 2, 'PB02', 'DC001', 1, 10);"));
        s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        s->dm->M_Nam = qint16(QDate::currentDate().year());
        registerToolsOpeners(OpenerRegistry::instance());
    }
    void cleanupTestCase() { s.reset(); }

    void menuEntryMovesToolsBetweenUnits();

private:
    std::unique_ptr<CoreSession> s;
};

void TestTransferVoucher::menuEntryMovesToolsBetweenUnits()
{
    WhenModal<TCTDCForm> driver([&](TCTDCForm* f) {
        QVERIFY(!f->DBZKNavigator1()->GetButtons(nbPrint)->isVisible());
        QCOMPARE(f->findChild<QGroupBox*>(QStringLiteral("grpDen"))->title(), QStringLiteral("Điều chuyển đến"));
        press(Qt::Key_F4);
        enter(f, "txtSo_Ct", QStringLiteral("dc01"));
        enter(f, "txtMa_Pb", QStringLiteral("PB01"));
        enter(f, "txtMA_DVSD", QStringLiteral("SD01"));
        // The destination's lists carry their own captions; a blank destination managing
        // unit opens its list as the box is left.
        QString caption;
        {
            auto choose = answerLookup(QStringLiteral("PB02"), &caption);
            enter(f, "txtMa_pb2", QString());
            QCOMPARE(choose->seen(), 1);
        }
        QApplication::setActiveWindow(f);
        QCOMPARE(caption, QStringLiteral("Chọn đơn vị quản lý điều chuyển đến"));
        QCOMPARE(f->qdCtdc_d().fieldByName("TEN_PB2").asString(), QStringLiteral("Phòng kế toán"));
        QTRY_COMPARE(QApplication::focusWidget(), edit(f, "txtMa_Dvsd2"));
        {
            auto choose = answerLookup(QStringLiteral("SD02"), &caption);
            press(Qt::Key_F5);
            QCOMPARE(choose->seen(), 1);
        }
        QApplication::setActiveWindow(f);
        QCOMPARE(caption, QStringLiteral("Chọn đối tượng sử dụng điêuc huyển đến"));
        QCOMPARE(f->qdCtdc_d().fieldByName("TEN_DVSD2").asString(), QStringLiteral("Bộ phận hai"));
        enter(f, "txtMa_Dvsd2", QStringLiteral("SD02"));
        // The price comes from the source: 1000 / 4.
        enter(f, "txtMa_CCDC", QStringLiteral("DC001"));
        enter(f, "txtSl", QStringLiteral("2"));
        QCOMPARE(f->qdCtdc_d().fieldByName("GIA").asCurrency().toString(), QStringLiteral("250"));
        QCOMPARE(f->qdCtdc_d().fieldByName("TIEN").asCurrency().toString(), QStringLiteral("500"));
        // A new line copies source and destination, the cursor in the destination.
        press(Qt::Key_F7);
        QCOMPARE(QApplication::focusWidget(), edit(f, "txtMa_pb2"));
        QStringList copied;
        for (const char* field : {"MA_PB", "TEN_PB", "MA_DVSD", "MA_PB2", "TEN_PB2", "MA_DVSD2", "TEN_DVSD2"})
            copied << f->qdCtdc_d().fieldByName(field).asString();
        QCOMPARE(copied.join('/'), QStringLiteral("PB01/Phòng hành chính/SD01/PB02/Phòng kế toán/SD02/Bộ phận hai"));
        // A destination equal to its source is accepted; a cleared using unit is stored as NULL.
        enter(f, "txtMa_pb2", QStringLiteral("PB01"));
        enter(f, "txtMa_Dvsd2", QString());
        QVERIFY(f->qdCtdc_d().fieldByName("TEN_DVSD2").isNull());
        enter(f, "txtMa_CCDC", QStringLiteral("DC002"));
        enter(f, "txtSl", QStringLiteral("1"));
        saveScreen(f, QStringLiteral("tool_transfer_voucher"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
        // A line saved without ever entering the destination keeps none: the user goes from
        // the using unit straight to the tool.
        press(Qt::Key_F4);
        enter(f, "txtMa_Pb", QStringLiteral("PB01"));
        typeInto(edit(f, "txtMA_DVSD"), QStringLiteral("SD01"));
        enter(f, "txtMa_CCDC", QStringLiteral("DC001"));
        enter(f, "txtSl", QStringLiteral("1"));
        press(Qt::Key_F2);
        QCOMPARE(s->shown(), QStringList());
        press(Qt::Key_Escape);
    });
    QVERIFY(OpenerRegistry::instance().open(OpenerKey::ToolTransfer, QStringLiteral("Nhập chứng từ điều chuyển công cụ, dụng cụ"), {}));
    QCOMPARE(driver.seen(), 1);
    QCOMPARE(s->db->scalar("SELECT string_agg(concat_ws('/', ma_pb, coalesce(ma_dvsd, '-'), coalesce(ma_pb2, '-'), coalesce(ma_dvsd2, '-'),"
                           " ma_ccdc, sl::float8, gia::float8, tien::float8), ' ; ' ORDER BY id0) FROM ctdc_d")
                 .toString(),
             QStringLiteral("PB01/SD01/PB02/SD02/DC001/2/250/500 ; PB01/SD01/PB01/-/DC002/1/0/0 ; PB01/SD01/-/-/DC001/1/250/250"));
    // The stock follows: PB01 4 - 2 - 1 (to no managing unit); PB02 1 + 2.
    QCOMPARE(s->db->scalar("SELECT string_agg(coalesce(ma_pb, '-') || '=' || sl::float8, ' ' ORDER BY ma_pb) FROM duccdctt"
                           " WHERE ma_ccdc = 'DC001'").toString(),
             QStringLiteral("PB01=1 PB02=3 -=1"));
}

QTEST_MAIN(TestTransferVoucher)
#include "tst_transfer_voucher.moc"
