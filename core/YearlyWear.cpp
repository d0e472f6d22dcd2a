/*
 * Passes the working year and the current unit to a stored procedure, then reports the end in a
 * message box. Compute handles its own errors, while Remove lets them through.
 */
#include "core/YearlyWear.h"

#include "core/TSDMD.h"

#include "framework/messages/ErrorText.h"
#include "framework/messages/MsgBox.h"

#include <QDate>

void YearlyWear::Compute(TTSDMDF& dm)
{
    try {
        // The procedure takes a date, not a year: with `M_Nam` 2023 it gets 31 December 2023.
        dm.pdTINHHAOMON.params().param(QStringLiteral("PNGAY")).setAsDate(QDate(dm.M_Nam, 12, 31));
        dm.pdTINHHAOMON.params().param(QStringLiteral("PMA_DV2")).setAsString(dm.M_MA_DV2);
        dm.pdTINHHAOMON.execProc();
        Attention(QStringLiteral("Đã tính hao mòn xong!"));
    } catch (...) {
        Attention(QStringLiteral("Lỗi:") + ErrorText(std::current_exception()));
    }
}

void YearlyWear::Remove(TTSDMDF& dm)
{
    dm.pdXOAHAOMON.params().param(QStringLiteral("PNAM")).setAsInteger(dm.M_Nam);
    dm.pdXOAHAOMON.params().param(QStringLiteral("PMA_DV2")).setAsString(dm.M_MA_DV2);
    dm.pdXOAHAOMON.execProc();
    Attention(QStringLiteral("Đã thực hiện xong!"));
}
