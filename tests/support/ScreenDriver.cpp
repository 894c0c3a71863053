#include "ScreenDriver.h"

#include "AlertController.h"
#include "Clock.h"
#include "ProgressHUD.h"
#include "QXNetworkingApi.h"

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

namespace {
// Where a label or a button draws its text, so that what else it holds (a
// badge, an image) counts for nothing; the whole widget for any other.
QRect textArea(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (label->wordWrap() || label->textFormat() == Qt::RichText)
            return label->contentsRect();
        return label->style()->itemTextRect(label->fontMetrics(), label->contentsRect(), int(label->alignment()),
                                            label->isEnabled(), label->text());
    }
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
    const QImage drawn = window->grab(QRect(origin, widget->size())).toImage().convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            ++counts[drawn.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    const auto distance = [background](QRgb c) {
        const int r = qRed(c) - qRed(background), g = qGreen(c) - qGreen(background), b = qBlue(c) - qBlue(background);
        return r * r + g * g + b * b;
    };
    const QRect text = textArea(widget).intersected(drawn.rect());
    QRgb ink = background;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            if (distance(drawn.pixel(x, y)) > distance(ink))
                ink = drawn.pixel(x, y);
    return ink == background ? QColor() : QColor(ink);
}

bool ScreenDriver::near(const QColor &a, const QColor &b, int tolerance)
{
    return a.isValid() && b.isValid() && std::abs(a.red() - b.red()) <= tolerance
           && std::abs(a.green() - b.green()) <= tolerance && std::abs(a.blue() - b.blue()) <= tolerance;
}

bool ScreenDriver::answered(const QString &path, int timeoutMs)
{
    // The client deletes a request's reply once its callbacks have run.
    return QTest::qWaitFor(
        [path] {
            const auto replies = QXNetworkingApi::sharedNetworking()->findChildren<QNetworkReply *>();
            for (QNetworkReply *reply : replies) {
                if (reply->url().path().endsWith(QLatin1Char('/') + path))
                    return false;
            }
            return true;
        },
        timeoutMs);
}
