// The asset cards' rules that need no window: the asset code, the number conflict, the
// voucher-date windows and the land area split.
#include "register/AssetNumbering.h"
#include "register/LandAreaSplit.h"
#include "register/VoucherDateRules.h"

#include "platform/data/Currency.h"
#include "platform/middleware/MwError.h"

#include <QTest>

using orv::data::Currency;

// Checks pure functions with fixed inputs, so no session, database or window is needed. The
// table-driven tests take their rows from the matching _data slot: asset codes are built from
// class, kind and number, dates are tried against two windows, and land areas are compared with
// the sum of their uses. The number conflict is judged from MwError objects made on the spot. The
// working year is passed in as 2026, so the results do not depend on today's date.
class TestCardRules : public QObject {
    Q_OBJECT
private slots:
    void assetCode_data()
    {
        QTest::addColumn<int>("phanLoai");
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("number");
        QTest::addColumn<QString>("code");
        // The code is the class digit, the kind digit and the number padded with zeros to eight
        // digits: 1, 1 and 1 give 1 1 00000001.
        QTest::newRow("first plot of class 1") << 1 << 1 << qint64(1) << "1100000001";
        QTest::newRow("class 2 land after 41") << 2 << 1 << qint64(42) << "2100000042";
        QTest::newRow("class 3 house 57") << 3 << 2 << qint64(57) << "3200000057";
        // 99999999 is the largest number that fills the eight places and still gives a code of ten
        // characters.
        QTest::newRow("eight digits full") << 1 << 4 << qint64(99999999) << "1499999999";
    }
    void assetCode()
    {
        QFETCH(int, phanLoai);
        QFETCH(int, kind);
        QFETCH(qint64, number);
        QFETCH(QString, code);
        QCOMPARE(AssetNumbering::assetCode(phanLoai, kind, number), code);
    }

    void numberConflictIsTheUniqueNumberOfTheTable()
    {
        // Builds an error with the two details the check looks at: the SQLSTATE and the name of
        // the violated constraint.
        const auto error = [](const char* state, const char* constraint) {
            return orv::mw::MwError(orv::mw::Failed, QStringLiteral("duplicate"),
                                    {{QStringLiteral("sqlstate"), QString::fromLatin1(state)},
                                     {QStringLiteral("constraint"), QString::fromLatin1(constraint)}});
        };
        // In PostgreSQL 23505 is a unique violation and 23503 a foreign key violation. A conflict
        // needs 23505 together with the ma_ts0 constraint of the table asked about, whose name may
        // come in either case. The primary key, another table's constraint or an error without
        // details must not count, or an unrelated failure would be taken for a number already in
        // use.
        QVERIFY(AssetNumbering::isNumberConflict(error("23505", "ts_dat_ma_ts0"), QStringLiteral("ts_dat")));
        QVERIFY(AssetNumbering::isNumberConflict(error("23505", "ts_dat_ma_ts0"), QStringLiteral("TS_DAT")));
        QVERIFY(!AssetNumbering::isNumberConflict(error("23505", "ts_dat_pkey"), QStringLiteral("ts_dat")));
        QVERIFY(!AssetNumbering::isNumberConflict(error("23505", "ts_nha_ma_ts0"), QStringLiteral("ts_dat")));
        QVERIFY(!AssetNumbering::isNumberConflict(error("23503", "ts_dat_ma_ts0"), QStringLiteral("ts_dat")));
        QVERIFY(!AssetNumbering::isNumberConflict(orv::mw::MwError(orv::mw::Failed, QStringLiteral("x")),
                                                  QStringLiteral("ts_dat")));
    }

    // Working year 2026: the box takes only 2026; the save takes everything up to 31/03/2027.
    void voucherDates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("boxAccepts");
        QTest::addColumn<bool>("saveAccepts");
        QTest::newRow("01/01 of the year") << QDate(2026, 1, 1) << true << true;
        QTest::newRow("31/12 of the year") << QDate(2026, 12, 31) << true << true;
        QTest::newRow("31/03 of the next year") << QDate(2027, 3, 31) << false << true;
        QTest::newRow("01/04 of the next year") << QDate(2027, 4, 1) << false << false;
        QTest::newRow("two years later") << QDate(2028, 1, 1) << false << false;
        QTest::newRow("31/12 of the previous year") << QDate(2025, 12, 31) << false << true;
        QTest::newRow("an earlier year") << QDate(2019, 6, 15) << false << true;
    }
    void voucherDates()
    {
        QFETCH(QDate, date);
        QFETCH(bool, boxAccepts);
        QFETCH(bool, saveAccepts);
        // An empty text means the date is accepted. 31/12/2025 shows how the two rules differ: the
        // box refuses it for 2026 while the save lets it through.
        const QString box = VoucherDateRules::boxRefusal(date, 2026);
        QCOMPARE(box.isEmpty(), boxAccepts);
        // The refusal is compared whole, line break included, since this is the text the user
        // sees.
        if (!boxAccepts)
            QCOMPARE(box, QStringLiteral("Ngày chứng từ không hợp lệ\r ngày chứng từ phải trong năm 2026"));
        const QString save = VoucherDateRules::saveRefusal(date, 2026);
        QCOMPARE(save.isEmpty(), saveAccepts);
        if (!saveAccepts)
            QCOMPARE(save, QStringLiteral("Ngày chứng từ không hợp lệ\rNgày chứng từ phải từ 01/01/2026 đến ngày 31/03/2027"));
    }
    void emptyDateBoxIsRefused()
    {
        // A default QDate is null and stands for an empty box. It gets its own message, not the
        // one about the wrong year.
        QCOMPARE(VoucherDateRules::boxRefusal(QDate(), 2026), QStringLiteral("Chưa vào ngày chứng từ"));
    }

    void areaSplit_data()
    {
        QTest::addColumn<QVariant>("area");
        QTest::addColumn<QVariantList>("uses");
        QTest::addColumn<bool>("balances");
        // An invalid QVariant stands for an area box left empty. It counts as zero in the sum, and
        // so does an empty total, as the last row shows.
        const QVariant none;
        QTest::newRow("600 + 400 of 1000") << QVariant(1000.0)
                                           << QVariantList{600.0, none, 400.0, none, none, none} << true;
        // One hundredth is missing: 600 + 399.99 is 999.99, so the split must be refused. The
        // tolerance for rounding must not swallow such a difference.
        QTest::newRow("600 + 399.99 of 1000") << QVariant(1000.0)
                                              << QVariantList{600.0, none, 399.99, none, none, none} << false;
        // In double 0.1 + 0.2 is 0.30000000000000004, not 0.3: fixed point adds as the user does.
        QTest::newRow("0.1 + 0.2 of 0.3") << QVariant(0.3) << QVariantList{0.1, 0.2, none, none, none, none} << true;
        // The scaled value has four decimal places, so 210000 is 21, the sum of 1 to 6. Currency
        // and double values are mixed to show that both are added alike.
        QTest::newRow("six parts as currency")
            << QVariant::fromValue(Currency::fromScaled(21'0000))
            << QVariantList{QVariant::fromValue(Currency::fromUnits(1)), 2.0, 3.0, 4.0, 5.0, 6.0} << true;
        QTest::newRow("all empty of 0") << QVariant() << QVariantList{none, none, none, none, none, none} << true;
    }
    void areaSplit()
    {
        QFETCH(QVariant, area);
        QFETCH(QVariantList, uses);
        QFETCH(bool, balances);
        QCOMPARE(LandAreaSplit::balances(area, QVector<QVariant>(uses.begin(), uses.end())), balances);
    }
    void doubleWouldMisjudgeTheSplit()
    {
        // The case the card must not refuse: what a sum in double would say.
        QVERIFY(0.1 + 0.2 != 0.3);
        // The same numbers as in the line above, now accepted. Together the two checks show why
        // the areas must not be added as doubles.
        QVERIFY(LandAreaSplit::balances(0.3, {0.1, 0.2}));
    }
};

QTEST_GUILESS_MAIN(TestCardRules)
#include "tst_card_rules.moc"
