/*
 * Verifies a package against its detached signature with libsodium, stopping at the first obstacle
 * with a text for the user. Key and signature lengths are checked before the package is opened.
 */
#include "maintenance/PackageSignature.h"

#include <QFile>

#include <sodium.h>

QString VerifyPackageSignature(const QString& package, const QString& signatureFile, const QByteArray& publicKey)
{
    // sodium_init() returns 1 when the library was already initialised, so only negative values
    // are failures.
    if (sodium_init() < 0)
        return QStringLiteral("Không khởi tạo được thư viện mã hóa");
    // The verify call takes bare pointers for key and signature, so a shorter array would be read
    // past its end.
    if (publicKey.size() != int(crypto_sign_PUBLICKEYBYTES))
        return QStringLiteral("Chưa có khóa công khai hợp lệ trong cấu hình [update] public_key");
    QFile sig(signatureFile);
    if (!sig.open(QIODevice::ReadOnly))
        return QStringLiteral("Không có chữ ký của gói cập nhật");
    const QByteArray signature = sig.readAll();
    if (signature.size() != int(crypto_sign_BYTES))
        return QStringLiteral("Chữ ký của gói cập nhật không đúng độ dài");
    QFile file(package);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Không đọc được gói cập nhật: ") + file.errorString();
    const qint64 size = file.size();
    // Mapping spares loading a large package into memory; when it fails, the content is read into
    // `copy`. Both `file` and `copy` must outlive the verify call.
    const uchar* data = size > 0 ? file.map(0, size) : nullptr;
    QByteArray copy;
    if (size > 0 && !data) {
        copy = file.readAll();
        data = reinterpret_cast<const uchar*>(copy.constData());
    }
    // An empty package has no data pointer, so a valid address is passed together with length 0.
    static const uchar empty = 0;
    const int ok = crypto_sign_verify_detached(reinterpret_cast<const uchar*>(signature.constData()), data ? data : &empty,
                                               quint64(size), reinterpret_cast<const uchar*>(publicKey.constData()));
    return ok == 0 ? QString() : QStringLiteral("Chữ ký của gói cập nhật không đúng");
}
