#pragma once

#include "ReplyRule.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class ViewController;

// Something the member does that the service answers: a sign-in, a grab, a
// confirmation. One Action per button (or per kind of request) of a screen.
//
// How a new screen acts (the whole of a typical action):
//
//   m_confirm = new Action(this, ReplyRule::nonZero());   // in viewDidLoad
//
//   void VLMXyzViewController::confirm()
//   {
//       if (m_confirm->isBusy())    // the spinner lets taps through
//           return;
//       ProgressHUD::show();
//       m_confirm->get(QStringLiteral("xyz/confirm?orderId=%1").arg(m_orderId),
//                      {.done = [this](const QString &) { ProgressHUD::showInfoWithStatus(QStringLiteral("成功")); },
//                       .refused = [](const QString &msg) { ProgressHUD::showInfoWithStatus(msg); },
//                       .failed = [](const QString &msg) { ProgressHUD::showInfoWithStatus(msg); }});
//   }
//
// The reply is judged by the rule the action was made with (ReplyRule.h) and
// goes to exactly one ending: done or refused with the reply's "msg", failed
// with the transport text, or, for a session the service ended, `ended`; left
// unset, that is the one shared way back to the login screen (leadToLogin)
// over the owner's screen. An ended session never reaches `done`. A request
// remembers the session it was sent with: an ended session that is no longer
// the stored one (the member has logged in again since) runs no ending.
//
// While a request is on its way the action is busy: get/post/upload send
// nothing and answer false. Every ending frees it before its callback runs,
// and so does cancel(); a screen that stays busy after "done" (it is on its
// way out) calls hold() there.
//
// An Owned action (the default) is cancelled with its owner: no callback runs
// once the owner is gone, so they may use the screen's `this` unguarded. A
// Detached action's request goes on after the owner is gone and its endings
// still run (the member is still shown the answer): they hold the screen weakly.
// The action object itself always goes with its owner.
class Action : public QObject
{
    Q_OBJECT
public:
    enum class Lifetime {
        Owned,
        Detached
    };
    using MessageBlock = std::function<void(const QString &msg)>;
    using ReplyBlock = std::function<void(const QJsonObject &reply)>;
    // Each one optional. `accepted` gets the whole reply of a done action
    // (for one whose answer carries data), just before `done`.
    struct Endings
    {
        MessageBlock done = {};
        MessageBlock refused = {};
        MessageBlock failed = {};
        MessageBlock ended = {};
        ReplyBlock accepted = {};
    };

    Action(QObject *owner, ReplyRule rule, Lifetime lifetime = Lifetime::Owned);
    ~Action() override;

    ReplyRule rule() const { return m_rule; }
    Lifetime lifetime() const { return m_lifetime; }
    bool isBusy() const { return m_busy; }

    // GET `path` (query filled with raw values).
    bool get(const QString &path, Endings endings);
    // POST of `fields`, form-URL-encoded.
    bool post(const QString &path, const QVariantMap &fields, Endings endings);
    // Multipart POST of `fields` and the image in the part "image".
    bool upload(const QString &path, const QVariantMap &fields, const QByteArray &image, Endings endings);

    // Busy without a request, until release(), cancel() or the owner goes.
    void hold() { m_busy = true; }
    void release() { m_busy = false; }
    // The request on its way, if any, is dropped: none of its endings runs.
    void cancel();

    // The ended session of an answer to a request sent with `session` (the
    // token stored then): the one way back to login (SessionEnd), the re-login
    // alert titled with "msg" a second later over `screen`. Nothing once
    // `screen` is gone, for a session no longer stored, or while an alert of
    // the ended session shows already. A screen's loads take the same way
    // (QXBasicViewModel).
    static void leadToLogin(ViewController *screen, const QString &msg, const QString &session);

private:
    enum class Verb {
        Get,
        Post,
        Upload
    };
    bool send(Verb verb, const QString &path, const QVariantMap &fields, const QByteArray &image, Endings endings);
    // The screen `object` sits in: itself or its nearest ancestor that is one.
    static ViewController *screenOf(QObject *object);

    ReplyRule m_rule;
    Lifetime m_lifetime;
    bool m_busy = false;
    // The number of the latest request; one cancelled or replaced counts no
    // more. Shared with the requests, so a detached one still knows after the
    // action has gone.
    std::shared_ptr<quint64> m_generation = std::make_shared<quint64>(0);
};
