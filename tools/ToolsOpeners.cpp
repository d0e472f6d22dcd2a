#include "tools/ToolsOpeners.h"

#include "tools/CTPN.h"
#include "tools/DMCCDC2.h"
#include "tools/DMNCCDC.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"
#include "core/TSDMD.h"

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

void reopenForUnit(ClientQuery& q)
{
    q.close();
    q.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    q.open();
}

/// A tool voucher: the shared catalogs its lookups read are reopened for the unit before it
/// opens and closed after it.
template <class Form>
void showVoucher(const QString& caption)
{
    auto form = std::make_unique<Form>();
    if (!caption.isEmpty())
        form->setWindowTitle(caption);
    ClientQuery* catalogs[] = {&TSDMDF->qdDMDVTS, &TSDMDF->qdDmpb, &TSDMDF->qdDmCCDC, &TSDMDF->qdDmNccdc};
    struct CloseCatalogs {
        ClientQuery** list;
        ~CloseCatalogs()
        {
            for (int i = 0; i < 4; ++i)
                list[i]->close();
        }
    } closeAfter{catalogs};
    for (ClientQuery* q : catalogs)
        reopenForUnit(*q);
    ClientQuery& header = form->headerQuery();
    header.close();
    form->linesQuery().close();
    header.params().param(QStringLiteral("PMA_DV2")).setAsString(TSDMDF->M_MA_DV2);
    header.open();
    form->linesQuery().open();
    form->exec();
}

}  // namespace

void registerToolsOpeners(OpenerRegistry& registry)
{
    registry.add(OpenerKey::ToolCatalog, [](const QString& caption, const OpenerArgs&) { showCatalog<TDMCCDC2FORM>(caption); });
    registry.add(OpenerKey::ToolReceipt, [](const QString& caption, const OpenerArgs&) { showVoucher<TCTPNForm>(caption); });
    registry.add(OpenerKey::ToolGroupCatalog,
                 [](const QString& caption, const OpenerArgs&) { showCatalog<TDMNCCDCFORM>(caption); });
}
