#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

/// How one remote function call ended.
struct RtcCallResult {
    enum class Kind : std::uint8_t {
        Returned,    ///< the function answered with `value` (or raised `exceptionText`)
        Aborted,     ///< the connection failed before an answer
        WaitFailed,  ///< the answer did not arrive
    };
    Kind kind = Kind::WaitFailed;
    QVariant value;
    bool isException = false;
    QString exceptionText;
};

/// The channel through which the remote memory tables send their recorded changes to a
/// remote function. The function and its server belong to another system; an installation
/// that uses these tables supplies the channel.
class TRtcClientModule {
public:
    virtual ~TRtcClientModule() = default;
    /// Calls `function` with named parameters and waits for its end.
    virtual RtcCallResult Call(const QString& function, const QVariantMap& params) = 0;
};
