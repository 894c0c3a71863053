#pragma once

#include "VLMUser.h"

#include <optional>

#include "LoginEnterFrom.h"
#include "ViewController.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <functional>

class Action;
class QLineEdit;
class QPushButton;
class QScrollArea;

// The login screen: an 11-character phone number and a 6 to 16 character
// password, sent as "user/judgeUserBycp". A successful reply becomes the stored
// session; the member then goes to the first-login form, a new tab shell, back
// to what lay under the screen, or to a new tab shell and the notification that
// arrived while nobody was logged in.
class VLMLoginViewController : public ViewController
{
    Q_OBJECT
public:
    explicit VLMLoginViewController(QWidget *parent = nullptr);
    explicit VLMLoginViewController(quint64 enterFrom, QWidget *parent = nullptr);
    ~VLMLoginViewController() override;

    static VLMLoginViewController *initWithLoginVCEnterFrom(quint64 enterFrom);

    // The notification to act on after a login (LoginEnterFromNotification).
    void setMsgType(qint64 msgType) { m_msgType = msgType; }
    void setTaskId(qint64 taskId) { m_taskId = taskId; }
    qint64 msgType() const { return m_msgType; }
    qint64 taskId() const { return m_taskId; }
    // The prefill handed over after a change of the login password.
    void setPhone(const QString &phone) { m_phone = phone; }
    void setPwd(const QString &pwd) { m_pwd = pwd; }

    quint64 isEnterFromSetingVC() const { return m_enterFrom; }
    QString phoneNumber() const { return m_phoneNumber; }
    QString password() const { return m_password; }

    // Closes the screen: dismissed when it was presented, else popped.
    void customBack();
    // Pushes the first-login form.
    void perfectInfoAction();

    // Spare operations that no flow runs: a bar of its own with a back item,
    // and keeping the forgot-password button above a keyboard whose end frame
    // (in the screen's coordinates) is given.
    void showNavigationBar();
    void keyboardWillShow(const QRect &keyboardEndFrame);

    // Actions of the layout.
    void loginAction();
    void forgetPwdAction();
    void viewPassWordAction();

    // Acts on a kept notification (task id, message type); set by the
    // application to the push router.
    using NotificationRouter = std::function<void(qint64 taskId, qint64 msgType)>;
    static void setNotificationRouter(NotificationRouter router);

    QLineEdit *phoneTf() const { return m_phoneTf; }
    QLineEdit *pwdTf() const { return m_pwdTf; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void textValueChanged(QLineEdit *field);
    void loginSucceeded(const QJsonObject &reply);
    void loginRefused(const QString &msg);
    // What an accepted login keeps, whether or not its screen is still there:
    // the member record.
    static std::optional<VLMUser> storeSession(const QJsonObject &reply);
    // And, after the screen has routed: "code", the overlay's light style, the push alias.
    static void finishSession(const QString &phone);
    void registerSucceed(const QString &phone);
    void endEdit();

    quint64 m_enterFrom = LoginEnterFromDefault;
    qint64 m_msgType = 0;
    qint64 m_taskId = 0;
    QString m_phone;
    QString m_pwd;
    QString m_phoneNumber;
    QString m_password;
    Action *m_login;

    QScrollArea *m_scrollView = nullptr;
    QLineEdit *m_phoneTf = nullptr;
    QLineEdit *m_pwdTf = nullptr;
    QPushButton *m_viewPwdBtn = nullptr;
    QPushButton *m_loginBtn = nullptr;
    QPushButton *m_forgetPwdBtn = nullptr;
};
