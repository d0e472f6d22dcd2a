/*
 * Encodes values, row sets, deltas and requests to bytes, decodes them again and compares the
 * result with what was sent, type by type and cell by cell. Damaged, cut short or oversized input
 * has to end in WireFormatError, as do frames opened out of order, twice or with another key. The
 * larger row sets are sized from RowBlockRows, so that their decoding spreads over several blocks
 * and threads, and two tests drive the block workers and the task queue directly. Each test builds
 * its own data and keeps nothing in the class, so the tests need no order among themselves.
 */
#include "platform/data/Currency.h"
#include "platform/middleware/BlockWorkers.h"
#include "platform/middleware/Compression.h"
#include "platform/middleware/FrameCipher.h"
#include "platform/middleware/Message.h"
#include "platform/middleware/MwError.h"
#include "platform/middleware/RowSetCodec.h"
#include "platform/middleware/WireValue.h"

#include <QDate>
#include <QDateTime>
#include <QRandomGenerator>
#include <QTest>

#include <atomic>
#include <chrono>
#include <thread>

using namespace orv::mw;
using orv::data::Currency;
using orv::data::FieldType;

// Qt Test calls the private slots in the order declared. The slot ending in _data is not run as a
// test: it is called first to fill the table from which valueRoundTrip is then run once per row.
class TestWire : public QObject {
    Q_OBJECT
private slots:
    void valueRoundTrip_data();
    void valueRoundTrip();
    void unsupportedTypeIsRefused();
    void rowSetRoundTrip();
    void largeRowSetInBlocks();
    void wideRowsComeInShorterBlocks();
    void repeatedTextsDecodeAsWhatWasSent();
    void decodesAtOnceFromSeveralThreads();
    void dateTimesOfEveryZoneAcrossBlocks();
    void taskQueueFinishesWhileThePoolIsBusy();
    void deltaRoundTrip();
    void truncatedOrCorruptBytesAreRefused();
    void frameOpensOnlyOnceInOrderWithTheRightKey();
    void compressionRoundTripAndLimit();
    void decodingStopsAtItsElementBudget();
};

void TestWire::valueRoundTrip_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("null") << QVariant();
    QTest::newRow("true") << QVariant(true);
    QTest::newRow("false") << QVariant(false);
    QTest::newRow("int") << QVariant(-123456);
    QTest::newRow("int64 max") << QVariant(std::numeric_limits<qint64>::max());
    QTest::newRow("int64 min") << QVariant(std::numeric_limits<qint64>::min());
    QTest::newRow("double") << QVariant(-1.25e-300);
    // fromScaled takes the raw scaled integer, so this row and the next reach the signed 64-bit
    // range directly. The two parsed amounts after them go past it: 2767011611056432.7421 counted
    // in ten-thousandths is 27670116110564327421, more than even an unsigned 64-bit integer can
    // hold.
    QTest::newRow("currency") << QVariant::fromValue(Currency::fromScaled(-123456789012345));
    QTest::newRow("currency extremes") << QVariant::fromValue(Currency::fromScaled(std::numeric_limits<qint64>::min()));
    QTest::newRow("a sum past 64 bits") << QVariant::fromValue(*Currency::parse("2767011611056432.7421"));
    QTest::newRow("a negative sum past 64 bits") << QVariant::fromValue(*Currency::parse("-92233720368547758070000.0001"));
    // This day lies before 1970, so a day or second count from the Unix epoch would have to be
    // negative.
    QTest::newRow("date") << QVariant(QDate(1899, 12, 30));
    QTest::newRow("time") << QVariant(QTime(23, 59, 59, 999));
    // The three date and time rows share one wall clock, 2024-02-29 08:30, and differ in zone:
    // local, UTC, and an offset of 7 * 3600 = 25200 seconds, which is +07:00. A decoder that
    // dropped the zone would still return the right digits.
    QTest::newRow("local date time") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(8, 30)));
    QTest::newRow("utc date time") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(8, 30), Qt::UTC));
    QTest::newRow("offset date time") << QVariant(QDateTime(QDate(2024, 2, 29), QTime(8, 30), Qt::OffsetFromUTC, 7 * 3600));
    QTest::newRow("text") << QVariant(QStringLiteral("Người sử  dụng 'x'"));
    QTest::newRow("empty text") << QVariant(QString(""));
    // The length is given because the data starts with a zero byte; without it the constructor
    // would stop there and make an empty array.
    QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01\xff", 3));
    QTest::newRow("nested list") << QVariant(QVariantList{1, QVariantList{QStringLiteral("PMA_DV2"), 1, 24, QVariant()},
                                                          QVariantList{}});
}

void TestWire::valueRoundTrip()
{
    QFETCH(QVariant, value);
    const QVariant back = decodeValue(encodeValue(value));
    QCOMPARE(back.isValid(), value.isValid());
    if (value.isValid()) {
        // The type is compared first because QVariant equality promotes numbers: an int that came
        // back as a qint64 of the same value would pass the value comparison alone.
        QCOMPARE(back.typeId(), value.typeId());
        QCOMPARE(back, value);
        // QDateTime equality compares instants, so 08:30 at +07:00 equals 01:30 UTC. The offset is
        // compared separately to catch a value that kept its instant but lost its zone.
        if (value.typeId() == QMetaType::QDateTime)
            QCOMPARE(back.toDateTime().offsetFromUtc(), value.toDateTime().offsetFromUtc());
    }
}

void TestWire::unsupportedTypeIsRefused()
{
    QVERIFY_THROWS_EXCEPTION(WireFormatError, encodeValue(QVariant(QPoint(1, 2))));
    // The largest unsigned 64-bit value has no signed 64-bit counterpart, and a plain conversion
    // would turn it into -1. The encoder has to throw instead of sending a different number.
    QVERIFY_THROWS_EXCEPTION(WireFormatError, encodeValue(QVariant(std::numeric_limits<qulonglong>::max())));
}

void TestWire::rowSetRoundTrip()
{
    orv::data::RowSet rs;
    rs.fields = {{"ID", FieldType::LargeInt, 0, true, "ts_dat", "id"},
                 {"TEN", FieldType::WideString, 360, false, "ts_dat", "ten"},
                 {"NGUYEN_GIA", FieldType::Bcd, 0, false, "", ""}};
    rs.rows.push_back({qint64(1), QStringLiteral("Nhà A"), QVariant::fromValue(Currency::fromUnits(1000))});
    // Nulls stand in a text column and a currency column, between two full rows, so a null that
    // took up the wrong space would shift the row after it.
    rs.rows.push_back({qint64(2), QVariant(), QVariant()});
    rs.rows.push_back({qint64(3), QStringLiteral("Tổng"), QVariant::fromValue(*Currency::parse("-2767011611056432.7421"))});
    const orv::data::RowSet back = decodeRowSet(encodeRowSet(rs));
    QCOMPARE(back.fields.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(back.fields[i].name, rs.fields[i].name);
        QCOMPARE(back.fields[i].type, rs.fields[i].type);
        QCOMPARE(back.fields[i].size, rs.fields[i].size);
        QCOMPARE(back.fields[i].required, rs.fields[i].required);
        QCOMPARE(back.fields[i].originTable, rs.fields[i].originTable);
        QCOMPARE(back.fields[i].originColumn, rs.fields[i].originColumn);
    }
    QCOMPARE(back.rows.size(), size_t(3));
    QCOMPARE(back.rows[0], rs.rows[0]);
    QCOMPARE(back.rows[2], rs.rows[2]);
    QVERIFY(!back.rows[1][1].isValid());

    // Dropping one cell leaves row 1 with two values for three fields. The mismatch has to be
    // refused while encoding, before any bytes reach a receiver that would count cells by the
    // field list.
    orv::data::RowSet bad = rs;
    bad.rows[1].removeLast();
    QVERIFY_THROWS_EXCEPTION(WireFormatError, encodeRowSet(bad));
}

void TestWire::wideRowsComeInShorterBlocks()
{
    // A list of wide rows, as an asset table's, is split into blocks of fewer rows, so that a
    // few thousand of them still decode on every thread; they come back as they went.
    const int columns = 97;
    orv::data::RowSet rs;
    for (int c = 0; c < columns; ++c)
        rs.fields.append({QStringLiteral("C%1").arg(c), c % 2 ? FieldType::WideString : FieldType::Integer, 0, false, "", ""});
    const int perBlock = rowBlockRows(columns);
    // Both limits on a block are checked: fewer rows than RowBlockRows, and no more than
    // RowBlockCells cells over all 97 columns.
    QVERIFY(perBlock < RowBlockRows && perBlock * columns <= RowBlockCells);
    // Three full blocks and five rows more make four blocks, the last holding five rows, which is
    // what blockCount and rowsOf are compared with below.
    const int rows = perBlock * 3 + 5;
    for (int i = 0; i < rows; ++i) {
        QVector<QVariant> row;
        // Odd columns hold text and even ones integers, matching the field types. Dividing i by 3
        // gives three consecutive rows the same text, so rows 0, 1 and 2 all have "0-1" in column
        // 1 and row 3 has "1-1".
        for (int c = 0; c < columns; ++c)
            row.append(c % 2 ? QVariant(QStringLiteral("%1-%2").arg(i / 3).arg(c)) : QVariant(i * c));
        rs.rows.push_back(row);
    }
    const QByteArray bytes = encodeRowSet(rs);
    const RowSetBlocks blocks(bytes);
    QCOMPARE(blocks.blockCount(), qsizetype(4));
    QCOMPARE(blocks.rowsOf(0), qsizetype(perBlock));
    QCOMPARE(blocks.rowsOf(3), qsizetype(5));
    QVERIFY(decodeRowSet(bytes).rows == rs.rows);
}

void TestWire::largeRowSetInBlocks()
{
    // Several row blocks, decoded in parallel, come back in order; a fault in a late block fails
    // the whole decode.
    orv::data::RowSet rs;
    rs.fields = {{"N", FieldType::Integer, 0, false, "", ""}, {"T", FieldType::WideString, 0, false, "", ""}};
    // The 18 extra rows keep the end off a multiple of RowBlockRows. The corruption further down
    // relies on the last row, whose index must not be a multiple of 7, or its text would be null
    // and the row shorter.
    const int rows = RowBlockRows * 3 + 18;
    for (int i = 0; i < rows; ++i)
        rs.rows.push_back({i, i % 7 ? QVariant(QString::number(i)) : QVariant()});
    const QByteArray bytes = encodeRowSet(rs);
    const orv::data::RowSet back = decodeRowSet(bytes);
    QCOMPARE(back.rows.size(), size_t(rows));
    for (int i = 0; i < rows; ++i)
        QVERIFY2(back.rows[size_t(i)] == rs.rows[size_t(i)], qPrintable(QString::number(i)));
    QByteArray corrupt = bytes;
    // The last row is Int32 tag, 2-byte varint, String tag, length, 4 digits: 9 bytes.
    QCOMPARE(rs.rows.back()[1].toString().size(), 4);
    // Counting back 9 bytes lands on the row's first tag: 1 tag + 2 varint + 1 tag + 1 length + 4
    // digits. A change to RowBlockRows can alter the number's varint length or its digits, and
    // this offset with them.
    corrupt[corrupt.size() - 9] = char(0x7f);   // an unknown tag in the last block
    for (int run = 0; run < 3; ++run) {
        try {
            // The message is compared as well as the type, so a decode that failed for some other
            // reason, such as misaligned bytes, does not count as a pass. A decode that succeeds
            // reaches QFAIL, which leaves the test.
            decodeRowSet(corrupt);
            QFAIL("a corrupt block decoded");
        } catch (const WireFormatError& e) {
            QCOMPARE(QByteArray(e.what()), QByteArray("unknown value tag"));
        }
        // The kept workers serve the next decode after a failed one.
        QVERIFY(decodeRowSet(bytes).rows == rs.rows);
    }
}

void TestWire::repeatedTextsDecodeAsWhatWasSent()
{
    // A text equal to the one above it shares that one's string. What stands between them (a
    // null, bytes of the same content, an integer) and a block's first row must come back as
    // sent, and so must an empty text next to a null.
    const QVariantList column{QStringLiteral("DV01"), QStringLiteral("DV01"), QVariant(), QStringLiteral("DV01"),
                              QString(), QStringLiteral(""), QVariant(), QByteArray("DV01"), QStringLiteral("DV01"),
                              QStringLiteral("DV01"), 7, QStringLiteral("7"), QStringLiteral("Tài sản"),
                              QStringLiteral("Tài sản")};
    orv::data::RowSet rs;
    rs.fields = {{"A", FieldType::WideString, 0, false, "", ""}, {"B", FieldType::WideString, 0, false, "", ""}};
    const qsizetype n = column.size();
    // The extra 2 * n rows carry the pattern past RowBlockRows. Column A steps through the list
    // one entry per row, while column B holds each entry for three rows: rows 0 to 2 take entry 0
    // and rows 3 to 5 take entry 1. Every entry therefore also follows an equal one somewhere.
    for (qsizetype i = 0; i < RowBlockRows + 2 * n; ++i)
        rs.rows.push_back({column[i % n], column[(i / 3) % n]});
    const orv::data::RowSet back = decodeRowSet(encodeRowSet(rs));
    QCOMPARE(back.rows.size(), rs.rows.size());
    for (size_t i = 0; i < rs.rows.size(); ++i)
        for (int c = 0; c < 2; ++c) {
            const QVariant &sent = rs.rows[i][c], &got = back.rows[i][c];
            // Type, value and null state are each compared, so an empty text that came back as a
            // null, or bytes that came back as text, fails even where the content looks the same.
            QVERIFY2(got.typeId() == sent.typeId() && got == sent && got.isNull() == sent.isNull(),
                     qPrintable(QStringLiteral("row %1 column %2: %3").arg(i).arg(c).arg(got.toString())));
        }
}

void TestWire::decodesAtOnceFromSeveralThreads()
{
    // Large decodes from two threads at once, and decodes started from inside a decode's own
    // blocks while every worker is busy, all finish with their own rows.
    orv::data::RowSet rs;
    rs.fields = {{"N", FieldType::Integer, 0, false, "", ""}, {"T", FieldType::WideString, 0, false, "", ""}};
    for (int i = 0; i < RowBlockRows * 6 + 5; ++i)
        rs.rows.push_back({i, QString::number(i * 3)});
    const QByteArray bytes = encodeRowSet(rs);
    std::atomic<int> mismatches{0};
    // Mismatches are counted in an atomic and compared afterwards on the test's own thread. A
    // failing check macro in here would return from the lambda and not from the test.
    const auto decodeMany = [&] {
        for (int run = 0; run < 8; ++run)
            if (decodeRowSet(bytes).rows != rs.rows)
                ++mismatches;
    };
    std::thread other(decodeMany);
    decodeMany();
    // The other thread uses bytes, rs and mismatches by reference, so it has to end before the
    // count is read and before these locals go away.
    other.join();
    QCOMPARE(mismatches.load(), 0);

    // There are twice as many outer items as worker threads, and each starts a decode that wants
    // workers itself. If an inner decode waited for a free worker, all of them could sit in outer
    // items waiting on one another and the test would hang.
    const qsizetype outer = qsizetype(blockWorkerThreads()) * 2;
    runOnBlockWorkers(outer, blockWorkerThreads(), [&](qsizetype) {
        if (decodeRowSet(bytes).rows != rs.rows)
            ++mismatches;
    });
    QCOMPARE(mismatches.load(), 0);

    // A failing item fails the whole run with its own exception, and no item starts after it.
    std::atomic<qsizetype> started{0};
    // Item 0 throws at once while each of the others sleeps for 1 ms, which leaves time for the
    // failure to be noticed long before 1000 items have started. The count is then compared with
    // 1000 and not with an exact number, as that depends on scheduling.
    QVERIFY_THROWS_EXCEPTION(WireFormatError, runOnBlockWorkers(1000, 4, [&](qsizetype i) {
        ++started;
        if (i == 0)
            throw WireFormatError("first item failed");
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }));
    QVERIFY(started.load() < 1000);
}

void TestWire::dateTimesOfEveryZoneAcrossBlocks()
{
    // Local dates and times are made apart from the rest of their blocks: every one must land
    // in its own cell, in local time, equal runs and nulls included, beside values in UTC and
    // at an offset; a bad one in a late block still fails the decode.
    orv::data::RowSet rs;
    rs.fields = {{"L", FieldType::DateTime, 0, false, "", ""},
                 {"U", FieldType::DateTime, 0, false, "", ""},
                 {"N", FieldType::Integer, 0, false, "", ""},
                 {"O", FieldType::DateTime, 0, false, "", ""}};
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
    const int rows = RowBlockRows * 5 + 3;
    for (int i = 0; i < rows; ++i) {
        // Runs of equal local values, then distinct ones, with nulls between.
        const QVariant local = i % 11 == 0 ? QVariant() : QVariant(i < rows / 2 ? start.addSecs(60 * (i / 5)) : start.addSecs(i));
        // The UTC column moves by 1 ms per row, so a value placed in a neighbouring row is
        // noticed. The last column cycles through offsets from 0 to +13:00; Qt turns an offset of
        // 0 into plain UTC, so those rows are expected back as UTC.
        rs.rows.push_back({local, QDateTime(QDate(2023, 5, 1), QTime(0, 0).addMSecs(i), Qt::UTC), i,
                           QDateTime(QDate(2022, 2, 28), QTime(23, 59, 59), Qt::OffsetFromUTC, 3600 * (i % 14))});
    }
    const QByteArray bytes = encodeRowSet(rs);
    // Equality of QDateTime looks at the instant alone, so zone kind, offset, date and time are
    // compared one by one. Two nulls agree in validity and type and pass through the plain
    // comparison.
    const auto same = [](const QVariant& a, const QVariant& b) {
        if (a.isValid() != b.isValid() || a.typeId() != b.typeId())
            return false;
        if (a.typeId() != QMetaType::QDateTime)
            return a == b;
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x.timeSpec() == y.timeSpec() && x.offsetFromUtc() == y.offsetFromUtc() && x.date() == y.date() && x.time() == y.time();
    };
    for (int run = 0; run < 2; ++run) {
        const orv::data::RowSet back = decodeRowSet(bytes);
        QCOMPARE(back.rows.size(), size_t(rows));
        for (int i = 0; i < rows; ++i)
            for (int c = 0; c < 4; ++c)
                QVERIFY2(same(back.rows[size_t(i)][c], rs.rows[size_t(i)][c]), qPrintable(QString("row %1 column %2").arg(i).arg(c)));
    }
    // The last row's local value ends with its zone byte (SpecLocal); an unknown one fails.
    orv::data::RowSet tail;
    tail.fields = {rs.fields[0]};
    for (int i = 0; i < RowBlockRows * 3; ++i)
        tail.rows.push_back({start.addSecs(i)});
    QByteArray corrupt = encodeRowSet(tail);
    // Confirms that the final byte really is the zone before it is overwritten. With a single
    // column nothing follows the last row's value, so the changed byte belongs to the last block.
    QCOMPARE(corrupt.back(), char(tag::SpecLocal));
    corrupt.back() = char(7);
    try {
        decodeRowSet(corrupt);
        QFAIL("an unknown zone decoded");
    } catch (const WireFormatError& e) {
        QCOMPARE(QByteArray(e.what()), QByteArray("invalid time specification"));
    }
}

void TestWire::taskQueueFinishesWhileThePoolIsBusy()
{
    // Every worker is held by another call; the tasks still run (on the thread awaiting them),
    // each awaited in order, and a task's exception comes back at its own await only.
    std::atomic<bool> release{false};
    std::atomic<int> holding{0};
    const int others = int(blockWorkerThreads());
    std::thread busy([&] {
        runOnBlockWorkers(others, blockWorkerThreads(), [&](qsizetype) {
            ++holding;
            while (!release.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        });
    });
    // Waits until all the holding items have started. Posting tasks earlier could let a worker
    // that was still free pick them up, and the test would no longer show the awaiting thread
    // doing the work.
    while (holding.load() < others)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Filled with -1, a value no square can have, so a task that never wrote its slot can be told
    // from one that did.
    std::vector<int> out(40, -1);
    {
        // The queue lives and dies inside this scope while release is still false, so the tasks
        // cannot owe their completion to the held workers being let go.
        BlockTaskQueue tasks;
        for (int i = 0; i < 40; ++i)
            tasks.post([&out, i] {
                if (i == 7)
                    throw WireFormatError("task 7 failed");
                out[size_t(i)] = i * i;
            });
        for (int i = 0; i < 40; ++i) {
            // Tasks are awaited by their position in posting order. The exception of task 7 must
            // appear at await(7), and the awaits before and after it must return normally.
            if (i == 7)
                QVERIFY_THROWS_EXCEPTION(WireFormatError, tasks.await(i));
            else
                tasks.await(i);
        }
    }
    // Lets the holding items return, without which the join would wait forever.
    release = true;
    busy.join();
    // Task 7 threw before its assignment, so its slot keeps -1 where 49 would have been; a task
    // that ran without failing leaves its index squared, such as 64 for task 8.
    for (int i = 0; i < 40; ++i)
        QCOMPARE(out[size_t(i)], i == 7 ? -1 : i * i);

    // A queue dropped with tasks still waiting lets none of them start after it is gone.
    std::atomic<int> ran{0};
    {
        BlockTaskQueue tasks;
        for (int i = 0; i < 400; ++i)
            tasks.post([&ran] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ++ran;
            });
        // Awaiting the first task alone leaves most of the 400, each at least 1 ms long, still
        // waiting when the scope ends.
        tasks.await(0);
    }
    // The count is read right after the queue is destroyed and again 20 ms later, time enough for
    // many 1 ms tasks. An unchanged count shows that none was still running or started late, and a
    // count below 400 that the destructor did not simply run them all.
    const int atEnd = ran.load();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QCOMPARE(ran.load(), atEnd);
    QVERIFY(atEnd < 400);
}

void TestWire::deltaRoundTrip()
{
    orv::data::Delta d;
    d.tableName = "dmpb";
    // The first of the three flags is inUpdate: TEN_HIEU sets that one alone, and the checks below
    // expect it back with inUpdate true and inKey and inWhere false. Mixed flags make a swap
    // between them visible.
    d.fields = {{"MA_DV2", FieldType::WideString, true, true, true}, {"TEN_HIEU", FieldType::WideString, true, false, false}};
    orv::data::DeltaRow modify;
    modify.kind = orv::data::DeltaRow::Kind::Modify;
    modify.values = {QStringLiteral("X2"), QStringLiteral("new")};
    modify.originals = {QStringLiteral("X1"), QStringLiteral("old")};
    orv::data::DeltaRow insert;
    // The inserted row carries new values and no originals. It must come back with an empty
    // originals list and not one padded with nulls to the number of fields.
    insert.values = {QStringLiteral("Y"), QVariant()};
    d.rows = {modify, insert};
    const orv::data::Delta back = decodeDelta(encodeDelta(d));
    QCOMPARE(back.tableName, d.tableName);
    QCOMPARE(back.fields.size(), 2);
    QVERIFY(back.fields[0].inKey && back.fields[0].inWhere && back.fields[0].inUpdate);
    QVERIFY(!back.fields[1].inKey && !back.fields[1].inWhere && back.fields[1].inUpdate);
    QCOMPARE(back.rows.size(), 2);
    QCOMPARE(back.rows[0].kind, orv::data::DeltaRow::Kind::Modify);
    QCOMPARE(back.rows[0].originals, modify.originals);
    QCOMPARE(back.rows[1].values, insert.values);
    QVERIFY(back.rows[1].originals.isEmpty());
}

void TestWire::truncatedOrCorruptBytesAreRefused()
{
    orv::data::RowSet rs;
    rs.fields = {{"A", FieldType::Integer, 0, false, "", ""}, {"B", FieldType::WideString, 10, false, "", ""}};
    for (int i = 0; i < 20; ++i)
        rs.rows.push_back({i, QString::number(i)});
    const QByteArray rowBytes = encodeRowSet(rs);
    // Tries every proper prefix, from no bytes up to one short of the whole, so a cut at any
    // point, inside a number, a text or between rows, has to throw.
    for (qsizetype n = 0; n < rowBytes.size(); ++n)
        QVERIFY_THROWS_EXCEPTION(WireFormatError, decodeRowSet(rowBytes.left(n)));
    // One byte too many is refused too: a decoder has to use up its input exactly.
    QVERIFY_THROWS_EXCEPTION(WireFormatError, decodeRowSet(rowBytes + 'x'));

    const QByteArray request = encodeRequest(Request{"S", "1", "F", "tok", {1, QStringLiteral("x")}});
    for (qsizetype n = 0; n < request.size(); ++n)
        QVERIFY_THROWS_EXCEPTION(WireFormatError, decodeRequest(request.left(n)));
    // Random garbage never crashes a decoder: it decodes or throws.
    auto* rng = QRandomGenerator::global();
    for (int i = 0; i < 2000; ++i) {
        // The length runs from 0 to 63, so empty input is included. The array starts uninitialized
        // and each byte is filled on the next line before anything reads it.
        QByteArray junk(int(rng->bounded(64)), Qt::Uninitialized);
        for (auto& c : junk) c = char(rng->bounded(256));
        // WireFormatError is the one exception allowed here; any other type escapes the catch and
        // fails the test.
        try { decodeValue(junk); } catch (const WireFormatError&) {}
        try { decodeReply(junk); } catch (const WireFormatError&) {}
    }
    // A list claiming more elements than bytes is refused before allocating.
    QByteArray huge;
    ByteWriter w(huge);
    w.u8(12);
    // The claimed count is 2 to the power 40, or 1099511627776 elements, with nothing after it.
    w.varint(1ull << 40);
    QVERIFY_THROWS_EXCEPTION(WireFormatError, decodeValue(huge));
}

void TestWire::frameOpensOnlyOnceInOrderWithTheRightKey()
{
    const Key master = deriveMasterKey("vomp");
    // Deriving twice from the same text must give the same key, since two sides that share the
    // text have no other way to arrive at equal keys.
    QCOMPARE(deriveMasterKey("vomp"), master);
    QVERIFY(deriveMasterKey("vomp2") != master);
    const SessionKeys a = deriveSessionKeys(master, QByteArray(24, 'c'), QByteArray(24, 's'));
    // The two sessions differ in the last input alone, and that has to be enough to change the
    // key. Within one session the two directions must also have different keys.
    const SessionKeys b = deriveSessionKeys(master, QByteArray(24, 'c'), QByteArray(24, 't'));
    QVERIFY(a.clientToServer != b.clientToServer);
    QVERIFY(a.clientToServer != a.serverToClient);

    FrameSealer sealer(a.clientToServer);
    const QByteArray f0 = sealer.seal("first");
    const QByteArray f1 = sealer.seal("second");
    // A sealed frame is its header followed by the body. The opener takes the two apart, so they
    // are split at FrameHeaderSize.
    const auto open = [](FrameOpener& o, const QByteArray& f) { return o.open(f.left(FrameHeaderSize), f.mid(FrameHeaderSize)); };

    FrameOpener inOrder(a.clientToServer);
    QCOMPARE(open(inOrder, f0), QByteArray("first"));
    QVERIFY_THROWS_EXCEPTION(WireFormatError, open(inOrder, f0));   // replayed
    // The second frame still opens after the refused replay, so a failed open must not move the
    // opener's place in the sequence.
    QCOMPARE(open(inOrder, f1), QByteArray("second"));

    FrameOpener reordered(a.clientToServer);
    QVERIFY_THROWS_EXCEPTION(WireFormatError, open(reordered, f1));

    // The first frame is used so that its place in the sequence is right and the key is the one
    // thing that can cause the refusal.
    FrameOpener otherSession(b.clientToServer);
    QVERIFY_THROWS_EXCEPTION(WireFormatError, open(otherSession, f0));

    // Damages the first byte, byte 5, the first byte after the header and the last byte in turn.
    // Flipping one bit always changes the byte, and a new opener each time keeps the order
    // correct, so the refusal comes from the damage.
    for (int pos : {0, 5, FrameHeaderSize, int(f0.size()) - 1}) {
        QByteArray tampered = f0;
        tampered[pos] = char(tampered[pos] ^ 0x01);
        FrameOpener o(a.clientToServer);
        QVERIFY_THROWS_EXCEPTION(WireFormatError, open(o, tampered));
    }
}

void TestWire::compressionRoundTripAndLimit()
{
    const QByteArray repetitive = QByteArray("Đơn vị X01 ").repeated(1000);
    const QByteArray packed = compressFrame(repetitive);
    QVERIFY(packed.size() < repetitive.size() / 4);
    // The second argument is the largest output allowed. A limit equal to the real size passes,
    // and one byte less is refused on the next line.
    QCOMPARE(decompressFrame(packed, repetitive.size()), repetitive);
    QVERIFY_THROWS_EXCEPTION(WireFormatError, decompressFrame(packed, repetitive.size() - 1));
    QByteArray corrupt = packed;
    corrupt.truncate(corrupt.size() / 2);
    QVERIFY_THROWS_EXCEPTION(WireFormatError, decompressFrame(corrupt, repetitive.size()));
    // Three bytes leave compression nothing to gain, yet they must still come back intact, here
    // under a limit larger than the data.
    const QByteArray tiny("abc");
    QCOMPARE(decompressFrame(compressFrame(tiny), 10), tiny);
}

void TestWire::decodingStopsAtItsElementBudget()
{
    // Nulls cost a byte on the wire and a whole value decoded: the budget, not the size, bounds them.
    const QByteArray request = encodeRequest(Request{"S", "1", "F", {}, {QVariant(QVariantList(1000))}});
    QCOMPARE(decodeRequest(request, 1001).args.value(0).toList().size(), 1000);
    QVERIFY_THROWS_EXCEPTION(WireFormatError, decodeRequest(request, 1000));

    orv::data::Delta delta;
    delta.tableName = "T";
    delta.fields = {orv::data::DeltaField{"A"}, orv::data::DeltaField{"B"}};
    for (int i = 0; i < 10; ++i)
        delta.rows.append(orv::data::DeltaRow{orv::data::DeltaRow::Kind::Insert, {i, QVariant()}, {}});
    const QByteArray log = encodeDelta(delta);
    QCOMPARE(decodeDelta(log, 100).rows.size(), 10);
    // Ten rows of two values are 20 values, which would fit within 25. The refusal shows that the
    // budget counts more than the row values.
    QVERIFY_THROWS_EXCEPTION(WireFormatError, decodeDelta(log, 25));

    orv::data::RowSet rows;
    rows.fields = {{"A", FieldType::Integer, 0, false, "", ""}};
    for (int i = 0; i < 50; ++i)
        rows.rows.push_back({QVariant(i)});
    const QByteArray set = encodeRowSet(rows);
    QCOMPARE(decodeRowSet(set, 60).rows.size(), size_t(50));
    // Fifty rows of one cell fit a budget of 60 but not one of 40. The exact cost is left open
    // here, unlike in the request case.
    QVERIFY_THROWS_EXCEPTION(WireFormatError, decodeRowSet(set, 40));
}

// Builds a main function with a QCoreApplication, so no display is needed. The generated moc
// source is included after it because the Q_OBJECT class is defined in a .cpp file and its
// definition has to come first.
QTEST_GUILESS_MAIN(TestWire)
#include "tst_wire.moc"
