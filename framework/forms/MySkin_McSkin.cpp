/*
 * Swaps the application's style sheet for the skin and back, a flag turning a repeated
 * registration or an unmatched removal into a no-op.
 */
#include "framework/forms/MySkin_McSkin.h"

#include "framework/forms/FrameworkResources.h"

#include <QApplication>

namespace {
QString g_previous;
bool g_registered = false;
}

QString MySkinStyleSheet()
{
    return frameworkText(QStringLiteral("skins/MYSKIN_MCSKIN"));
}

void RegisterMySkin(QApplication& app)
{
    if (g_registered)
        return;
    // Must precede setStyleSheet, or the skin itself would be saved.
    g_previous = app.styleSheet();
    app.setStyleSheet(MySkinStyleSheet());
    g_registered = true;
}

void UnregisterMySkin(QApplication& app)
{
    if (!g_registered)
        return;
    app.setStyleSheet(g_previous);
    g_registered = false;
}
