#include "framework/forms/FrameworkResources.h"

#include <QFile>
#include <QPixmapCache>
#include <QSet>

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
    // Every navigator asks for the glyphs of all its buttons: a form with a few navigators
    // loads some hundred. Each is read once and then taken from the pixmap cache by its own
    // key, which skips the file look-up a load by file name makes every time. Some buttons
    // have no glyph: a name found missing once is not looked up again either.
    // Pixmaps belong to the GUI thread, so the set needs no lock.
    static QSet<QString> missing;
    const QString key = QStringLiteral("orvakez/") + name;
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    if (missing.contains(name))
        return pixmap;
    ensureFrameworkResources();
    if (pixmap.load(QStringLiteral(":/orvakez/") + name))
        QPixmapCache::insert(key, pixmap);
    else
        missing.insert(name);
    return pixmap;
}

QString frameworkText(const QString& name)
{
    ensureFrameworkResources();
    QFile file(QStringLiteral(":/orvakez/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
