#include "register/DMCLK.h"

#include "core/TSDMD.h"

namespace {

DmCodeFormSpec spec()
{
    DmCodeFormSpec s;
    s.dataset = &TSDMDF->qdDMCLK;
    s.codeLabel = QStringLiteral("Mã CLK");
    s.nameLabel = QStringLiteral("Tên CLK");
    s.codeMissing = QStringLiteral("Chưa vào CLK");
    s.nameMissing = QStringLiteral("Chưa vào CLK");
    s.editable = true;
    s.perUnit = true;
    return s;
}

}  // namespace

TDMCLKFORM::TDMCLKFORM(QWidget* owner) : TDmCodeForm(spec(), owner)
{
    setObjectName(QStringLiteral("TDMCLKFORM"));
}
