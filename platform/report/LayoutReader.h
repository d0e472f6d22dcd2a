#pragma once

#include "platform/report/Layout.h"

#include <QByteArray>
#include <QString>

namespace orv::report {

/// Reads our XML layout format (see README.md beside this file) into a Layout.
/// Unknown elements and attributes, bad numbers and expressions that do not compile are
/// refused with a ReportError naming the file and line, so a mistyped layout never prints
/// half right.
class LayoutReader {
public:
    /// `baseFolder` resolves the file names of pictures.
    static Layout read(const QByteArray& xml, const QString& fileName, const QString& baseFolder);
};

}  // namespace orv::report
