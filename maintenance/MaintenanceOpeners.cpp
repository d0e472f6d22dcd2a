/*
 * Connects opener keys to the functions that show the maintenance forms, and holds two of those
 * functions. A registered opener ignores its arguments and shows its form without an owner.
 */
#include "maintenance/MaintenanceOpeners.h"

#include "maintenance/Restore2.h"
#include "maintenance/backup2.h"
#include "maintenance/backupCD.h"
#include "maintenance/checkstru.h"
#include "maintenance/update.h"

#include "core/OpenerKeys.h"
#include "core/OpenerRegistry.h"

#include <QPushButton>

void registerMaintenanceOpeners(OpenerRegistry& registry)
{
    // The lambdas capture nothing, so the registry may keep them after this function has returned.
    registry.add(QString::fromLatin1(OpenerKey::StructureCheck), [](const QString&, const OpenerArgs&) { OpenCheckStru(nullptr); });
    registry.add(QString::fromLatin1(OpenerKey::Backup), [](const QString&, const OpenerArgs&) { OpenArchiveBackup(); });
    registry.add(QString::fromLatin1(OpenerKey::DiscBackup), [](const QString&, const OpenerArgs&) { OpenDiscBackup(); });
    registry.add(QString::fromLatin1(OpenerKey::Restore), [](const QString&, const OpenerArgs&) { OpenRestore(); });
    registry.add(QString::fromLatin1(OpenerKey::OnlineUpdate), [](const QString&, const OpenerArgs&) { OpenOnlineUpdate(); });
}

void OpenArchiveBackup(QWidget* owner)
{
    // The form lives on the stack and exec() blocks until it closes, so mode, title and button
    // text must be set before it.
    TBackup2Form form(owner);
    form.BRType = 1;
    form.setWindowTitle(QStringLiteral("Sao lưu dữ liệu"));
    form.btChapNhan()->setText(QStringLiteral("&Sao lưu"));
    form.exec();
}

void OpenOnlineUpdate(QWidget* owner)
{
    TUpdForm form(owner);
    form.exec();
}
