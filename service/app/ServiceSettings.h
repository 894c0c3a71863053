#pragma once

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>

// The limits and time windows of the service's rules. They live in the
// database (table "settings") so a demo can be tuned without a rebuild; the
// defaults below fill a new database.
class ServiceSettings
{
public:
    // Provide orders: upper limit of a member's first one, of any one, and the
    // number allowed per calendar month.
    static inline const QString ProvideFirstMax = QStringLiteral("provide_first_max");
    static inline const QString ProvideMax = QStringLiteral("provide_max");
    static inline const QString ProvideMaxPerMonth = QStringLiteral("provide_max_per_month");
    // Get orders: per-request caps of the three balances.
    static inline const QString ObtainBalanceMax = QStringLiteral("obtain_balance_max");
    static inline const QString ObtainInterestMax = QStringLiteral("obtain_interest_max");
    static inline const QString ObtainBonusMax = QStringLiteral("obtain_bonus_max");
    // How long a new get order stays in the grab area, and how long a matched
    // pair has to pay, in seconds: a day each. The countdowns that show them
    // count hours within one day, so the service offers, and gives to pay, no
    // longer than that, whatever is stored here.
    static inline const QString OfferSeconds = QStringLiteral("offer_seconds");
    static inline const QString PaySeconds = QStringLiteral("pay_seconds");
    // What a settled provide order earns: the payer's interest and the payer's
    // inviter's team bonus, in percent of its amount.
    static inline const QString InterestPercent = QStringLiteral("interest_percent");
    static inline const QString TeamBonusPercent = QStringLiteral("team_bonus_percent");

    // Login guessing: this many failed logins for one phone number within
    // the window lock that number for the same time; every failure waits a little.
    static inline const QString LoginMaxFailures = QStringLiteral("login_max_failures");
    static inline const QString LoginLockSeconds = QStringLiteral("login_lock_seconds");
    static inline const QString LoginFailureDelayMs = QStringLiteral("login_failure_delay_ms");

    // Second-level password guessing: this many wrong ones for one member
    // within the window lock that member's second-level password for the same time.
    static inline const QString PayPwdMaxFailures = QStringLiteral("pay_pwd_max_failures");
    static inline const QString PayPwdLockSeconds = QStringLiteral("pay_pwd_lock_seconds");

    // Text-message codes per phone number: seconds between two codes sent,
    // codes sent per day, and wrong tries (across codes) within the window
    // that refuse the number's codes for the rest of it.
    static inline const QString SmsSendIntervalSeconds = QStringLiteral("sms_send_interval_seconds");
    static inline const QString SmsMaxSendsPerDay = QStringLiteral("sms_max_sends_per_day");
    static inline const QString SmsMaxWrongTries = QStringLiteral("sms_max_wrong_tries");
    static inline const QString SmsWrongTriesSeconds = QStringLiteral("sms_wrong_tries_seconds");

    // Requests that need a text-message proof and come without one (a found
    // password, a registration, a change of password): so many per phone
    // number, and so many per caller (its address), within the window; more
    // are refused until it ends. A request with its proof is never held back.
    static inline const QString ProofMissesPerNumber = QStringLiteral("proof_misses_per_number");
    static inline const QString ProofMissesPerCaller = QStringLiteral("proof_misses_per_caller");
    static inline const QString ProofMissesSeconds = QStringLiteral("proof_misses_seconds");
    // Text-message codes sent for one caller (its address, as above) within
    // that same window, whatever the numbers; more are refused until it ends.
    static inline const QString SmsMaxSendsPerCaller = QStringLiteral("sms_max_sends_per_caller");

    // The daily sign-in's bonus in yuan.
    static inline const QString SignBonus = QStringLiteral("sign_bonus");

    static QList<QPair<QString, qint64>> defaults();
    // The stored value, or the default when the row is missing.
    static qint64 value(QSqlDatabase &db, const QString &name);
};
