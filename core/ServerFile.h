#pragma once

#include <QString>

/// The server file "server.txt" of the program folder: lines "SERVERIP:" and "SERVERPATH:"
/// with their values. The values are only recorded; a file whose values are not both filled
/// means the installation's server information is broken.
struct ServerFile {
    QString serverip;    ///< the "SERVERIP:" value, or "localhost" without the file
    QString serverpath;  ///< the "SERVERPATH:" value with a trailing separator, or appPath + "DATA/"
    bool localhost = false;  ///< true when the file is absent
    bool broken = false;     ///< the file exists and a value is blank or missing

    /// The message shown before the program ends for a broken file.
    static QString BrokenMessage();

    /// Reads appPath + "server.txt" (appPath with a trailing separator). A line containing
    /// "SERVERIP:" gives the server from its 10th character on, one containing "SERVERPATH:"
    /// the path from its 12th; a later line overrides an earlier one.
    static ServerFile Read(const QString& appPath);
};
