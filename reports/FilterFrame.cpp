/*
 * Builds filter rows from their dimensions and turns the rows' boxes into report parameters. A
 * dimension picks its list through listOf, filterRow puts a lookup over that list and ties it to
 * the code and name boxes, and valuesOf reads the boxes back at the moment of the call. The frame
 * keeps two group lists: its own, opened from outside, and a fallback that is opened here on
 * request.
 */
#include "reports/FilterFrame.h"

#include "reports/EveryGroupList.h"

#include "core/TSDMD.h"
#include "framework/lookup/zkLookup.h"

#include <QLineEdit>

#include <stdexcept>

namespace {

orv::data::Dataset* listOf(FilterCatalog catalog, orv::data::Dataset* groups)
{
    switch (catalog) {
    case FilterCatalog::Groups:
        // Group lists belong to a frame or form, so a caller that leaves out the default null
        // argument's replacement gets an exception here instead of a lookup without a list.
        if (!groups)
            throw std::invalid_argument("a group filter row needs its owner's group list");
        return groups;
    case FilterCatalog::ManagingUnits: return &TSDMDF->qdDmpb;
    case FilterCatalog::Forces: return &TSDMDF->qdDMLL;
    case FilterCatalog::UsingUnits: return &TSDMDF->qdDMDVTS;
    case FilterCatalog::TrackedObjects1: return &TSDMDF->qdDMDT1;
    case FilterCatalog::TrackedObjects2: return &TSDMDF->qdDmdt2;
    case FilterCatalog::SubordinateUnits: return &TSDMDF->qdDMDVCD;
    case FilterCatalog::ToolGroups: return &TSDMDF->qdDmNccdc2;
    case FilterCatalog::Tools: return &TSDMDF->qdDmCCDC;
    }
    throw std::invalid_argument("unknown filter catalog");
}

}  // namespace

FilterRow filterRow(QObject* owner, const FilterDimension& dimension, QLineEdit* code, QLineEdit* name,
                    orv::data::Dataset* groups)
{
    const QString caption = QString::fromUtf8(dimension.caption);
    TZkLookup* lookup =
        CodeRow::catalogLookup(owner, QString::fromLatin1(dimension.lookup), listOf(dimension.catalog, groups));
    lookup->FormCapTion = caption;
    return {new CodeRow(code, name, lookup, caption, owner), QString::fromLatin1(dimension.param),
            QString::fromUtf8(dimension.prefix)};
}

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
    // An open list means a class was already chosen, so the group box keeps it.
    if (qdDMLTS.isActive())
        return false;
    for (const FilterRow& r : m_rows)
        if (r.row->lookup()->LookupDataSet() == &qdDMLTS) {
            if (!qdDMLTS_ALL.isActive())
                qdDMLTS_ALL.open();
            // The switch comes after the open: if the request throws, the box still has its former
            // list.
            r.row->lookup()->setLookupDataSet(&qdDMLTS_ALL);
            return true;
        }
    return false;
}

void FilterFrame::setPrefix(const QString& param, const QString& prefix)
{
    // The loop runs on after a match, so rows sharing a parameter all take the prefix; an unknown
    // parameter changes nothing.
    for (FilterRow& r : m_rows)
        if (r.param.compare(param, Qt::CaseInsensitive) == 0)
            r.prefix = prefix;
}
