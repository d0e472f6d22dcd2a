/*
 * Opens the data module's unit list and builds a lookup and a code row over that same dataset, so
 * the boxes made here share its rows.
 */
#include "summary/SubordinateUnitBox.h"

#include "core/TSDMD.h"
#include "framework/lookup/CodeRow.h"
#include "framework/lookup/zkLookup.h"

namespace SubordinateUnitBox {

namespace {
const QString Caption = QStringLiteral("Chọn đơn vị");
}

void openList()
{
    ClientQuery& list = TSDMDF->qdDMDVCD;
    // Set before the open; a list already active is not fetched again for it.
    list.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    if (!list.isActive())
        list.open();
}

TZkLookup* lookup(QObject* owner)
{
    TZkLookup* lu = CodeRow::catalogLookup(owner, QStringLiteral("luDVCD"), &TSDMDF->qdDMDVCD);
    lu->FormCapTion = Caption;
    return lu;
}

CodeRow* reportRow(QLineEdit* code, QLineEdit* name, QObject* owner)
{
    CodeRow::Options options;
    options.f5OpensOnBlank = false;
    return new CodeRow(code, name, lookup(owner), Caption, options, owner);
}

}  // namespace SubordinateUnitBox
