/*
 * Supplies report runs with session values and carries out the fetch of a plan. Unit, year and
 * user are read from the data module at every call, so a change there shows at once, while the
 * subordinate unit is fixed at construction. fetch() first builds a query object per table, then
 * sends the work as one function, either behind the wait window or directly.
 */
#include "reports/DataModuleReportContext.h"

#include "core/TSDMD.h"
#include "framework/client/ClientQuery.h"
#include "framework/client/EncodedRows.h"
#include "framework/client/MykbmMemTable.h"
#include "framework/messages/Wait.h"
#include "reports/run/ReportPlan.h"

QString DataModuleReportContext::unit() const { return m_dm.M_MA_DV2; }
int DataModuleReportContext::year() const { return m_dm.M_Nam; }
QString DataModuleReportContext::preparer() const { return m_dm.M_HO_TEN; }
QString DataModuleReportContext::sysvar(const QString& name) const { return m_dm.GetSysvar(name); }

QString DataModuleReportContext::unitName(const char* field) const
{
    ClientQuery& unit = m_dm.qDonviInfo;
    // A closed or empty unit query gives an empty name instead of a field read without a row.
    if (!unit.isActive() || unit.isEmpty())
        return {};
    return unit.fieldByName(QString::fromLatin1(field)).asString();
}

QString DataModuleReportContext::unitName1() const { return unitName("TEN1"); }
QString DataModuleReportContext::unitName2() const { return unitName("TEN2"); }

// The returned datasets stand in the order of plan.tables, one entry per table, including those
// not fetched, so a position in one list is valid in the other.
FetchedTables DataModuleReportContext::fetch(const ReportPlan& plan)
{
    FetchedTables fetched;
    std::vector<std::shared_ptr<orv::data::Dataset>>& out = fetched.datasets;
    std::function<void()> request;
    if (plan.fetch == ReportPlan::Fetch::OneRequest) {
        QVector<TZkKbmMemTable*> tables;
        for (const ReportTable& t : plan.tables) {
            // Thrown while the tables are being built, before a request is sent.
            if (t.keptEncoded)
                throw std::logic_error("a table kept encoded is read by a client query of its own");
            auto table = std::make_shared<TZkKbmMemTable>(t.name);
            table->setTag(t.tag);
            table->setSql(t.statement.sql);
            t.statement.bind(table->Params());
            if (t.fetched)
                tables.append(table.get());
            out.push_back(std::move(table));
        }
        // The raw pointers stay valid because fetched.datasets owns the tables until the request
        // is over.
        request = [this, tables] { m_dm.qMDS.GetMultiQueryData(tables); };
    } else {
        struct Step {
            ClientQuery* query;
            bool execute;
            // Where the rows go of a table kept encoded; null for one opened as a dataset.
            orv::report::DataSourcePtr* encoded;
        };
        QVector<Step> steps;
        // The steps keep addresses of elements in this vector. Space for one entry per table is
        // enough to rule out a reallocation, which would leave those addresses dangling.
        fetched.encoded.reserve(std::size_t(plan.tables.size()));
        std::vector<std::shared_ptr<ClientQuery>> encodedQueries;
        for (const ReportTable& t : plan.tables) {
            auto query = std::make_shared<ClientQuery>(t.name);
            m_dm.Attach(*query);
            query->setSql(t.statement.sql);
            t.statement.bind(query->params());
            orv::report::DataSourcePtr* encoded = nullptr;
            if (t.keptEncoded) {
                fetched.encoded.push_back({t.name, nullptr});
                encoded = &fetched.encoded.back().second;
                encodedQueries.push_back(query);
                // Leaves a null entry in the datasets to keep the positions: three tables with the
                // second kept encoded give first, null, third. encodedQueries now keeps the query
                // alive.
                query = nullptr;
            }
            if (t.fetched)
                steps.append({encoded ? encodedQueries.back().get() : query.get(), t.tag != 0, encoded});
            out.push_back(std::move(query));
        }
        request = [steps, encodedQueries] {
            // Runs in plan order, so a statement with a nonzero tag is executed before the later
            // tables that read its outcome. The tag is tested first: such a table returns no rows,
            // even when it is kept encoded.
            for (const Step& s : steps) {
                if (s.execute)
                    s.query->execSQL();
                else if (s.encoded)
                    *s.encoded = EncodedRows::fetch(*s.query);
                else
                    s.query->open();
            }
        };
    }
    if (plan.waitWindow)
        TWait(plan.waitText, 1).Start1(request);
    else
        request();
    return fetched;
}
