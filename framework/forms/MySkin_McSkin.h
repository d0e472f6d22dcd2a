#pragma once

#include <QString>

class QApplication;

/// The program's own skin "MySkin_McSkin": a style sheet the framework carries.
QString MySkinStyleSheet();
/// Applies the skin to the whole application (start-up); keeps the previous style sheet.
void RegisterMySkin(QApplication& app);
/// Puts back the style sheet that was in force before RegisterMySkin (shutdown).
void UnregisterMySkin(QApplication& app);
