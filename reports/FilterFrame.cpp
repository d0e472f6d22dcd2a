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
    TZkLookup* lookup = CodeRow::catalogLookup(this, lookupName, catalog);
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
