#pragma once

// The base headers hold guarded pointers to these: complete them first.
#include "QXBasicViewController.h"
#include "QXMaskView.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"

#include <QJsonObject>
#include <QMap>

class QXBasicViewModel;
class TableView;
class VLMAOnlineServerceCell;

// A shop's customer-service contacts, one row per kind the shop has, in the
// order QQ, WeChat, telephone. A tap on the telephone offers the call; a
// long press on a value offers "复制". Nothing loads by itself: the opener
// calls startRequest().
class VLMAOnlineServiceViewController : public QXBasicViewController,
                                        public TableViewDataSource,
                                        public TableViewDelegate
{
    Q_OBJECT
public:
    // Offline loads wait this long before they say so.
    static constexpr int kOfflineDelayMs = 10000;
    // The contact kinds, in the order of the rows; a row's tag is the kind's index.
    static const QStringList &kinds();

    explicit VLMAOnlineServiceViewController(qint64 shopId, QWidget *parent = nullptr);
    static VLMAOnlineServiceViewController *initWithShopId(qint64 shopId);

    qint64 shopId() const { return m_shopId; }
    // The contacts by kind ("qq", "wx", "tel"), only those present and not empty.
    QMap<QString, QString> dataDic() const { return m_dataDic; }
    QString copyString() const { return m_copyString; }
    TableView *tableView() const { return m_tableView; }

    void startRequest() override;
    // A load is on its way (or waiting to say it is offline): another start sends nothing.
    bool isLoading() const { return m_loading; }
    // The reply rule: an accepted reply's present contacts become the rows; a
    // refusal shows "msg" and leaves the list as it was. Answers whether it
    // was accepted.
    bool applyShopReply(const QJsonObject &reply);

    // Shows the kind that belongs to the row.
    void configCell(VLMAOnlineServerceCell *cell, IndexPath indexPath) const;
    // The press held on a row: "复制" for its value.
    void longPress(IndexPath indexPath);

    // TableViewDataSource / TableViewDelegate
    int numberOfRows(int section) override;
    TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) override;
    qreal heightForRow(IndexPath indexPath) override;
    qreal heightForHeader(int section) override;
    qreal heightForFooter(int section) override;
    void didSelectRow(TableView *tableView, IndexPath indexPath) override;
    void didLongPressRow(TableView *tableView, IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    void showLoadError(MaskTitleType type) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The kind shown on a row: the row-th present kind.
    QString kindAt(int row) const;

    qint64 m_shopId = 0;
    QMap<QString, QString> m_dataDic;
    QString m_copyString;
    TableView *m_tableView = nullptr;
    bool m_loading = false;
    QXBasicViewModel *m_loader = nullptr;
};
