#pragma once

#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>

/// One HTTP GET into a file, on the calling thread (its events keep running meanwhile):
/// the body goes to a temporary file beside the target, renamed into place only when the
/// whole body arrived with a success status. Cookies are kept between requests.
class FileDownload : public QObject {
    Q_OBJECT
public:
    explicit FileDownload(QObject* parent = nullptr);

    /// Deletes `file` when it exists, then GETs `url` into it. Returns false, leaving no
    /// file, when the request fails (a network error, an HTTP error status such as 404, a
    /// body cut short); `error` then holds the reason.
    bool get(const QUrl& url, const QString& file, QString* error);

    /// Seconds without any data before a transfer is given up.
    int transferTimeoutSeconds = 60;

signals:
    /// A line on the state of the connection.
    void status(const QString& text);
    /// The expected size of the body (-1 when the server does not say).
    void workBegin(qint64 total);
    /// Bytes received so far.
    void work(qint64 done);

private:
    QNetworkAccessManager m_manager;
};
