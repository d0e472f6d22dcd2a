// The find panel above a grid: typing and "Tìm" narrow the grid's rows, "Xóa" empties the
// box and shows every row again.
#include "framework/lists/GridFindPanel.h"

#include "platform/data/DataSource.h"
#include "platform/data/MemTable.h"
#include "platform/data/widgets/DatasetTableModel.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using orv::data::FieldType;

class TestFindPanel : public QObject {
    Q_OBJECT
private slots:
    void narrowsAndClearsTheGrid()
    {
        orv::data::MemTable users;
        users.addField("username", FieldType::String, 20);
        users.addField("ho_ten", FieldType::String, 60);
        users.open();
        users.appendValues({"QUANTRI", "Quản trị"});
        users.appendValues({"KETOAN", "Kế toán"});
        users.appendValues({"THUQUY", "Thủ quỹ"});
        orv::data::DataSource source;
        source.setDataset(&users);
        orv::data::DatasetTableModel model(&source);

        GridFindPanel panel;
        connect(&panel, &GridFindPanel::searchChanged, &model, [&](const QString& text) { model.setSearchText(text); });
        QCOMPARE(panel.clearButton()->text(), QStringLiteral("Xóa"));
        QCOMPARE(panel.findButton()->text(), QStringLiteral("Tìm"));

        QTest::keyClicks(panel.findEdit(), QStringLiteral("toan"));
        QCOMPARE(model.rowCount(), 1);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("KETOAN"));
        // "Tìm" applies the box as it stands (after the grid's search was changed elsewhere).
        model.setSearchText(QString());
        QCOMPARE(model.rowCount(), 3);
        panel.findButton()->click();
        QCOMPARE(model.rowCount(), 1);
        panel.clearButton()->click();
        QCOMPARE(panel.findEdit()->text(), QString());
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(model.searchText(), QString());
    }
};

QTEST_MAIN(TestFindPanel)
#include "tst_find_panel.moc"
