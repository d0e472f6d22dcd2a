#pragma once

#include "platform/disc/Burner.h"

#include <QVector>

namespace orv::disc {

/// A burner that plays a script instead of driving a device: its devices, which of them are
/// ready, whether starting and burning fail, and the events of the job. Tests use it to
/// drive the forms through everything a burn can report; nothing is written anywhere.
class ScriptedBurner : public Burner {
    Q_OBJECT
public:
    struct Progress {
        double percent = 0;
        int speed = -1;
        qint64 written = 0;
        qint64 size = 0;
    };
    struct Script {
        QList<Device> devices;
        QList<bool> ready;          ///< per device; missing entries are ready
        QString activateError;      ///< not empty: activate() fails with it
        QString burnStartError;     ///< not empty: burn() fails with it
        QVector<Progress> writing;  ///< progress while writing
        QString burnError;          ///< the burn-done event's text
        bool verify = true;
        QVector<Progress> verifying;
        QStringList verifyErrors;   ///< one verify-error event each
        /// Called before each progress event (tests move their clock here).
        std::function<void(int step)> beforeProgress;
    };

    explicit ScriptedBurner(Script script) : m_script(std::move(script)) {}

    bool activate() override;
    bool getDevices() override;
    bool deviceReady(int n) override;
    bool prepare() override;
    bool burn() override;
    bool isBusy() const override { return m_busy; }

    /// How often burn() was called, and the files of the last burned project.
    int burnCalls = 0;
    QList<QPair<QString, QString>> burnedFiles;

private:
    void play();
    Script m_script;
    bool m_busy = false;
};

}  // namespace orv::disc
