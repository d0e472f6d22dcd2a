#include "reports/DataModuleReportContext.h"

#include "core/TSDMD.h"
#include "framework/client/ClientQuery.h"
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
    if (!unit.isActive() || unit.isEmpty())
        return {};
    return unit.fieldByName(QString::fromLatin1(field)).asString();
}

QString DataModuleReportContext::unitName1() const { return unitName("TEN1"); }
QString DataModuleReportContext::unitName2() const { return unitName("TEN2"); }

std::vector<std::shared_ptr<orv::data::Dataset>> DataModuleReportContext::fetch(const ReportPlan& plan)
{
    std::vector<std::shared_ptr<orv::data::Dataset>> out;
    std::function<void()> request;
    if (plan.fetch == ReportPlan::Fetch::OneRequest) {
        QVector<TZkKbmMemTable*> tables;
        for (const ReportTable& t : plan.tables) {
            auto table = std::make_shared<TZkKbmMemTable>(t.name);
            table->setTag(t.tag);
            table->setSql(t.statement.sql);
            t.statement.bind(table->Params());
            if (t.fetched)
                tables.append(table.get());
            out.push_back(std::move(table));
        }
        request = [this, tables] { m_dm.qMDS.GetMultiQueryData(tables); };
    } else {
        QVector<std::pair<ClientQuery*, bool>> queries;
        for (const ReportTable& t : plan.tables) {
            auto query = std::make_shared<ClientQuery>(t.name);
            m_dm.Attach(*query);
            query->setSql(t.statement.sql);
            t.statement.bind(query->params());
            if (t.fetched)
                queries.append({query.get(), t.tag != 0});
            out.push_back(std::move(query));
        }
        request = [queries] {
            for (const auto& [query, execute] : queries) {
                if (execute)
                    query->execSQL();
                else
                    query->open();
            }
        };
    }
    if (plan.waitWindow)
        TWait(plan.waitText, 1).Start1(request);
    else
        request();
    return out;
}
