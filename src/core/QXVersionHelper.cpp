/*
 * Asks the service for the newest client version and offers the update in an alert whose buttons
 * call back into alertView. checkVersion sends the GET with the helper as its owner, so destroying
 * the helper aborts the request. handleReply stores the address, compares versions with
 * isOlderVersion and builds either an optional alert (two buttons) or a mandatory one (one
 * button). A failed request shows nothing.
 */
#include "QXVersionHelper.h"

#include "AlertController.h"
#include "QXConfig.h"
#include "QXJsonRecord.h"
#include "QXNetworkingApi.h"
#include "UrlOpener.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>

namespace {
// The tags let alertView tell which alert a button belongs to.
constexpr int kOptionalAlertTag = 1;
constexpr int kMandatoryAlertTag = 2;

bool isDottedVersion(const QString &text)
{
    // Only digits separated by single dots match, so "1.", ".1" and "1.0-beta" do not.
    static const QRegularExpression pattern(QStringLiteral("^\\d+(\\.\\d+)*$"));
    return pattern.match(text).hasMatch();
}

// Compares two runs of digits by value, whatever their length.
int compareNumbers(QString a, QString b)
{
    // Leading zeros go, but the last character stays, so "007" becomes "7" and "000" becomes "0".
    const auto stripZeros = [](QString &s) {
        int i = 0;
        while (i < s.size() - 1 && s.at(i) == QLatin1Char('0'))
            ++i;
        s = s.mid(i);
    };
    stripZeros(a);
    stripZeros(b);
    // After stripping, more digits means a larger number: "10" against "9" gives 1. Equal lengths
    // of digits compare correctly as text.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return a.compare(b);
}
} // namespace

QXVersionHelper::QXVersionHelper(QObject *parent)
    : QObject(parent)
{
}

QXVersionHelper::~QXVersionHelper()
{
    // The alert's buttons call back into this helper.
    if (m_alert)
        m_alert->dismiss();
}

QXVersionHelper *QXVersionHelper::checkVersion(QObject *owner)
{
    auto *helper = new QXVersionHelper(owner);
    helper->checkVersion();
    return helper;
}

void QXVersionHelper::checkVersion()
{
    // The guard keeps a late reply from reaching a destroyed helper.
    QPointer<QXVersionHelper> self(this);
    QXNetworkingApi::GET(
        QStringLiteral("team/checkVersion?versionId=1"),
        [self](QNetworkReply *, const QJsonObject &reply) {
            if (self)
                self->handleReply(reply);
        },
        [](QNetworkReply *, const QString &) {}, this);
}

void QXVersionHelper::handleReply(const QJsonObject &reply)
{
    const QJsonObject result = reply.value(QStringLiteral("result")).toObject();
    m_appUrl = QXJsonRecord::valueAs<QString>(result.value(QStringLiteral("url")));
    // A number is taken in its text form; no version at all offers nothing.
    const QString versionNum = QXJsonRecord::valueAs<QString>(result.value(QStringLiteral("versionNum")));
    // Nothing is offered when no version is given or the installed one is equal or newer.
    if (versionNum.isEmpty() || !isOlderVersion(installedVersion(), versionNum))
        return;

    const qint64 mandatory = QXJsonRecord::valueAs<qint64>(result.value(QStringLiteral("mandatoryUpdate")));
    const QString content = QXJsonRecord::valueAs<QString>(result.value(QStringLiteral("content")));

    // A later reply replaces an alert that is still on screen.
    if (m_alert)
        m_alert->dismiss();
    auto *alert = AlertController::alert(QStringLiteral("有新版本啦"), content);
    QPointer<QXVersionHelper> self(this);
    // Only a value of exactly 1 makes the update mandatory. An absent value reads as 0 and gives
    // the optional alert.
    if (mandatory != 1) {
        alert->addAction(QStringLiteral("以后再说"), AlertActionStyle::Cancel, [self] {
            if (self)
                self->alertView(kOptionalAlertTag, 0);
        });
        alert->addAction(QStringLiteral("现在升级"), AlertActionStyle::Default, [self] {
            if (self)
                self->alertView(kOptionalAlertTag, 1);
        });
    } else {
        alert->addAction(QStringLiteral("现在升级"), AlertActionStyle::Default, [self] {
            if (self)
                self->alertView(kMandatoryAlertTag, 0);
        });
    }
    m_alert = alert;
    alert->show();
}

void QXVersionHelper::alertView(int tag, int buttonIndex)
{
    // "以后再说" returns without opening anything.
    if (tag == kOptionalAlertTag && buttonIndex == 0)
        return;
    const QUrl url(m_appUrl);
    // An empty or unparsable address opens nothing.
    if (url.isValid() && !url.isEmpty())
        UrlOpener::openURL(url);
}

bool QXVersionHelper::isOlderVersion(const QString &installed, const QString &offered)
{
    // If either text is not dotted digits, plain text order decides, so "1.0-beta" counts as older
    // than "1.1".
    if (!isDottedVersion(installed) || !isDottedVersion(offered))
        return installed < offered;
    const QStringList a = installed.split(QLatin1Char('.'));
    const QStringList b = offered.split(QLatin1Char('.'));
    // The loop runs to the longer list and fills missing parts with "0". "1.0" against "1.0.0" is
    // equal and gives false; "1.9" against "1.10" compares 9 with 10 and gives true.
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        const int order = compareNumbers(a.value(i, QStringLiteral("0")), b.value(i, QStringLiteral("0")));
        if (order != 0)
            return order < 0;
    }
    return false;
}

QString QXVersionHelper::installedVersion()
{
    return QXConfig::appVersion();
}
