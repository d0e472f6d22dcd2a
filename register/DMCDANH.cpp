#include "register/DMCDANH.h"

#include "core/TSDMD.h"

namespace {

DmCodeFormSpec spec()
{
    DmCodeFormSpec s;
    s.dataset = &TSDMDF->qdDMCDANH;
    s.codeLabel = QStringLiteral("Mã chức danh");
    s.nameLabel = QStringLiteral("Tên chức danh");
    s.editable = false;
    s.perUnit = false;
    return s;
}

}  // namespace

TDMCDANHFORM::TDMCDANHFORM(QWidget* owner) : TDmCodeForm(spec(), owner)
{
    setObjectName(QStringLiteral("TDMCDANHFORM"));
}
