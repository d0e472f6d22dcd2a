#pragma once

#include "platform/data/Dataset.h"
#include "platform/data/Params.h"
#include "platform/data/RowSet.h"

#include <QString>

#include <memory>

namespace orv::data {

/// A read-only dataset whose rows come from SQL (the form's own text) run over the rows of
/// other datasets, in an in-memory SQLite database of its own or shared: the virtual query of a
/// report form. Each source is a table named after it, its fields the columns, its visible
/// rows the rows. The statement's `:name` parameters are bound from params(), which a
/// re-query master link (setMaster with MasterLinkMode::Requery) fills from the master's
/// current row.
///
/// Decimal fields (Currency, Bcd, FmtBcd: money, quantities, areas) enter as Currency's
/// scaled 64-bit integers, so sums and differences are exact, and come back as Currency.
/// A result column is decimal when it is
///   - a field of this dataset declared decimal (addField before opening),
///   - a decimal field of a source read as it is, or
///   - an item of the main select list that names a decimal column, or a column a sub-select
///     computes from decimals under an alias (count(...) excepted; see
///     sql::decimalSelectColumns).
/// A decimal result that is not a whole scaled integer is refused, never returned as REAL:
/// a sum past 64 bits (SQLite's own "integer overflow"), a difference past 64 bits,
/// total() or avg(). A product or quotient of two decimals carries the scale twice: its
/// statement divides by 10000 itself. Dates and times enter as ISO text, so they compare
/// and order as dates; other columns keep their source field's type.
///
/// A source's rows are copied when the query opens after the source changed (its rows,
/// fields or state); a re-query for another master row only runs the statement again.
/// Closing a source frees its copy. The database loads no extension.
class VirtualQuery : public Dataset {
public:
    explicit VirtualQuery(const QString& objectName = {});
    /// Runs its statement in the database of `host`, over the same tables: a source added to
    /// either is a table of both, copied once. `host` may go first; the database stays
    /// while a query uses it.
    VirtualQuery(const QString& objectName, VirtualQuery& host);
    ~VirtualQuery() override;

    const QString& sql() const { return m_sql; }
    /// A new text rebuilds params(), keeping the values of the names that remain.
    void setSql(const QString& text);
    Params& params() { return m_params; }
    const Params& params() const { return m_params; }
    Params* queryParams() override { return &m_params; }

    /// Makes `source` the table `tableName` (its objectName when empty) of the statement.
    /// `indexFields` (";"-separated) get an index, for a statement that picks rows by them.
    /// A source that is a query of this one's database is not copied: each of its openings
    /// and refreshes writes its rows into the table as it reads them (while a filter of it
    /// hides rows, its visible rows are copied).
    /// The source must outlive this query or be removed first.
    void addSource(Dataset& source, const QString& tableName = {}, const QString& indexFields = {});
    void removeSource(Dataset& source);

    /// Runs the statement with the current parameters and returns its rows, leaving the
    /// dataset's own rows as they are: a report's detail rows for one master row. Throws
    /// DataError with SQLite's message when the statement fails, or for a refused value.
    RowSet fetch();

protected:
    void doOpen() override;
    void doRefresh() override;

private:
    void loadRows();

    struct Database;
    struct Engine;
    std::unique_ptr<Engine> m_engine;
    QString m_sql;
    Params m_params;
};

}  // namespace orv::data
