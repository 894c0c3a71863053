/*
 * Sends an action's request through QXNetworkingApi and routes its answer to one of the caller's
 * endings. get, post and upload all go through send, which refuses while busy, stamps the request
 * with a new generation number and wraps the endings in callbacks that first compare that stamp
 * with the shared counter. cancel bumps the same counter, so an answer already on its way settles
 * to nothing. A session-ended verdict goes to the `ended` ending, or to leadToLogin when that
 * ending is unset.
 */
#include "Action.h"

#include "PhoneWindow.h"
#include "QXNetworkingApi.h"
#include "ReplyEnvelope.h"
#include "SessionEnd.h"
#include "ViewController.h"

#include <memory>

Action::Action(QObject *owner, ReplyRule rule, Lifetime lifetime)
    : QObject(owner)
    , m_rule(rule)
    , m_lifetime(lifetime)
{
}

Action::~Action() = default;

bool Action::get(const QString &path, Endings endings)
{
    return send(Verb::Get, path, {}, {}, std::move(endings));
}

bool Action::post(const QString &path, const QVariantMap &fields, Endings endings)
{
    return send(Verb::Post, path, fields, {}, std::move(endings));
}

bool Action::upload(const QString &path, const QVariantMap &fields, const QByteArray &image, Endings endings)
{
    return send(Verb::Upload, path, fields, image, std::move(endings));
}

void Action::cancel()
{
    // Bumping the shared counter makes every callback of the request in flight see a stale
    // generation and do nothing, even if the transport still answers.
    ++*m_generation;
    m_busy = false;
    QXNetworkingApi::cancel(this);
}

ViewController *Action::screenOf(QObject *object)
{
    // Starts at `object` itself and walks up its parents; a null object, or a chain with no
    // ViewController in it, gives null.
    for (; object; object = object->parent()) {
        if (auto *screen = qobject_cast<ViewController *>(object))
            return screen;
    }
    return nullptr;
}

bool Action::send(Verb verb, const QString &path, const QVariantMap &fields, const QByteArray &image, Endings endings)
{
    // A second send while one is on its way is refused, not queued: the caller gets false and the
    // endings it passed never run.
    if (m_busy)
        return false;
    m_busy = true;
    // A request still answering after release() or cancel() carries a smaller number than this
    // one, so its answer no longer counts.
    const quint64 generation = ++*m_generation;
    const bool detached = m_lifetime == Lifetime::Detached;
    QPointer<Action> self(this);
    // The screen is found now and held weakly, so a late answer can tell whether it still exists.
    QPointer<ViewController> screen(screenOf(parent()));
    auto shared = std::make_shared<const Endings>(std::move(endings));
    // Taken at send time, so a session-ended verdict can be checked against the session this
    // request was sent with.
    const QString session = SessionEnd::currentSession();

    // An answer counts once: for a cancelled request, none; while the action
    // lives it frees the guard first, so an ending may act again at once.
    auto settles = [self, live = m_generation, generation, detached] {
        if (generation != *live)
            return false;
        // The action is gone: an owned request's answer is dropped, while a detached one still
        // runs its endings.
        if (!self)
            return detached;
        self->m_busy = false;
        return true;
    };
    auto judged = [settles, shared, screen, detached, session, rule = m_rule](const QJsonObject &reply) {
        if (!settles())
            return;
        const QString msg = ReplyEnvelope::msg(reply);
        const ReplyRule::Verdict verdict = rule.judge(reply);
        // A login since the request went holds a session the answer does not speak of.
        if (verdict == ReplyRule::Verdict::SessionEnded && !SessionEnd::concerns(session))
            return;
        switch (verdict) {
        case ReplyRule::Verdict::Done:
            if (shared->accepted)
                shared->accepted(reply);
            if (shared->done)
                shared->done(msg);
            break;
        case ReplyRule::Verdict::Refused:
            if (shared->refused)
                shared->refused(msg);
            break;
        case ReplyRule::Verdict::SessionEnded:
            if (shared->ended) {
                shared->ended(msg);
            } else {
                // A detached answer whose screen has gone shows over whatever the member has on screen.
                ViewController *host = screen;
                // Only a detached action falls back to the key window's top screen; an owned
                // action whose screen is gone passes null on.
                if (!host && detached && PhoneWindow::keyWindow())
                    host = PhoneWindow::keyWindow()->topViewController();
                leadToLogin(host, msg, session);
            }
            break;
        }
    };
    auto failed = [settles, shared](const QString &message) {
        if (settles() && shared->failed)
            shared->failed(message);
    };

    // With no owner, a detached request is not tied to this action and can outlive it.
    QObject *requestOwner = detached ? nullptr : this;
    switch (verb) {
    case Verb::Get:
        QXNetworkingApi::GET(
            path, [judged](QNetworkReply *, const QJsonObject &reply) { judged(reply); },
            [failed](QNetworkReply *, const QString &message) { failed(message); }, requestOwner);
        break;
    case Verb::Post:
        QXNetworkingApi::POST(
            path, fields, [judged](QNetworkReply *, const QJsonObject &reply) { judged(reply); },
            [failed](QNetworkReply *, const QString &message) { failed(message); }, requestOwner);
        break;
    case Verb::Upload: QXNetworkingApi::uploadWithPOST(path, fields, image, judged, failed, requestOwner); break;
    }
    return true;
}

void Action::leadToLogin(ViewController *screen, const QString &msg, const QString &session)
{
    SessionEnd::toldByReply(screen, session, msg);
}
