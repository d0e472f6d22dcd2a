#pragma once

class QCoreApplication;

/// Installs on `app` the program's Vietnamese texts for what Qt itself shows: the standard
/// buttons of plain boxes ("Đồng ý", "Hủy bỏ", "Thử lại", "Bỏ qua" ...), the file and folder
/// dialogs and the editors' context menu. Call once at start; false (with a warning logged)
/// when the translation the program carries could not be loaded.
bool installVietnameseQtTexts(QCoreApplication& app);
