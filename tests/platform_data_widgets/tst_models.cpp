/*
 * Qt Test cases for the table and tree models that show a dataset in Qt views. Rows travel from
 * the dataset through a DataSource to the model and its bound view; a move or an edit made through
 * the model or view travels back to the dataset's cursor and fields. The tests check when the
 * model resets, how model rows map to dataset rows under search, sort and tree order, and that
 * cursor and current index stay together once bindView() has joined them. The last test puts
 * editors and a grid on one source and saves a picture of the form.
 */
#include "platform/data/widgets/CursorSync.h"
#include "platform/data/widgets/DatasetTableModel.h"
#include "platform/data/widgets/DatasetTreeModel.h"
#include "platform/data/widgets/DbDateEdit.h"
#include "platform/data/widgets/DbEdit.h"
#include "platform/data/widgets/DbNumberEdit.h"
#include "platform/data/MemTable.h"
#include "platform/data/RowSet.h"
#include "tests/support/Screens.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

using namespace orv::data;

namespace {

// Tests address these columns by number: MA 0, TEN 1, NGUYEN_GIA 2, NGAY 3. Adding or reordering
// visible fields shifts them. The cursor is left on the first row.
void fillAssets(MemTable& t)
{
    t.addField("MA", FieldType::String, 10).setDisplayLabel("Mã tài sản");
    Field& ten = t.addField("TEN", FieldType::String, 60);
    ten.setDisplayLabel("Tên tài sản");
    // Makes this column wider than MA, which tableColumnsFollowFields checks.
    ten.displayWidth = 30;
    Field& gia = t.addField("NGUYEN_GIA", FieldType::Currency);
    gia.setDisplayLabel("Nguyên giá");
    gia.displayFormat = ",0;(,0)";
    Field& ngay = t.addField("NGAY", FieldType::Date);
    ngay.setDisplayLabel("Ngày");
    t.addField("ID", FieldType::LargeInt).visible = false;
    t.open();
    t.appendValues({"1200000001", "Nhà làm việc 3 tầng", QVariant::fromValue(Currency::fromUnits(2500000000)), QDate(2020, 3, 1), qint64(1)});
    t.appendValues({"1300000002", "Xe ô tô 7 chỗ", QVariant::fromValue(Currency::fromUnits(950000000)), QDate(2021, 7, 15), qint64(2)});
    // The scaled amount is 12,500.5; its half unit lets the footer test see rounding.
    t.appendValues({"1400000003", "Máy điều hòa", QVariant::fromValue(Currency::fromScaled(125005000)), QDate(2022, 11, 30), qint64(3)});
    t.first();
}

/// A result of `columns` text fields (the first the key) and `rows` rows.
RowSet result(const QStringList& columns, int rows)
{
    RowSet rs;
    for (const QString& c : columns)
        rs.fields.push_back(FieldDef{c, FieldType::String, 20, false, "t", c.toLower()});
    for (int r = 0; r < rows; ++r) {
        QVariantList row;
        // Each cell is its column name plus the row number, so row 49 of MA holds "MA49" and a
        // cell out of place is noticed.
        for (const QString& c : columns)
            row << QString(c + QString::number(r));
        rs.rows.push_back(row);
    }
    return rs;
}

}  // namespace

class TestModels : public QObject {
    Q_OBJECT
private slots:
    void tableColumnsFollowFields();
    void oneResetPerOpening_data();
    void oneResetPerOpening();
    void footersAndSearch();
    void sortRequestAndSelection();
    void viewAndCursorFollowEachOther();
    void treeByKeyAndParent();
    void renderForm();
};

void TestModels::tableColumnsFollowFields()
{
    MemTable t;
    fillAssets(t);
    DataSource src(&t);
    DatasetTableModel model(&src);
    QCOMPARE(model.columnCount(), 4);  // ID is hidden
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Tên tài sản"));
    QCOMPARE(model.index(0, 2).data().toString(), QString("2.500.000.000"));
    QCOMPARE(model.index(2, 3).data().toString(), QString("30/11/2022"));
    // The role can carry vertical flags as well, so the horizontal bit is masked out before
    // comparing.
    QCOMPARE(model.index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));
    QCOMPARE(model.index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignLeft, int(Qt::AlignLeft));
    const QFontMetrics fm(QApplication::font());
    QVERIFY(model.columnWidth(1, fm) > model.columnWidth(0, fm));

    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    t.appendValues({"1500000004", "Bàn ghế", QVariant::fromValue(Currency::fromUnits(5000000)), QDate(2023, 1, 2), qint64(4)});
    // It is enough here that a reset came; oneResetPerOpening checks exact numbers.
    QVERIFY(reset.count() > 0);
    QCOMPARE(model.rowCount(), 4);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The cursor stands on the row just appended, so this edits model row 3.
    t.edit();
    t.fieldByName("TEN").setAsString("Bàn ghế gỗ");
    QVERIFY(changed.count() > 0);
    // The model shows the field's new value before the row is posted.
    QCOMPARE(model.index(3, 1).data().toString(), QString("Bàn ghế gỗ"));
    t.cancel();

    model.setEditable(true);
    QVERIFY(model.flags(model.index(1, 1)) & Qt::ItemIsEditable);
    // Writing through the model moves the cursor to that row and starts the edit. Model rows count
    // from 0 and recNo from 1, hence 2 below. The caller still has to post.
    QVERIFY(model.setData(model.index(1, 1), "Xe 16 chỗ"));
    QCOMPARE(t.state(), DatasetState::Edit);
    QCOMPARE(t.recNo(), 2);
    t.post();
    QCOMPARE(t.valueAt(1, "TEN").toString(), QString("Xe 16 chỗ"));
    // A read-only dataset overrides setEditable(true).
    t.setReadOnly(true);
    QVERIFY(!(model.flags(model.index(1, 1)) & Qt::ItemIsEditable));
}

// Crosses two switches: whether the controls are disabled during the opening, and whether another
// layout was loaded before it.
void TestModels::oneResetPerOpening_data()
{
    QTest::addColumn<bool>("quietly");
    QTest::addColumn<bool>("reopened");
    QTest::newRow("opened") << false << false;
    QTest::newRow("opened with its controls disabled") << true << false;
    QTest::newRow("reopened with other columns") << false << true;
    QTest::newRow("reopened with its controls disabled") << true << true;
}

void TestModels::oneResetPerOpening()
{
    // Opening brings a new layout and new rows at once: the grid is reset once, and then shows
    // the new columns at their widths.
    QFETCH(bool, quietly);
    QFETCH(bool, reopened);
    Dataset ds;
    DataSource src(&ds);
    DatasetTableModel model(&src);
    QTableView view;
    model.bindView(&view);
    if (reopened)
        ds.loadRowSet(result({"ID", "OLD"}, 2));
    // The spy starts after the first load, so the resets of that load are not counted.
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    if (quietly)
        ds.disableControls();
    // On a dataset that was never opened this tells the model nothing, which is why the plain
    // "opened" case expects one reset and not two.
    ds.close();
    ds.loadRowSet(result({"ID", "MA", "TEN_TAI_SAN"}, 50));
    if (quietly) {
        // While the controls are disabled the model hears of neither the close nor the load;
        // enabling them sums both up in a single reset.
        QCOMPARE(reset.count(), 0);
        ds.enableControls();
    }
    QCOMPARE(reset.count(), quietly ? 1 : (reopened ? 2 : 1));  // a plain reopen tells the close too
    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.rowCount(), 50);
    QCOMPARE(model.index(49, 2).data().toString(), QString("TEN_TAI_SAN49"));
    // The widths depend on the font, so the view's own font must be used to get the numbers that
    // bindView() applied.
    const QFontMetrics fm(view.font());
    for (int c = 0; c < 3; ++c)
        QCOMPARE(view.columnWidth(c), model.columnWidth(c, fm));

    // Closing empties the grid once.
    reset.clear();
    ds.close();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.rowCount(), 0);
}

void TestModels::footersAndSearch()
{
    MemTable t;
    fillAssets(t);
    DataSource src(&t);
    DatasetTableModel model(&src);
    // Footers are set by field name but read by model column, here 2 and 0.
    model.setFooter("NGUYEN_GIA", Aggregate::Sum);
    model.setFooter("MA", Aggregate::Count);
    // 2,500,000,000 + 950,000,000 + 12,500.5 makes 3,450,012,500.5, kept exactly in
    // ten-thousandths. The display format has no decimals, so the text below rounds up to end in
    // 501.
    QCOMPARE(model.footerValue(2).value<Currency>(), Currency::fromScaled(34500125005000));
    QCOMPARE(model.footerText(2), QString("3.450.012.501"));
    QCOMPARE(model.footerText(0), QString("3"));
    // A column without a footer gives empty text.
    QVERIFY(model.footerText(1).isEmpty());

    // The search ignores case: "XE Ô" finds "Xe ô tô 7 chỗ".
    model.setSearchText("XE Ô");
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.index(0, 1).data().toString(), QString("Xe ô tô 7 chỗ"));
    // Model row 0 is now dataset row 1. Code that takes a row from a narrowed view must map it
    // this way.
    QCOMPARE(model.datasetRow(0), 1);
    // The footer adds up the rows left by the search, not the whole dataset.
    QCOMPARE(model.footerText(2), QString("950.000.000"));
    QCOMPARE(t.recordCount(), 3);  // the dataset itself is not filtered
    model.setSearchText("2.500", 2);   // display text of one column
    QCOMPARE(model.rowCount(), 1);
    model.setSearchText("");
    QCOMPARE(model.rowCount(), 3);
}

void TestModels::sortRequestAndSelection()
{
    MemTable t;
    fillAssets(t);
    DataSource src(&t);
    DatasetTableModel model(&src);
    model.sort(2, Qt::AscendingOrder);
    QCOMPARE(model.index(0, 1).data().toString(), QString("Máy điều hòa"));
    model.sort(2, Qt::DescendingOrder);
    QCOMPARE(model.index(0, 1).data().toString(), QString("Nhà làm việc 3 tầng"));

    QTableView view;
    model.bindView(&view);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.selectionModel()->select(model.index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // After the descending sort the rows are house, car, air conditioner, so model rows 0 and 2
    // are the first and the last of these.
    view.selectionModel()->select(model.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QVector<Bookmark> marks = model.selectedBookmarks(view.selectionModel());
    QCOMPARE(marks.size(), 2);
    // A bookmark leads back to the record itself, so the caller needs no row number.
    QVERIFY(t.gotoBookmark(marks[1]));
    QCOMPARE(t.fieldByName("TEN").asString(), QString("Máy điều hòa"));
}

void TestModels::viewAndCursorFollowEachOther()
{
    MemTable t;
    fillAssets(t);
    DataSource src(&t);
    DatasetTableModel model(&src);
    QTableView view;
    model.bindView(&view);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.currentIndex().row(), 0);
    // From dataset to view: the cursor move must carry the current index along. The next step
    // tests the other direction.
    t.last();
    QCOMPARE(view.currentIndex().row(), 2);
    view.setCurrentIndex(model.index(1, 1));
    QCOMPARE(t.recNo(), 2);
    // A move in the view posts an edit in progress, as any move does.
    t.edit();
    t.fieldByName("TEN").setAsString("Xe đã sửa");
    view.setCurrentIndex(model.index(0, 1));
    QCOMPARE(t.state(), DatasetState::Browse);
    QCOMPARE(t.valueAt(1, "TEN").toString(), QString("Xe đã sửa"));
    QCOMPARE(t.recNo(), 1);
    // After a reset (new rows) the view stands on the cursor again.
    t.append();
    t.fieldByName("MA").setAsString("X");
    t.post();
    // The view may take its place after the reset only once events are processed, so the check is
    // retried.
    QTRY_COMPARE(view.currentIndex().row(), t.currentRow());
    // A search-narrowed view maps its rows to the dataset's.
    model.setSearchText("Máy");
    // One row is left, so model row 0 stands for dataset row 2, the air conditioner.
    view.setCurrentIndex(model.index(0, 0));
    QCOMPARE(t.fieldByName("TEN").asString(), QString("Máy điều hòa"));
}

void TestModels::treeByKeyAndParent()
{
    MemTable t;
    t.addField("MA", FieldType::String, 10);
    t.addField("MA_CHA", FieldType::String, 10);
    t.addField("TEN", FieldType::String, 40);
    t.open();
    t.appendValues({"1", QVariant(), "Tài sản"});
    t.appendValues({"11", "1", "Nhà"});
    t.appendValues({"12", "1", "Đất"});
    t.appendValues({"111", "11", "Nhà cấp 4"});
    t.appendValues({"9", "8", "Mồ côi"});   // no parent row: not shown
    t.appendValues({"A", "B", "Vòng"});
    t.appendValues({"B", "A", "Vòng"});    // a cycle: not shown
    DataSource src(&t);
    // The last argument is the parent value that marks a top row. With null, only "1" qualifies,
    // as the other rows all name a parent.
    DatasetTreeModel tree(&src, "MA", "MA_CHA", QVariant());
    QCOMPARE(tree.rowCount(), 1);
    const QModelIndex root = tree.index(0, 0);
    QCOMPARE(root.siblingAtColumn(2).data().toString(), QString("Tài sản"));
    QCOMPARE(tree.rowCount(root), 2);
    const QModelIndex nha = tree.index(0, 0, root);
    QCOMPARE(nha.data().toString(), QString("11"));
    QCOMPARE(tree.rowCount(nha), 1);
    QCOMPARE(tree.parent(tree.index(0, 0, nha)), nha);
    // "111" was the fourth row appended, so its place in the dataset is 3 although it sits two
    // levels down the tree.
    QCOMPARE(tree.datasetRow(tree.index(0, 0, nha)), 3);

    // Starting from "1" makes its children "11" and "12" the top rows; the row "1" itself does not
    // appear.
    DatasetTreeModel fromOne(&src, "MA", "MA_CHA", QString("1"));
    QCOMPARE(fromOne.rowCount(), 2);

    QTreeView view;
    tree.bindView(&view);
    // The second child of "1" is "12", so the dataset's cursor must move to its row.
    view.setCurrentIndex(tree.index(1, 0, root));
    QCOMPARE(t.fieldByName("TEN").asString(), QString("Đất"));
    t.first();
    QCOMPARE(tree.datasetRow(view.currentIndex()), 0);

    t.locate("MA", "12");
    t.edit();
    t.fieldByName("MA_CHA").setAsString("11");
    t.post();
    // The indexes are fetched again, since those taken before the post may no longer hold once the
    // tree has changed. "12" has moved from "1" to "11", which leaves one child there and makes
    // two here.
    QCOMPARE(tree.rowCount(tree.index(0, 0)), 1);
    QCOMPARE(tree.rowCount(tree.index(0, 0, tree.index(0, 0))), 2);
}

void TestModels::renderForm()
{
    MemTable t;
    fillAssets(t);
    DataSource src(&t);
    // Declared after the table and the source, so the form and its editors are destroyed before
    // what they are bound to.
    QWidget form;
    form.setWindowTitle("Tài sản");
    auto* layout = new QVBoxLayout(&form);
    auto* fields = new QFormLayout;
    auto* ma = new DbEdit(&form);
    ma->setUpperCase(true);
    ma->setDataSource(&src);
    ma->setFieldName("MA");
    auto* ten = new DbEdit(&form);
    ten->setDataSource(&src);
    ten->setFieldName("TEN");
    auto* gia = new DbNumberEdit(&form);
    gia->setDataSource(&src);
    gia->setFieldName("NGUYEN_GIA");
    auto* ngay = new DbDateEdit(&form);
    ngay->setDataSource(&src);
    ngay->setFieldName("NGAY");
    fields->addRow("Mã tài sản", ma);
    fields->addRow("Tên tài sản", ten);
    fields->addRow("Nguyên giá", gia);
    fields->addRow("Ngày", ngay);
    layout->addLayout(fields);
    auto* grid = new QTableView(&form);
    DatasetTableModel model(&src);
    model.setFooter("NGUYEN_GIA", Aggregate::Sum);
    model.bindView(grid);
    layout->addWidget(grid);
    // The sum is read once and the label is bound to nothing, so it would not follow later changes
    // of the data.
    auto* footer = new QLabel(QString("Cộng: %1").arg(model.footerText(2)), &form);
    footer->setAlignment(Qt::AlignRight);
    layout->addWidget(footer);
    form.resize(640, 360);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Moves the shared cursor once the form is up, so the picture shows the editors and the grid
    // on the second row.
    t.next();
    QCOMPARE(gia->text(), QString("950.000.000"));
    const QString path = testsupport::saveScreen(&form, "platform_data_form");
    QVERIFY(!path.isEmpty());
    QVERIFY(QFile::exists(path));
}

QTEST_MAIN(TestModels)
#include "tst_models.moc"
