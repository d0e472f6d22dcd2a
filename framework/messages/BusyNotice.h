#pragma once

#include <QString>

class NoticeWindow;

/// Shows the one busy notice with `Text` (empty: "Đang thực hiện..."), or brings the one
/// already shown forward, keeping its first text. Main thread only.
void ShowBusy(const QString& Text = {});
/// Removes the busy notice if one is shown and puts the default cursor back.
void HideBusy();
/// The notice window while one is shown, else nullptr.
NoticeWindow* busyNotice();
