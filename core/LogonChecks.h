#pragma once

#include <QString>

/// What the logon dialog holds when "Chấp nhận" is pressed.
struct LogonInput {
    QString unit;
    QString user;
    QString password;
};

/// The logon dialog's checks before it asks the server, in their order. No widgets: the
/// dialog shows the message and focuses the box.
class LogonChecks {
public:
    /// The box a refused input sends the focus to.
    enum class Box { None, Unit, User, Password };

    struct Verdict {
        QString message;  ///< empty when the input may go to the server
        Box focus = Box::None;
        bool accepted() const { return message.isEmpty(); }
    };

    /// The unit code and the user name must not be empty (blanks count as typed; the logon
    /// trims them), the password must not be blank.
    static Verdict check(const LogonInput& input);
};
