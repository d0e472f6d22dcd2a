/*
 * Carries out one report run over a layout that is already loaded: it fetches the plan's tables,
 * binds them, computes the virtual tables from them, writes the texts and starts the page
 * preparation. run() does not call prepareLayout(), so the caller has to do that itself. Fetched
 * datasets match the plan's tables by position, while later lookups go by name without case. The
 * result and the sources bound to the report share ownership of the tables, because pages still
 * read rows after run() has returned.
 */
#include "reports/run/ReportRun.h"

#include "platform/data/DataError.h"
#include "platform/data/MemTable.h"
#include "platform/data/TextCase.h"
#include "platform/data/VirtualQuery.h"
#include "platform/report/DatasetDataSource.h"
#include "platform/report/Report.h"
#include "reports/run/ReportContext.h"
#include "reports/run/ReportTexts.h"

using orv::data::Dataset;
using orv::data::FieldType;

namespace {

/// The rows of a fetched table, kept alive as long as the report binds them.
class OwnedDatasetSource : public orv::report::DatasetDataSource {
public:
    // The base class is initialised before the member, so *dataset is read before the move empties
    // the pointer.
    explicit OwnedDatasetSource(std::shared_ptr<Dataset> dataset)
        : DatasetDataSource(*dataset), m_dataset(std::move(dataset))
    {
    }

private:
    std::shared_ptr<Dataset> m_dataset;
};

}  // namespace

// The first match wins, so a fetched table hides a virtual table or header row of the same name
// added after it. The raw pointer carries no ownership: keep the result alive while using it.
Dataset* ReportResult::table(const QString& name) const
{
    for (const auto& [n, t] : tables)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return t.get();
    return nullptr;
}

orv::report::DataSourcePtr ReportResult::encodedTable(const QString& name) const
{
    for (const auto& [n, rows] : encodedTables)
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return rows;
    return nullptr;
}

ReportResult ReportRun::run(const ReportPlan& plan)
{
    ReportResult result;
    FetchedTables fetched = fetch(plan);
    const auto& tables = fetched.datasets;
    // Only the encoded rows are moved out; `tables` still refers to fetched.datasets, which bind()
    // reads below.
    result.encodedTables = std::move(fetched.encoded);
    if (plan.afterFetch)
        plan.afterFetch();
    // A table kept encoded is listed here too, but with a null dataset, so table() gives null for
    // it and its rows are reached through encodedTable().
    for (int i = 0; i < plan.tables.size(); ++i)
        result.tables.push_back({plan.tables[i].name, tables[std::size_t(i)]});
    bind(plan, tables);
    // Has to follow the loop that fills result.tables, because virtual tables look up their
    // sources there.
    openVirtualTables(plan, result);
    if (plan.title)
        writeTitle(*plan.title);
    // Without a period2 both period memos get the same line.
    if (plan.period)
        writePeriod(*plan.period, plan.period2.value_or(*plan.period));
    if (plan.description)
        writeDescription(*plan.description);
    if (plan.legalForm > 0)
        writeLegalForm(plan.legalForm, plan.assetClass);
    if (plan.moneyInThousands)
        writeMoneyUnit(*plan.moneyInThousands);
    for (const auto& [memo, text] : plan.captions)
        m_report.setMemoText(memo, text);
    // The callback can read the fetched and the virtual tables through the result, but not dbf2,
    // which is added after it.
    if (plan.fetchedCaptions)
        for (const auto& [memo, text] : plan.fetchedCaptions(result))
            m_report.setMemoText(memo, text);
    if (plan.headerRow)
        result.tables.push_back({QStringLiteral("dbf2"), writeHeaderRow(plan.headerFields)});
    if (!plan.pageShown.isEmpty())
        showPage(plan.pageShown, plan.pageHidden);
    // Comes last because the pages are made from the bindings, texts and page visibility set
    // above. Without it result.pages stays as default-constructed.
    if (plan.preparePages)
        result.pages = orv::report::ReportPages(m_report.startPreparation());
    return result;
}

FetchedTables ReportRun::fetch(const ReportPlan& plan)
{
    auto tables = m_context.fetch(plan);
    // Later steps index the datasets by the plan's positions, so a different count has to stop the
    // run here, before one of them reads past the end.
    if (tables.datasets.size() != std::size_t(plan.tables.size()))
        throw std::logic_error("the report context returned another number of tables than the plan has");
    return tables;
}

void ReportRun::bind(const ReportPlan& plan, const std::vector<std::shared_ptr<Dataset>>& tables)
{
    for (int i = 0; i < plan.tables.size(); ++i) {
        const ReportTable& t = plan.tables[i];
        if (t.dataset.isEmpty() || t.keptEncoded)
            continue;
        const auto& rows = tables[std::size_t(i)];
        if (t.detail) {
            // The report walks the master's rows itself: the detail reads all its rows.
            m_report.bindDataset(t.dataset, orv::report::DatasetDataSource::snapshot(*rows));
            m_report.linkDetail(t.dataset, t.detail->master, t.detail->masterFields, t.detail->detailFields);
        } else {
            m_report.bindDataset(t.dataset, std::make_shared<OwnedDatasetSource>(rows));
        }
        // These further datasets get a plain source over the same rows, without the detail link,
        // even when the table itself has one.
        for (const QString& also : t.alsoBinds)
            m_report.bindDataset(also, std::make_shared<OwnedDatasetSource>(rows));
    }
}

void ReportRun::openVirtualTables(const ReportPlan& plan, ReportResult& result)
{
    using orv::data::VirtualQuery;
    // Searches the result rather than the plan, and the result grows as the loop below runs. A
    // virtual table can therefore name fetched tables and virtual tables listed before it; naming
    // one that comes later raises the logic_error.
    const auto tableOf = [&result](const QString& name) {
        for (const auto& [n, t] : result.tables)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return t;
        throw std::logic_error("a virtual table names a source the run has not: " + name.toStdString());
    };
    // Every query is made with its sources before the first opens: a source that is a query
    // of the same database then writes its rows where its reader finds them, uncopied.
    std::vector<std::shared_ptr<VirtualQuery>> made;
    for (const VirtualTable& v : plan.virtualTables) {
        std::vector<std::shared_ptr<Dataset>> sources;
        for (const QString& name : v.sources)
            sources.push_back(tableOf(name));
        std::shared_ptr<Dataset> master = v.master.isEmpty() ? nullptr : tableOf(v.master);
        std::shared_ptr<Dataset> host = v.database.isEmpty() ? nullptr : tableOf(v.database);
        // Casting a null host gives null as well, so a table with no `database` passes the check
        // below and gets a database of its own.
        auto* hostQuery = dynamic_cast<VirtualQuery*>(host.get());
        if (host && !hostQuery)
            throw std::logic_error("a virtual table runs in the database of a table that is not virtual: "
                                   + v.database.toStdString());
        // The query goes before its sources, master and host (whose sources it reads), which
        // it reads until then.
        auto* query = hostQuery ? new VirtualQuery(v.name, *hostQuery) : new VirtualQuery(v.name);
        // The deleter's captures are what own the sources, master and host. They are released only
        // when the deleter itself is destroyed, which is after `delete p` has run.
        std::shared_ptr<VirtualQuery> q(query, [sources, master, host](VirtualQuery* p) {
            p->clearMaster();
            delete p;
        });
        // Each source is added under the name the plan gives it, since that is the name v.sql
        // uses; the same index fields go to all of them.
        for (int i = 0; i < v.sources.size(); ++i)
            q->addSource(*sources[std::size_t(i)], v.sources[i], v.index);
        q->setSql(v.sql);
        // The same list is passed for both sides because the query's parameters carry the names of
        // the master's fields.
        if (master)
            q->setMaster(master.get(), v.masterFields, v.masterFields, orv::data::MasterLinkMode::Requery);
        // Listed before it is opened, so that the next virtual tables can already name it as
        // source, master or host.
        result.tables.push_back({v.name, q});
        made.push_back(q);
    }
    // Plan order opens a virtual source before the queries that read it, as the lookup above only
    // finds earlier ones. made[i] belongs to plan.virtualTables[i].
    for (int i = 0; i < plan.virtualTables.size(); ++i) {
        const VirtualTable& v = plan.virtualTables[i];
        const std::shared_ptr<VirtualQuery>& q = made[std::size_t(i)];
        // Opened even when no layout dataset takes its rows: later queries and readers of the
        // result may still need them.
        q->open();
        if (v.dataset.isEmpty())
            continue;
        // "A;B" gives the fields A and B; empty parts are dropped, so a trailing semicolon does no
        // harm.
        const QStringList fields = v.masterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (v.master.isEmpty()) {
            m_report.bindDataset(v.dataset, std::make_shared<OwnedDatasetSource>(q));
            continue;
        }
        // The report walks the master's rows itself: the detail's rows of each, the dataset
        // left where it is.
        m_report.setDetailQuery(v.dataset, [q, fields](const orv::report::ReportDataSource& m, int row) {
            // The lambda holds copies of q and fields because the report keeps it beyond this
            // loop. For each master row it sets every parameter first and only then fetches, so
            // the rows returned belong to that row.
            for (const QString& f : fields) {
                const int i = m.fieldIndex(f);
                // Raised when the report asks for detail rows, not while the tables are opened.
                if (i < 0)
                    throw orv::data::DataError(q->objectName() + QStringLiteral(": the master has no field ") + f);
                q->params().param(f).setValue(m.value(row, i));
            }
            return std::make_shared<orv::report::RowSetDataSource>(q->fetch());
        });
    }
}

void ReportRun::prepareLayout()
{
    restyle();
    writeSignatures();
}

void ReportRun::restyle()
{
    // A size of 0 or a false flag leaves the layout's own value: stlHEADER only changes its font
    // family, while stlTEN_CQ1 also becomes 12 points and bold.
    struct Restyle {
        const char* name;
        double size;
        bool bold;
        bool dottedBottom;
    };
    static const Restyle restyles[] = {
        {"stlTIEUDE", 0, false, false},  {"stlTHOIGIAN", 0, false, false}, {"stlHEADER", 0, false, false},
        {"stlDOITUONG", 0, false, false}, {"stlTEN_CQ1", 12, true, false},  {"stlTEN_CQ2", 13, true, false},
        {"stlDETAILS", 0, false, true},
    };
    for (const Restyle& r : restyles) {
        orv::report::Style* s = m_report.findStyle(QString::fromLatin1(r.name));
        if (!s)
            continue;
        s->font.family = QStringLiteral("Times New Roman");
        s->hasFamily = true;
        if (r.size > 0) {
            s->font.size = r.size;
            s->hasSize = true;
        }
        if (r.bold) {
            s->font.bold = true;
            s->hasBold = true;
        }
        if (r.dottedBottom)
            s->frame.bottomStyle = orv::report::FrameSpec::Style::Dot;
    }
}

void ReportRun::writeSignatures()
{
    m_report.setMemoText(QStringLiteral("txtTEN_CQ1"), orv::data::text::upperCase(m_context.unitName1()));
    m_report.setMemoText(QStringLiteral("txtTEN_CQ2"), m_context.unitName2());
    // The same names on a layout's second page.
    m_report.setMemoText(QStringLiteral("txtTEN_CQ12"), orv::data::text::upperCase(m_context.unitName1()));
    m_report.setMemoText(QStringLiteral("txtTEN_CQ22"), m_context.unitName2());
    struct Signature {
        const char* memo;
        const char* variable;  // null: the preparer's name
    };
    // The second set repeats the first with a 2 after each memo name and reads the same variables;
    // only txtTEN_TQ has no counterpart there.
    static const Signature block[] = {
        {"txtNLB", "NLB"},   {"txtTEN_NLB", nullptr},  {"txtKTT", "KTT"},         {"txtTEN_KTT", "TEN_KTT"},
        {"txtTTDV", "TTDV"}, {"txtTEN_TTDV", "TEN_TTDV"}, {"txtTEN_TQ", "TEN_TQ"},
        {"txtNLB2", "NLB"},  {"txtTEN_NLB2", nullptr}, {"txtKTT2", "KTT"},        {"txtTEN_KTT2", "TEN_KTT"},
        {"txtTTDV2", "TTDV"}, {"txtTEN_TTDV2", "TEN_TTDV"},
    };
    for (const Signature& s : block) {
        const QString memo = QString::fromLatin1(s.memo);
        // Tested before the value is read, so the context is asked only for what this layout
        // prints.
        if (!m_report.findMemo(memo))
            continue;
        m_report.setMemoText(memo, s.variable ? m_context.sysvar(QString::fromLatin1(s.variable)) : m_context.preparer());
    }
}

void ReportRun::writeTitle(const QString& title)
{
    m_report.setMemoText(QStringLiteral("txtTITLE"), title);
    m_report.setMemoText(QStringLiteral("txtTITLE2"), title);
}

void ReportRun::writePeriod(const QString& line, const QString& second)
{
    m_report.setMemoText(QStringLiteral("txtTHOIGIAN"), line);
    m_report.setMemoText(QStringLiteral("txtTHOIGIAN2"), second);
}

void ReportRun::writeDescription(const QString& lines)
{
    m_report.setMemoText(QStringLiteral("txtDOITUONG"), lines);
    m_report.setMemoText(QStringLiteral("txtDOITUONG2"), lines);
}

void ReportRun::writeLegalForm(int number, int assetClass)
{
    m_report.setMemoText(QStringLiteral("txtThongTu"), ReportTexts::legalFormLine(number, assetClass));
}

void ReportRun::writeMoneyUnit(bool thousands)
{
    // The value set is an expression, not plain text, which is why moneyUnitExpression() returns
    // it with its quotes.
    if (m_report.hasVariable(QStringLiteral("VDVT")))
        m_report.setVariable(QStringLiteral("VDVT"), ReportTexts::moneyUnitExpression(thousands));
}

void ReportRun::defineHeaderRow(orv::data::MemTable& dbf2)
{
    dbf2.addField(QStringLiteral("TEN_CQ2"), FieldType::String, 100);
    dbf2.addField(QStringLiteral("TEN_CQX"), FieldType::String, 100);
    dbf2.addField(QStringLiteral("TIEU_DE"), FieldType::String, 200);
    dbf2.addField(QStringLiteral("THOI_GIAN"), FieldType::String, 150);
    for (const char* name : {"NLB", "TEN_NLB", "KTT", "TEN_KTT", "TTDV", "TEN_TTDV"})
        dbf2.addField(QString::fromLatin1(name), FieldType::String, 50);
    dbf2.addField(QStringLiteral("TEN_PB"), FieldType::String, 360);
}

std::shared_ptr<orv::data::MemTable> ReportRun::writeHeaderRow(const QVector<std::pair<QString, QString>>& fields)
{
    auto dbf2 = std::make_shared<orv::data::MemTable>(QStringLiteral("dbf2"));
    // The fields have to be declared before the table is opened and its row appended.
    defineHeaderRow(*dbf2);
    dbf2->open();
    dbf2->append();
    dbf2->fieldByName(QStringLiteral("TEN_CQ2")).setAsString(m_context.unitName2());
    dbf2->fieldByName(QStringLiteral("TEN_CQX")).setAsString(m_context.unit());
    // Written after the unit's own values, so an entry for TEN_CQ2 or TEN_CQX replaces them. Names
    // have to be among those defineHeaderRow() declares.
    for (const auto& [field, value] : fields)
        dbf2->fieldByName(field).setAsString(value);
    dbf2->post();
    // The bound source and the returned pointer share the table, so the row lasts as long as
    // either needs it.
    m_report.bindDataset(QStringLiteral("rDBF2"), std::make_shared<OwnedDatasetSource>(dbf2));
    return dbf2;
}

void ReportRun::showPage(const QString& shown, const QString& hidden)
{
    m_report.setPageVisible(shown, true);
    // With no hidden page named, the other pages keep the visibility the layout gives them.
    if (!hidden.isEmpty())
        m_report.setPageVisible(hidden, false);
}
