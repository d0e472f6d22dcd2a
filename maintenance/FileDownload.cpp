/*
 * Fetches one URL into a file while the caller waits in a local event loop, so the signals for
 * status and progress still reach the user interface. Data moves from the network reply into a
 * QSaveFile chunk by chunk. The target name appears only at commit(), after the network error, the
 * HTTP status, the byte count and the disc writes have been checked in that order.
 */
#include "maintenance/FileDownload.h"

#include <QEventLoop>
#include <QFile>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

FileDownload::FileDownload(QObject* parent) : QObject(parent)
{
    // The manager takes ownership of the jar. Its cookies live in memory for as long as this
    // object does.
    m_manager.setCookieJar(new QNetworkCookieJar(&m_manager));
}

bool FileDownload::get(const QUrl& url, const QString& file, QString* error)
{
    if (QFile::exists(file))
        QFile::remove(file);
    // Gives each refusal one exit: it stores the reason when the caller passed an `error` pointer
    // and returns the false that get() hands on.
    auto failWith = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return failWith(QStringLiteral("Địa chỉ máy chủ cập nhật không hợp lệ: %1").arg(url.toString()));

    QSaveFile body(file);
    if (!body.open(QIODevice::WriteOnly))
        return failWith(QStringLiteral("Không ghi được tệp %1: %2").arg(file, body.errorString()));

    QNetworkRequest request(url);
    request.setRawHeader("Accept", "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    request.setTransferTimeout(transferTimeoutSeconds * 1000);
    emit status(QStringLiteral("Đang kết nối tới %1...").arg(url.host()));
    QNetworkReply* reply = m_manager.get(request);
    // The handlers below capture these locals by reference. That holds because get() stays in its
    // own loop until the reply has finished.
    bool begun = false;
    bool writeFailed = false;
    qint64 received = 0;
    connect(reply, &QNetworkReply::metaDataChanged, this, [&] {
        const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (code.isValid())
            emit status(QStringLiteral("HTTP %1 %2").arg(code.toInt()).arg(
                reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
    });
    connect(reply, &QNetworkReply::readyRead, this, [&] {
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        if (body.write(chunk) != chunk.size())
            writeFailed = true;
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [&](qint64 done, qint64 total) {
        // The total is announced once, with the first progress report, so workBegin precedes every
        // work signal of this download.
        if (!begun) {
            begun = true;
            emit workBegin(total);
        }
        emit work(done);
    });
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished would not emit finished again, and the loop would then
    // wait for ever.
    if (!reply->isFinished())
        loop.exec();
    // Takes the bytes still buffered when the loop ended; without them the tail of the file and
    // the count could fall short.
    const QByteArray rest = reply->readAll();
    received += rest.size();
    if (body.write(rest) != rest.size())
        writeFailed = true;
    // Deletion waits for the event loop, so the reply may still be read below.
    reply->deleteLater();
    emit status(QStringLiteral("Đã ngắt kết nối."));

    const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    if (reply->error() != QNetworkReply::NoError) {
        body.cancelWriting();
        return failWith(reply->errorString());
    }
    // Catches answers that Qt does not report as errors, such as a redirect that was not followed.
    // A missing status reads as 0 and is refused too.
    if (code < 200 || code > 299) {
        body.cancelWriting();
        return failWith(QStringLiteral("HTTP %1 %2").arg(code).arg(reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()));
    }
    // With a declared length of 1000 and 900 bytes received the file is dropped. Without a
    // declared length there is nothing to compare.
    if (length.isValid() && length.toLongLong() != received) {
        body.cancelWriting();
        return failWith(QStringLiteral("Tệp %1 tải về không đủ: %2 / %3 byte").arg(url.fileName()).arg(received).arg(length.toLongLong()));
    }
    // After a failed write commit() is not reached, and QSaveFile discards its temporary file when
    // it goes out of scope.
    if (writeFailed || !body.commit())
        return failWith(QStringLiteral("Không ghi được tệp %1: %2").arg(file, body.errorString()));
    return true;
}
