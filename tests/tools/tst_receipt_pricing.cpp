// The receipt's price rule: amounts from quantity, price before VAT and VAT rate, and which
// amounts a changed input recomputes on a stored line.
#include "tools/ToolLinePricing.h"

#include "platform/data/Dataset.h"
#include "platform/data/Field.h"

#include <QTest>

using orv::data::Currency;

namespace {

// The text has to parse as a number, because the result is dereferenced unchecked.
Currency c(const QString& text) { return *Currency::parse(text); }

/// A line dataset as the lines query gives it, holding one stored line.
void storedLine(orv::data::Dataset& ds, const QStringList& values)
{
    // This order is also the order of `values` in storedLine, which fills the fields by index.
    for (const char* name : {"SL", "GIA0", "VAT", "TIEN0", "GIA", "TIEN", "TIEN_VAT"})
        ds.addField(QString::fromLatin1(name), orv::data::FieldType::Bcd);
    ds.open();
    ds.append();
    for (int i = 0; i < values.size(); ++i)
        ds.field(i)->setAsCurrency(c(values[i]));
    ds.post();
    ds.mergeChangeLog();   // as read from the database
}

// Joins the amounts in the order of the `expected` columns, so one comparison covers all four and
// a failure shows them together.
QString amounts(const orv::data::Dataset& ds)
{
    QStringList out;
    for (const char* name : {"TIEN0", "GIA", "TIEN", "TIEN_VAT"})
        out << ds.fieldByName(QString::fromLatin1(name)).asCurrency().toString();
    return out.join(QLatin1Char('/'));
}

}  // namespace

class TestReceiptPricing : public QObject {
    Q_OBJECT
private slots:
    void compute_data();
    void compute();
    void storedLineRecomputesOnlyWhatItsInputsChanged_data();
    void storedLineRecomputesOnlyWhatItsInputsChanged();
};

void TestReceiptPricing::compute_data()
{
    QTest::addColumn<QString>("sl");
    QTest::addColumn<QString>("gia0");
    QTest::addColumn<QString>("vat");
    QTest::addColumn<QString>("expected");   // TIEN0/GIA/TIEN/TIEN_VAT
    // 15 x 1.1 = 16.5 goes to the even 16, and the VAT of 1.5 to the even 2. Each amount is
    // rounded by itself, so 15 + 2 need not equal 16.
    QTest::newRow("halves to even") << "1" << "15" << "10" << "15/16.5/16/2";
    QTest::newRow("VAT 0") << "3" << "12.35" << "0" << "37.05/12.35/37/0";
    // 2.5 x 1234.57 = 3086.425 stays unrounded. The price 1296.2985 becomes 1296.3 at two
    // decimals, the amount 3240.74625 becomes 3241 and the VAT 154.32125 becomes 154.
    QTest::newRow("VAT product with six decimals") << "2.5" << "1234.57" << "5" << "3086.425/1296.3/3241/154";
    // 0.5 x 1.05 = 0.525 is an exact half at two decimals, hence 0.52 and not 0.53.
    QTest::newRow("true half of the price to even") << "1" << "0.5" << "5" << "0.5/0.52/1/0";
    QTest::newRow("negative return") << "-2" << "15" << "10" << "-30/16.5/-33/-3";
}

void TestReceiptPricing::compute()
{
    QFETCH(QString, sl);
    QFETCH(QString, gia0);
    QFETCH(QString, vat);
    QFETCH(QString, expected);
    const ReceiptLineAmounts a = ReceiptPricing::compute(c(sl), c(gia0), c(vat));
    QCOMPARE(QStringList({a.tien0.toString(), a.gia.toString(), a.tien.toString(), a.tienVat.toString()}).join('/'), expected);
}

void TestReceiptPricing::storedLineRecomputesOnlyWhatItsInputsChanged_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    // Stored: 2 x 100 at 10 %, with the amount typed by hand as 215.
    QTest::newRow("nothing changed keeps the typed amount") << "" << "" << "200/110/215/20";
    // A new quantity replaces the typed 215 by 3 x 110 = 330; the unit price stays 110.
    QTest::newRow("quantity") << "SL" << "3" << "300/110/330/30";
    QTest::newRow("price") << "GIA0" << "50" << "100/55/110/10";
    QTest::newRow("rate") << "VAT" << "0" << "200/100/200/0";
    // Writing an equal value is no change: a recomputation would have turned 215 into 220.
    QTest::newRow("same value typed again") << "SL" << "2" << "200/110/215/20";
}

void TestReceiptPricing::storedLineRecomputesOnlyWhatItsInputsChanged()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    orv::data::Dataset ds;
    storedLine(ds, {"2", "100", "10", "200", "110", "215", "20"});
    ds.edit();
    // An empty field name leaves the line as stored, so recalc runs with no input changed.
    if (!field.isEmpty())
        ds.fieldByName(field).setAsCurrency(c(value));
    ReceiptPricing::recalc(ds);
    QCOMPARE(amounts(ds), expected);
}

// Datasets and arithmetic need no widgets, so a core application is enough here.
QTEST_GUILESS_MAIN(TestReceiptPricing)
#include "tst_receipt_pricing.moc"
