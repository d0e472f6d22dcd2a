/*
 * Rethrows the stored exception to learn its type, trying DataError before std::exception; a null
 * pointer falls through to the generic text.
 */
#include "framework/messages/ErrorText.h"

#include "platform/data/DataError.h"

QString ErrorText(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const orv::data::DataError& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("Lỗi không xác định");
}
