/*
 * Decides what the user editor and the manager's buttons allow, from plain values alone. check
 * stops at the first failure, so one message and one focus box come back at a time; the refusal
 * rules return an empty text for permission.
 */
#include "core/UserEditorChecks.h"

UserEditorChecks::Verdict UserEditorChecks::check(const UserEditorInput& input)
{
    Verdict v;
    if (input.userName.trimmed().isEmpty()) {
        v.message = QStringLiteral("Chưa vào tên đăng nhập");
        v.focus = Box::UserName;
        return v;
    }
    if (input.fullName.trimmed().isEmpty()) {
        v.message = QStringLiteral("Chưa nhập họ và tên");
        v.focus = Box::FullName;
        return v;
    }
    const QString password = input.password.trimmed();
    const QString password2 = input.password2.trimmed();
    // Only boxes left empty keep the stored password; blanks typed into them are a
    // password that trims to nothing.
    if (input.editing && input.password.isEmpty() && input.password2.isEmpty()) {
        v.keepPassword = true;
        return v;
    }
    if (password.isEmpty()) {
        v.message = QStringLiteral("Chưa nhập mật khẩu");
        v.focus = Box::Password;
        return v;
    }
    // Both are compared trimmed: "abc " and "abc" match, and "abc" is stored.
    if (password != password2) {
        v.message = QStringLiteral("Mặt khẩu không giống nhau");
        v.focus = Box::Password;
        return v;
    }
    v.password = password;
    return v;
}

QString UserEditorChecks::editRefusal(bool rowIsDev, const QString& rowUserName, bool loggedOnIsAdmin,
                                      const QString& loggedOnUserName)
{
    // The DEV test comes first and binds administrators too. Otherwise names are compared exactly,
    // so a non-administrator logged on as "an" is refused the row "An".
    if (rowIsDev || (!loggedOnIsAdmin && rowUserName != loggedOnUserName))
        return QStringLiteral("Không sửa được người sử dụng này");
    return {};
}

QString UserEditorChecks::deleteRefusal(bool rowIsDev)
{
    return rowIsDev ? QStringLiteral("Không xóa được người sử dụng này") : QString();
}
