/*
 * Tests unit, user and password in turn and returns the first refusal; a default Verdict, with its
 * empty message, means accepted.
 */
#include "core/LogonChecks.h"

LogonChecks::Verdict LogonChecks::check(const LogonInput& input)
{
    if (input.unit.isEmpty())
        return {QStringLiteral("Chưa nhập mã đơn vị sử dụng ngân sách"), Box::Unit};
    if (input.user.isEmpty())
        return {QStringLiteral("Chưa chọn tên người sử dụng"), Box::User};
    if (input.password.trimmed().isEmpty())
        return {QStringLiteral("Chưa nhập mật khẩu"), Box::Password};
    return {};
}
