#include "QXBasicViewModel.h"

#include "Action.h"
#include "QXNetworkingApi.h"
#include "ReplyEnvelope.h"
#include "SessionEnd.h"
#include "ViewController.h"

#include <QPointer>
#include <QScopedValueRollback>

QXBasicViewModel::QXBasicViewModel(const QVariant &model, QObject *parent)
    : QObject(parent)
    , m_model(model)
{
}

QXBasicViewModel::~QXBasicViewModel() = default;

void QXBasicViewModel::fetchDataSuccess(SuccessBlock success, FailedBlock failure)
{
    if (!m_successBlock && success)
        m_successBlock = std::move(success);
    if (!m_failedBlock && failure && !m_failurePlaceholder)
        m_failedBlock = std::move(failure);
}

void QXBasicViewModel::fetchData()
{
    QPointer<QXBasicViewModel> self(this);
    fetchDataSuccess(
        [self](QXBasicViewModel *viewModel) {
            if (!self)
                return;
            if (QXBasicViewModelDelegate *d = self->delegate())
                d->viewModelDidFetchDataSucceed(viewModel);
        },
        [self](const QString &errorMsg) {
            if (!self)
                return;
            if (QXBasicViewModelDelegate *d = self->delegate())
                d->viewModel(self, errorMsg);
        });
}

void QXBasicViewModel::setLoadType(qint64 loadType)
{
    m_loadType = loadType;
    emit loadTypeChanged(loadType);
    loadTypeAssigned();
}

void QXBasicViewModel::loadTypeAssigned()
{
    if (!m_successBlock) {
        fetchData();
        return;
    }
    // A first fetch may have kept no failure callback: the subclass still
    // gets a callable one, so a failed re-fetch is dropped instead of crashing.
    // The stand-in is never kept, so a later fetch may still give the real one.
    if (m_failedBlock) {
        fetchDataSuccess(m_successBlock, m_failedBlock);
        return;
    }
    QScopedValueRollback<bool> placeholder(m_failurePlaceholder, true);
    fetchDataSuccess(m_successBlock, [](const QString &) {});
}

void QXBasicViewModel::setDelegate(QXBasicViewModelDelegate *delegate)
{
    m_delegate.set(delegate);
}

QXBasicViewModelDelegate *QXBasicViewModel::delegate() const
{
    return m_delegate.get();
}

namespace {
// Loads of one path are one kind, whatever their query asks.
QString loadKind(const QString &path)
{
    return path.section(QLatin1Char('?'), 0, 0);
}
// All pages of a paged list; no path is empty.
const QString kPagesKind;
} // namespace

void QXBasicViewModel::fetchReply(const QString &path, ReplyBlock loaded, OutcomeBlock failed)
{
    sendLoad(loadKind(path), false, {path, {}, false}, std::move(loaded), std::move(failed));
}

void QXBasicViewModel::fetchPosted(const QString &path, const QVariantMap &fields, ReplyBlock loaded,
                                   OutcomeBlock failed)
{
    sendLoad(loadKind(path), false, {path, fields, true}, std::move(loaded), std::move(failed));
}

void QXBasicViewModel::sendLoad(const QString &kind, bool continues, const PageRequest &request, ReplyBlock loaded,
                                OutcomeBlock failed)
{
    quint64 &newest = m_newestLoad[kind];
    if (!continues || newest == 0)
        newest = ++m_loadsSent;
    const quint64 load = newest;
    // The check stands around the answer's rule: an ended session still
    // leads to login when the load it answers was replaced.
    send(
        request,
        [this, kind, load, loaded = std::move(loaded)](const QJsonObject &reply) {
            if (m_newestLoad.value(kind) == load && loaded)
                loaded(reply);
        },
        [this, kind, load, failed = std::move(failed)](const LoadOutcome &outcome) {
            if (m_newestLoad.value(kind) == load && failed)
                failed(outcome);
        });
}

void QXBasicViewModel::send(const PageRequest &request, ReplyBlock loaded, OutcomeBlock failed)
{
    const QString session = SessionEnd::currentSession();
    // Owned by this view model: no callback runs once it is gone.
    auto judged = [this, session, loaded = std::move(loaded), failed](QNetworkReply *, const QJsonObject &reply) {
        if (ReplyEnvelope::status(reply) < 0) {
            // A login since the request went holds a session the answer does not speak of.
            if (!SessionEnd::concerns(session))
                return;
            // The way back is told first, so the screen ending its load
            // (its flags and controls) knows the session has ended; nothing
            // was loaded.
            const QString msg = ReplyEnvelope::msg(reply);
            QPointer<QXBasicViewModel> self(this);
            leadToLogin(msg, session);
            if (self && failed)
                failed(LoadOutcome::ended(msg));
            return;
        }
        if (accepts(reply)) {
            if (loaded)
                loaded(reply);
        } else if (failed) {
            failed(LoadOutcome::refused(ReplyEnvelope::msg(reply)));
        }
    };
    auto transport = [failed](QNetworkReply *, const QString &message) {
        if (failed)
            failed(LoadOutcome::failed(message));
    };
    if (request.post)
        QXNetworkingApi::POST(request.path, request.fields, std::move(judged), std::move(transport), this);
    else
        QXNetworkingApi::GET(request.path, std::move(judged), std::move(transport), this);
}

void QXBasicViewModel::leadToLogin(const QString &msg, const QString &session)
{
    for (QObject *object = parent(); object; object = object->parent()) {
        if (auto *screen = qobject_cast<ViewController *>(object)) {
            Action::leadToLogin(screen, msg, session);
            return;
        }
    }
    // No screen to show the way over: the spinner still goes.
    Action::leadToLogin(nullptr, msg, session);
}

void QXBasicViewModel::fetchPage(qint64 page, const PageRequest &request,
                                 std::function<qsizetype(const QJsonObject &reply)> take, SuccessBlock loaded,
                                 FailedBlock failed)
{
    sendLoad(
        kPagesKind, page > 1, request,
        [this, page, take = std::move(take), loaded = std::move(loaded)](const QJsonObject &reply) {
            const qsizetype rows = take ? take(reply) : 0;
            if (rows < 0)
                return;
            if (page <= 1) {
                m_page = 1;
                m_noMoreData = false;
            } else {
                m_noMoreData = rows == 0;
                if (rows > 0)
                    m_page = page;
            }
            if (loaded)
                loaded(this);
        },
        [failed = std::move(failed)](const LoadOutcome &outcome) {
            if (failed)
                failed(outcome.shownText());
        });
}

void QXBasicViewModel::fetchInto(const QString &path, ReplyBlock take, SuccessBlock success, FailedBlock failure)
{
    fetchReply(
        path,
        [this, take = std::move(take), success](const QJsonObject &reply) {
            if (take)
                take(reply);
            if (success)
                success(this);
        },
        [failure](const LoadOutcome &outcome) {
            if (failure)
                failure(outcome.shownText());
        });
}

bool QXBasicViewModel::accepts(const QJsonObject &reply)
{
    return ReplyEnvelope::status(reply) > 0;
}

QJsonArray QXBasicViewModel::rowsOf(const QJsonObject &reply, const QString &listKey)
{
    const QJsonValue result = reply.value(QStringLiteral("result"));
    return (listKey.isEmpty() ? result : result.toObject().value(listKey)).toArray();
}
