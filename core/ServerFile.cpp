/*
 * Parses the small text file that names an installation's server and data folder, with local
 * values when the file is absent. Read makes one pass and returns a plain value without showing
 * anything, so the caller has to check broken and display BrokenMessage itself.
 */
#include "core/ServerFile.h"

#include "framework/utility/Zkutility.h"

#include <QFile>
#include <QTextStream>

QString ServerFile::BrokenMessage()
{
    return QStringLiteral("Thông tin về máy chủ sai, bạn phải lấy lại thông tin máy chủ từ SERVER");
}

ServerFile ServerFile::Read(const QString& appPath)
{
    ServerFile result;
    QString server;
    QString path;
    QFile file(appPath + QStringLiteral("server.txt"));
    if (file.exists()) {
        // A file that exists but cannot be read gives no values, hence counts as broken.
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            QTextStream in(&file);
            while (!in.atEnd()) {
                const QString line = in.readLine();
                if (line.contains(QLatin1String("SERVERIP:")))
                    server = line.mid(9);
                if (line.contains(QLatin1String("SERVERPATH:")))
                    path = line.mid(11);
            }
        }
        result.broken = server.trimmed().isEmpty() || path.trimmed().isEmpty();
    } else {
        server = QStringLiteral("localhost");
        path = appPath + QStringLiteral("DATA/");
        result.localhost = true;
    }
    result.serverip = server;
    // A blank path stays an empty string and never reaches AddBackslash. The server value is
    // stored as read, since trimming is used only for the check above.
    result.serverpath = path.trimmed().isEmpty() ? QString() : AddBackslash(path.trimmed());
    return result;
}
