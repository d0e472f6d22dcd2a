#include "register/DMPB.h"

#include "core/TSDMD.h"

namespace {

DmCodeFormSpec spec()
{
    DmCodeFormSpec s;
    s.dataset = &TSDMDF->qdDmpb;
    s.codeLabel = QStringLiteral("Mã đối tượng quản lý");
    s.nameLabel = QStringLiteral("Tên đối tượng quản lý");
    s.codeMissing = QStringLiteral("Chưa vào mã đối tượng quản lý");
    s.nameMissing = QStringLiteral("Chưa vào tên đối tượng quản lý");
    s.editable = true;
    s.perUnit = true;
    s.hasId = true;
    return s;
}

}  // namespace

TDMPBFORM::TDMPBFORM(QWidget* owner) : TDmCodeForm(spec(), owner)
{
    setObjectName(QStringLiteral("TDMPBFORM"));
}
