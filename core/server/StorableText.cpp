#include "core/server/StorableText.h"

#include "platform/middleware/MwError.h"

namespace orv::server {
namespace {

[[noreturn]] void refuse(const QString& what, const char* why)
{
    throw orv::mw::MwError(orv::mw::BadRequest, QStringLiteral("The text of %1 %2")
                                                    .arg(what, QLatin1String(why)));
}

}  // namespace

void StorableText::require(QStringView text, const QString& what)
{
    if (text.contains(QChar(0)))
        refuse(what, "holds a NUL character, which the database cannot store");
}

void StorableText::requireUtf8(QByteArrayView text, const QString& what)
{
    if (text.contains('\0'))
        refuse(what, "holds a NUL character, which the database cannot store");
    if (!text.isValidUtf8())
        refuse(what, "is not valid UTF-8");
}

}  // namespace orv::server
