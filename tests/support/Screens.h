#pragma once

#include <QString>

class QWidget;

namespace testsupport {

/// Renders `widget` with QWidget::grab() into <ORVAKEZ_SCREENS_DIR>/<name>.png so that a
/// person can look at what a user would see. Returns the file's path (empty on failure).
QString saveScreen(QWidget* widget, const QString& name);

}  // namespace testsupport
