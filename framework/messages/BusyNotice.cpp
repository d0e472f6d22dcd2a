/*
 * Keeps at most one notice window in a guarded pointer that turns null if the window is destroyed
 * elsewhere, so ShowBusy then builds a new one and HideBusy can run without one.
 */
#include "framework/messages/BusyNotice.h"

#include "framework/messages/DialogPresenter.h"
#include "framework/messages/NoticeWindow.h"

#include <QApplication>
#include <QPointer>

namespace {

QPointer<NoticeWindow> g_notice;

}  // namespace

void ShowBusy(const QString& Text)
{
    const QString shown = NoticeWindow::framedText(Text);
    if (!g_notice) {
        g_notice = new NoticeWindow(shown, 120, 30);
        g_notice->setObjectName(QStringLiteral("BusyNotice"));
        dialogPresenter().noticeShown(shown);
    }
    g_notice->present();
}

void HideBusy()
{
    delete g_notice.data();
    g_notice = nullptr;
    // Empties the whole override stack, including cursors pushed before the notice.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

NoticeWindow* busyNotice()
{
    return g_notice.data();
}
