/*
 * Connects menu keys and report names to the tool forms, building a new form each time one is
 * chosen. Voucher and balance forms read catalogs owned by the shared data module, so these are
 * reopened for the current unit before the form shows and closed when it ends. Plain catalog forms
 * skip that step. The prepare and close functions are also callable on their own, and a caller of
 * the first should pair it with the second.
 */
#include "tools/ToolsOpeners.h"

#include "tools/BKTANGCC.h"
#include "tools/CTDC.h"
#include "tools/CTPN.h"
#include "tools/CTPX.h"
#include "tools/DUCCDC.h"
#include "tools/DMCCDC2.h"
#include "tools/DMNCCDC.h"
#include "tools/THNXT.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "core/TSDMD.h"
#include "reports/ReportFormRegistry.h"

#include <array>
#include <memory>

namespace {

template <class Form>
void showCatalog(const QString& caption)
{
    auto form = std::make_unique<Form>();
    if (!caption.isEmpty())
        form->setWindowTitle(caption);
    form->exec();
}

// One list serves both opening and closing, so a catalog added here is handled at both ends.
const std::array<ClientQuery*, 4> voucherCatalogs()
{
    return {&TSDMDF->qdDMDVTS, &TSDMDF->qdDmpb, &TSDMDF->qdDmCCDC, &TSDMDF->qdDmNccdc};
}

// Closing first makes the open run again with the unit just set, instead of keeping rows fetched
// for an earlier one.
void reopenForUnit(ClientQuery& q)
{
    q.close();
    q.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    q.open();
}

template <class Form>
void showVoucher(const QString& caption)
{
    auto form = std::make_unique<Form>();
    if (!caption.isEmpty())
        form->setWindowTitle(caption);
    // Declared after the form and before the catalogs open, so it closes them while the form still
    // exists, and also when preparing or showing throws halfway through.
    struct CloseCatalogs {
        ~CloseCatalogs() { closeToolVoucherCatalogs(); }
    } closeAfter;
    prepareToolVoucher(*form);
    form->exec();
}

void showBalances(const QString& caption)
{
    auto form = std::make_unique<TDUCCDCForm>();
    if (!caption.isEmpty())
        form->setWindowTitle(caption);
    struct CloseCatalogs {
        ~CloseCatalogs() { closeToolVoucherCatalogs(); }
    } closeAfter;
    prepareToolBalances(*form);
    form->exec();
}

}  // namespace

void prepareToolBalances(TDUCCDCForm& form)
{
    for (ClientQuery* q : voucherCatalogs())
        reopenForUnit(*q);
    reopenForUnit(form.qdDuccdc);
}

void prepareToolVoucher(ToolVoucherForm& form)
{
    for (ClientQuery* q : voucherCatalogs())
        reopenForUnit(*q);
    // Both queries close before the unit changes, and the header opens first because the lines
    // take their key from its current record.
    ClientQuery& header = form.headerQuery();
    header.close();
    form.linesQuery().close();
    header.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    header.open();
    form.linesQuery().open();
}

void closeToolVoucherCatalogs()
{
    for (ClientQuery* q : voucherCatalogs())
        q->close();
}

void registerToolsOpeners(OpenerRegistry& registry)
{
    // An opener ignores its arguments and uses just the caption; an empty one leaves the form's
    // own title.
    registry.add(OpenerKey::ToolCatalog, [](const QString& caption, const OpenerArgs&) { showCatalog<TDMCCDC2FORM>(caption); });
    registry.add(OpenerKey::ToolReceipt, [](const QString& caption, const OpenerArgs&) { showVoucher<TCTPNForm>(caption); });
    registry.add(OpenerKey::ToolIssue, [](const QString& caption, const OpenerArgs&) { showVoucher<TCTPXForm>(caption); });
    registry.add(OpenerKey::ToolTransfer, [](const QString& caption, const OpenerArgs&) { showVoucher<TCTDCForm>(caption); });
    registry.add(OpenerKey::ToolOpeningBalance, [](const QString& caption, const OpenerArgs&) { showBalances(caption); });
    registry.add(OpenerKey::ToolGroupCatalog,
                 [](const QString& caption, const OpenerArgs&) { showCatalog<TDMNCCDCFORM>(caption); });
    registerToolReportForms(ReportFormRegistry::instance());
}

void registerToolReportForms(ReportFormRegistry& forms)
{
    // The write-off list is the receipt list over the write-off tables.
    forms.add(QStringLiteral("TBKTANGCCForm"),
              {.create = [] { return std::make_unique<TBKTANGCCForm>(ToolListTables::Receipts); }});
    forms.add(QStringLiteral("TBKGIAMCCForm"),
              {.create = [] { return std::make_unique<TBKTANGCCForm>(ToolListTables::WriteOffs); }});
    forms.add(QStringLiteral("TTHNXTForm"), {.create = [] { return std::make_unique<TTHNXTForm>(); }});
}
