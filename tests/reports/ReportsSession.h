#pragma once

// A logged-on run for the report forms: unit DV01 with a child DV02, its child DV05 and a
// sibling DV09; departments, using units, asset groups of class 3, the signature variables,
// and the layouts written into the program folder as at start-up.

#include "tests/support/CoreSession.h"
#include "tests/support/KeyInput.h"
#include "tests/support/LookupAnswer.h"

#include "core/StartupFiles.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/PreparedReport.h"
#include "reports/ReportsOpeners.h"
#include "reports/ReportFormRegistry.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace testsupport {

inline const char* ReportsSeed =
    "INSERT INTO dmdv (ma_dv2, ma_me, ten1, ten2, ten_dv2) VALUES"
    " ('DV01', NULL, 'Ủy ban tỉnh', 'Sở Tài chính', 'Sở Tài chính'),"
    " ('DV02', 'DV01', 'Sở Tài chính', 'Phòng Một', 'Phòng Một'),"
    " ('DV05', 'DV02', 'Phòng Một', 'Tổ Một', 'Tổ Một'),"
    " ('DV09', NULL, 'Ủy ban tỉnh', 'Đơn vị khác', 'Đơn vị khác');"
    "INSERT INTO users (userid, ma_dv2, username, ho_ten, userpass, useradmin) VALUES"
    " (1, 'DV01', 'QUANTRI', 'Nguyễn Văn An', 'quantri2026', 1);"
    "INSERT INTO dmpb (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'PB01', 'Phòng hành chính'),"
    " ('DV01', 'PB02', 'Phòng kế toán'), ('DV02', 'PB01', 'Phòng của DV02');"
    "INSERT INTO dmdvts (ma_dv2, ma_hieu, ten_hieu) VALUES ('DV01', 'SD01', 'Bộ phận một'), ('DV01', 'SD02', 'Bộ phận hai');"
    "INSERT INTO dmll (ma_hieu, ten_hieu) VALUES ('LL1', 'Lực lượng một');"
    "INSERT INTO dmlts (phan_loai, ma_hieu, ten_hieu, bac, loai_ts) VALUES"
    " (3, '501', 'Máy móc, thiết bị', 1, 5), (3, '50101', 'Máy tính', 2, 5), (3, '50104', 'Máy in', 2, 5),"
    " (3, '601', 'Phương tiện khác', 1, 4), (3, '60101', 'Xe đạp', 2, 4), (1, '501', 'Máy chuyên dùng', 1, 5)"
    " ON CONFLICT (phan_loai, ma_hieu) DO NOTHING;"
    "INSERT INTO sysvar (id, ma_dv2, varname, varvalue) VALUES (1, 'DV01', 'NLB', 'Người lập biểu'),"
    " (2, 'DV01', 'KTT', 'Kế toán trưởng'), (3, 'DV01', 'TEN_KTT', 'Trần Thị Bình'),"
    " (4, 'DV01', 'TTDV', 'Thủ trưởng đơn vị');";

/// A session of DV01 in working year 2026 with the layouts in place and this folder's report
/// forms registered.
class ReportsSession : public CoreSession {
public:
    explicit ReportsSession(const QString& name, const QString& extraSeed = {})
        : CoreSession(name, QString::fromUtf8(ReportsSeed) + extraSeed)
    {
        logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
        dm->M_Nam = 2026;
        StartupFiles::WriteAll(dm->appPath);
        registerReportForms(ReportFormRegistry::instance());
    }
};

/// The lines of every page, one text.
inline QString pagesText(const orv::report::PreparedReport& pages)
{
    QStringList all;
    for (int i = 0; i < pages.pageCount(); ++i)
        all << pages.pageLines(i);
    return all.join(QLatin1Char('\n'));
}

/// Renders a prepared page into <ORVAKEZ_SCREENS_DIR>/<name>.png, to be looked at.
inline void saveTestPage(const orv::report::PreparedPage& page, const QString& name)
{
    const double ppm = 120 / 25.4;
    QImage image(int(page.width * ppm), int(page.height * ppm), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    orv::report::PageRenderer::paint(painter, page, ppm);
    painter.end();
    const QString dir = qEnvironmentVariable("ORVAKEZ_SCREENS_DIR", QDir::tempPath());
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace testsupport
