#include <QTest>
class TestVehicleCard : public QObject { Q_OBJECT };
QTEST_MAIN(TestVehicleCard)
#include "tst_vehicle_card.moc"
