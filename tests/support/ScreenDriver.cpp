#include "ScreenDriver.h"

#include "AlertController.h"
#include "Clock.h"
#include "ProgressHUD.h"
#include "QXNetworkingApi.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QNetworkReply>
#include <QTest>

#include <algorithm>

void ScreenDriver::type(QLineEdit *field, const QString &text)
{
    field->setFocus();
    field->clear();
    keys(field, text);
}

void ScreenDriver::keys(QWidget *widget, const QString &text)
{
    // Key clicks carry Latin-1 only: other characters (Chinese, emoji) arrive
    // as key events with their text, as an input method delivers them.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

bool ScreenDriver::requestsAnswered()
{
    // The client's replies belong to its one network access manager.
    const auto replies = QXNetworkingApi::sharedNetworking()->findChildren<QNetworkReply *>();
    return std::all_of(replies.begin(), replies.end(), [](const QNetworkReply *reply) { return reply->isFinished(); });
}

bool ScreenDriver::spinnerShown()
{
    for (const auto &entry : ProgressHUD::history())
        if (entry.first == HUDKind::Spinner)
            return true;
    return false;
}

void ScreenDriver::closeAlerts()
{
    while (AlertController *alert = AlertController::current())
        alert->dismiss();
    QCoreApplication::processEvents();
}

bool ScreenDriver::reLoginAlertComes(const QString &msg, int timeoutMs)
{
    return QTest::qWaitFor(
        [&msg] {
            Clock::advance(200);
            const AlertController *alert = AlertController::current();
            return alert && alert->title() == msg && alert->objectName() == QLatin1String("reLoginAlert");
        },
        timeoutMs);
}
