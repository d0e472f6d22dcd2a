#pragma once

#include <QHash>
#include <QMutex>
#include <QString>

#include <chrono>

namespace orv::mw {

/// Slows down repeated failed logons: each user name and each peer address counts its
/// failures in a row, and once a key has `freeFailures` of them, each further attempt with
/// it waits `firstDelay`, doubled at each further failure up to `maxDelay`. A successful
/// logon clears the counts of its user and address; a key without a failure for
/// `forgetAfter` starts afresh, so nobody is locked out for good. Thread-safe.
class LogonThrottle {
public:
    using Ms = std::chrono::milliseconds;
    struct Options {
        int freeFailures = 5;
        Ms firstDelay{1000};
        Ms maxDelay{30000};
        Ms forgetAfter{15 * 60 * 1000};
    };

    void setOptions(const Options& options);
    /// How long an attempt of `user` from `address` must wait before it is checked.
    Ms delayBefore(const QString& user, const QString& address);
    void failed(const QString& user, const QString& address);
    void succeeded(const QString& user, const QString& address);

private:
    using Clock = std::chrono::steady_clock;
    struct Record {
        int failures = 0;
        Clock::time_point last;
    };
    Ms delayFor(int failures) const;
    int failuresOf(const QHash<QString, Record>& records, const QString& key, Clock::time_point now) const;
    void count(QHash<QString, Record>& records, const QString& key, Clock::time_point now);
    void forgetOld(QHash<QString, Record>& records, Clock::time_point now);

    mutable QMutex m_mutex;
    Options m_options;
    QHash<QString, Record> m_users;
    QHash<QString, Record> m_addresses;
};

}  // namespace orv::mw
