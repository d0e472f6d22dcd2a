#pragma once

#include <QString>

/// What the user editor holds when "Chấp nhận" is pressed.
struct UserEditorInput {
    QString userName;
    QString fullName;
    QString password;
    QString password2;
    bool editing = false;  ///< an existing user (else a new one)
};

/// The editor's checks, in their order, and the rules of the user manager's buttons. No
/// widgets: the forms show what these return.
class UserEditorChecks {
public:
    /// The box a refused input sends the focus to.
    enum class Box { None, UserName, FullName, Password };

    struct Verdict {
        QString message;       ///< empty when the input is accepted
        Box focus = Box::None;
        /// Accepted and no password to store: editing a user with both password boxes empty
        /// keeps the stored one.
        bool keepPassword = false;
        QString password;      ///< the password to store (trimmed) when accepted
        bool accepted() const { return message.isEmpty(); }
    };

    static Verdict check(const UserEditorInput& input);

    /// The refusal of the manager's Edit on a row, or empty when the row may be edited: a
    /// protected account never; a user who is not an administrator only his own row.
    static QString editRefusal(bool rowIsDev, const QString& rowUserName, bool loggedOnIsAdmin,
                               const QString& loggedOnUserName);
    /// The refusal of the manager's Delete on a row, or empty.
    static QString deleteRefusal(bool rowIsDev);
};
