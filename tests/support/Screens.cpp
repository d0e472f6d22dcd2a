/*
 * Saves a picture of a widget as a PNG, in a folder named by the environment or else under the
 * temp folder.
 */
#include "tests/support/Screens.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

namespace testsupport {

QString saveScreen(QWidget* widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("ORVAKEZ_SCREENS_DIR", QDir::tempPath() + "/orvakez-screens");
    QDir().mkpath(dir);
    const QString path = dir + "/" + name + ".png";
    return widget->grab().save(path) ? path : QString();
}

}  // namespace testsupport
