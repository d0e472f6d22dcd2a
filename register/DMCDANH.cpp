/*
 * Configures a read-only catalog of codes and names; with editing off, the two messages for a
 * missing code and name are left empty.
 */
#include "register/DMCDANH.h"

#include "core/TSDMD.h"

namespace {

CatalogFormSettings settings()
{
    CatalogFormSettings s;
    s.dataset = &TSDMDF->qdDMCDANH;
    s.editable = false;
    s.codeAndName = CatalogCodeAndName{QStringLiteral("Mã chức danh"), QStringLiteral("Tên chức danh"), {}, {}};
    return s;
}

}  // namespace

TDMCDANHFORM::TDMCDANHFORM(QWidget* owner) : TCatalogForm(settings(), owner)
{
    setObjectName(QStringLiteral("TDMCDANHFORM"));
}
