/*
 * Configures an editable catalog of codes and names for the current unit, whose new rows also
 * receive a generated number.
 */
#include "register/DMPB.h"

#include "core/TSDMD.h"

namespace {

CatalogFormSettings settings()
{
    CatalogFormSettings s;
    s.dataset = &TSDMDF->qdDmpb;
    s.unitCode = TSDMDF->M_MA_DV2;
    // A function is passed rather than a value, so that a number is drawn from G_ID when one is
    // asked for.
    s.newId = [] { return TSDMDF->GetAutoInc(QStringLiteral("G_ID")); };
    s.editable = true;
    s.codeAndName = CatalogCodeAndName{
        QStringLiteral("Mã đối tượng quản lý"), QStringLiteral("Tên đối tượng quản lý"),
        QStringLiteral("Chưa vào mã đối tượng quản lý"), QStringLiteral("Chưa vào tên đối tượng quản lý")};
    return s;
}

}  // namespace

TDMPBFORM::TDMPBFORM(QWidget* owner) : TCatalogForm(settings(), owner)
{
    setObjectName(QStringLiteral("TDMPBFORM"));
}
