/*
 * Keeps a query's result in its encoded parts and serves single cells by row and field. fetch()
 * hands each part to append(), which lists the part's blocks by their first row in the whole
 * result; value() finds a row's block in that list and decodes it into a cache of one block. That
 * cache changes inside a const call, so two threads must not read the same object at once.
 */
#include "framework/client/EncodedRows.h"

#include "framework/client/ClientQuery.h"
#include "platform/middleware/MwError.h"

#include <algorithm>

std::shared_ptr<EncodedRows> EncodedRows::fetch(ClientQuery& query)
{
    auto rows = std::make_shared<EncodedRows>();
    query.fetchParts([&rows](orv::mw::RowSetBlocks&& part) { rows->append(std::move(part)); });
    return rows;
}

void EncodedRows::append(orv::mw::RowSetBlocks&& part)
{
    if (m_parts.empty())
        m_fields = part.fields();
    const std::size_t index = m_parts.size();
    // firstRow counts over all parts: with 100 rows held, a block starting at row 40 of the new
    // part gets 140. m_rows must therefore grow only after this loop, and the list stays sorted
    // for the search in value().
    for (qsizetype b = 0; b < part.blockCount(); ++b)
        m_blocks.push_back({m_rows + part.firstRowOf(b), part.rowsOf(b), index, b});
    m_rows += part.rowCount();
    m_parts.push_back(std::move(part));
}

QStringList EncodedRows::fieldNames() const
{
    QStringList names;
    for (const auto& f : m_fields)
        names << f.name;
    return names;
}

int EncodedRows::fieldIndex(const QString& name) const
{
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

QVariant EncodedRows::value(int row, int field) const
{
    const bool inDecoded = m_decodedBlock >= 0 && row >= m_blocks[std::size_t(m_decodedBlock)].firstRow &&
                           row < m_blocks[std::size_t(m_decodedBlock)].firstRow + m_blocks[std::size_t(m_decodedBlock)].rows;
    if (!inDecoded) {
        // The block holding `row`: the last whose first row is not after it.
        const auto it = std::upper_bound(m_blocks.begin(), m_blocks.end(), qsizetype(row),
                                         [](qsizetype r, const BlockRef& b) { return r < b.firstRow; });
        // A row outside the result gives a null value and leaves the decoded block as it is.
        if (it == m_blocks.begin() || row < 0 || row >= m_rows)
            return {};
        // With blocks starting at 0, 40 and 100, row 40 finds the one at 100; one step back is the
        // block that holds it.
        const BlockRef& b = *(it - 1);
        // Forgotten before decoding starts, so that a block that fails halfway is not taken for a
        // decoded one at the next read.
        m_decodedBlock = -1;
        m_decoded.assign(std::size_t(b.rows), {});
        try {
            m_parts[b.part].decode(b.block, m_decoded.data());
        } catch (const orv::mw::WireFormatError& e) {
            throw orv::mw::MwError(orv::mw::ProtocolError, QStringLiteral("Invalid result set from the server: %1")
                                                                .arg(QString::fromUtf8(e.what())));
        }
        m_decodedBlock = qsizetype(it - 1 - m_blocks.begin());
    }
    const BlockRef& b = m_blocks[std::size_t(m_decodedBlock)];
    // A field index outside the row, such as the -1 of fieldIndex(), gives a null value.
    return m_decoded[std::size_t(row - b.firstRow)].value(field);
}
