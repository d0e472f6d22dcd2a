#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace orv::server {

/// The check a text passes before it goes to the database as a statement or a value: a text
/// the database would store otherwise than it was sent is refused, never cut or mended.
/// libpq ends a text at its first NUL; bytes sent for a text are read as UTF-8, where an
/// invalid sequence would become a replacement character.
struct StorableText {
    /// Throws orv::mw::MwError (BadRequest) when `text` holds a NUL; the message names the
    /// text as `what` ("parameter", "the statement") followed by `name`, if any.
    static void require(QStringView text, const char* what, QStringView name = {});
    /// The same for bytes bound as a text: a NUL, or bytes that are not valid UTF-8, are
    /// refused as a byte array that is not a text.
    static void requireUtf8(QByteArrayView text, const char* what, QStringView name = {});
};

}  // namespace orv::server
