/*
 * Turns encoded row blocks into text on worker threads and writes the texts in order on the
 * caller's thread. For each block, add() queues a job and an empty text slot; a worker fills the
 * slot, and writeReadyUntil() writes from the front as slots fill. One mutex guards the queue,
 * slots, counters and error, and one condition variable wakes both sides. After a worker's error
 * no further block is taken until begin() clears it. A file runs through begin(), add() and
 * finish(), with abandon() to let go of it early.
 */
#include "maintenance/DataFileRows.h"

#include "platform/data/DataFile.h"
#include "platform/data/Field.h"

#include <QIODevice>
#include <QThread>

#include <algorithm>
#include <stdexcept>

// m_ahead is computed from m_maxWorkers and so must stay declared after it; 4 workers allow 8
// blocks ahead.
DataFileRows::DataFileRows(int maxWorkers)
    : m_maxWorkers(std::max(1, maxWorkers > 0 ? maxWorkers : QThread::idealThreadCount())),
      m_ahead(qsizetype(m_maxWorkers) * 2)
{
}

void DataFileRows::begin(const orv::data::datafile::Writer& writer, const QVector<orv::data::FieldDef>& fields,
                         QIODevice& out)
{
    // Workers read m_columns and m_writer without the lock while formatting, so these may change
    // only when no block is in work.
    abandon();
    std::vector<qsizetype> columns;
    for (const orv::data::Field* f : writer.fields()) {
        qsizetype column = -1;
        // The first column whose name matches, ignoring case, is taken.
        for (qsizetype c = 0; c < fields.size() && column < 0; ++c)
            if (fields[c].name.compare(f->name(), Qt::CaseInsensitive) == 0)
                column = c;
        if (column < 0)
            throw std::runtime_error(QStringLiteral("Không có cột %1 trong kết quả").arg(f->name()).toStdString());
        columns.push_back(column);
    }
    std::lock_guard lock(m_mutex);
    m_columns = std::move(columns);
    m_writer = &writer;
    m_out = &out;
    m_error = nullptr;
    m_added = m_written = 0;
}

void DataFileRows::abandon()
{
    std::unique_lock lock(m_mutex);
    // Emptying the queue first keeps workers from taking more. The slots go only after the last
    // formatting worker is done, since it still stores its text in one.
    m_queue.clear();
    m_changed.wait(lock, [this] { return m_formatting == 0; });
    m_texts.clear();
    m_writer = nullptr;
    m_out = nullptr;
}

DataFileRows::~DataFileRows()
{
    stop();
}

void DataFileRows::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    // A worker looks at m_stop between blocks, so the join may last as long as one block; blocks
    // still queued are dropped.
    for (std::thread& t : m_threads)
        t.join();
    m_threads.clear();
}

void DataFileRows::add(orv::mw::RowSetBlocks&& part)
{
    // The jobs of a part share it, so it lives until the last of them lets go.
    const auto shared = std::make_shared<const orv::mw::RowSetBlocks>(std::move(part));
    for (qsizetype block = 0; block < shared->blockCount(); ++block) {
        // Holds the caller back: with 10 added, 2 written and m_ahead 8, it waits until a third
        // block is written.
        writeReadyUntil([this] { return m_added - m_written < m_ahead; });
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(Job{shared, block});
            m_texts.emplace_back();
            ++m_added;
        }
        // A worker more while there is work for it: a small table starts one thread only.
        if (int(m_threads.size()) < m_maxWorkers && qsizetype(m_threads.size()) < m_added)
            m_threads.emplace_back([this] { work(); });
        m_changed.notify_all();
    }
    // Writes what is ready without waiting for more.
    writeReadyUntil([] { return true; });
}

void DataFileRows::finish()
{
    writeReadyUntil([this] { return m_written == m_added; });
}

template <typename Until>
void DataFileRows::writeReadyUntil(Until until)
{
    for (;;) {
        QByteArray text;
        {
            std::unique_lock lock(m_mutex);
            const auto nextReady = [this] { return !m_texts.empty() && m_texts.front().has_value(); };
            m_changed.wait(lock, [&] { return m_error || nextReady() || until(); });
            // An error comes before ready texts, so nothing more is written once a worker has
            // failed.
            if (m_error)
                std::rethrow_exception(m_error);
            if (!nextReady())
                return;
            text = std::move(*m_texts.front());
            m_texts.pop_front();
            // Slot and counter move together under the lock, because workers find their slot by
            // the distance from m_written.
            ++m_written;
        }
        m_changed.notify_all();
        // The write runs outside the lock, so workers can go on storing texts during slow output.
        if (m_out->write(text) != text.size())
            throw std::runtime_error(QStringLiteral("Không ghi được tệp dữ liệu: %1").arg(m_out->errorString()).toStdString());
    }
}

void DataFileRows::work()
{
    std::vector<Cell> row;   // kept between blocks and files
    qsizetype lastSize = 0;
    for (;;) {
        Job job;
        qsizetype index;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stop || (!m_error && !m_queue.empty()); });
            if (m_stop)
                return;
            job = std::move(m_queue.front());
            m_queue.pop_front();
            // The queue holds the last blocks added, in order: with 7 added and 3 left after this
            // one, its number is 3.
            index = m_added - qsizetype(m_queue.size()) - 1;
            ++m_formatting;
        }
        try {
            QByteArray text = format(job, row, lastSize);
            lastSize = text.size();
            // Drops the part before locking, so that freeing its memory does not hold up the
            // others.
            job.part.reset();
            std::lock_guard lock(m_mutex);
            // Block 3 with 1 written goes to slot 2. The slot cannot have been popped, since an
            // empty one holds back the writing.
            m_texts[std::size_t(index - m_written)] = std::move(text);
            --m_formatting;
        } catch (...) {
            std::lock_guard lock(m_mutex);
            if (!m_error)
                m_error = std::current_exception();
            // Counted down on failure too, or abandon() would wait forever.
            --m_formatting;
        }
        m_changed.notify_all();
    }
}

QByteArray DataFileRows::format(const Job& job, std::vector<Cell>& row, qsizetype sizeHint) const
{
    const QByteArrayView bytes = job.part->blockBytes(job.block);
    const char* const end = bytes.data() + bytes.size();
    orv::mw::ByteReader in(bytes.data(), bytes.size());
    row.resize(std::size_t(job.part->fields().size()));
    QByteArray text;
    // Reserves the previous block's size and an eighth more: 800 bytes give 900.
    text.reserve(sizeHint + sizeHint / 8);
    for (qsizetype r = job.part->rowsOf(job.block); r > 0; --r) {
        // Values lie one after another, so the whole row is decoded before m_columns picks the
        // file's fields from it.
        for (Cell& cell : row) {
            cell.at = end - in.remaining();
            cell.value = orv::mw::readValueView(in);
        }
        for (std::size_t f = 0; f < m_columns.size(); ++f)
            appendCell(text, f, row[std::size_t(m_columns[f])], end);
        orv::data::datafile::Writer::endRow(text);
    }
    if (!in.atEnd())
        throw orv::mw::WireFormatError("trailing bytes in a row block");
    return text;
}

void DataFileRows::appendCell(QByteArray& text, std::size_t field, const Cell& cell, const char* blockEnd) const
{
    using Kind = orv::mw::ValueView::Kind;
    const orv::mw::ValueView& v = cell.value;
    const orv::data::datafile::Writer& w = *m_writer;
    bool written = false;
    // An append that returns false must have left the text alone, because the value is then
    // appended by the fallback. Time and DateTime go straight there.
    switch (v.kind) {
    case Kind::Null: w.appendNull(text); return;
    case Kind::Bool: written = w.appendBool(text, field, v.boolean); break;
    case Kind::Int: written = w.appendInteger(text, field, v.integer); break;
    case Kind::Double: written = w.appendDouble(text, field, v.real); break;
    case Kind::Currency: written = w.appendScaled(text, field, v.integer); break;
    case Kind::Date: written = w.appendDate(text, field, v.integer); break;
    case Kind::Text: written = w.appendUtf8(text, field, v.data, v.size); break;
    case Kind::Bytes: written = w.appendBytes(text, field, v.data, v.size); break;
    case Kind::Time:
    case Kind::DateTime: break;
    }
    if (written)
        return;
    // A value the field's type converts: read it once more as a QVariant.
    orv::mw::ByteReader again(cell.at, blockEnd - cell.at);
    w.appendValue(text, field, orv::mw::readValue(again));
}
