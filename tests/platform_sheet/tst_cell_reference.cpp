// How formulas and ranges follow inserted, deleted and copied rows.

#include "platform/sheet/CellReference.h"

#include <QtTest>

using namespace orv::sheet;

// Each formula case names a shift, a formula and the exact text expected after it, so spacing,
// quotes and $ signs must survive as well as the rows.
class TestCellReference : public QObject {
    Q_OBJECT

private slots:
    void formulas_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<QString>("moved");
        // Rows from 15 on move by 10, so the range's end goes from 15 to 25 while its start at 13
        // stays.
        QTest::newRow("insert below") << "insert" << "SUM(H13:H15)+H20" << "SUM(H13:H25)+H30";
        QTest::newRow("insert: above stays") << "insert" << "A1+$B$13" << "A1+$B$13";
        // The range ends at 14, just above the insertion, so it must not grow; 1000 must not be
        // taken for a row.
        QTest::newRow("insert: above, a large constant") << "insert" << "H14*1000+SUM(A1:A14)" << "H14*1000+SUM(A1:A14)";
        QTest::newRow("insert: range ending at the row grows") << "insert" << "SUM(H3:H15)" << "SUM(H3:H25)";
        QTest::newRow("insert moves absolute") << "insert" << "$H$15/H15" << "$H$25/H25";
        QTest::newRow("strings untouched") << "insert" << "\"H20 \"\"A15\"\"\"&H20" << "\"H20 \"\"A15\"\"\"&H30";
        QTest::newRow("functions are not refs") << "insert" << "LOG10(H20)+ATAN2(1,2)" << "LOG10(H30)+ATAN2(1,2)";
        // The sheet's own name counts as this sheet with or without quotes; the next case names
        // other sheets, whose rows stay.
        QTest::newRow("this sheet qualified") << "insert" << "GR661TC!$A$20+'GR661TC'!B20" << "GR661TC!$A$30+'GR661TC'!B30";
        QTest::newRow("other sheet stays") << "insert" << "Other!A20+'Sheet 2'!B20" << "Other!A20+'Sheet 2'!B20";
        QTest::newRow("remove: below moves up") << "remove" << "H20+SUM(H10:H30)" << "H19+SUM(H10:H29)";
        QTest::newRow("remove: deleted cell") << "remove" << "H14*2" << "#REF!*2";
        QTest::newRow("remove: range shrinks") << "remove" << "SUM(H14:H16)" << "SUM(H14:H15)";
        // A range that loses all its rows becomes 0, so the SUM still computes, while a lone
        // reference to the removed row becomes #REF!.
        QTest::newRow("remove: whole range") << "remove" << "SUM(H14:H14)" << "SUM(0)";
        // Only rows without a $ move: G13 and $G13 go to row 16, G$13 and $G$13 stay.
        QTest::newRow("copy: relative only") << "copy" << "G13-J13+$G$13+G$13+$G13" << "G16-J16+$G$13+G$13+$G16";
    }
    void formulas()
    {
        QFETCH(QString, kind);
        QFETCH(QString, formula);
        QFETCH(QString, moved);
        // insert: 10 rows before row 15; remove: row 14; copy: 3 rows down.
        const RowShift shift = kind == QLatin1String("insert") ? RowShift::insert(15, 10)
                             : kind == QLatin1String("remove") ? RowShift::remove(14, 1) : RowShift::copy(3);
        QCOMPARE(shift.formula(formula, QStringLiteral("GR661TC")), moved);
    }

    // A formula read once and written at many offsets reads as the copy shift gives it.
    void copiesReadOnceMatchTheShift()
    {
        const QString sheet = QStringLiteral("GR661TC");
        for (const char* text : {"G13-J13+$G$13+G$13+$G13", "ROW()-12", "SUM(H13:H15)/$H$15", "\"G13 \"\"A1\"\"\"&G13",
                                 "LOG10(H20)+ATAN2(1,2)", "GR661TC!$A$20+'GR661TC'!B20+Other!A20", "A1:B2 C3", ""}) {
            const QString formula = QString::fromUtf8(text);
            // One object answers for all the offsets in turn, so a call of at must leave nothing
            // behind for the next.
            const FormulaCopies copies(formula, sheet);
            for (int rows : {0, 1, 7, 94168})
                QCOMPARE(copies.at(rows), RowShift::copy(rows).formula(formula, sheet));
        }
    }

    void ranges()
    {
        QCOMPARE(RowShift::insert(14, 5).range(QStringLiteral("C19:E19 A1:B2"), QStringLiteral("S")), QStringLiteral("C24:E24 A1:B2"));
        // A range wholly removed gives an empty string here, not the 0 that stands for it in a
        // formula.
        QCOMPARE(RowShift::remove(14, 1).range(QStringLiteral("A14:O14")), QString());
        QCOMPARE(RowShift::copy(2).range(QStringLiteral("B13:C13")), QStringLiteral("B15:C15"));
    }
};

QTEST_GUILESS_MAIN(TestCellReference)
#include "tst_cell_reference.moc"
