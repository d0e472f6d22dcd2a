/*
 * Plays a prepared burn job back as signals. burn() takes a copy of the project's files, marks the
 * burner busy and queues play(), which emits the writing events, then the verifying ones if asked
 * for, and finishes with jobDone.
 */
#include "platform/disc/ScriptedBurner.h"

#include <QTimer>

namespace orv::disc {

bool ScriptedBurner::activate()
{
    if (!m_script.activateError.isEmpty())
        return fail(1, m_script.activateError);
    clearError();
    return true;
}

bool ScriptedBurner::getDevices()
{
    m_devices = m_script.devices;
    return true;
}

// Device numbers start at 1. With two devices and ready = {false}, device 1 is not ready, 2 is
// ready for lack of an entry, and 0 and 3 are refused.
bool ScriptedBurner::deviceReady(int n)
{
    return n >= 1 && n <= m_devices.size() && (n > m_script.ready.size() || m_script.ready.at(n - 1));
}

bool ScriptedBurner::prepare()
{
    if (projectFiles().isEmpty())
        return fail(4, QStringLiteral("Chưa có file nào để ghi"));
    return true;
}

bool ScriptedBurner::burn()
{
    ++burnCalls;
    if (!m_script.burnStartError.isEmpty())
        return fail(5, m_script.burnStartError);
    burnedFiles = projectFiles();
    m_busy = true;
    // The events come later, from the event loop, as a library's would.
    QTimer::singleShot(0, this, [this] { play(); });
    return true;
}

void ScriptedBurner::play()
{
    // Counts on through both phases: two writing entries and one verifying entry give steps 0, 1
    // and 2.
    int step = 0;
    auto report = [&](const Progress& p) {
        if (m_script.beforeProgress)
            m_script.beforeProgress(step);
        ++step;
        emit progress(p.percent, 100, 100, p.written, p.size, p.speed);
    };
    for (const auto& file : burnedFiles)
        emit fileBurning(file.second);
    for (const Progress& p : m_script.writing)
        report(p);
    emit burnDone(m_script.burnError);
    if (m_script.verify && m_script.burnError.isEmpty()) {
        emit verifyStarted();
        for (const auto& file : burnedFiles)
            emit fileVerifying(file.second);
        for (const Progress& p : m_script.verifying)
            report(p);
        for (const QString& e : m_script.verifyErrors)
            emit verifyError(burnedFiles.isEmpty() ? QString() : burnedFiles.first().second, e);
        emit verifyDone(int(m_script.verifyErrors.size()));
    }
    // Cleared before jobDone so that a directly connected slot finds the burner idle.
    m_busy = false;
    emit jobDone();
}

}  // namespace orv::disc
