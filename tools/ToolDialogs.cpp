/*
 * Shows the message boxes for failed saves and holds back a window's repainting while a guard
 * object lives.
 */
#include "tools/ToolDialogs.h"

#include "framework/messages/MsgBox.h"

#include <QWidget>

namespace ToolDialogs {

void lineRefused(const QString& message)
{
    MsgBox(MsgDlgBtn::OK, QStringLiteral("Còn dòng: ") + message, MsgDlgType::Warning, {MsgDlgBtn::OK}, QStringLiteral("Chú ý"));
}

void serviceRefused(const std::exception& error)
{
    MsgBox(MsgDlgBtn::OK, QString::fromUtf8(error.what()), MsgDlgType::Error, {MsgDlgBtn::OK}, QStringLiteral("Chú ý"));
}

FrozenWindow::FrozenWindow(QWidget* w) : m_w(w)
{
    m_w->setUpdatesEnabled(false);
}

void FrozenWindow::release()
{
    if (m_w)
        m_w->setUpdatesEnabled(true);
    // With the pointer cleared, the destructor's release() does nothing after an early one.
    m_w = nullptr;
}

}  // namespace ToolDialogs
