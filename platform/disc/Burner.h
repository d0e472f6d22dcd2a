#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace orv::disc {

/// One device the burning library reports.
struct Device {
    QString address;    ///< how the library opens it ("/dev/sr0", "stdio:/path/disc.iso")
    QString entry;      ///< the text of its drop-down entry
    QString shortName;  ///< what the progress caption names it by ("sr0")
    bool canBurn = false;
};

/// A disc burner: the devices with their entries and ready state, one data project (Joliet
/// names, files at the root), prepare, and a burn with underrun protection and eject that
/// runs in the background. Devices are numbered from 1. What happens during a burn is
/// reported by the signals below, always delivered on the thread the burner lives on (the
/// main thread), in this order: fileBurning, progress..., burnDone, then, when verifying,
/// verifyStarted, fileVerifying, verifyError..., verifyDone, and jobDone last.
///
/// A call that fails returns false and leaves lastErrorCode() and lastErrorText() set.
class Burner : public QObject {
    Q_OBJECT
public:
    ~Burner() override;

    /// Starts the library; false when it cannot be used at all.
    virtual bool activate() = 0;
    /// Asks the library for its devices (replaces deviceCount() and device()).
    virtual bool getDevices() = 0;
    int deviceCount() const { return int(m_devices.size()); }
    /// Device `n` (1-based); an empty one outside the range.
    Device device(int n) const;
    /// The drop-down text of device `n`.
    QString devicesEntry(int n) const { return device(n).entry; }
    int burningDeviceCount() const;
    /// True when device `n` holds a medium that can be written.
    virtual bool deviceReady(int n) = 0;

    int burnDevice = 0;
    int readDevice = 0;
    bool jolietFileSystem = true;
    bool underrunProtection = true;
    bool ejectAfterBurn = true;
    bool verifyAfterBurn = true;
    QString volumeLabel = QStringLiteral("ORVAKEZ");

    /// Adds the file `source` to the project as `name` in `folder` ("\" or "/": the root,
    /// the only folder used). False when the file cannot be read or the name is not bare.
    bool addFile(const QString& source, const QString& folder, const QString& name);
    /// The project's files: the source path and the name on the disc.
    const QList<QPair<QString, QString>>& projectFiles() const { return m_files; }
    void clearProject() { m_files.clear(); }

    /// Checks the project against the burn device before burning.
    virtual bool prepare() = 0;
    /// Starts the burn of the project on the burn device; true when it started. The rest of
    /// the job is reported by the signals.
    virtual bool burn() = 0;
    /// True from a successful burn() until jobDone.
    virtual bool isBusy() const = 0;

    int lastErrorCode() const { return m_errorCode; }
    QString lastErrorText() const { return m_errorText; }

    /// The text for a write speed in kB/s; −1 means the device's maximum ("max.").
    static QString speedToText(int kBps);

signals:
    /// percent 0..100, the device buffer's and the cache's fill in percent, bytes so far and
    /// in all, the write speed in kB/s (−1: the device's maximum).
    void progress(double percent, int deviceBuffer, int cache, qint64 written, qint64 imageSize, int speed);
    void fileBurning(const QString& name);
    /// Empty text: written without error.
    void burnDone(const QString& error);
    void verifyStarted();
    void fileVerifying(const QString& name);
    void verifyError(const QString& name, const QString& error);
    void verifyDone(int errors);
    void jobDone();

protected:
    explicit Burner(QObject* parent = nullptr) : QObject(parent) {}
    bool fail(int code, const QString& text);
    void clearError() { m_errorCode = 0; m_errorText.clear(); }

    QList<Device> m_devices;

private:
    QList<QPair<QString, QString>> m_files;
    int m_errorCode = 0;
    QString m_errorText;
};

/// Makes the burner the program uses; tests put a scripted one in its place.
using BurnerFactory = std::function<std::unique_ptr<Burner>()>;
/// The factory in force (by default the libburn burner over the system's drives).
std::unique_ptr<Burner> createBurner();
/// Replaces the factory for as long as the returned guard lives.
class ScopedBurnerFactory {
public:
    explicit ScopedBurnerFactory(BurnerFactory factory);
    ~ScopedBurnerFactory();

private:
    BurnerFactory m_previous;
};

}  // namespace orv::disc
