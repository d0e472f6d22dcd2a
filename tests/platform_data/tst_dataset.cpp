/*
 * Drives Dataset and MemTable through editing, change logging, filtering, sorting, master-detail
 * links and change signals, and checks cursor, state and change log. Many tests start from the
 * rows of threeRows(). Step scripts are carried out by run(), and deltaSummary() and names() turn
 * the log and the visible rows into short strings to compare. ParamQuery and RefusingTable
 * override the virtual hooks for opening and saving. The last test needs a second thread and
 * coordinates with it through a gate guarded by a mutex.
 */
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Dataset.h"
#include "platform/data/MemTable.h"
#include "platform/data/Params.h"

#include <QSignalSpy>
#include <QtTest>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

using namespace orv::data;

namespace {

// Expected strings across the tests rely on these rows: keys 1 to 3 with names a, b and c. ID is
// given as qint64 to match LargeInt, and both columns name t as their origin table.
RowSet threeRows()
{
    RowSet rs;
    rs.fields = {FieldDef{"ID", FieldType::LargeInt, 0, true, "t", "id"},
                 FieldDef{"NAME", FieldType::String, 10, false, "t", "name"}};
    rs.rows = {{qint64(1), QString("a")}, {qint64(2), QString("b")}, {qint64(3), QString("c")}};
    return rs;
}

/// "I4:d M1:a>x D2:b": the change log as kind, key and name.
QString deltaSummary(const Dataset& ds)
{
    const Delta d = ds.changeDelta("t");
    QStringList out;
    for (const DeltaRow& r : d.rows) {
        switch (r.kind) {
        case DeltaRow::Kind::Insert: out << QString("I%1:%2").arg(r.values[0].toString(), r.values[1].toString()); break;
        case DeltaRow::Kind::Modify:
            // The key and first name come from the originals, the second name from the new values.
            // A row whose key was changed would thus still print under its old key.
            out << QString("M%1:%2>%3").arg(r.originals[0].toString(), r.originals[1].toString(), r.values[1].toString());
            break;
        case DeltaRow::Kind::Delete: out << QString("D%1:%2").arg(r.originals[0].toString(), r.originals[1].toString()); break;
        }
    }
    return out.join(' ');
}

// Steps are split at semicolons and words at spaces. set takes the field name and joins the
// remaining words again, so a value may contain spaces but not a semicolon, and set NAME alone
// writes an empty text.
void run(Dataset& ds, const QString& script)
{
    for (const QString& step : script.split(';', Qt::SkipEmptyParts)) {
        const QStringList w = step.trimmed().split(' ');
        const QString op = w[0];
        if (op == "append") ds.append();
        else if (op == "insert") ds.insert();
        else if (op == "edit") ds.edit();
        else if (op == "post") ds.post();
        else if (op == "cancel") ds.cancel();
        else if (op == "delete") ds.deleteRecord();
        else if (op == "first") ds.first();
        else if (op == "last") ds.last();
        else if (op == "next") ds.next();
        else if (op == "prior") ds.prior();
        else if (op == "revert") ds.revertRecord();
        else if (op == "merge") ds.mergeChangeLog();
        else if (op == "cancelUpdates") ds.cancelUpdates();
        else if (op == "set") ds.fieldByName(w[1]).setAsString(w.mid(2).join(' '));
        else QFAIL(qPrintable("unknown step " + op));
    }
}

QString stateLetter(DatasetState s)
{
    switch (s) {
    case DatasetState::Inactive: return "X";
    case DatasetState::Browse: return "B";
    case DatasetState::Edit: return "E";
    case DatasetState::Insert: return "I";
    }
    return "?";
}

// Goes by rowCount(), which includes a row still being inserted; recordCount() does not. After
// append on three rows the result is "a,b,c,". Reading by index leaves the cursor where it is, so
// checks on recNo() may follow.
QString names(Dataset& ds)
{
    QStringList out;
    for (int r = 0; r < ds.rowCount(); ++r) out << ds.valueAt(r, "NAME").toString();
    return out.join(',');
}

/// A query stand-in that fetches from a fixed source, narrowed by its parameter PID.
class ParamQuery : public Dataset {
public:
    // PID is the parameter that masterDetailByRequery links to the master's ID.
    ParamQuery() { params.add("PID"); }
    Params params;
    RowSet source;
    // Counts the calls of doOpen(), so a test can tell a new fetch from a reuse of the rows at
    // hand.
    int fetches = 0;
    // A set that returns parameters here can take a Requery link; a plain Dataset refuses one with
    // DataError.
    Params* queryParams() override { return &params; }

protected:
    // Compares PID with the second cell of each source row, so source must carry PID as its second
    // column. A null parameter matches no row, but the columns are still loaded, so the set opens
    // empty instead of failing.
    void doOpen() override
    {
        ++fetches;
        RowSet rs;
        rs.fields = source.fields;
        for (const auto& row : source.rows)
            if (!params.param("PID").isNull() && row[1].toLongLong() == params.param("PID").value().toLongLong())
                rs.rows.push_back(row);
        loadRowSet(rs);
    }
};

/// A store that refuses every delta, as a resolver does on a failed save.
class RefusingTable : public Dataset {
protected:
    // The throw has to leave applyUpdates() before the log is cleared, which is what
    // refusedSaveKeepsLogAndOneRowReverts checks.
    void doApplyUpdates(const Delta&) override { throw DataError("duplicate key"); }
};

}  // namespace

class TestDataset : public QObject {
    Q_OBJECT
private slots:
    void operationSequences_data();
    void operationSequences();
    void insertIntoEmptySet();
    void loadRowSetKeepsDeclaredFieldsAndLogsNothing();
    void loadRowSetRefusesMissingDeclaredField();
    void loadRowSetKeepsRowsApartFromTheirSource_data();
    void loadRowSetKeepsRowsApartFromTheirSource();
    void deltaHoldsUpdateAndKeyFieldsWithOriginals();
    void refusedSaveKeepsLogAndOneRowReverts();
    void revertDeletedRowReturnsToItsPlace();
    void fieldValuesAreConvertedAndChecked();
    void validateRefusalRestoresValue();
    void requiredFieldsAreCheckedOnPost();
    void calculatedAndLookupFields();
    void locateModes_data();
    void locateModes();
    void filterChainsAndRestores();
    void bookmarksSurviveSortAndDieWithTheRow();
    void masterDetailByFields();
    void masterDetailByRequery();
    void notificationsWhileControlsDisabled();
    void dataSourceSignals();
    void memTableUpdatesPendingAndSql();
    void closeReleasingRowsFreesThemBesideTheNextLoad();
};

// recNo counts from 1 and is 0 on an empty set. bof and eof are flags and not positions: after
// "last;edit" the cursor is on row 3 with eof false, and a further next that cannot move is what
// raises it. count leaves out a row still being inserted, while rows shows it.
void TestDataset::operationSequences_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("state");
    QTest::addColumn<int>("recNo");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("bof");
    QTest::addColumn<bool>("eof");
    QTest::addColumn<QString>("delta");
    QTest::addColumn<QString>("rows");

    QTest::newRow("edit post") << "edit;set NAME x;post" << "B" << 1 << 3 << true << false << "M1:a>x" << "x,b,c";
    QTest::newRow("edit cancel") << "edit;set NAME x;cancel" << "B" << 1 << 3 << true << false << "" << "a,b,c";
    QTest::newRow("append post") << "append;set ID 4;set NAME d;post" << "B" << 4 << 4 << false << false << "I4:d" << "a,b,c,d";
    QTest::newRow("insert at first") << "insert;set ID 9;set NAME z;post" << "B" << 1 << 4 << false << false << "I9:z" << "z,a,b,c";
    // A row that was inserted and deleted within the same log cancels out, since the store has no
    // such row to delete.
    QTest::newRow("insert then delete leaves nothing") << "append;set ID 4;post;delete" << "B" << 3 << 3 << false << false << "" << "a,b,c";
    QTest::newRow("edited insert stays insert") << "append;set ID 4;set NAME d;post;edit;set NAME e;post" << "B" << 4 << 4 << false << false << "I4:e" << "a,b,c,e";
    QTest::newRow("delete middle") << "next;delete" << "B" << 2 << 2 << false << false << "D2:b" << "a,c";
    // The log drops the change to x and records the deletion with a, the value as read.
    QTest::newRow("delete modified keeps originals") << "edit;set NAME x;post;delete" << "B" << 1 << 2 << false << false << "D1:a" << "b,c";
    QTest::newRow("delete all") << "delete;delete;delete" << "B" << 0 << 0 << true << true << "D1:a D2:b D3:c" << "";
    QTest::newRow("next past the end") << "last;next" << "B" << 3 << 3 << false << true << "" << "a,b,c";
    QTest::newRow("prior before the start") << "next;prior;prior" << "B" << 1 << 3 << true << false << "" << "a,b,c";
    QTest::newRow("inserting") << "append" << "I" << 4 << 3 << false << false << "" << "a,b,c,";
    QTest::newRow("editing") << "last;edit" << "E" << 3 << 3 << false << false << "" << "a,b,c";
    QTest::newRow("untouched insert dropped by a move") << "append;first" << "B" << 1 << 3 << true << false << "" << "a,b,c";
    // Once a value has been set, leaving the row posts it; the row above this one shows an
    // untouched insert being dropped. NAME was not set, hence "I4:".
    QTest::newRow("typed insert posted by a move") << "append;set ID 4;first" << "B" << 1 << 4 << true << false << "I4:" << "a,b,c,";
    QTest::newRow("modified edit posted by a move") << "edit;set NAME x;next" << "B" << 2 << 3 << false << false << "M1:a>x" << "x,b,c";
    QTest::newRow("delete while inserting cancels") << "append;set ID 4;delete" << "B" << 3 << 3 << false << false << "" << "a,b,c";
    QTest::newRow("revert modified") << "next;edit;set NAME x;post;revert" << "B" << 2 << 3 << false << false << "" << "a,b,c";
    QTest::newRow("revert insert") << "append;set ID 4;post;revert" << "B" << 3 << 3 << false << false << "" << "a,b,c";
    // Merging makes x the new base value, so the next change is logged as x>y. Without the merge,
    // as in the row below, both edits fold into one entry a>y.
    QTest::newRow("merge then edit again") << "edit;set NAME x;post;merge;edit;set NAME y;post" << "B" << 1 << 3 << true << false << "M1:x>y" << "y,b,c";
    QTest::newRow("twice modified keeps first original") << "edit;set NAME x;post;edit;set NAME y;post" << "B" << 1 << 3 << true << false << "M1:a>y" << "y,b,c";
    // Undoes a modification, a deletion and an insertion together; the cursor ends on row 1 with
    // bof false.
    QTest::newRow("cancel updates") << "edit;set NAME x;post;next;delete;append;set ID 5;post;cancelUpdates" << "B" << 1 << 3 << false << false << "" << "a,b,c";
    // The deletion of key 3 must stay ahead of the insertion of a new key 3, or a store replaying
    // the log would meet a duplicate key.
    QTest::newRow("log order") << "last;delete;first;edit;set NAME q;post;append;set ID 3;set NAME c2;post" << "B" << 3 << 3 << false << false << "D3:c M1:a>q I3:c2" << "q,b,c2";
    // With no row to edit, edit starts an insert: recNo is 1 and count 0. The one visible row has
    // an empty name, so rows is an empty string.
    QTest::newRow("edit on empty inserts") << "delete;delete;delete;edit" << "I" << 1 << 0 << false << false << "D1:a D2:b D3:c" << "";
}

void TestDataset::operationSequences()
{
    QFETCH(QString, script);
    Dataset ds("qdT");
    ds.loadRowSet(threeRows());
    QCOMPARE(ds.state(), DatasetState::Browse);
    QVERIFY(ds.bof());
    run(ds, script);
    QFETCH(QString, state);
    QFETCH(int, recNo);
    QFETCH(int, count);
    QFETCH(bool, bof);
    QFETCH(bool, eof);
    QFETCH(QString, delta);
    QFETCH(QString, rows);
    QCOMPARE(stateLetter(ds.state()), state);
    QCOMPARE(ds.recNo(), recNo);
    QCOMPARE(ds.recordCount(), count);
    QCOMPARE(ds.bof(), bof);
    QCOMPARE(ds.eof(), eof);
    QCOMPARE(deltaSummary(ds), delta);
    QCOMPARE(names(ds), rows);
}

void TestDataset::insertIntoEmptySet()
{
    MemTable t("mt");
    t.addField("ID", FieldType::Integer);
    t.addField("NAME", FieldType::String, 20);
    t.open();
    QVERIFY(t.bof() && t.eof() && t.isEmpty());
    QCOMPARE(t.recNo(), 0);
    // The row being inserted counts for isEmpty(), bof(), eof() and recNo(), but not for
    // recordCount() until it is posted. cancel() brings back the empty set with both flags true.
    t.append();
    QCOMPARE(t.state(), DatasetState::Insert);
    QVERIFY(!t.bof());
    QVERIFY(!t.eof());
    QVERIFY(!t.isEmpty());
    QCOMPARE(t.recordCount(), 0);
    QCOMPARE(t.recNo(), 1);
    t.fieldByName("ID").setAsInteger(1);
    QCOMPARE(t.fieldByName("id").asInteger(), 1);
    t.cancel();
    QVERIFY(t.bof() && t.eof());
    QCOMPARE(t.recordCount(), 0);
    t.append();
    t.fieldByName("ID").setAsInteger(7);
    t.post();
    QCOMPARE(t.recordCount(), 1);
    QVERIFY(!t.bof() && !t.eof());
    QCOMPARE(t.fieldByName("ID").value(), QVariant(7));
    QVERIFY(!t.hasChanges());  // no cached updates: nothing logged
}

void TestDataset::loadRowSetKeepsDeclaredFieldsAndLogsNothing()
{
    Dataset ds;
    // Declared as lower-case name, yet matched to the column NAME: names compare without case. The
    // declared field keeps its place and its object, so it stays field 0 and the undeclared ID is
    // added after it as field 1.
    Field& name = ds.addField("name", FieldType::String, 10);
    name.setDisplayLabel("Tên");
    name.displayWidth = 30;
    ds.loadRowSet(threeRows());
    QVERIFY(ds.isActive());
    QCOMPARE(ds.fieldCount(), 2);
    QCOMPARE(&ds.fieldByName("NAME"), &name);
    QCOMPARE(ds.fieldByName("NAME").displayLabel(), QString("Tên"));
    QCOMPARE(ds.field(1)->name(), QString("ID"));
    QCOMPARE(ds.fieldByName("ID").originTable, QString("t"));
    QCOMPARE(ds.recordCount(), 3);
    QVERIFY(!ds.hasChanges());
    QCOMPARE(ds.fieldByName("ID").value(), QVariant::fromValue<qint64>(1));

    // Reloading a fresh set while editing discards the edit and the log.
    ds.edit();
    ds.fieldByName("NAME").setAsString("x");
    RowSet two = threeRows();
    two.rows.pop_back();
    ds.loadRowSet(two);
    QCOMPARE(ds.state(), DatasetState::Browse);
    QCOMPARE(ds.recordCount(), 2);
    QVERIFY(!ds.hasChanges());
    QCOMPARE(ds.fieldByName("NAME").asString(), QString("a"));
}

void TestDataset::loadRowSetKeepsRowsApartFromTheirSource_data()
{
    QTest::addColumn<QString>("declared");
    QTest::addColumn<bool>("shortRow");
    QTest::addColumn<QString>("expected");
    const QString plain = "ID=1 NAME=a|ID=2 NAME=b|ID=3 NAME=c";
    QTest::newRow("no declared field") << "" << false << plain;
    QTest::newRow("a row shorter than the columns") << "" << true << "ID=1 NAME=a|ID=2 NAME=|ID=3 NAME=c";
    QTest::newRow("declared field first") << "NAME" << false << "NAME=a ID=1|NAME=b ID=2|NAME=c ID=3";
    QTest::newRow("declared in column order, another type") << "ID:String,NAME" << false << plain;
    QTest::newRow("calculated field") << "CALC" << false << "CALC=A ID=1 NAME=a|CALC=B ID=2 NAME=b|CALC=C ID=3 NAME=c";
}

// The records may share their values with the loaded rows: writing either side must leave
// the other as it was, whatever the field layout.
void TestDataset::loadRowSetKeepsRowsApartFromTheirSource()
{
    QFETCH(QString, declared);
    QFETCH(bool, shortRow);
    QFETCH(QString, expected);
    Dataset ds;
    for (const QString& d : declared.split(',', Qt::SkipEmptyParts)) {
        const QStringList nameType = d.split(':');
        if (nameType[0] == "CALC")
            ds.addField("CALC", FieldType::String, 0, FieldKind::Calculated);
        else
            ds.addField(nameType[0], nameType.value(1) == "String" ? FieldType::String : FieldType::Unknown, 10);
    }
    ds.on.onCalcFields = [](Dataset& d) {
        if (d.findField("CALC")) d.fieldByName("CALC").setValue(d.fieldByName("NAME").asString().toUpper());
    };
    RowSet source = threeRows();
    // Cuts row 2 down to its ID; the missing NAME must load as an empty cell and not shift the
    // rows after it.
    if (shortRow) source.rows[1].resize(1);
    ds.loadRowSet(source);
    // Walks the set with its own cursor and leaves it at the end, which is why first() is called
    // again before each later read or edit.
    const auto contents = [&] {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList cells;
            for (int f = 0; f < ds.fieldCount(); ++f)
                cells << ds.field(f)->name() + "=" + ds.field(f)->asString();
            out << cells.join(' ');
        }
        return out.join('|');
    };
    QCOMPARE(contents(), expected);
    if (declared.startsWith("ID:String")) {   // converted on the way in to the field's type
        ds.first();
        QCOMPARE(ds.fieldByName("ID").value().typeId(), int(QMetaType::QString));
    }
    source.rows[0][1] = QString("z");
    QCOMPARE(contents(), expected);
    ds.first();
    ds.edit();
    ds.fieldByName("NAME").setAsString("y");
    ds.post();
    QCOMPARE(source.rows[0][1].toString(), QString("z"));
    QCOMPARE(source.rows[2][1].toString(), QString("c"));
    ds.first();
    QCOMPARE(ds.fieldByName("NAME").asString(), QString("y"));
}

void TestDataset::loadRowSetRefusesMissingDeclaredField()
{
    Dataset ds;
    ds.addField("MISSING", FieldType::String);
    // The refused load leaves the set closed and adds none of the incoming columns, so the
    // declared field is still alone.
    QVERIFY_THROWS_EXCEPTION(DataError, ds.loadRowSet(threeRows()));
    QVERIFY(!ds.isActive());
    QCOMPARE(ds.fieldCount(), 1);
}

void TestDataset::deltaHoldsUpdateAndKeyFieldsWithOriginals()
{
    RowSet rs = threeRows();
    rs.fields.append(FieldDef{"JOINED", FieldType::String, 0, false, {}, {}});
    for (auto& r : rs.rows) r.append(QString("j"));
    Dataset ds;
    ds.addField("CALC", FieldType::Integer, 0, FieldKind::Calculated);
    ds.loadRowSet(rs);
    ds.setKeyFields("ID");
    // ID stays in the delta in spite of this because it is a key field. JOINED is neither updated
    // nor a key and CALC is calculated, so both drop out and two fields remain.
    ds.fieldByName("ID").inUpdate = false;
    ds.fieldByName("JOINED").inUpdate = false;
    ds.edit();
    ds.fieldByName("ID").setAsInteger(10);
    ds.fieldByName("NAME").setAsString("x");
    ds.post();
    QVector<Bookmark> marks;
    // marks runs parallel to the delta's rows, giving the bookmark of the row behind each entry.
    const Delta d = ds.changeDelta("tbl", &marks);
    QCOMPARE(d.tableName, QString("tbl"));
    QCOMPARE(d.fields.size(), 2);
    QCOMPARE(d.fields[0].name, QString("ID"));
    QVERIFY(d.fields[0].inKey);
    QVERIFY(!d.fields[0].inUpdate);
    QCOMPARE(d.fields[1].name, QString("NAME"));
    QVERIFY(d.fields[1].inUpdate && !d.fields[1].inKey);
    QCOMPARE(d.rows.size(), 1);
    QCOMPARE(d.rows[0].kind, DeltaRow::Kind::Modify);
    QCOMPARE(d.rows[0].originals[0].toLongLong(), 1);  // the key as read
    QCOMPARE(d.rows[0].values[0].toLongLong(), 10);
    QCOMPARE(marks, QVector<Bookmark>{ds.bookmark()});
    QCOMPARE(ds.fieldByName("NAME").oldValue(), QVariant("a"));
}

void TestDataset::refusedSaveKeepsLogAndOneRowReverts()
{
    RefusingTable ds;
    ds.loadRowSet(threeRows());
    ds.updateTableName = "t";
    // The second edit is left unposted, so applyUpdates() has to post it before building the
    // delta.
    run(ds, "edit;set NAME x;post;next;edit;set NAME y");
    QVERIFY_THROWS_EXCEPTION(DataError, ds.applyUpdates());
    QCOMPARE(ds.state(), DatasetState::Browse);  // the pending edit was posted first
    QCOMPARE(deltaSummary(ds), QString("M1:a>x M2:b>y"));
    QVERIFY(ds.revertRecord());
    QCOMPARE(deltaSummary(ds), QString("M1:a>x"));
    QCOMPARE(names(ds), QString("x,b,c"));
    QCOMPARE(ds.recNo(), 2);

    Dataset ok;
    ok.loadRowSet(threeRows());
    run(ok, "edit;set NAME x;post");
    // The plain set accepts the save and empties its log. The return value tells whether there was
    // something to save, so the second call gives false.
    QVERIFY(ok.applyUpdates());
    QVERIFY(!ok.hasChanges());
    QVERIFY(!ok.applyUpdates());
}

void TestDataset::revertDeletedRowReturnsToItsPlace()
{
    Dataset ds;
    ds.loadRowSet(threeRows());
    ds.next();
    const Bookmark b = ds.bookmark();
    ds.deleteRecord();
    QVERIFY(!ds.bookmarkValid(b));
    // The bookmark no longer counts as valid for a move, yet it still identifies the deleted row
    // in the log for a revert.
    QVERIFY(ds.revertRow(b));
    QCOMPARE(names(ds), QString("a,b,c"));
    QVERIFY(!ds.hasChanges());
    QVERIFY(ds.gotoBookmark(b));
    QCOMPARE(ds.fieldByName("NAME").asString(), QString("b"));
    QVERIFY(!ds.revertRow(b));  // nothing left to revert
}

void TestDataset::fieldValuesAreConvertedAndChecked()
{
    MemTable t;
    t.addField("CODE", FieldType::String, 5);
    t.addField("AMOUNT", FieldType::Currency);
    t.addField("QTY", FieldType::SmallInt);
    t.addField("D", FieldType::Date);
    t.addField("FLAG", FieldType::Boolean);
    Field& ro = t.addField("RO", FieldType::Integer);
    ro.readOnly = true;
    t.open();
    QVERIFY_THROWS_EXCEPTION(DataError, t.fieldByName("CODE").setAsString("x"));  // browse state
    t.append();
    Field& code = t.fieldByName("CODE");
    code.setAsString("ABCDE");
    // Caught by hand and not with the macro, since the message must name both the field and its
    // limit. The refused value leaves ABCDE in place.
    try {
        code.setAsString("ABCDEF");
        QFAIL("six characters accepted");
    } catch (const DataError& e) {
        QVERIFY(e.message().contains("CODE"));
        QVERIFY(e.message().contains("5"));
    }
    QCOMPARE(code.asString(), QString("ABCDE"));
    code.setAsString("ĐẤTAB");  // five characters, not five bytes
    // Dots group thousands and the comma marks decimals. Currency holds four decimals as an
    // integer, so 1234567.89 becomes 12345678900.
    t.fieldByName("AMOUNT").setAsString("1.234.567,89");
    QCOMPARE(t.fieldByName("AMOUNT").asCurrency(), Currency::fromScaled(12345678900));
    QCOMPARE(t.fieldByName("AMOUNT").value().metaType(), QMetaType::fromType<Currency>());
    t.fieldByName("AMOUNT").setAsFloat(0.1);
    QCOMPARE(t.fieldByName("AMOUNT").asCurrency(), Currency::fromScaled(1000));
    // Refused without touching the 0.1 set before, which the last check reads back as 0,1.
    QVERIFY_THROWS_EXCEPTION(DataError, t.fieldByName("AMOUNT").setAsString("abc"));
    // 40000 is above 32767, the top of a 16-bit integer; an accepted SmallInt is still held as an
    // int.
    QVERIFY_THROWS_EXCEPTION(DataError, t.fieldByName("QTY").setAsInteger(40000));
    t.fieldByName("QTY").setAsString("12");
    QCOMPARE(t.fieldByName("QTY").value(), QVariant(12));
    t.fieldByName("D").setAsString("31/12/2024");
    QCOMPARE(t.fieldByName("D").asDate(), QDate(2024, 12, 31));
    QCOMPARE(t.fieldByName("D").asString(), QString("31/12/2024"));
    QVERIFY_THROWS_EXCEPTION(DataError, t.fieldByName("D").setAsString("31/02/2024"));
    t.fieldByName("FLAG").setAsInteger(1);
    QVERIFY(t.fieldByName("FLAG").asBoolean());
    // An empty text clears the date to null instead of being refused like 31/02/2024.
    t.fieldByName("D").setAsString("");
    QVERIFY(t.fieldByName("D").isNull());
    QVERIFY_THROWS_EXCEPTION(DataError, ro.setAsInteger(1));
    t.post();
    QCOMPARE(t.fieldByName("AMOUNT").asString(), QString("0,1"));
}

void TestDataset::validateRefusalRestoresValue()
{
    Dataset ds;
    ds.loadRowSet(threeRows());
    int changes = 0;
    Field& name = ds.fieldByName("NAME");
    // The handler already reads the new value through the field, so a refusal has to put the old
    // one back. onChange runs after an accepted value, which leaves its count at 1.
    name.onValidate = [](Field& f) {
        if (f.asString() == "bad") throw DataError("refused");
    };
    name.onChange = [&changes](Field&) { ++changes; };
    ds.edit();
    QVERIFY_THROWS_EXCEPTION(DataError, name.setAsString("bad"));
    QCOMPARE(name.asString(), QString("a"));
    QVERIFY(!ds.isModified());
    name.setAsString("good");
    QCOMPARE(changes, 1);
    QVERIFY(ds.isModified());
}

void TestDataset::requiredFieldsAreCheckedOnPost()
{
    Dataset ds;
    ds.loadRowSet(threeRows());
    ds.fieldByName("NAME").required = true;
    int beforePost = 0;
    // Runs ahead of the check on required fields: the first post fails for the missing NAME, but
    // the count is already 1. With 99 and a name given, the handler itself refuses.
    ds.on.beforePost = [&beforePost](Dataset& d) {
        ++beforePost;
        if (d.fieldByName("ID").asInteger() == 99) throw DataError("form check");
    };
    ds.append();
    ds.fieldByName("ID").setAsInteger(4);
    QVERIFY_THROWS_EXCEPTION(DataError, ds.post());
    QCOMPARE(ds.state(), DatasetState::Insert);  // the row stays in its edit state
    QCOMPARE(beforePost, 1);                     // the form's check ran first
    ds.fieldByName("ID").setAsInteger(99);
    ds.fieldByName("NAME").setAsString("d");
    QVERIFY_THROWS_EXCEPTION(DataError, ds.post());
    ds.fieldByName("ID").setAsInteger(4);
    ds.post();
    QCOMPARE(ds.recordCount(), 4);
}

void TestDataset::calculatedAndLookupFields()
{
    MemTable catalog("dm");
    catalog.addField("MA", FieldType::String, 5);
    catalog.addField("TEN", FieldType::String, 30);
    catalog.open();
    catalog.appendValues({"A", "Nhà"});
    catalog.appendValues({"B", "Đất"});

    Dataset ds;
    Field& upper = ds.addField("UPPER", FieldType::String, 0, FieldKind::Calculated);
    Field& ten = ds.addField("TEN", FieldType::String, 0, FieldKind::Lookup);
    // Takes this set's NAME, finds the catalog row with the same MA and returns its TEN. A finds
    // Nhà, B finds Đất, and c has no match and gives null.
    ten.keyFields = "NAME";
    ten.lookupDataset = &catalog;
    ten.lookupKeyFields = "MA";
    ten.lookupResultField = "TEN";
    ds.on.onCalcFields = [](Dataset& d) { d.fieldByName("UPPER").setValue(d.fieldByName("NAME").asString().toUpper()); };
    RowSet rs = threeRows();
    rs.rows[0][1] = QString("A");
    rs.rows[1][1] = QString("B");
    ds.loadRowSet(rs);
    QCOMPARE(ds.valueAt(0, "UPPER").toString(), QString("A"));
    QCOMPARE(ds.valueAt(0, "TEN").toString(), QString("Nhà"));
    QCOMPARE(ds.valueAt(1, "TEN").toString(), QString("Đất"));
    QVERIFY(ds.valueAt(2, "TEN").isNull());
    ds.last();
    ds.edit();
    ds.fieldByName("NAME").setAsString("b");
    QCOMPARE(upper.asString(), QString("B"));      // recomputed while editing
    QVERIFY(ten.isNull());                        // the look-up is exact
    QVERIFY_THROWS_EXCEPTION(DataError, upper.setAsString("x"));
    ds.post();
    QCOMPARE(ds.valueAt(2, "UPPER").toString(), QString("B"));
    QCOMPARE(catalog.recNo(), 2);  // looking up never moved the catalog
}

void TestDataset::locateModes_data()
{
    QTest::addColumn<QString>("wanted");
    QTest::addColumn<bool>("caseInsensitive");
    QTest::addColumn<bool>("partial");
    QTest::addColumn<int>("recNo");  // 0: not found

    QTest::newRow("exact") << "Hà Nội" << false << false << 2;
    QTest::newRow("exact is case-sensitive") << "hà nội" << false << false << 0;
    QTest::newRow("exact needs the whole value") << "Hà" << false << false << 0;
    // Rows 2 and 3 both start with this prefix; the first of them is found.
    QTest::newRow("prefix") << "Hà" << false << true << 2;
    QTest::newRow("prefix is case-sensitive") << "hà" << false << true << 0;
    QTest::newRow("prefix without case") << "HÀ" << true << true << 2;
    QTest::newRow("exact without case") << "hà nam" << true << false << 3;
}

void TestDataset::locateModes()
{
    MemTable t;
    t.addField("NAME", FieldType::String, 20);
    t.open();
    t.appendValues({"Huế"});
    t.appendValues({"Hà Nội"});
    t.appendValues({"Hà Nam"});
    t.first();
    QFETCH(QString, wanted);
    QFETCH(bool, caseInsensitive);
    QFETCH(bool, partial);
    QFETCH(int, recNo);
    LocateOptions o;
    o.caseInsensitive = caseInsensitive;
    o.partialKey = partial;
    QCOMPARE(t.locate("NAME", wanted, o), recNo > 0);
    QCOMPARE(t.recNo(), recNo > 0 ? recNo : 1);
}

void TestDataset::filterChainsAndRestores()
{
    Dataset ds;
    ds.loadRowSet(threeRows());
    ds.setFilter([](const RecordView& r) { return r.value("ID").toLongLong() >= 2; });
    QCOMPARE(ds.recordCount(), 3);  // not switched on yet
    ds.setFiltered(true);
    QCOMPARE(names(ds), QString("b,c"));

    const FilterState saved = ds.saveFilter();
    const RecordFilter own = ds.filter();
    // Wraps the filter in force, with !own covering a set that has none. Filtering is already on,
    // so the new function applies at once: ID >= 2 leaves b and c, and the name test removes b.
    ds.setFilter([own](const RecordView& r) { return (!own || own(r)) && r.value("NAME").toString() != "b"; });
    QCOMPARE(names(ds), QString("c"));
    ds.setFiltered(false);
    QCOMPARE(names(ds), QString("a,b,c"));
    // Brings back both the function and the switch, although filtering was turned off in between.
    ds.restoreFilter(saved);
    QVERIFY(ds.isFiltered());
    QCOMPARE(names(ds), QString("b,c"));

    // A posted row that the filter rejects leaves the view.
    ds.edit();
    ds.fieldByName("ID").setAsInteger(1);
    ds.post();
    QCOMPARE(names(ds), QString("c"));
    QCOMPARE(ds.recNo(), 1);
}

void TestDataset::bookmarksSurviveSortAndDieWithTheRow()
{
    MemTable t;
    t.addField("ID", FieldType::Integer);
    t.addField("NAME", FieldType::String, 10);
    t.open();
    t.appendValues({3, "c"});
    t.appendValues({1, "a"});
    t.appendValues({2, "b"});
    t.first();
    const Bookmark c = t.bookmark();
    // The first argument names the sort fields and the second, as the next sort shows, those of
    // them in descending order. Rows entered as 3, 1, 2 become 1, 2, 3, and the bookmarked row c
    // moves to position 3.
    QVERIFY(t.requestSort("ID", {}));
    QCOMPARE(names(t), QString("a,b,c"));
    QCOMPARE(t.recNo(), 3);  // the cursor stays on its row
    t.setIndexFields("ID", "ID");
    QCOMPARE(names(t), QString("c,b,a"));
    t.last();
    QVERIFY(t.gotoBookmark(c));
    QCOMPARE(t.fieldByName("NAME").asString(), QString("c"));
    t.deleteRecord();
    QVERIFY(!t.gotoBookmark(c));
    // An empty field list drops the sort, and the remaining rows return to the order they were
    // entered in.
    t.setIndexFields({});
    QCOMPARE(names(t), QString("a,b"));

    Dataset query;  // a query keeps the order of its statement
    query.loadRowSet(threeRows());
    query.last();
    QVERIFY(!query.requestSort("NAME", "NAME"));
    QCOMPARE(names(query), QString("a,b,c"));
}

void TestDataset::masterDetailByFields()
{
    Dataset master;
    master.loadRowSet(threeRows());
    MemTable lines;
    lines.addField("ID0", FieldType::Integer);
    lines.addField("MID", FieldType::LargeInt);
    lines.open();
    lines.appendValues({10, qint64(1)});
    lines.appendValues({11, qint64(1)});
    lines.appendValues({20, qint64(2)});
    int scrolls = 0;
    lines.on.afterScroll = [&scrolls](Dataset&) { ++scrolls; };
    // Links master.ID to lines.MID without fetching: the detail shows the rows it holds whose MID
    // equals the master's current ID, two for key 1.
    lines.setMaster(&master, "ID", "MID");
    QCOMPARE(lines.recordCount(), 2);
    master.next();
    QCOMPARE(lines.recordCount(), 1);
    QCOMPARE(lines.fieldByName("ID0").asInteger(), 20);
    QVERIFY(scrolls > 0);
    master.next();
    QVERIFY(lines.isEmpty());
    // A new detail row takes the master's key.
    lines.append();
    QCOMPARE(lines.fieldByName("MID").asLargeInt(), 3);
    lines.fieldByName("ID0").setAsInteger(30);
    lines.post();
    QCOMPARE(lines.recordCount(), 1);
    // The detail follows while the master's controls are disabled (worker-thread work).
    master.disableControls();
    master.first();
    QCOMPARE(lines.recordCount(), 2);
    master.enableControls();
    // Moving the master posts a modified detail edit.
    lines.edit();
    lines.fieldByName("ID0").setAsInteger(12);
    master.last();
    QCOMPARE(lines.state(), DatasetState::Browse);
    lines.clearMaster();
    // Without the link the three original rows and the one added under key 3 show again; the
    // search for 12 proves that the edit was posted and not dropped.
    QCOMPARE(lines.recordCount(), 4);
    QVERIFY(lines.locate("ID0", 12));
    master.close();
}

void TestDataset::masterDetailByRequery()
{
    Dataset master;
    master.loadRowSet(threeRows());
    ParamQuery detail;
    detail.source.fields = {FieldDef{"ID0", FieldType::Integer, 0, false, {}, {}},
                            FieldDef{"PID", FieldType::LargeInt, 0, false, {}, {}}};
    detail.source.rows = {{10, qint64(1)}, {11, qint64(1)}, {20, qint64(2)}};
    detail.setMaster(&master, "ID", "PID", MasterLinkMode::Requery);
    QCOMPARE(detail.params.param("pid").value().toLongLong(), 1);
    detail.open();
    QCOMPARE(detail.recordCount(), 2);
    const int fetches = detail.fetches;
    master.next();
    QCOMPARE(detail.fetches, fetches + 1);
    QCOMPARE(detail.recordCount(), 1);
    QCOMPARE(detail.fieldByName("ID0").asInteger(), 20);
    master.edit();
    master.fieldByName("NAME").setAsString("x");
    master.post();  // same key: no fetch
    QCOMPARE(detail.fetches, fetches + 1);
    // With the master closed there is no key, so the parameter goes null and the detail shows no
    // rows.
    master.close();
    QVERIFY(detail.params.param("PID").isNull());
    QVERIFY(detail.isEmpty());

    Dataset plain;
    QVERIFY_THROWS_EXCEPTION(DataError, plain.setMaster(&master, "ID", "PID", MasterLinkMode::Requery));
}

void TestDataset::notificationsWhileControlsDisabled()
{
    Dataset ds;
    ds.loadRowSet(threeRows());
    DataSource src(&ds);
    QSignalSpy changed(&src, &DataSource::dataChanged);
    QSignalSpy scrolled(&src, &DataSource::recordScrolled);
    QSignalSpy state(&src, &DataSource::stateChanged);
    QSignalSpy field(&src, &DataSource::fieldChanged);
    // The calls nest, so the first enableControls() still emits nothing. The second one sends a
    // single dataChanged in place of the moves and field changes held back.
    ds.disableControls();
    ds.disableControls();
    run(ds, "next;edit;set NAME x;post;append;set ID 4;post;first");
    ds.enableControls();
    QCOMPARE(changed.count() + scrolled.count() + state.count() + field.count(), 0);
    ds.enableControls();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(scrolled.count(), 0);
    QCOMPARE(field.count(), 0);

    // Opened while disabled: the final enable also tells the new activity and layout.
    Dataset other;
    DataSource src2(&other);
    QSignalSpy active(&src2, &DataSource::activeChanged);
    QSignalSpy layout(&src2, &DataSource::layoutChanged);
    QSignalSpy changed2(&src2, &DataSource::dataChanged);
    active.clear();
    other.disableControls();
    other.loadRowSet(threeRows());
    QCOMPARE(active.count(), 0);
    other.enableControls();
    QCOMPARE(active.count(), 1);
    QCOMPARE(active.first().first().toBool(), true);
    QCOMPARE(layout.count(), 1);
    QCOMPARE(changed2.count(), 1);
}

void TestDataset::dataSourceSignals()
{
    Dataset ds;
    ds.loadRowSet(threeRows());
    DataSource src(&ds);
    QSignalSpy scrolled(&src, &DataSource::recordScrolled);
    QSignalSpy state(&src, &DataSource::stateChanged);
    QSignalSpy field(&src, &DataSource::fieldChanged);
    QSignalSpy update(&src, &DataSource::updateRecordRequested);
    ds.next();
    ds.next();
    ds.next();  // at the end: no move, no signal
    QCOMPARE(scrolled.count(), 2);
    QVERIFY(src.edit());
    QCOMPARE(state.count(), 1);
    ds.fieldByName("NAME").setAsString("x");
    QCOMPARE(field.count(), 1);
    QCOMPARE(field.first().first().value<Field*>(), &ds.fieldByName("NAME"));
    ds.post();
    QCOMPARE(update.count(), 1);
    QCOMPARE(state.count(), 2);
    ds.setReadOnly(true);
    // Through the data source a read-only set answers edit() with false, while append() on the set
    // itself throws.
    QVERIFY(!src.edit());
    QVERIFY(!ds.canModify());
    QVERIFY_THROWS_EXCEPTION(DataError, ds.append());
    {
        // The set dies at the end of this block while the source lives on, so the source has to
        // drop its pointer.
        Dataset shortLived;
        src.setDataset(&shortLived);
    }
    QCOMPARE(src.dataset(), nullptr);
}

void TestDataset::memTableUpdatesPendingAndSql()
{
    MemTable t;
    t.addField("ID", FieldType::Integer);
    t.setCachedUpdates(true);
    t.open();
    QVERIFY(!t.updatesPending());
    t.appendValues({1});
    QVERIFY(t.updatesPending());
    // Saving empties the log, but the row stays as the base, so its later deletion is logged and
    // hasChanges() is true at the end.
    t.applyUpdates();
    QVERIFY(!t.updatesPending());
    t.edit();
    QVERIFY(t.updatesPending());
    t.cancel();
    t.deleteRecord();
    QVERIFY(!t.updatesPending());  // empty: nothing to stand on
    QVERIFY(t.hasChanges());

    t.setSql("select * from a where x = :PX and y = :py");
    QCOMPARE(t.params().names(), QStringList({"PX", "py"}));
    t.params().param("px").setAsInteger(5);
    t.params().param("PY").setAsString("k");
    // PX is found again without regard to case and keeps its value and type, PY is gone, and PZ
    // arrives as null. The names then follow the spelling of the newer text.
    t.setSql("select * from a where x = :px or z = :pz");
    QCOMPARE(t.params().count(), 2);
    QCOMPARE(t.params().param("PX").value(), QVariant(5));
    QCOMPARE(t.params().param("PX").dataType(), FieldType::Integer);
    QVERIFY(t.params().param("PZ").isNull());
    QVERIFY_THROWS_EXCEPTION(DataError, t.params().param("PY"));
    // Switches off the scan for parameters, so :other adds nothing and px and pz stay.
    t.paramCheck = false;
    t.setSql("select :other");
    QCOMPARE(t.params().names(), QStringList({"px", "pz"}));
}

namespace {

/// A value whose freeing waits until the test lets it go, and notes the thread it ran on.
struct HeldValue {
    // Shared between the test and the destructor through a shared_ptr, so it outlives the value.
    // The mutex guards the two flags and the thread id.
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool open = false, freed = false;
        std::thread::id freedOn;
    };
    std::shared_ptr<Gate> gate;
    // Needs gate to be set by the time the value dies. wait_for() gives up the mutex while it
    // waits, so the test can look at freed and open the gate meanwhile.
    ~HeldValue()
    {
        std::unique_lock lock(gate->mutex);
        // Bounded, so that freeing on the caller fails the test instead of hanging it.
        gate->changed.wait_for(lock, std::chrono::seconds(5), [&] { return gate->open; });
        gate->freed = true;
        gate->freedOn = std::this_thread::get_id();
        gate->changed.notify_all();
    }
};

}  // namespace

void TestDataset::closeReleasingRowsFreesThemBesideTheNextLoad()
{
    auto gate = std::make_shared<HeldValue::Gate>();
    Dataset ds;
    {
        RowSet rs = threeRows();
        // A QVariant copies its value, so the pointer is stored and not the struct itself: the
        // destructor then runs once, when the last copy goes. The block ends the life of rs,
        // leaving ds as the holder.
        auto held = std::make_shared<HeldValue>();
        held->gate = gate;
        rs.rows[1][1] = QVariant::fromValue(std::move(held));
        ds.loadRowSet(rs);
    }
    // A logged deletion and an edit in progress go with the rows.
    ds.first();
    ds.deleteRecord();
    ds.edit();
    ds.fieldByName("NAME").setAsString("x");

    // -1 shows that no signal came; the handler sets 0 when it finds the set already inactive.
    int seenRows = -1;
    DataSource src;
    src.setDataset(&ds);
    connect(&src, &DataSource::activeChanged, this, [&] { seenRows = ds.isActive() ? ds.recordCount() : 0; });
    ds.closeReleasingRows();
    QVERIFY(!ds.isActive());
    QCOMPARE(seenRows, 0);
    {
        // Freeing by the caller would have waited out the five seconds in the destructor and set
        // freed, so false here means the caller did not do it.
        std::lock_guard lock(gate->mutex);
        QVERIFY2(!gate->freed, "the rows were freed by the caller");
    }

    // The next search's rows load, show and close again while the first ones are still held.
    ds.loadRowSet(threeRows());
    QCOMPARE(ds.recordCount(), 3);
    QVERIFY(!ds.hasChanges());
    ds.last();
    QCOMPARE(ds.fieldByName("NAME").asString(), QString("c"));
    // A second release joins while the first one is still waiting, and must not block the caller.
    ds.closeReleasingRows();
    ds.loadRowSet(threeRows());
    QCOMPARE(ds.recordCount(), 3);

    {
        std::lock_guard lock(gate->mutex);
        gate->open = true;
    }
    gate->changed.notify_all();
    // Called with the mutex free: the destructor needs it to leave its wait, and holding it here
    // would leave both threads waiting for each other.
    Dataset::waitForReleasedRows();
    std::lock_guard lock(gate->mutex);
    QVERIFY(gate->freed);
    QVERIFY(gate->freedOn != std::this_thread::get_id());
}

QTEST_GUILESS_MAIN(TestDataset)
#include "tst_dataset.moc"
