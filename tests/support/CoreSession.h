#pragma once

// A logged-on run for the core forms' tests: a fresh database with the given rows, the data
// module on a settings file pointing at it, and a local-mode logon (embedded server on a
// port the system picks) through the data module's own logon, which fills the session.

#include "core/TSDMD.h"

#include "framework/messages/ScriptedDialogPresenter.h"
#include "tests/support/TestDatabase.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>

namespace testsupport {

class CoreSession {
public:
    /// `settingsExtra` is added to the settings file's middleware section.
    CoreSession(const QString& name, const QString& seedSql, const QString& settingsExtra = {}) : m_scoped(&presenter)
    {
        db = std::make_unique<TestDatabase>(name);
        db->exec(seedSql);
        dm = std::make_unique<TTSDMDF>(appPath(), db->writeSettingsFile(appPath() + QStringLiteral("orvakez.conf"), settingsExtra));
    }

    /// The workstation's folder: its settings and what it writes.
    QString appPath() const { return m_dir.path() + QLatin1Char('/'); }
    ~CoreSession()
    {
        dm.reset();
        db.reset();
    }

    /// Logs `user` of `unit` on through the embedded server; throws when refused.
    void logOn(const QString& unit, const QString& user, const QString& password)
    {
        dm->Logon(QString(), unit, user, password);
    }

    /// The shown messages' texts, in order.
    QStringList shown() const
    {
        QStringList out;
        for (const MessageRequest& m : presenter.messages)
            out << m.text;
        return out;
    }

    ScriptedDialogPresenter presenter;
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TTSDMDF> dm;

private:
    ScopedDialogPresenter m_scoped;
    QTemporaryDir m_dir;
};

/// Runs `act` on the next modal dialog of type T once it is shown (the caller then opens it
/// with exec()). `act` must close the dialog.
template <class T>
void onDialog(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

}  // namespace testsupport
