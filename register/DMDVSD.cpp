#include "register/DMDVSD.h"

#include "core/TSDMD.h"

namespace {

DmCodeFormSpec spec()
{
    DmCodeFormSpec s;
    s.dataset = &TSDMDF->qdDMDVTS;
    s.codeLabel = QStringLiteral("Mã đơn vị sử dụng");
    s.nameLabel = QStringLiteral("Tên đơn vị sử dụng");
    s.codeMissing = QStringLiteral("Chưa vào mã đơn vị sử dụng");
    s.nameMissing = QStringLiteral("Chưa vào tên đơn vị sử dụng");
    s.editable = true;
    s.perUnit = true;
    return s;
}

}  // namespace

TDMDVSDForm::TDMDVSDForm(QWidget* owner) : TDmCodeForm(spec(), owner)
{
    setObjectName(QStringLiteral("TDMDVSDForm"));
}
