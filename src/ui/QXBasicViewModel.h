#pragma once

#include "QXWeakDelegate.h"

#include <QObject>
#include <QString>
#include <QVariant>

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
// and fetches again, reporting to them, at every assignment of loadType.
class QXBasicViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 loadType READ loadType WRITE setLoadType NOTIFY loadTypeChanged)
    Q_PROPERTY(QVariant model READ model WRITE setModel)
    Q_PROPERTY(bool networkingReachable READ networkingReachable WRITE setNetworkingReachable)
public:
    using SuccessBlock = std::function<void(QXBasicViewModel *viewModel)>;
    using FailedBlock = std::function<void(const QString &errorMsg)>;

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

    qint64 loadType() const { return m_loadType; }
    // Every assignment, also of the value held, fetches again: with the kept
    // callbacks when a success callback is kept, else through fetchData().
    void setLoadType(qint64 loadType);

    QVariant model() const { return m_model; }
    void setModel(const QVariant &model) { m_model = model; }
    template <typename T>
    T modelAs() const { return m_model.value<T>(); }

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

    QVariant m_model;
    SuccessBlock m_successBlock;
    FailedBlock m_failedBlock;
    QXWeakDelegate<QXBasicViewModelDelegate> m_delegate;
    qint64 m_loadType = 0;
    bool m_networkingReachable = true;
    bool m_failurePlaceholder = false;
};
