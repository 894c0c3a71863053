#pragma once

#include "TableView.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"
#include "ViewController.h"

#include <QPointer>
#include <QStringList>

// Settings, pushed by the archive tab: change the login password, the size of
// the application's caches and clearing them, the customer-service and
// about-us articles, the version, and the logout.
class VLMPSettingViewController : public ViewController,
                                  public TableViewDataSource,
                                  public TableViewDelegate
{
    Q_OBJECT
public:
    enum Row {
        RowPassword,
        RowCache,
        RowService,
        RowAbout,
        RowVersion
    };

    explicit VLMPSettingViewController(QWidget *parent = nullptr);

    TableView *tableView() const { return m_tableView; }
    QStringList titleArray() const { return m_titleArray; }
    // The cache row's right text: empty until the first measure has come back.
    QString cacheText() const { return m_cacheText; }
    // Whether a measure or a clear is on its way.
    bool isCacheBusy() const { return m_measuring || m_clearing; }

    // Actions: the logout button and the two questions' "确定".
    void comeBack();
    void clearCacheConfirmed();
    void logoutConfirmed();
    // Measures the caches again (each appearance does).
    void measureCache();

    // TableViewDataSource / TableViewDelegate
    int numberOfRows(int section) override;
    TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) override;
    qreal heightForRow(IndexPath indexPath) override;
    qreal heightForHeader(int section) override;
    qreal heightForFooter(int section) override;
    QWidget *viewForFooter(int section) override;
    void didSelectRow(TableView *tableView, IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setCacheText(const QString &text);
    void pushArticle(qint64 articleId, const QString &title);

    QPointer<TableView> m_tableView;
    QStringList m_titleArray;
    QString m_cacheText;
    bool m_measuring = false;
    bool m_clearing = false;
    bool m_loggingOut = false;
};
