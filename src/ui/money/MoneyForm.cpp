/*
 * Shared helper for the money forms. It is parented to its ViewController, so it and the
 * PayPasswordFlow it creates go with the form. Loads go through a QXBasicViewModel made on the
 * first load. Sends go through the flow: submit gates on the flow's state and on a check's text,
 * and post hands the request over.
 */
#include "MoneyForm.h"

#include "QXBasicViewModel.h"

#include "NavigationController.h"
#include "ProgressHUD.h"
#include "NetworkActivity.h"
#include "QXNetworkingApi.h"
#include "ScreenNames.h"
#include "Theme.h"
#include "ScreenRegistry.h"
#include "ViewController.h"
#include "AmountText.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

MoneyForm::MoneyForm(ViewController *form, const QString &successText)
    : QObject(form)
    , m_form(form)
    , m_flow(new PayPasswordFlow(form, successText))
{
}

MoneyForm::~MoneyForm() = default;

void MoneyForm::load(const QString &path, Loaded loaded, Failed failed)
{
    // Made once and parented to this helper; later loads reuse it.
    if (!m_loader)
        m_loader = new QXBasicViewModel({}, this);
    m_loader->fetchReply(
        path,
        [loaded = std::move(loaded)](const QJsonObject &reply) {
            ProgressHUD::dismiss();
            loaded(reply);
        },
        [failed = std::move(failed)](const LoadOutcome &outcome) { failed(outcome.shownText()); });
}

void MoneyForm::submit(const QString &failure, PayPasswordFlow::Sender send)
{
    // A second tap while sending is dropped, not queued.
    if (m_flow->isSending())
        return;
    if (!failure.isEmpty()) {
        ProgressHUD::showInfoWithStatus(failure);
        return;
    }
    m_flow->requestPassword(std::move(send));
}

void MoneyForm::post(const QString &path, const QVariantMap &fields, Action::Lifetime lifetime)
{
    m_flow->post(path, fields, lifetime);
}

void MoneyForm::showArticle(int articleId, const QString &title)
{
    // Without a navigation controller, nothing is pushed.
    if (NavigationController *nav = m_form->navigationController())
        nav->pushViewController(
            ScreenRegistry::shared()->create(ScreenName::WebPage,
                                             {{ScreenArg::articleId, articleId}, {ScreenArg::title, title}}),
            true);
}

QPushButton *MoneyForm::button(const QString &title, const char *name, QWidget *parent, bool filled)
{
    auto *b = new QPushButton(title, parent);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    if (filled) {
        b->setMinimumHeight(44);
        b->setStyleSheet(Theme::styleSheet(
            QStringLiteral("QPushButton { background: @orange; color: white; border: none; border-radius: 4px; }")));
    } else {
        b->setFlat(true);
    }
    return b;
}

qint64 MoneyForm::amountOf(QLineEdit *field, int maxDigits)
{
    const QString text = AmountText::limited(field->text(), maxDigits);
    // Example: with maxDigits 8, " 123456789" trims to 9 characters, so the field gets "12345678"
    // and the value is 12345678; text within the limit is not rewritten.
    if (field->text().trimmed().size() > maxDigits)
        field->setText(text);
    return AmountText::integerValue(text);
}
