#include "reports/FilterFrame.h"

#include "core/TSDMD.h"
#include "framework/lookup/zkLookup.h"

#include <QLineEdit>

FilterFrame::FilterFrame(QWidget* parent) : QFrame(parent)
{
    qdDMLTS.setSql(QStringLiteral("select * from DMLTS WHERE phan_loai=:pphan_loai order by MA_HIEU"));
    qdDMLTS.keyFields = QStringLiteral("MA_HIEU");
    if (TSDMDF)
        TSDMDF->Attach(qdDMLTS);
}

CodeRow* FilterFrame::addRow(QLineEdit* code, QLineEdit* name, const QString& lookupName, orv::data::Dataset* catalog,
                             const QString& caption)
{
    auto* lookup = new TZkLookup(this);
    lookup->setObjectName(lookupName);
    lookup->setLookupDataSet(catalog);
    lookup->KeyField = QStringLiteral("MA_HIEU");
    lookup->SearchField = QStringLiteral("MA_HIEU");
    lookup->LookupType = 11;
    lookup->FindMode = TZkFindMode::fmAnyPos;
    lookup->FormCapTion = caption;
    auto* row = new CodeRow(code, name, lookup, caption, this);
    m_rows.append(row);
    return row;
}

CodeRow* FilterFrame::row(const QString& codeBoxName) const
{
    for (CodeRow* r : m_rows)
        if (r->codeBox()->objectName().compare(codeBoxName, Qt::CaseInsensitive) == 0)
            return r;
    return nullptr;
}
