#pragma once

#include <QPixmap>
#include <QString>

/// An image the framework carries, by its resource name (for example "navigator/TZKNAVFIRSTE",
/// "dialogs/WARNING"); a null pixmap when there is none.
QPixmap frameworkPixmap(const QString& name);

/// The text of a resource file the framework carries ("skins/MYSKIN_MCSKIN"); empty when none.
QString frameworkText(const QString& name);
