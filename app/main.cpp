// The program: formats, one instance, the application object, the forms' openers, the data
// module, the main window, the message loop.

#include "app/BusinessOpeners.h"

#include "core/OrvakezApplication.h"
#include "core/ProgramFormats.h"
#include "core/SingleInstance.h"
#include "core/TSDMD.h"
#include "core/TerminationSignal.h"
#include "core/main.h"

#include "framework/catalogs/DmEditors.h"
#include "framework/messages/ExceptionHandler.h"

#include <memory>

#ifndef ORVAKEZ_VERSION
#define ORVAKEZ_VERSION "0.0"
#endif

namespace {

/// The forms' openers, which the main menu finds by key.
void registerOpeners()
{
    registerBusinessOpeners();
    registerCatalogEditors();   // the lookup windows' quick editors
}

}  // namespace

int main(int argc, char* argv[])
{
    ProgramFormats::Apply();
    OrvakezApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("orvakez"));
    app.setApplicationDisplayName(QStringLiteral("QUẢN LÝ TÀI SẢN CÔNG"));
    app.setApplicationVersion(QStringLiteral(ORVAKEZ_VERSION));

    SingleInstance instance;
    if (!instance.Claim())
        return 0;  // the running instance was brought to the front
    registerOpeners();

    std::unique_ptr<TTSDMDF> dataModule;
    try {
        dataModule = std::make_unique<TTSDMDF>();
    } catch (...) {
        HandleException(std::current_exception());
        return 1;
    }
    if (app.Terminated())  // a broken server file ends the program after its message
        return 1;

    // After the data module, whose libraries set handlers of their own.
    TerminationSignal termination;
    int result = 0;
    {
        TMainForm window;
        QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window] {
            if (window.isMinimized())
                window.showNormal();
            window.raise();
            window.activateWindow();
        });
        window.setWindowTitle(QStringLiteral("QUẢN LÝ TÀI SẢN CÔNG"));
        window.show();
        result = app.Run();
        setExceptionHandler(&ShowApplicationError);  // the window goes before the data module
    }
    dataModule.reset();
    return result;
}
