#include "core/server/StorableText.h"

#include "platform/middleware/MwError.h"

namespace orv::server {
namespace {

[[noreturn]] void refuse(const char* what, QStringView name, const char* why)
{
    const QString named = name.isEmpty() ? QString::fromLatin1(what) : QString::fromLatin1(what) + u' ' + name;
    throw orv::mw::MwError(orv::mw::BadRequest, QStringLiteral("The text of %1 %2").arg(named, QLatin1String(why)));
}

}  // namespace

void StorableText::require(QStringView text, const char* what, QStringView name)
{
    if (text.contains(QChar(0)))
        refuse(what, name, "holds a NUL character, which the database cannot store");
}

void StorableText::requireUtf8(QByteArrayView text, const char* what, QStringView name)
{
    // Bytes sent for a text are taken only as the text they spell; other bytes are said to
    // be what they are, not a text with a fault.
    const char* why = text.contains('\0') ? "a NUL byte" : !text.isValidUtf8() ? "bytes that are not UTF-8" : nullptr;
    if (!why)
        return;
    const QString named = name.isEmpty() ? QString::fromLatin1(what) : QString::fromLatin1(what) + u' ' + name;
    throw orv::mw::MwError(orv::mw::BadRequest, QStringLiteral("The value of %1 is a byte array of %2 bytes, not a text: "
                                                               "it holds %3")
                                                    .arg(named)
                                                    .arg(text.size())
                                                    .arg(QLatin1String(why)));
}

}  // namespace orv::server
