#include "framework/forms/FrameworkResources.h"

#include <QFile>

// The resources sit in a static library: register them explicitly before the first use, as
// the linker may drop their automatic initialiser.
static void ensureFrameworkResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(framework);
        return true;
    }();
    Q_UNUSED(done);
}

QPixmap frameworkPixmap(const QString& name)
{
    ensureFrameworkResources();
    return QPixmap(QStringLiteral(":/orvakez/") + name);
}

QString frameworkText(const QString& name)
{
    ensureFrameworkResources();
    QFile file(QStringLiteral(":/orvakez/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
