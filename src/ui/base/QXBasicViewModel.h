#pragma once

#include "QXJsonRecord.h"
#include "LoadOutcome.h"
#include "WeakDelegate.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class QXBasicViewModel;

// Told the outcome of fetches started through fetchData(). Both optional.
class QXBasicViewModelDelegate
{
public:
    virtual ~QXBasicViewModelDelegate() = default;
    virtual void viewModelDidFetchDataSucceed(QXBasicViewModel *viewModel) { Q_UNUSED(viewModel) }
    virtual void viewModel(QXBasicViewModel *viewModel, const QString &didFailedWithErrorMsg)
    {
        Q_UNUSED(viewModel)
        Q_UNUSED(didFailedWithErrorMsg)
    }
};

// Base of the screens' view models. It keeps the callbacks of the first fetch
// and fetches again, reporting to them, at every assignment of loadType; and
// it sends the screens' loads in one way.
//
// How a new view model loads its list (the whole of a typical fetch):
//
//   void VLMXyzViewModel::fetchDataSuccess(SuccessBlock success, FailedBlock failure)
//   {
//       QXBasicViewModel::fetchDataSuccess(success, failure);
//       fetchList<VLMXyzRecord>(
//           QStringLiteral("xyz/list?userId=%1").arg(userId), QStringLiteral("list"),
//           [this, success](QList<VLMXyzRecord> rows, const QJsonObject &) {
//               m_dataArray = std::move(rows);
//               if (success) success(this);
//           },
//           [failure](const LoadOutcome &outcome) { if (failure) failure(outcome.shownText()); });
//   }
//
// The request belongs to the view model: it is cancelled when the view model
// goes (with its screen), and its callbacks never run after that, so they may
// use `this` without a guard.
//
// The newest load wins. Every fetch is a load of a kind (its path without the
// query; all pages of fetchPage are one kind), and a new load of a kind
// replaces those of that kind still out: their answers, loaded, refused or
// failed, are dropped and reach no callback, so a screen that loads again
// (a pull, a notification, reappearing) ends on the newest answer, never on
// one that arrived late. The newest load always answers, so it is the one
// that ends the screen's load and its refresh controls.
//
// A negative "status", whatever the load's rule for the others, means the
// service ended the member's session: nothing is loaded, the one way back to
// login (Action::leadToLogin) is taken over the screen the view model sits
// in, and then the failure callback runs (an OutcomeBlock gets
// LoadOutcome::ended, a FailedBlock an empty text, so the screen ends its load
// and shows no words of its own). A request remembers the session it was
// sent with: a negative status for a session no longer stored (the member
// has logged in again since) runs no callback at all. A screen without a view model of its own loads through
// a plain QXBasicViewModel it owns, so its loads end alike.
class QXBasicViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 loadType READ loadType WRITE setLoadType NOTIFY loadTypeChanged)
    Q_PROPERTY(QVariant model READ model WRITE setModel)
    Q_PROPERTY(bool networkingReachable READ networkingReachable WRITE setNetworkingReachable)
public:
    using SuccessBlock = std::function<void(QXBasicViewModel *viewModel)>;
    using FailedBlock = std::function<void(const QString &errorMsg)>;
    template <typename Row>
    using RowsBlock = std::function<void(QList<Row> rows, const QJsonObject &reply)>;
    using ReplyBlock = std::function<void(const QJsonObject &reply)>;
    using OutcomeBlock = std::function<void(const LoadOutcome &outcome)>;

    // The record the view model works on (a record value or a QObject*); null for most.
    explicit QXBasicViewModel(const QVariant &model = {}, QObject *parent = nullptr);
    ~QXBasicViewModel() override;

    // Keeps copies of the callbacks where none is kept yet (each one on its
    // own) and sends nothing. Subclasses call this first, then send their
    // request and report through the callbacks they were given.
    virtual void fetchDataSuccess(SuccessBlock success, FailedBlock failure);
    // fetchDataSuccess with callbacks that report to the delegate.
    void fetchData();
    // Subclasses cancel their running requests.
    virtual void cancel() {}

    // GET `path` (query filled with raw values), owned by this view model, a
    // load that replaces the earlier loads of its path still out. An
    // accepted reply's rows, the array "result" (or "result"."<listKey>"),
    // filled by QXJsonRecord, go to `loaded` with the whole reply; a refusal
    // goes to `failed` with its "msg", a transport failure with its text, an
    // ended session as said above.
    template <typename Row>
    void fetchList(const QString &path, const QString &listKey, RowsBlock<Row> loaded, OutcomeBlock failed)
    {
        fetchReply(
            path,
            [listKey, loaded = std::move(loaded)](const QJsonObject &reply) {
                if (loaded)
                    loaded(QXJsonRecord::fillList<Row>(rowsOf(reply, listKey)), reply);
            },
            std::move(failed));
    }
    // The same for a reply that holds no list: `loaded` gets the accepted reply.
    void fetchReply(const QString &path, ReplyBlock loaded, OutcomeBlock failed);
    // The same for a POST of `fields`, form-URL-encoded.
    void fetchPosted(const QString &path, const QVariantMap &fields, ReplyBlock loaded, OutcomeBlock failed);
    // A screen's load through fetchReply: an accepted reply goes to `take`,
    // then `success` gets this view model; a refusal or a transport failure
    // gives `failure` its text.
    void fetchInto(const QString &path, ReplyBlock take, SuccessBlock success, FailedBlock failure);
    using MessageBlock = std::function<void(const QString &msg)>;

    // A list loaded page by page (the load-more footer asks for the next).
    // The page the next load-more asks for: the count moves on only when a
    // later page came with rows, so a page that failed is asked again.
    qint64 nextPage() const { return m_page + 1; }
    // Whether the last later page came without rows.
    bool isNoMoreData() const { return m_noMoreData; }
    // How one page is asked for: a GET of `path`, or a POST of `fields` to it.
    struct PageRequest
    {
        QString path;
        QVariantMap fields;
        bool post = false;
    };
    // One page, owned by this view model. Page 1 starts the list anew: the
    // answers of pages asked before it, the first ones too, are dropped; a
    // later page goes on with the newest list. An accepted reply goes to
    // `take`, which keeps its rows and answers how many came, or -1 when the
    // reply no longer applies (then nothing else runs); the count moves and
    // `loaded` runs. A refusal goes to `failed` with its "msg", a transport
    // failure with its text; the count stays.
    void fetchPage(qint64 page, const PageRequest &request, std::function<qsizetype(const QJsonObject &reply)> take,
                   SuccessBlock loaded, FailedBlock failed);

    // Whether a reply's status accepts it: a positive one. 0 is a refusal,
    // and a negative one an ended session.
    static bool accepts(const QJsonObject &reply);
    // The array of rows: "result" itself when `listKey` is empty, else
    // "result"."<listKey>"; empty when it is no array.
    static QJsonArray rowsOf(const QJsonObject &reply, const QString &listKey);

    qint64 loadType() const { return m_loadType; }
    // Every assignment, also of the value held, fetches again: with the kept
    // callbacks when a success callback is kept, else through fetchData().
    void setLoadType(qint64 loadType);

    QVariant model() const { return m_model; }
    void setModel(const QVariant &model) { m_model = model; }
    template <typename T>
    T modelAs() const
    {
        return m_model.value<T>();
    }

    bool networkingReachable() const { return m_networkingReachable; }
    void setNetworkingReachable(bool reachable) { m_networkingReachable = reachable; }

    SuccessBlock successBlock() const { return m_successBlock; }
    FailedBlock failedBlock() const { return m_failedBlock; }

    // Not owned; held weakly when it is a QObject.
    void setDelegate(QXBasicViewModelDelegate *delegate);
    QXBasicViewModelDelegate *delegate() const;

signals:
    void loadTypeChanged(qint64 loadType);

private:
    void loadTypeAssigned();
    // Sends a load of `kind`. A new one replaces the loads of its kind still
    // out; one that `continues` (a later page) goes on with the newest. An
    // answer of a replaced load reaches neither callback.
    void sendLoad(const QString &kind, bool continues, const PageRequest &request, ReplyBlock loaded,
                  OutcomeBlock failed);
    void send(const PageRequest &request, ReplyBlock loaded, OutcomeBlock failed);
    // The ended session's way back, over the screen this view model sits in.
    void leadToLogin(const QString &msg, const QString &session);

    QVariant m_model;
    SuccessBlock m_successBlock;
    FailedBlock m_failedBlock;
    WeakDelegate<QXBasicViewModelDelegate> m_delegate;
    qint64 m_loadType = 0;
    bool m_networkingReachable = true;
    bool m_failurePlaceholder = false;
    qint64 m_page = 0;
    bool m_noMoreData = false;
    // The newest load of each kind; 0: none yet.
    QHash<QString, quint64> m_newestLoad;
    quint64 m_loadsSent = 0;
};
