/*
 * Loads the Vietnamese translation into a translator owned by the application; if loading or
 * installing fails, it is deleted and false is returned.
 */
#include "framework/messages/VietnameseQtTexts.h"

#include <QCoreApplication>
#include <QTranslator>

bool installVietnameseQtTexts(QCoreApplication& app)
{
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral(":/orvakez/translations/qt_vi.qm")) || !QCoreApplication::installTranslator(translator)) {
        qWarning("The Vietnamese texts of the standard dialogs could not be loaded");
        delete translator;
        return false;
    }
    return true;
}
