#pragma once

#include "TableView.h"
#include "TableViewDataSource.h"
#include "TableViewDelegate.h"
#include "ViewController.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>

class Action;
class QLineEdit;

// The profile edit, pushed by the archive tab's header: a new avatar from a
// picture of the member's (prepared, uploaded and shown at once), the legal
// name (not changeable here) and the nickname.
class VLMAEditUserInfoViewController : public ViewController,
                                       public TableViewDataSource,
                                       public TableViewDelegate
{
    Q_OBJECT
public:
    enum Row {
        RowAvatar,
        RowRealName,
        RowNickName
    };
    // The avatar as it is uploaded: 250 by 250, at most 100 KiB when it can be.
    static constexpr int kAvatarSide = 250;
    static constexpr uint kAvatarMaxKiB = 100;

    explicit VLMAEditUserInfoViewController(QWidget *parent = nullptr);

    TableView *tableView() const { return m_tableView; }
    // The last trimmed entry of the nickname alert.
    QString nickName() const { return m_nickName; }
    // Whether an upload or a nickname change is on its way.
    bool isBusy() const;

    // The action sheet's choices, the picture picked and the nickname alert's "确定".
    void pickFromLibrary();
    void pickFromCamera();
    void didFinishPickingImage(const QImage &image);
    void updateHeadImgWithImageData(const QByteArray &data, const QImage &image);
    void commitNickName(const QString &text);

    // Whether every UTF-16 unit of `text` is Chinese (U+4E00 to U+9FA5); yes
    // for the empty text.
    static bool checkChineseStringValue(const QString &text);
    static bool isZhongWenFirst(QChar unit);
    // A live limit for a nickname field (no field of this screen has it): a
    // trimmed text that holds an ASCII unit while 17 or more units long, or
    // a unit of three UTF-8 bytes while 9 or more, sets the field back to
    // nickName(); any other text becomes nickName().
    void textFieldEditingChanged(QLineEdit *field);

    // TableViewDataSource / TableViewDelegate
    int numberOfRows(int section) override;
    TableViewCell *cellForRow(TableView *tableView, IndexPath indexPath) override;
    qreal heightForRow(IndexPath indexPath) override;
    qreal heightForHeader(int section) override;
    qreal heightForFooter(int section) override;
    void didSelectRow(TableView *tableView, IndexPath indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initViews();
    void showPickerSheet();
    void showNickNameAlert();

    QPointer<TableView> m_tableView;
    QString m_nickName;
    QImage m_shownAvatar; // the picture accepted by the service, until the table is drawn anew
    quint64 m_pickGeneration = 0;
    Action *m_upload;
    Action *m_rename;
};
