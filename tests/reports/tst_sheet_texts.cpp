// The land sheet's documents text: which papers it lists, in which order, how they are joined.
#include "reports/run/LandDocuments.h"

#include <QtTest>

// QtTest keeps the column values in QVariant, so LandDocuments is declared as a metatype to travel
// whole from the data rows to QFETCH.
Q_DECLARE_METATYPE(LandDocuments)

class TestSheetTexts : public QObject {
    Q_OBJECT
private slots:
    void documentsText_data()
    {
        QTest::addColumn<LandDocuments>("papers");
        QTest::addColumn<QString>("text");
        const QDate d1(2019, 8, 14), d2(2020, 3, 4);
        const QString cr(QChar(13));
        // No papers still gives one space, not an empty string.
        QTest::newRow("none") << LandDocuments{} << " ";
        // The number decides whether a paper is listed: a valid date beside a number of spaces
        // adds nothing.
        QTest::newRow("numbers of spaces count as none")
            << LandDocuments{{"  ", d1}, {}, {" ", d2}, {}} << " ";
        QTest::newRow("only a lease") << LandDocuments{{}, {}, {}, {"07/HĐ", d1}}
                                      << "Hợp đồng thuê đất số 07/HĐ ngày 14/08/2019";
        // The separator stands only between papers that are present, so the two empty ones in the
        // middle leave no blank lines.
        QTest::newRow("two, joined by a carriage return")
            << LandDocuments{{"CN-15", d2}, {}, {}, {"07/HĐ", d1}}
            << "Giấy chứng nhận quyền sử dụng đất số CN-15 ngày 04/03/2020" + cr
                   + "Hợp đồng thuê đất số 07/HĐ ngày 14/08/2019";
        QTest::newRow("all four in their order")
            << LandDocuments{{"1", d1}, {"2", d1}, {"3", d2}, {"4", d2}}
            << "Giấy chứng nhận quyền sử dụng đất số 1 ngày 14/08/2019" + cr + "Quyết định giao đất số 2 ngày 14/08/2019"
                   + cr + "Hợp đồng chuyển nhượng quyền sử dụng đất số 3 ngày 04/03/2020" + cr
                   + "Hợp đồng thuê đất số 4 ngày 04/03/2020";
        // An invalid date formats as empty text, while the word before it and its trailing space
        // stay.
        QTest::newRow("a number without a date") << LandDocuments{{}, {"QĐ-9", {}}, {}, {}}
                                                 << "Quyết định giao đất số QĐ-9 ngày ";
    }
    void documentsText()
    {
        QFETCH(LandDocuments, papers);
        QFETCH(QString, text);
        QCOMPARE(papers.text(), text);
    }
};

QTEST_GUILESS_MAIN(TestSheetTexts)
#include "tst_sheet_texts.moc"
