#pragma once

class OpenerRegistry;
class QWidget;

/// Adds the openers of this folder's forms to `registry` (main() calls it at start-up),
/// each under its key of core/OpenerKeys.h.
void registerMaintenanceOpeners(OpenerRegistry& registry);

/// "Sao lưu dữ liệu": the archive backup in backup mode, shown modally and freed on return.
void OpenArchiveBackup(QWidget* owner = nullptr);
/// "Cập nhật phiên bản mới": the online update, shown modally.
void OpenOnlineUpdate(QWidget* owner = nullptr);
