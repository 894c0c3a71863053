/*
 * A shared helper for the money forms, parented to the form so it is deleted with it. It loads
 * what the form shows, gates the send button, and POSTs through a VLMPayPasswordFlow it creates
 * for the form. It also pushes help articles and builds buttons and amount readers.
 */
#include "VLMMoneyForm.h"

#include "NavigationController.h"
#include "ProgressHUD.h"
#include "QXNetworkActivity.h"
#include "QXNetworkingApi.h"
#include "QXScreenNames.h"
#include "QXTheme.h"
#include "ScreenRegistry.h"
#include "ViewController.h"
#include "VLMAmountText.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

VLMMoneyForm::VLMMoneyForm(ViewController *form, const QString &successText)
    : QObject(form)
    , m_form(form)
    , m_flow(new VLMPayPasswordFlow(form, successText))
{
}

VLMMoneyForm::~VLMMoneyForm() = default;

void VLMMoneyForm::load(const QString &path, Loaded loaded, Failed failed)
{
    QXNetworkingApi::GET(
        path,
        [loaded = std::move(loaded)](QNetworkReply *, const QJsonObject &reply) {
            // The spinner is dismissed only on a reply; on the failure path, dismissing is left to
            // failed.
            ProgressHUD::dismiss();
            loaded(reply);
        },
        [failed = std::move(failed)](QNetworkReply *, const QString &message) { failed(message); }, this);
}

void VLMMoneyForm::submit(const QString &failure, VLMPayPasswordFlow::Sender send)
{
    // The busy check comes first, so a tap during a send shows neither a check's failure nor a
    // second prompt.
    if (m_flow->isSending())
        return;
    if (!failure.isEmpty()) {
        ProgressHUD::showInfoWithStatus(failure);
        return;
    }
    m_flow->requestPassword(std::move(send));
}

void VLMMoneyForm::post(const QString &path, const QVariantMap &fields, QObject *owner)
{
    // A weak hold on the flow: a reply that arrives after the flow is deleted is dropped.
    QPointer<VLMPayPasswordFlow> flow(m_flow);
    QXNetworkingApi::POST(
        path, fields,
        [flow](QNetworkReply *, const QJsonObject &reply) {
            if (flow)
                flow->finished(reply);
        },
        [flow](QNetworkReply *, const QString &message) {
            if (flow)
                flow->failed(message);
        },
        owner);
}

void VLMMoneyForm::showArticle(int articleId, const QString &title)
{
    // Without a navigation controller nothing is pushed.
    if (NavigationController *nav = m_form->navigationController())
        nav->pushViewController(
            ScreenRegistry::shared()->create(QXScreen::WebPage,
                                             {{QXScreenArg::articleId, articleId}, {QXScreenArg::title, title}}),
            true);
}

QPushButton *VLMMoneyForm::button(const QString &title, const char *name, QWidget *parent, bool filled)
{
    auto *b = new QPushButton(title, parent);
    b->setObjectName(QLatin1String(name));
    b->setFocusPolicy(Qt::NoFocus);
    if (filled) {
        b->setMinimumHeight(44);
        b->setStyleSheet(QXTheme::styleSheet(
            QStringLiteral("QPushButton { background: @orange; color: white; border: none; border-radius: 4px; }")));
    } else {
        b->setFlat(true);
    }
    return b;
}

qint64 VLMMoneyForm::amountOf(QLineEdit *field, int maxDigits)
{
    const QString text = VLMAmountText::limited(field->text(), maxDigits);
    // The field is rewritten only when its trimmed text is longer than maxDigits, and the value
    // always comes from the limited text.
    if (field->text().trimmed().size() > maxDigits)
        field->setText(text);
    return VLMAmountText::integerValue(text);
}
