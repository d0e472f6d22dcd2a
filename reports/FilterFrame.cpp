#include "reports/FilterFrame.h"

#include "reports/EveryGroupList.h"

#include "core/TSDMD.h"
#include "framework/lookup/zkLookup.h"

#include <QLineEdit>

FilterValues valuesOf(const QVector<FilterRow>& rows)
{
    QVector<FilterEntry> entries;
    for (const FilterRow& r : rows)
        entries.append({r.param, r.prefix, r.row->codeBox()->text(), r.row->nameBox()->text()});
    return FilterValues::of(entries);
}

FilterFrame::FilterFrame(QWidget* parent) : QFrame(parent)
{
    qdDMLTS.setSql(QStringLiteral("select * from DMLTS WHERE phan_loai=:pphan_loai order by MA_HIEU"));
    qdDMLTS.keyFields = QStringLiteral("MA_HIEU");
    captionGroupList(qdDMLTS);
    if (TSDMDF)
        TSDMDF->Attach(qdDMLTS);
}

CodeRow* FilterFrame::addRow(QLineEdit* code, QLineEdit* name, const QString& lookupName, orv::data::Dataset* catalog,
                             const QString& caption, const QString& param, const QString& prefix)
{
    TZkLookup* lookup = CodeRow::catalogLookup(this, lookupName, catalog);
    lookup->FormCapTion = caption;
    auto* row = new CodeRow(code, name, lookup, caption, this);
    m_rows.append({row, param, prefix});
    return row;
}

CodeRow* FilterFrame::row(const QString& codeBoxName) const
{
    for (const FilterRow& r : m_rows)
        if (r.row->codeBox()->objectName().compare(codeBoxName, Qt::CaseInsensitive) == 0)
            return r.row;
    return nullptr;
}

QVector<CodeRow*> FilterFrame::rows() const
{
    QVector<CodeRow*> out;
    for (const FilterRow& r : m_rows)
        out.append(r.row);
    return out;
}

bool FilterFrame::openEveryGroupWhenClosed()
{
    if (qdDMLTS.isActive())
        return false;
    for (const FilterRow& r : m_rows)
        if (r.row->lookup()->LookupDataSet() == &qdDMLTS) {
            if (!qdDMLTS_ALL.isActive())
                qdDMLTS_ALL.open();
            r.row->lookup()->setLookupDataSet(&qdDMLTS_ALL);
            return true;
        }
    return false;
}

void FilterFrame::setPrefix(const QString& param, const QString& prefix)
{
    for (FilterRow& r : m_rows)
        if (r.param.compare(param, Qt::CaseInsensitive) == 0)
            r.prefix = prefix;
}
