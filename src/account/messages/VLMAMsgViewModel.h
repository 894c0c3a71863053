#pragma once

#include "Action.h"
#include "QXBasicViewModel.h"
#include "TNRemoteNotificatiionManager.h"
#include "VLMAMessage.h"

#include <QJsonObject>
#include <QList>

// The member's messages, six to a page, and their deletion.
class VLMAMsgViewModel : public QXBasicViewModel
{
    Q_OBJECT
public:
    using MessageBlock = std::function<void(const QString &msg)>;

    static constexpr int kPageSize = 6;

    explicit VLMAMsgViewModel(QObject *parent = nullptr);

    // GET "message/selectByPrimaryKey?userId=…&currentPage=1&pageSize=6": the
    // first page replaces what is held. Keeps no callbacks.
    void fetchDataSuccess(SuccessBlock success, FailedBlock failure) override;
    // The next page (nextPage()), appended without the messages already held.
    void fetchMoreDataSuccess(SuccessBlock success, FailedBlock failure);
    // GET "message/delMessById?messageId=…", judged non-zero; on success the
    // message with that id leaves the list, wherever it is by then. An ended
    // session leads to the login screen. Nothing while a delete is on its way.
    void deleteMessageWithId(qint64 messageId, MessageBlock succeed, MessageBlock failed);
    bool isDeleting() const { return m_delete->isBusy(); }
    // Cancels this view model's own requests, no other screen's.
    void cancel() override;

    // The reply rules. A first page "status" of 1 or more replaces the list; a
    // further page adds the messages not held yet, and an empty one sets noData.
    bool applyFirstPage(const QJsonObject &reply);
    bool applyMorePage(qint64 page, const QJsonObject &reply);

    // The page the next load-more asks for: the page after the messages
    // held, a partly held page counting as whole (11 held: page 3).
    // Duplicates a page brings are dropped by id; a page that added nothing
    // new, or was not full, is not asked again.
    qint64 nextPage() const;

    const QList<VLMAMessage> &dataArray() const { return m_dataArray; }
    qint64 dataCount() const { return m_dataArray.size(); }
    bool isNoData() const { return m_noData; }
    bool isEmptyData() const { return m_dataArray.isEmpty(); }
    int numberOfSections() const { return isEmptyData() ? 1 : int(m_dataArray.size()); }

    // By section (the message's index).
    QString msgTypeForCellInSection(int section) const;
    QString contentForCellInSection(int section) const;
    QString orderTimeForCellInSection(int section) const;
    qint64 typeForCellInSection(int section) const;
    bool allowViewDetailMsgInSection(int section) const;
    qint64 taskIdInSection(int section) const;
    qint64 messageIdInSection(int section) const;
    // The screen the detail button opens (invalid for a message that names no record).
    TNRemoteNotificatiionManager::Target detailTargetInSection(int section) const;

    static QString typeName(qint64 type);
    static qint64 sessionUserId();

private:
    void fetchMessages(qint64 page, std::function<void(const QJsonObject &)> apply, SuccessBlock success,
                       FailedBlock failure);

    QList<VLMAMessage> m_dataArray;
    bool m_noData = false;
    qint64 m_exhaustedPage = 0; // the last further page that has given all it holds
    Action *m_delete;
};
