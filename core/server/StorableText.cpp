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
    if (text.contains('\0'))
        refuse(what, name, "holds a NUL character, which the database cannot store");
    if (!text.isValidUtf8())
        refuse(what, name, "is not valid UTF-8");
}

}  // namespace orv::server
