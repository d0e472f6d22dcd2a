/*
 * Burns the project in two steps: libisofs builds an image file, then libburn writes that file as
 * one data track. prepare() keeps the image's path, MD5 and size; burn() hands them to runJob() on
 * a worker thread, which writes the disc, may read it back against the MD5, and releases the
 * drive. The worker reports through post(), so the signals and the end of m_busy take place on the
 * burner's own thread. activate() has to come before getDevices() and deviceReady(), which do not
 * start the libraries themselves.
 */
#include "platform/disc/LibburnBurner.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>
#include <QTemporaryFile>

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

#include <chrono>
#include <mutex>
#include <thread>

namespace orv::disc {

// libburn declares itself inside namespace burn for C++; libisofs hands out the same C
// struct burn_source from the global namespace.
using namespace burn;
using LibburnSource = burn::burn_source;
using IsoSource = ::burn_source;

namespace {

/// The libraries are started once per process and stay up (they keep global state).
bool startLibraries(QString& error)
{
    static std::once_flag once;
    static bool ok = false;
    static QString why;
    // A second thread waits here until the first start has ended. A failed start is not tried
    // again: each later call reports the same reason.
    std::call_once(once, [] {
        if (burn_initialize() != 1) {
            why = QStringLiteral("libburn không khởi động được");
            return;
        }
        // Messages go through lastErrorText, not to the terminal.
        char none[] = "NEVER", sorry[] = "SORRY", prefix[] = "orvakez: ";
        burn_msgs_set_severities(none, sorry, prefix);
        const int r = iso_init();
        if (r < 0) {
            why = QString::fromUtf8(iso_error_to_msg(r));
            return;
        }
        ok = true;
    });
    error = why;
    return ok;
}

/// The newest message libburn queued, or `fallback`.
QString burnMessage(const QString& fallback)
{
    char severity[] = "ALL";
    char text[BURN_MSGS_MESSAGE_LEN] = {0};
    char sevName[80] = {0};
    int code = 0, priority = 0, os = 0;
    QString last;
    // Each call takes a message off the queue, so the loop empties it and a later failure does not
    // show text left from this one.
    while (burn_msgs_obtain(severity, &code, text, &os, sevName) > 0)
        last = QString::fromLocal8Bit(text);
    (void)priority;
    return last.isEmpty() ? fallback : last;
}

/// One grabbed drive, released (and ejected when asked) when it goes.
class GrabbedDrive {
public:
    explicit GrabbedDrive(const QString& address)
    {
        QByteArray adr = address.toLocal8Bit();
        // The last argument asks the drive to load its medium, such as by closing the tray. On
        // failure m_drive stays null, which callers test through drive().
        if (burn_drive_scan_and_grab(&m_infos, adr.data(), 1) == 1 && m_infos)
            m_drive = m_infos[0].drive;
    }
    ~GrabbedDrive() { release(); }
    GrabbedDrive(const GrabbedDrive&) = delete;
    GrabbedDrive& operator=(const GrabbedDrive&) = delete;
    // Runs from the destructor too, so the pointers are cleared to make a second call do nothing.
    // The drive came out of m_infos and is therefore released before that list is freed.
    void release()
    {
        if (m_drive)
            burn_drive_release(m_drive, m_eject ? 1 : 0);
        if (m_infos)
            burn_drive_info_free(m_infos);
        m_drive = nullptr;
        m_infos = nullptr;
    }
    burn_drive* drive() const { return m_drive; }
    void ejectOnRelease(bool on) { m_eject = on; }

private:
    burn_drive_info* m_infos = nullptr;
    burn_drive* m_drive = nullptr;
    bool m_eject = false;
};

}  // namespace

LibburnBurner::LibburnBurner(QStringList pseudoDrives, bool scanSystemDrives)
    : m_pseudoDrives(std::move(pseudoDrives)), m_scanSystem(scanSystemDrives)
{
}

LibburnBurner::~LibburnBurner()
{
    // The job uses this object and reads the image file, so both must last until the thread ends.
    // Destroying a joinable std::thread would end the program.
    if (m_worker.joinable())
        m_worker.join();
    if (!m_imagePath.isEmpty())
        QFile::remove(m_imagePath);
}

// Calls queued from the worker run in the order they were posted, which keeps the signals in
// order. They need a running event loop on the burner's thread, and what they capture must be held
// by value.
template <class F>
void LibburnBurner::post(F&& f)
{
    QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::QueuedConnection);
}

bool LibburnBurner::activate()
{
    QString error;
    if (!startLibraries(error))
        return fail(1, error);
    clearError();
    return true;
}

bool LibburnBurner::getDevices()
{
    // Device numbers are positions in this list, so a number from an earlier scan may now mean
    // another drive. System drives come first, then the pseudo drives, which are listed even when
    // the system scan fails.
    m_devices.clear();
    bool scannedAll = true;
    if (m_scanSystem) {
        burn_drive_info* infos = nullptr;
        unsigned int count = 0;
        // The scan runs on a thread of libburn that writes its result through these two
        // pointers when it ends: it is asked again until it says so (0: still scanning).
        // Asked once, a scan still under way wrote into this frame after it had returned.
        int scanned = 0;
        while ((scanned = burn_drive_scan(&infos, &count)) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (scanned > 0) {
            for (unsigned int i = 0; i < count; ++i) {
                char adr[BURN_DRIVE_ADR_LEN] = {0};
                burn_drive_d_get_adr(infos[i].drive, adr);
                const QString address = QString::fromLocal8Bit(adr);
                // One kind of writable medium is enough for the drive to count as a burner.
                const bool writes = infos[i].write_cdr || infos[i].write_cdrw || infos[i].write_dvdr || infos[i].write_dvdram;
                m_devices.append({address,
                                  QStringLiteral("%1 %2 (%3)").arg(QString::fromLatin1(infos[i].vendor).trimmed(),
                                                                   QString::fromLatin1(infos[i].product).trimmed(), address),
                                  QFileInfo(address).fileName(), writes});
            }
            burn_drive_info_free(infos);
        } else {
            scannedAll = fail(3, burnMessage(QStringLiteral("Không dò được các ổ đĩa của máy")));
        }
    }
    // The short name is taken after the first colon: "stdio:/tmp/disc.iso" gives "disc.iso".
    // Without a colon indexOf() returns -1, and the whole address is used.
    for (const QString& address : m_pseudoDrives)
        m_devices.append({address, address, QFileInfo(address.mid(address.indexOf(QLatin1Char(':')) + 1)).fileName(), true});
    return scannedAll;
}

bool LibburnBurner::deviceReady(int n)
{
    const Device d = device(n);
    // The drive belongs to the running job, so it is not grabbed a second time; the last error
    // stays as it was.
    if (d.address.isEmpty() || m_busy)
        return false;
    // Held for this check only, and released without ejecting on return.
    GrabbedDrive drive(d.address);
    if (!drive.drive())
        return fail(10, burnMessage(QStringLiteral("Không mở được ổ ") + d.address));
    const burn_disc_status s = burn_disc_get_status(drive.drive());
    // Other states, such as a full disc or none, give false without setting an error.
    return s == BURN_DISC_BLANK || s == BURN_DISC_APPENDABLE;
}

// Builds the file tree, sets the write options, then copies the resulting stream to a temporary
// file. A failure before the copying stage leaves an earlier image in place; from there on the old
// one is gone.
bool LibburnBurner::prepare()
{
    QString error;
    if (!startLibraries(error))
        return fail(1, error);
    if (projectFiles().isEmpty())
        return fail(4, QStringLiteral("Chưa có file nào để ghi"));
    IsoImage* image = nullptr;
    const QByteArray label = volumeLabel.left(32).toUtf8();
    if (int r = iso_image_new(label.constData(), &image); r < 0)
        return fail(20, QString::fromUtf8(iso_error_to_msg(r)));
    // The guards keep the image and its options until the function returns, after the stream made
    // from them has been freed.
    std::unique_ptr<IsoImage, void (*)(IsoImage*)> imageGuard(image, iso_image_unref);
    for (const auto& [source, name] : projectFiles()) {
        // Names inside the image are UTF-8, while the source path takes the encoding of the local
        // file system.
        const QByteArray n = name.toUtf8(), s = QFile::encodeName(source);
        // This only records the file. Its content is read while the stream is copied below, so the
        // source must stay readable until then.
        if (int r = iso_tree_add_new_node(image, iso_image_get_root(image), n.constData(), s.constData(), nullptr); r < 0)
            return fail(21, QString::fromUtf8(iso_error_to_msg(r)) + QStringLiteral(": ") + source);
    }
    IsoWriteOpts* opts = nullptr;
    if (int r = iso_write_opts_new(&opts, 1); r < 0)
        return fail(22, QString::fromUtf8(iso_error_to_msg(r)));
    std::unique_ptr<IsoWriteOpts, void (*)(IsoWriteOpts*)> optsGuard(opts, iso_write_opts_free);
    iso_write_opts_set_joliet(opts, jolietFileSystem ? 1 : 0);
    // These checksums are stored inside the image; the MD5 taken below covers the whole image and
    // is the one runJob() compares.
    iso_write_opts_set_record_md5(opts, 1, 1);
    IsoSource* isoStream = nullptr;
    if (int r = iso_image_create_burn_source(image, opts, &isoStream); r < 0)
        return fail(23, QString::fromUtf8(iso_error_to_msg(r)));
    auto* stream = reinterpret_cast<LibburnSource*>(isoStream);

    if (!m_imagePath.isEmpty())
        QFile::remove(m_imagePath);
    QTemporaryFile file(QDir::temp().filePath(QStringLiteral("orvakez-disc-XXXXXX.iso")));
    // The file has to outlive this object, since the burn reads it later. The next prepare() that
    // gets as far as copying removes it, or else the destructor.
    file.setAutoRemove(false);
    bool written = file.open();
    QCryptographicHash md5(QCryptographicHash::Md5);
    qint64 size = 0;
    // One sector per read: libisofs's stream drops a last partial buffer of a larger read.
    QByteArray block(2048, Qt::Uninitialized);
    while (written) {
        // Either call returns the number of bytes read, 0 at the end and a negative number on
        // error.
        const int got = stream->read_xt ? stream->read_xt(stream, reinterpret_cast<unsigned char*>(block.data()), int(block.size()))
                                        : stream->read(stream, reinterpret_cast<unsigned char*>(block.data()), int(block.size()));
        if (got < 0) {
            written = false;
            break;
        }
        if (got == 0)
            break;
        md5.addData(QByteArrayView(block.constData(), got));
        // A short write, as on a full disk, ends the loop as a failure.
        written = file.write(block.constData(), got) == got;
        size += got;
    }
    burn_source_free(stream);
    m_imagePath = file.fileName();
    // A failed open, read, write or flush all arrive here. The partial file is removed and the
    // path cleared, so the next burn() prepares again.
    if (!written || !file.flush()) {
        file.close();
        QFile::remove(m_imagePath);
        m_imagePath.clear();
        return fail(24, QStringLiteral("Không tạo được ảnh đĩa: ") + file.errorString());
    }
    file.close();
    m_imageMd5 = md5.result();
    m_imageSize = size;
    clearError();
    return true;
}

bool LibburnBurner::burn()
{
    const Device d = device(burnDevice);
    if (d.address.isEmpty())
        return fail(30, QStringLiteral("Chưa chọn ổ ghi"));
    // An image from an earlier prepare() is used as it stands, so a change of files, label or file
    // system options needs a new prepare() first.
    if (m_imagePath.isEmpty() && !prepare())
        return false;
    if (m_busy)
        return fail(31, QStringLiteral("Ổ đang ghi"));
    // The last job is over, but its thread must still be joined: assigning to a joinable
    // std::thread ends the program.
    if (m_worker.joinable())
        m_worker.join();
    m_busy = true;
    // The thread gets its own copies of the address, path, checksum and size.
    m_worker = std::thread(&LibburnBurner::runJob, this, d.address, m_imagePath, m_imageMd5, m_imageSize);
    clearError();
    return true;
}

// Runs on the worker thread. A failure is kept in burnError instead of returning early, so
// burnDone and jobDone are posted on each path.
void LibburnBurner::runJob(QString address, QString imagePath, QByteArray imageMd5, qint64 imageSize)
{
    // The whole project goes out as one track, so the first file's name stands for all of it in
    // the signals.
    const QString name = projectFiles().isEmpty() ? QString() : projectFiles().first().second;
    const bool verify = verifyAfterBurn, underrun = underrunProtection;
    GrabbedDrive grabbed(address);
    burn_drive* drive = grabbed.drive();
    QString burnError;
    if (!drive)
        burnError = burnMessage(QStringLiteral("Không mở được ổ ") + address);
    post([this, name] { emit fileBurning(name); });

    if (drive) {
        burn_disc* disc = burn_disc_create();
        burn_session* session = burn_session_create();
        burn_track* track = burn_track_create();
        burn_disc_add_session(disc, session, BURN_POS_END);
        // Nothing is added before or after the data, and a last partial sector is padded. Mode 1
        // sectors carry 2048 bytes each, the factor used for the progress below.
        burn_track_define_data(track, 0, 0, 1, BURN_MODE1);
        const QByteArray path = QFile::encodeName(imagePath);
        LibburnSource* source = burn_file_source_new(path.constData(), nullptr);
        // An error only sets the text here, because the objects made so far are freed together
        // further down.
        if (!source || burn_track_set_source(track, source) != BURN_SOURCE_OK)
            burnError = QStringLiteral("Không đọc được ảnh đĩa ") + imagePath;
        burn_session_add_track(session, track, BURN_POS_END);
        burn_write_opts* opts = burn_write_opts_new(drive);
        burn_write_opts_set_underrun_proof(opts, underrun ? 1 : 0);
        burn_write_opts_set_perform_opc(opts, 0);
        char reasons[BURN_REASONS_LEN] = {0};
        // Picks a write type that fits both the medium and the track layout; when none fits,
        // libburn fills in the reasons.
        if (burnError.isEmpty() && burn_write_opts_auto_write_type(opts, disc, reasons, 0) == BURN_WRITE_NONE)
            burnError = QStringLiteral("Ổ không ghi được đĩa này: ") + QString::fromLocal8Bit(reasons);
        if (burnError.isEmpty()) {
            // This only starts the write on a thread of libburn. The first loop waits until it is
            // under way, the second until the drive is idle again; the options and the disc must
            // not be freed before that.
            burn_disc_write(opts, disc);
            burn_progress p{};
            while (burn_drive_get_status(drive, &p) == BURN_DRIVE_SPAWNING)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            while (burn_drive_get_status(drive, &p) != BURN_DRIVE_IDLE) {
                // The sector count can be zero in some phases, which would make the division
                // meaningless.
                if (p.sectors > 0) {
                    // At sector 500 of 2000 this gives 25 percent and 500 * 2048 = 1024000 bytes
                    // done.
                    const double percent = 100.0 * p.sector / p.sectors;
                    // The library tells the free space, so the fill is the rest: 500 free of 2000
                    // gives 75.
                    const int buffer = p.buffer_capacity ? int(100 - 100.0 * p.buffer_available / p.buffer_capacity) : 0;
                    const qint64 done = qint64(p.sector) * 2048;
                    const int speed = burn_drive_get_write_speed(drive);
                    post([this, percent, buffer, done, imageSize, speed] {
                        // A speed of zero or less is passed on as -1, which speedToText() shows as
                        // "max.".
                        emit progress(percent, buffer, buffer, done, imageSize, speed > 0 ? speed : -1);
                    });
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            // An idle drive only means that the write has ended, not that it succeeded.
            if (!burn_drive_wrote_well(drive))
                burnError = burnMessage(QStringLiteral("Ghi đĩa không thành công"));
        }
        burn_write_opts_free(opts);
        // The track holds its own reference to the source; this gives up the one taken at
        // creation.
        if (source)
            burn_source_free(source);
        burn_track_free(track);
        burn_session_free(session);
        burn_disc_free(disc);
    }
    post([this, burnError] { emit burnDone(burnError); });

    // Only a disc written without error is read back.
    if (drive && burnError.isEmpty() && verify) {
        post([this, name] {
            emit verifyStarted();
            emit fileVerifying(name);
        });
        // The track read back must be the image byte for byte.
        QCryptographicHash md5(QCryptographicHash::Md5);
        QByteArray block(2048 * 32, Qt::Uninitialized);
        QString readError;
        for (qint64 at = 0; at < imageSize && readError.isEmpty();) {
            // The last block is cut to what remains: an image of 153600 bytes is read as 65536,
            // 65536 and 22528, so that nothing past the image enters the checksum.
            const off_t want = off_t(qMin<qint64>(block.size(), imageSize - at));
            off_t got = 0;
            if (burn_read_data(drive, at, block.data(), want, &got, 2) != 1 || got != want)
                readError = burnMessage(QStringLiteral("Không đọc lại được đĩa ở vị trí %1").arg(at));
            else
                md5.addData(QByteArrayView(block.constData(), got));
            at += want;
            const double percent = 100.0 * at / qMax<qint64>(imageSize, 1);
            post([this, percent, at, imageSize] { emit progress(percent, 0, 0, at, imageSize, -1); });
        }
        // After a read error the checksum is incomplete, so it is not compared and the first error
        // stands.
        if (readError.isEmpty() && md5.result() != imageMd5)
            readError = QStringLiteral("Nội dung ghi trên đĩa khác với dữ liệu nguồn");
        // The image is compared as a whole, so the count is 0 or 1 and not a number of files.
        const int errors = readError.isEmpty() ? 0 : 1;
        if (errors)
            post([this, name, readError] { emit verifyError(name, readError); });
        post([this, errors] { emit verifyDone(errors); });
    }
    // A failed verification still ejects the disc, while a failed burn leaves it in the drive.
    grabbed.ejectOnRelease(ejectAfterBurn && drive && burnError.isEmpty());
    // The drive goes before the job is reported done, so it can be opened again at once.
    grabbed.release();
    post([this] {
        // Cleared just before the signal, so a slot on jobDone finds the burner free to start
        // again.
        m_busy = false;
        emit jobDone();
    });
}

}  // namespace orv::disc
