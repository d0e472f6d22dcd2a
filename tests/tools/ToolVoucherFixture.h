#pragma once

// What the tests of the printing tool vouchers share: their session, the form as its menu
// entry prepares it, and a printed page saved for a person to look at.

#include "tests/tools/ToolsSession.h"

#include "core/OpenerRegistry.h"
#include "core/ProgramFormats.h"
#include "core/StartupFiles.h"
#include "platform/report/PageRenderer.h"
#include "tools/ToolsOpeners.h"

#include <QApplication>
#include <QDate>
#include <QImage>
#include <QPainter>

#include <memory>

namespace testsupport {

/// `seed` loaded, DV01's administrator logged on in the current year, the program's formats
/// in effect, the tools' openers registered and the startup files (the print layouts) written.
inline std::unique_ptr<CoreSession> toolVoucherSession(const QString& name, const QString& seed)
{
    auto s = std::make_unique<CoreSession>(name, seed);
    s->logOn(QStringLiteral("DV01"), QStringLiteral("QUANTRI"), QStringLiteral("quantri2026"));
    s->dm->M_Nam = qint16(QDate::currentDate().year());
    ProgramFormats::Apply();
    registerToolsOpeners(OpenerRegistry::instance());
    StartupFiles::WriteAll(s->dm->appPath);
    return s;
}

/// A voucher form as its menu entry prepares it, shown and active.
template <class Form>
std::unique_ptr<Form> openToolVoucher()
{
    auto form = std::make_unique<Form>();
    prepareToolVoucher(*form);
    form->show();
    QApplication::setActiveWindow(form.get());
    return form;
}

/// Paints `page` at 120 dots an inch into <ORVAKEZ_SCREENS_DIR>/<name>.png; true when saved.
inline bool savePrintedPage(const orv::report::PreparedPage& page, const QString& name)
{
    const double ppm = 120 / 25.4;
    QImage image(int(page.width * ppm), int(page.height * ppm), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    orv::report::PageRenderer::paint(painter, page, ppm);
    painter.end();
    return image.save(qEnvironmentVariable("ORVAKEZ_SCREENS_DIR") + QLatin1Char('/') + name + QStringLiteral(".png"));
}

}  // namespace testsupport
