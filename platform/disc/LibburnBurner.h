#pragma once

#include "platform/disc/Burner.h"

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

namespace orv::disc {

/// The burner over libisofs and libburn. prepare() writes the project as an ISO 9660 image
/// with Joliet names and MD5 sums of the session and of each file into a temporary file;
/// burn() writes that image on a worker thread with underrun protection, then, when
/// verifying, reads the track back from the device and compares it with the image.
///
/// Devices are the optical drives the system shows, followed by `pseudoDrives`: libburn's
/// "stdio:" addresses, which write a disc into a plain file (tests burn and verify with them).
class LibburnBurner : public Burner {
    Q_OBJECT
public:
    explicit LibburnBurner(QStringList pseudoDrives = {}, bool scanSystemDrives = true);
    ~LibburnBurner() override;

    bool activate() override;
    bool getDevices() override;
    bool deviceReady(int n) override;
    bool prepare() override;
    bool burn() override;
    bool isBusy() const override { return m_busy; }

private:
    void runJob(QString address, QString imagePath, QByteArray imageMd5, qint64 imageSize);
    /// Delivers `signal` on the burner's own thread.
    template <class F>
    void post(F&& f);

    QStringList m_pseudoDrives;
    bool m_scanSystem;
    QString m_imagePath;
    QByteArray m_imageMd5;
    qint64 m_imageSize = 0;
    std::atomic<bool> m_busy{false};
    std::thread m_worker;
};

}  // namespace orv::disc
