#pragma once

#include "Action.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class AlertController;
class ViewController;

// The last steps of every form that moves money (provide, get, the transfer of
// coupons and codes): the second-level password prompt, then the judgement of
// the service's answer.
//
//   m_flow = new PayPasswordFlow(this, QStringLiteral("提供成功"));
//   m_flow->requestPassword([this](const QString &payPwd) {
//       m_flow->post(path, {..., {"payPwd", payPwd}});
//   });
//
// Without a second-level password the password form opens in its
// second-level mode instead. The typed password is never kept: only its digest
// leaves the prompt. While one request is on its way the form cannot send
// another.
class PayPasswordFlow : public QObject
{
    Q_OBJECT
public:
    // Sends the form's request with "payPwd" = the digest given.
    using Sender = std::function<void(const QString &payPwd)>;

    PayPasswordFlow(ViewController *form, const QString &successText);
    ~PayPasswordFlow() override;

    // Asks for the password (or opens the password form) and, on "确定" with a
    // non-empty entry, shows the spinner and sends. Nothing while a request of
    // this form is on its way.
    void requestPassword(Sender send);

    // Sends the form's request through the flow's action, judged by
    // ReplyRule::oneOrZero(): 1 done (the success text, or the service's "msg"
    // when the flow was made without one; then the form closes after a
    // second), 0 refused ("msg", the form stays), anything else: the ended
    // session's way back to the login screen (Action::leadToLogin); a transport
    // failure shows the client's text and the form stays. An Owned request
    // goes with the flow (and its form); a Detached one goes on without them.
    void post(const QString &path, const QVariantMap &fields,
              Action::Lifetime lifetime = Action::Lifetime::Owned);

    bool isSending() const { return m_action && m_action->isBusy(); }

    // For a form whose request goes on once the form is gone: called as the
    // form goes, the flow leaves it while a request is on its way, shows that
    // request's answer (a re-login alert over whatever screen is on top) and
    // then deletes itself. Without a request on its way, nothing.
    void outliveForm();
    QString successText() const { return m_successText; }

    // The digest sent for a typed entry: spaces and tabs trimmed at both ends;
    // an empty text for an entry that is empty once trimmed.
    static QString payPwdDigest(const QString &typed);

    static const QString kAlertTitle; // "请输入二级密码"


private:
    void confirm(AlertController *alert);
    void succeeded(const QString &msg);
    void refused(const QString &msg);
    void failed(const QString &message);
    void sessionEnded(const QString &msg);
    // Once an answer has been shown by a flow that outlived its form.
    void doneIfOrphaned();

    QPointer<ViewController> m_form;
    QString m_successText;
    Sender m_send;
    // The request; it stays busy (held) while a form that succeeded is on its
    // way out.
    Action *m_action = nullptr;
    // Between the request going out and its answer.
    bool m_awaitingAnswer = false;
    bool m_orphaned = false;
};
