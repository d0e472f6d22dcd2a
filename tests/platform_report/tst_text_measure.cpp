// The text measure of stretched memos against Qt's own layout of the same text: one line,
// wrapped lines, several paragraphs, numbers that never wrap, and HTML.

#include "platform/report/Fonts.h"
#include "platform/report/TextMeasure.h"

#include <QTextDocument>
#include <QtTest>

using namespace orv::report;

namespace {

/// Height in mm Qt's layout gives the whole text: its bounding box, or the document's for HTML.
double layoutsOwn(const QFont& font, const QString& text, double widthMm, bool wrap, bool html)
{
    if (text.isEmpty())
        return 0;
    const double units = widthMm * fonts::UnitsPerMm;
    if (html) {
        QTextDocument doc;
        doc.setDefaultFont(font);
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        doc.setTextWidth(wrap ? units : -1);
        return doc.size().height() / fonts::UnitsPerMm;
    }
    const QFontMetricsF fm(font);
    return fm.boundingRect(QRectF(0, 0, units, 1e9), wrap ? int(Qt::TextWordWrap) : 0, text).height() / fonts::UnitsPerMm;
}

FontSpec spec(double size, bool bold = false)
{
    FontSpec s;
    s.family = QStringLiteral("Times New Roman");
    s.size = size;
    s.bold = bold;
    return s;
}

}  // namespace

class TestTextMeasure : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { fonts::ensureRegistered(); }

    void heightsAreTheLayoutsOwn_data()
    {
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("html");
        QTest::addColumn<int>("lines");  // what a reader sees, so the case tests what it says
        const QString name = QStringLiteral("Máy điều hòa nhiệt độ phòng số 1 kèm bộ lưu điện, giá đỡ và ống đồng dài mười lăm mét");
        QTest::newRow("one line that fits") << 9.0 << false << QStringLiteral("Nhà làm việc") << 60.0 << true << false << 1;
        QTest::newRow("a line wrapped in three") << 9.0 << false << name << 50.0 << true << false << 3;
        QTest::newRow("a word wider than its box") << 10.0 << false << QStringLiteral("3300000001330000000133") << 20.0 << true << false << 1;
        QTest::newRow("trailing spaces past the box") << 9.0 << false << QStringLiteral("Tổng cộng    ") << 16.0 << true << false << 2;
        QTest::newRow("paragraphs, one wrapped") << 10.0 << false
                                                 << QStringLiteral("Mã TS: 3300000001\nTên tài sản: ") + name + QStringLiteral("\n\nNăm sản xuất: 2015 năm sử dụng: 2016")
                                                 << 100.0 << true << false << 5;
        QTest::newRow("paragraphs unwrapped") << 10.0 << true << QStringLiteral("Số cuối năm\nGiá trị còn lại\nHao mòn") << 15.0 << false << false << 3;
        QTest::newRow("a bold number") << 9.0 << true << QStringLiteral("9.999.999.999.999") << 25.0 << false << false << 1;
        QTest::newRow("a number that fits") << 9.0 << false << QStringLiteral("5.934.000.000") << 25.0 << false << false << 1;
        QTest::newRow("html legal form") << 10.0 << false
                                         << QStringLiteral("<b><i>Mẫu số 2A</i></b><br/><i>(Ban hành kèm theo Thông tư</i><br/>số 237/2020/TT-KEZ ngày 16/10/2020)")
                                         << 70.0 << true << true << 3;
        QTest::newRow("html wrapped") << 10.0 << false << QStringLiteral("<b>") + name + QStringLiteral("</b>") << 60.0 << true << true << 4;
        QTest::newRow("empty") << 9.0 << false << QString() << 30.0 << true << false << 0;
    }
    void heightsAreTheLayoutsOwn()
    {
        QFETCH(double, size);
        QFETCH(bool, bold);
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(bool, wrap);
        QFETCH(bool, html);
        QFETCH(int, lines);
        const QFont font = fonts::font(spec(size, bold));
        const QFontMetricsF fm(font);
        fonts::TextMeasure measure;
        const double own = layoutsOwn(font, text, width, wrap, html);
        const double first = measure.height(font, fm, text, width, wrap, html);
        QVERIFY2(qAbs(first - own) < 1e-6, qPrintable(QStringLiteral("%1 against %2").arg(first).arg(own)));
        // Remembered, the same again.
        QCOMPARE(measure.height(font, fm, text, width, wrap, html), first);
        // The lines a reader sees: the height over the line's.
        const double line = fm.height() / fonts::UnitsPerMm;
        QCOMPARE(int(std::lround(own / line)), lines);
    }

    void remembersPerFontAndWidth()
    {
        // The same text in three widths and in fonts apart by size and weight, by size alone,
        // by style alone, or not at all (a font made twice), in turn: no answer is taken for
        // another's.
        const QString text = QStringLiteral("Trung tâm Thông tin và Tư vấn tài chính tỉnh, phòng Tổng hợp");
        FontSpec italic = spec(9);
        italic.italic = true;
        const std::vector<QFont> faces = {fonts::font(spec(9)), fonts::font(spec(12, true)), fonts::font(spec(11)),
                                          fonts::font(italic), fonts::font(spec(9))};
        fonts::TextMeasure measure;
        for (int round = 0; round < 2; ++round)
            for (double width : {30.0, 45.0, 200.0})
                for (const QFont& f : faces) {
                    const double own = layoutsOwn(f, text, width, true, false);
                    QVERIFY2(qAbs(measure.height(f, QFontMetricsF(f), text, width, true, false) - own) < 1e-6,
                             qPrintable(f.toString() + QStringLiteral(" in %1 mm").arg(width)));
                }
        const auto at30 = [&](const QFont& f) { return measure.height(f, QFontMetricsF(f), text, 30, true, false); };
        QVERIFY(at30(faces[1]) > at30(faces[0]));
        QVERIFY(at30(faces[2]) > at30(faces[0]));
    }
};

QTEST_MAIN(TestTextMeasure)
#include "tst_text_measure.moc"
