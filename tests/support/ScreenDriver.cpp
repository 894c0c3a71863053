/*
 * Static helpers that act on screens through QTest and inspect the shared application state:
 * ProgressHUD's history, AlertController's alerts, SessionEnd and the replies owned by the shared
 * networking client. reLoginAlertAlone and then confirmLeadsToLogin check an ended session in
 * order: the first returns the single alert, the second presses its 确定. Both report the first
 * check that fails through `fault` and return null. drawnTextColour reads the pixels the window
 * actually shows rather than any widget property.
 */
#include "ScreenDriver.h"

#include "AlertController.h"
#include "Clock.h"
#include "NavigationController.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "QXNetworkingApi.h"
#include "ScreenNames.h"
#include "SessionEnd.h"
#include "TNRemoteNotificatiionManager.h"
#include "ViewController.h"
#include "VLMUserManager.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPixmap>
#include <QStyle>
#include <QTest>

#include <algorithm>
#include <cstdlib>

void ScreenDriver::type(QLineEdit *field, const QString &text)
{
    // Focus first so the key events land in this field; clearing means it ends up holding only
    // `text`.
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
        // ASCII goes through keyClick as a real key; anything else is sent as event text.
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
            continue;
        }
        // A surrogate pair travels as one event of two UTF-16 units; a high surrogate at the end
        // of the text goes alone. An emoji at i = 3 sends mid(3, 2), and i then moves on to 5.
        const qsizetype n = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

bool ScreenDriver::requestsAnswered()
{
    // The client's replies belong to its one network access manager.
    const auto replies = QXNetworkingApi::sharedNetworking()->findChildren<QNetworkReply *>();
    // True when there are no replies at all; a single unfinished reply makes it false.
    return std::all_of(replies.begin(), replies.end(), [](const QNetworkReply *reply) { return reply->isFinished(); });
}

bool ScreenDriver::spinnerShown()
{
    // Any spinner entry since the last reset counts, whatever entries follow it.
    for (const auto &entry : ProgressHUD::history())
        if (entry.first == HUDKind::Spinner)
            return true;
    return false;
}

void ScreenDriver::closeAlerts()
{
    // The loop ends only once current() yields null, so an alert that surfaces as another closes
    // is dismissed too.
    while (AlertController *alert = AlertController::current())
        alert->dismiss();
    QCoreApplication::processEvents();
}

bool ScreenDriver::reLoginAlertComes(const QString &msg, int timeoutMs)
{
    return QTest::qWaitFor(
        [&msg] {
            // Each poll moves the screens' clock on 200 ms, so the one-second delay on that clock
            // passes after about five polls, however little real time elapses.
            Clock::advance(200);
            const AlertController *alert = AlertController::current();
            // Both the title and the objectName must match, so another alert with the same title
            // does not count.
            return alert && alert->title() == msg && alert->objectName() == QLatin1String("reLoginAlert");
        },
        timeoutMs);
}

QList<AlertController *> ScreenDriver::endedSessionAlerts()
{
    QList<AlertController *> found;
    // Queued alerts count as well as visible ones, so a second alert waiting its turn is still
    // found.
    for (AlertController *alert : AlertController::visibleAlerts() + AlertController::waitingAlerts()) {
        if (alert->objectName() == QLatin1String("reLoginAlert")
            || alert->objectName() == QLatin1String("forcedLogoutAlert"))
            found << alert;
    }
    return found;
}

QString ScreenDriver::failureMaskShown(QWidget *window)
{
    // Both overlays name their reload button alike; it shows only with a failure.
    for (QWidget *reload : window->findChildren<QWidget *>(QStringLiteral("maskReloadButton"))) {
        // A hidden reload button belongs to an overlay showing no failure; the first visible one
        // decides.
        if (!reload->isVisible())
            continue;
        const auto *title = reload->parentWidget()->findChild<QLabel *>(QStringLiteral("maskTitleLabel"));
        // Falls back to a generic name when the title label is missing, hidden or empty.
        return title && title->isVisible() && !title->text().isEmpty() ? title->text()
                                                                       : QStringLiteral("the load-failed overlay");
    }
    return {};
}

AlertController *ScreenDriver::reLoginAlertAlone(const QString &msg, QString *fault, int timeoutMs)
{
    PhoneWindow *window = PhoneWindow::keyWindow();
    if (!window) {
        *fault = QStringLiteral("no key window");
        return nullptr;
    }
    // Nothing else is checked until the session is marked as ending, so the later checks see the
    // answer's effects.
    if (!QTest::qWaitFor([] { return SessionEnd::isEnding(); }, timeoutMs)) {
        *fault = QStringLiteral("no answer told the session ended");
        return nullptr;
    }
    // Runs pending events so that what the answer triggered has happened before the first mask
    // check.
    QCoreApplication::processEvents();
    if (const QString mask = failureMaskShown(window); !mask.isEmpty()) {
        *fault = QStringLiteral("a failure mask before the alert: ") + mask;
        return nullptr;
    }
    if (!reLoginAlertComes(msg, timeoutMs)) {
        *fault = QStringLiteral("no re-login alert titled ") + msg;
        return nullptr;
    }
    const QList<AlertController *> alerts = endedSessionAlerts();
    // Exactly one alert: a duplicate from a reply and the push channel fails here with the count.
    if (alerts.size() != 1) {
        *fault = QStringLiteral("%1 alerts of the ended session").arg(alerts.size());
        return nullptr;
    }
    AlertController *alert = alerts.constFirst();
    // Nothing passed for an answer meanwhile: no success, refusal or failure.
    for (const auto &[kind, text] : ProgressHUD::history()) {
        if (kind == HUDKind::Success || kind == HUDKind::Info || kind == HUDKind::Error) {
            *fault = QStringLiteral("a popup: ") + text;
            return nullptr;
        }
    }
    // The actions must be exactly 确定, alone and in that form.
    if (alert->actionTitles() != QStringList{QStringLiteral("确定")}) {
        *fault = QStringLiteral("the alert offers ") + alert->actionTitles().join(QLatin1Char('/'));
        return nullptr;
    }
    // Checked again because a mask could appear while the alert was on its way.
    if (const QString mask = failureMaskShown(window); !mask.isEmpty()) {
        *fault = QStringLiteral("a failure mask under the alert: ") + mask;
        return nullptr;
    }
    return alert;
}

ViewController *ScreenDriver::confirmLeadsToLogin(AlertController *alert, QString *fault)
{
    PhoneWindow *window = PhoneWindow::keyWindow();
    // Recorded so that a root that merely stayed in place is not taken for a new stack.
    ViewController *before = window ? window->rootViewController() : nullptr;
    if (!alert->triggerAction(QStringLiteral("确定"))) {
        *fault = QStringLiteral("the alert has no 确定");
        return nullptr;
    }
    // Runs pending events so the root switch triggered by the action has happened.
    QCoreApplication::processEvents();
    auto *root = window ? qobject_cast<NavigationController *>(window->rootViewController()) : nullptr;
    if (!root || root == before) {
        *fault = QStringLiteral("the window's root is not a new navigation stack");
        return nullptr;
    }
    // The stack must hold exactly one controller, and that one is taken as the login screen
    // candidate.
    ViewController *login = root->viewControllers().size() == 1 ? root->viewControllers().constFirst() : nullptr;
    if (!login || TNRemoteNotificatiionManager::screenClassName(login) != ScreenName::Login) {
        *fault = QStringLiteral("the new stack does not hold the login screen alone");
        return nullptr;
    }
    // `window` is non-null here: a null window would have left root null and returned above.
    if (window->topViewController() != login) {
        *fault = QStringLiteral("something covers the login screen");
        return nullptr;
    }
    // Both the stored account and SessionEnd's current session must be gone.
    if (VLMUserManager::account() || !SessionEnd::currentSession().isEmpty()) {
        *fault = QStringLiteral("the session is still stored");
        return nullptr;
    }
    if (!endedSessionAlerts().isEmpty()) {
        *fault = QStringLiteral("another alert of the ended session is left");
        return nullptr;
    }
    return login;
}

namespace {
// Where a label or a button draws its text, so that what else it holds (a
// badge, an image) counts for nothing; the whole widget for any other.
QRect textArea(QWidget *widget)
{
    // Wrapped or rich text is drawn in ways itemTextRect's single plain measure would not match,
    // so the whole contents rect is used.
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (label->wordWrap() || label->textFormat() == Qt::RichText)
            return label->contentsRect();
        return label->style()->itemTextRect(label->fontMetrics(), label->contentsRect(), int(label->alignment()),
                                            label->isEnabled(), label->text());
    }
    // Only the centred box of the button's text counts, so an icon or border beside it is left
    // out.
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter,
                                   button->fontMetrics().size(Qt::TextSingleLine, button->text()), button->rect());
    return widget->rect();
}
} // namespace

QColor ScreenDriver::drawnTextColour(QWidget *widget)
{
    // The window's picture, not the widget's own: what covers the widget or
    // what it inherits from where it sits counts as the member sees it.
    QWidget *window = widget->window();
    const QPoint origin = widget->mapTo(window, QPoint(0, 0));
    // RGB32 gives every pixel the same alpha, so equal colours compare as equal QRgb values.
    const QImage drawn = window->grab(QRect(origin, widget->size())).toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            ++counts[drawn.pixel(x, y)];
    // The commonest colour is taken as the background; a tie goes to whichever the hash iterates
    // first.
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    // Squared RGB distance: white against (200,200,200) is 3*55² = 9075, white against black is
    // 3*255² = 195075.
    const auto distance = [background](QRgb c) {
        const int r = qRed(c) - qRed(background), g = qGreen(c) - qGreen(background), b = qBlue(c) - qBlue(background);
        return r * r + g * g + b * b;
    };
    // Clipped to the grabbed image, so a text rect larger than the widget reads no pixels outside
    // it.
    const QRect text = textArea(widget).intersected(drawn.rect());
    QRgb ink = background;
    // Keeps the pixel farthest from the background; with a strict comparison the first of equally
    // far pixels wins. On white, black beats grey.
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            if (distance(drawn.pixel(x, y)) > distance(ink))
                ink = drawn.pixel(x, y);
    // No pixel differed from the background, so no text colour can be told.
    return ink == background ? QColor() : QColor(ink);
}

bool ScreenDriver::near(const QColor &a, const QColor &b, int tolerance)
{
    // An invalid colour is never near anything, not even another invalid one. With tolerance 8,
    // (100,100,100) is near (108,92,100) but not (109,100,100).
    return a.isValid() && b.isValid() && std::abs(a.red() - b.red()) <= tolerance
           && std::abs(a.green() - b.green()) <= tolerance && std::abs(a.blue() - b.blue()) <= tolerance;
}

bool ScreenDriver::answered(const QString &path, int timeoutMs)
{
    // The client deletes a request's reply once its callbacks have run.
    return QTest::qWaitFor(
        [path] {
            // A reply still among the client's children is still running or has not yet reached
            // its callbacks.
            const auto replies = QXNetworkingApi::sharedNetworking()->findChildren<QNetworkReply *>();
            for (QNetworkReply *reply : replies) {
                // The URL path has no query, and the leading '/' means "login" matches
                // ".../api/login" but not ".../relogin".
                if (reply->url().path().endsWith(QLatin1Char('/') + path))
                    return false;
            }
            return true;
        },
        timeoutMs);
}
