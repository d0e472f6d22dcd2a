#include "core/YearlyWear.h"

#include "core/TSDMD.h"

#include "framework/messages/ErrorText.h"
#include "framework/messages/MsgBox.h"

#include <QDate>

namespace {

void attention(const QString& text)
{
    MsgBox(MsgDlgBtn::OK, text, MsgDlgType::Warning, {MsgDlgBtn::OK}, QStringLiteral("Chú ý"));
}

}  // namespace

void YearlyWear::Compute(TTSDMDF& dm)
{
    try {
        dm.pdTINHHAOMON.params().param(QStringLiteral("PNGAY")).setAsDate(QDate(dm.M_Nam, 12, 31));
        dm.pdTINHHAOMON.params().param(QStringLiteral("PMA_DV2")).setAsString(dm.M_MA_DV2);
        dm.pdTINHHAOMON.execProc();
        attention(QStringLiteral("Đã tính hao mòn xong!"));
    } catch (...) {
        attention(QStringLiteral("Lỗi:") + ErrorText(std::current_exception()));
    }
}

void YearlyWear::Remove(TTSDMDF& dm)
{
    dm.pdXOAHAOMON.params().param(QStringLiteral("PNAM")).setAsInteger(dm.M_Nam);
    dm.pdXOAHAOMON.params().param(QStringLiteral("PMA_DV2")).setAsString(dm.M_MA_DV2);
    dm.pdXOAHAOMON.execProc();
    attention(QStringLiteral("Đã thực hiện xong!"));
}
