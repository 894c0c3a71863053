/*
 * Supplies the default of each rule setting and reads one setting: the settings table's row when
 * there is one, otherwise the default, otherwise an error.
 */
#include "ServiceSettings.h"

#include "Sql.h"

QList<QPair<QString, qint64>> ServiceSettings::defaults()
{
    return {
        {ProvideFirstMax, 5000},       {ProvideMax, 50000},
        {ProvideMaxPerMonth, 3},       {ObtainBalanceMax, 40000},
        {ObtainInterestMax, 5000},     {ObtainBonusMax, 5000},
        {OfferSeconds, 86400},         {PaySeconds, 86400},
        {LoginMaxFailures, 5},         {LoginLockSeconds, 15 * 60},
        {LoginFailureDelayMs, 200},    {InterestPercent, 10},
        {TeamBonusPercent, 5},         {SignBonus, 2},
        {PayPwdMaxFailures, 5},        {PayPwdLockSeconds, 15 * 60},
        {SmsSendIntervalSeconds, 30},  {SmsMaxSendsPerDay, 10},
        {SmsMaxWrongTries, 10},        {SmsWrongTriesSeconds, 3600},
        {ProofMissesPerNumber, 10},    {ProofMissesPerCaller, 30},
        {ProofMissesSeconds, 15 * 60}, {SmsMaxSendsPerCaller, 20},
    };
}

qint64 ServiceSettings::value(QSqlDatabase &db, const QString &name)
{
    const QVariant stored = Sql::value(db, QStringLiteral("SELECT value FROM settings WHERE name = ?"), {name});
    // A row that is found wins over the default, even when its value is zero.
    if (stored.isValid())
        return stored.toLongLong();
    // The defaults list is rebuilt and scanned linearly on each call that finds no row.
    for (const auto &entry : defaults()) {
        if (entry.first == name)
            return entry.second;
    }
    // A name that is neither stored nor among the defaults throws, so the request fails instead of
    // silently reading zero.
    throw SqlError(QStringLiteral("unknown setting %1").arg(name));
}
