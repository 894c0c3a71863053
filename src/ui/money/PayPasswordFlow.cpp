/*
 * Runs the second-level password step of a money-moving form and then judges the answer of the
 * request it sends. requestPassword does one of two things: if no password is set it pushes the
 * password form, otherwise it shows an alert whose confirm button calls confirm. confirm digests
 * the entry and hands the digest to the caller's Sender, which then calls post. post routes the
 * reply to succeeded, refused, failed or sessionEnded. The action's busy state blocks a second
 * send, and m_awaitingAnswer spans the time from sending to the answer. A flow detached by
 * outliveForm deletes itself once it has shown whichever answer arrives.
 */
#include "PayPasswordFlow.h"

#include "Action.h"
#include "AlertController.h"
#include "Dispatch.h"
#include "NavigationController.h"
#include "PasswordFormType.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "ReplyEnvelope.h"
#include "ScreenNames.h"
#include "ScreenRegistry.h"
#include "SessionEnd.h"
#include "StringExtension.h"
#include "TypedText.h"
#include "ViewController.h"
#include "VLMUserManager.h"

#include <QLineEdit>

const QString PayPasswordFlow::kAlertTitle = QStringLiteral("请输入二级密码");

// Parented to the form, so it is destroyed with the form unless outliveForm detaches it; m_form is
// a QPointer and becomes null once the form is gone.
PayPasswordFlow::PayPasswordFlow(ViewController *form, const QString &successText)
    : QObject(form)
    , m_form(form)
    , m_successText(successText)
{
}

PayPasswordFlow::~PayPasswordFlow() = default;

QString PayPasswordFlow::payPwdDigest(const QString &typed)
{
    // Trims before hashing, so " abc\t" and "abc" give the same digest; an all-blank entry returns
    // empty, which confirm treats as no entry at all.
    QString entry = TypedText::trimSpacesAndTabs(typed);
    if (entry.isEmpty())
        return QString();
    const QString digest = StringExtension::md5String16(entry);
    entry.fill(QLatin1Char('\0')); // the entry itself is not kept
    return digest;
}

void PayPasswordFlow::requestPassword(Sender send)
{
    // A call is dropped while a request is busy or once the form is gone; m_send is replaced only
    // past this check.
    if (isSending() || !m_form)
        return;
    m_send = std::move(send);
    // With no password set, the second-level password form is pushed and nothing is sent; the
    // sender is kept, and a later requestPassword replaces it.
    if (!VLMUserManager::defaultUserManager()->isSetPwd()) {
        if (NavigationController *nav = m_form->navigationController())
            nav->pushViewController(ScreenRegistry::shared()->create(
                                        ScreenName::PasswordForm, {{ScreenArg::type, PasswordFormTypeSecondLevel},
                                                                 {ScreenArg::title, QStringLiteral("设置二级密码")}}),
                                    true);
        return;
    }
    AlertController *alert = AlertController::alert(kAlertTitle, QString());
    alert->setObjectName(QStringLiteral("payPasswordAlert"));
    QLineEdit *field = alert->addTextField(true);
    field->setObjectName(QStringLiteral("payPasswordField"));
    alert->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel);
    // Both guards are needed because the button may be pressed after the flow or the alert is
    // gone, and confirm reads the alert's field.
    QPointer<PayPasswordFlow> self(this);
    QPointer<AlertController> guard(alert);
    alert->addAction(QStringLiteral("确定"), AlertActionStyle::Default, [self, guard] {
        if (self && guard)
            self->confirm(guard);
    });
    alert->show(m_form);
}

void PayPasswordFlow::confirm(AlertController *alert)
{
    // The only field is the one added in requestPassword; a missing field counts as an empty
    // entry.
    QLineEdit *field = alert->textFields().value(0);
    const QString digest = payPwdDigest(field ? field->text() : QString());
    // Cleared whether or not the entry is used, so the typed text does not stay in the widget.
    if (field)
        field->clear();
    // A blank entry shows the alert title as a hint and sends nothing.
    if (digest.isEmpty()) {
        ProgressHUD::showInfoWithStatus(kAlertTitle);
        return;
    }
    // Checked again because a request may have started between showing the alert and pressing its
    // button.
    if (isSending() || !m_send)
        return;
    // Set before calling the sender, which starts the request through post, so outliveForm already
    // sees an answer pending.
    m_awaitingAnswer = true;
    ProgressHUD::show();
    m_send(digest);
}

void PayPasswordFlow::outliveForm()
{
    // Only an answer still to come needs the flow; one already shown leaves
    // nothing to wait for, and the flow goes with its form.
    if (!m_awaitingAnswer)
        return;
    // Dropping the parent keeps the flow alive past the form; m_orphaned makes each answer handler
    // delete it through doneIfOrphaned.
    m_orphaned = true;
    setParent(nullptr);
}

void PayPasswordFlow::doneIfOrphaned()
{
    if (m_orphaned)
        deleteLater();
}

void PayPasswordFlow::post(const QString &path, const QVariantMap &fields, Action::Lifetime lifetime)
{
    // The action is rebuilt only when missing, or when it is idle with another lifetime; a busy
    // action with another lifetime is reused as it is.
    if (!m_action || (m_action->lifetime() != lifetime && !m_action->isBusy())) {
        delete m_action;
        m_action = new Action(this, ReplyRule::oneOrZero(), lifetime);
    }
    QPointer<PayPasswordFlow> self(this);
    m_action->post(path, fields,
                   {.done = [self](const QString &msg) { if (self) self->succeeded(msg); },
                    .refused = [self](const QString &msg) { if (self) self->refused(msg); },
                    .failed = [self](const QString &message) { if (self) self->failed(message); },
                    .ended = [self](const QString &msg) { if (self) self->sessionEnded(msg); }});
}

void PayPasswordFlow::succeeded(const QString &msg)
{
    m_awaitingAnswer = false;
    ProgressHUD::showInfoWithStatus(m_successText.isEmpty() ? msg : m_successText);
    // A plain copy for the delayed lambda; a null form means the flow is orphaned and only cleans
    // up.
    ViewController *form = m_form;
    if (!form) {
        doneIfOrphaned();
        return;
    }
    // Stays "sending" while the form is on its way out; a form that could
    // not close (it was not on top) is usable again.
    m_action->hold();
    QPointer<PayPasswordFlow> self(this);
    // After 1000 ms the form is popped only if it is still on top of its stack; otherwise the held
    // action is released.
    Dispatch::after(1000, form, [self, form] {
        NavigationController *nav = form->navigationController();
        if (nav && nav->topViewController() == form)
            nav->popViewController(true);
        else if (self && self->m_action)
            self->m_action->release();
    });
}

void PayPasswordFlow::refused(const QString &msg)
{
    m_awaitingAnswer = false;
    ProgressHUD::showInfoWithStatus(msg);
    doneIfOrphaned();
}

void PayPasswordFlow::sessionEnded(const QString &msg)
{
    m_awaitingAnswer = false;
    // The form, or once it is gone, whatever the member has on screen.
    ViewController *host = m_form;
    // An orphaned flow has no form, so the re-login goes over the key window's top screen; without
    // a key window the host stays null.
    if (!host && m_orphaned && PhoneWindow::keyWindow())
        host = PhoneWindow::keyWindow()->topViewController();
    // The action has judged the answer to concern the stored session.
    Action::leadToLogin(host, msg, SessionEnd::currentSession());
    doneIfOrphaned();
}

void PayPasswordFlow::failed(const QString &message)
{
    m_awaitingAnswer = false;
    ProgressHUD::showInfoWithStatus(message);
    doneIfOrphaned();
}
