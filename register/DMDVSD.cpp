/*
 * Configures an editable catalog of codes and names over qdDMDVTS for the current unit, with its
 * own message for a missing code and for a missing name.
 */
#include "register/DMDVSD.h"

#include "core/TSDMD.h"

namespace {

CatalogFormSettings settings()
{
    CatalogFormSettings s;
    s.dataset = &TSDMDF->qdDMDVTS;
    s.unitCode = TSDMDF->M_MA_DV2;
    s.editable = true;
    s.codeAndName = CatalogCodeAndName{
        QStringLiteral("Mã đơn vị sử dụng"), QStringLiteral("Tên đơn vị sử dụng"),
        QStringLiteral("Chưa vào mã đơn vị sử dụng"), QStringLiteral("Chưa vào tên đơn vị sử dụng")};
    return s;
}

}  // namespace

TDMDVSDForm::TDMDVSDForm(QWidget* owner) : TCatalogForm(settings(), owner)
{
    setObjectName(QStringLiteral("TDMDVSDForm"));
}
