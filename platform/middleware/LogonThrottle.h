#pragma once

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>

#include <chrono>

namespace orv::mw {

/// Slows down the guessing of passwords. Each account and each peer address counts its
/// failed logons in a row, apart; once a key has `freeFailures` of them, an attempt with it
/// waits until `firstDelay` after the key's last failure, doubled at each further failure up
/// to `maxDelay`. A successful logon clears its own account's count only: the address goes on
/// counting, so that logging on to one's own account between guesses at others gains
/// nothing. Attempts at one account checked at once count as failures to come: no more of
/// them run together than the account has failures left free (one at a time once it has
/// none), so parallel guesses gain nothing while logons that do not fail do not wait for
/// each other. A key without a failure for
/// `forgetAfter` starts afresh, so nobody is locked out for good. Thread-safe.
class LogonThrottle {
public:
    using Ms = std::chrono::milliseconds;
    using Clock = std::chrono::steady_clock;
    struct Options {
        int freeFailures = 5;
        Ms firstDelay{1000};
        Ms maxDelay{30000};
        Ms forgetAfter{15 * 60 * 1000};
    };

    /// An admitted attempt: holds one of its account's turns until it is counted, or until it ends
    /// without a verdict (a database failure), which counts nothing.
    class Turn {
    public:
        Turn() = default;
        Turn(Turn&& o) noexcept;
        Turn& operator=(Turn&& o) noexcept;
        ~Turn() { release(); }
        void failed(Clock::time_point now = Clock::now());
        void succeeded();

    private:
        friend class LogonThrottle;
        void release();
        LogonThrottle* m_throttle = nullptr;
        QString m_account, m_address;
    };

    /// How long a waiting attempt asks again while other attempts at its account are checked.
    static constexpr Ms TurnPoll{20};

    void setOptions(const Options& options);
    /// Admits an attempt at `account` from `address`: 0 when it may be checked now (`turn`
    /// then holds the account's turn), else how long it must wait before it asks again.
    Ms admit(const QString& account, const QString& address, Turn& turn, Clock::time_point now = Clock::now());
    /// How long an attempt would wait now for the counts alone (the turn aside).
    Ms delayBefore(const QString& account, const QString& address, Clock::time_point now = Clock::now()) const;
    void failed(const QString& account, const QString& address, Clock::time_point now = Clock::now());
    void succeeded(const QString& account);

private:
    struct Record {
        int failures = 0;
        Clock::time_point last;
    };
    Ms delayFor(int failures) const;
    Ms remaining(const QHash<QString, Record>& records, const QString& key, Clock::time_point now) const;
    /// The larger of the account's and the address's wait; the caller holds the mutex.
    Ms countsWait(const QString& account, const QString& address, Clock::time_point now) const;
    void count(QHash<QString, Record>& records, const QString& key, Clock::time_point now);
    void forgetOld(QHash<QString, Record>& records, Clock::time_point now);
    void endTurn(const QString& account);

    mutable QMutex m_mutex;
    Options m_options;
    QHash<QString, Record> m_accounts;
    QHash<QString, Record> m_addresses;
    QHash<QString, int> m_checking;   ///< attempts being checked, by account
};

}  // namespace orv::mw
