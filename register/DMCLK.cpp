/*
 * Configures an editable catalog of codes and names for the current unit, whose code is read from
 * the data module at the moment the form is constructed.
 */
#include "register/DMCLK.h"

#include "core/TSDMD.h"

namespace {

CatalogFormSettings settings()
{
    CatalogFormSettings s;
    s.dataset = &TSDMDF->qdDMCLK;
    s.unitCode = TSDMDF->M_MA_DV2;
    s.editable = true;
    s.codeAndName = CatalogCodeAndName{
        QStringLiteral("Mã CLK"), QStringLiteral("Tên CLK"),
        QStringLiteral("Chưa vào CLK"), QStringLiteral("Chưa vào CLK")};
    return s;
}

}  // namespace

TDMCLKFORM::TDMCLKFORM(QWidget* owner) : TCatalogForm(settings(), owner)
{
    setObjectName(QStringLiteral("TDMCLKFORM"));
}
