// Openers of the asset cards, the change browsers and the report menu. Each creates its
// form, gives it the caption and mode fields it is called with, opens its queries with the
// current unit, shows it modally and frees it. The forms are wired here as they are built;
// until then an opener does nothing.

#include "core/main.h"

void TMainForm::OpenDatCard(const QString& caption, int LOAI_SL, int PHAN_LOAI)
{
    Q_UNUSED(caption); Q_UNUSED(LOAI_SL); Q_UNUSED(PHAN_LOAI);
}

void TMainForm::OpenNhaCard(const QString& caption, int LOAI_SL, int PHAN_LOAI)
{
    Q_UNUSED(caption); Q_UNUSED(LOAI_SL); Q_UNUSED(PHAN_LOAI);
}

void TMainForm::OpenOtoCard(const QString& caption, int LOAI_SL, int PHAN_LOAI, int o_to)
{
    Q_UNUSED(caption); Q_UNUSED(LOAI_SL); Q_UNUSED(PHAN_LOAI); Q_UNUSED(o_to);
}

void TMainForm::OpenKhacCard(const QString& caption, int LOAI_SL, int PHAN_LOAI, int loai_ts)
{
    Q_UNUSED(caption); Q_UNUSED(LOAI_SL); Q_UNUSED(PHAN_LOAI); Q_UNUSED(loai_ts);
}

void TMainForm::OpenBdDat(const QString& caption, int PHAN_LOAI)
{
    Q_UNUSED(caption); Q_UNUSED(PHAN_LOAI);
}

void TMainForm::OpenBdNha(const QString& caption, int PHAN_LOAI)
{
    Q_UNUSED(caption); Q_UNUSED(PHAN_LOAI);
}

void TMainForm::OpenBdOto(const QString& caption, int PHAN_LOAI, int o_to)
{
    Q_UNUSED(caption); Q_UNUSED(PHAN_LOAI); Q_UNUSED(o_to);
}

void TMainForm::OpenBdKhac(const QString& caption, int PHAN_LOAI, int loai_ts)
{
    Q_UNUSED(caption); Q_UNUSED(PHAN_LOAI); Q_UNUSED(loai_ts);
}

void TMainForm::OpenReportMenu(const QString& title, int PPID)
{
    Q_UNUSED(title); Q_UNUSED(PPID);
}
