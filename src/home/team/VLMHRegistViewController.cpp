/*
 * Drives the invitation form. viewDidLoad creates the view model and a grouped table with three
 * registered cell kinds, then shows a one-time warning. Section 0 holds a greeting, the referrer
 * and friend-number rows from contentArray(), and the phone field; section 1 holds the password
 * and its confirmation. Each field edit is trimmed, cut to length and stored in one of three
 * members, which cellForRow writes back into reused cells. The register button checks the input
 * with refusalFor, asks for confirmation, then sends through the view model's Action; success
 * keeps that action busy and leaves the screen after one second.
 */
#include "VLMHRegistViewController.h"

#include "AlertController.h"
#include "Dispatch.h"
#include "ImageView.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "BackAction.h"
#include "QXConfig.h"
#include "DigitsOnly.h"
#include "NetworkActivity.h"
#include "QXShareManager.h"
#include "StringExtension.h"
#include "Theme.h"
#include "TableView.h"
#include "VLMHRegistViewModel.h"
#include "VLMHXTextFieldCell.h"
#include "Action.h"
#include "VLMXInfoCell.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

namespace {
// The one identifier for the greeting cell, used both when registering it and when dequeuing it.
const QString kPlainCell = QStringLiteral("UITableViewCell");
const QString kInvitationText = QStringLiteral("邀请更多好友一同加入栖蓝世界，积累丰厚分享奖励，获得更多分享权益！");
// Password fields are cut to this many characters as they are edited.
constexpr int kTextLength = 16; // longest password
// The phone field is cut to 11 characters, matching the 11-digit rule in refusalFor.
constexpr int kPhoneLength = 11;

// Scales the banner to the screen width in integer arithmetic: width 375 gives 119, and width 750
// gives 238.
int bannerHeight()
{
    return PhoneWindow::mainScreenBounds().width() * 119 / 375;
}

// The white rows' plain cell: one line of text.
class PlainTextCell : public TableViewCell
{
public:
    PlainTextCell()
        : TableViewCell(kPlainCell)
        , m_label(new QLabel(this))
    {
        m_label->setObjectName(QStringLiteral("textLabel"));
        m_label->setFont(Theme::systemFont(16));
        m_label->setStyleSheet(Theme::styleSheet(QStringLiteral("color: @body;")));
    }
    QLabel *label() const { return m_label; }

protected:
    // Runs the base resize first, then stretches the label to the full height with a 15-pixel
    // inset on each side.
    void resizeEvent(QResizeEvent *event) override
    {
        TableViewCell::resizeEvent(event);
        m_label->setGeometry(15, 0, width() - 30, height());
    }

private:
    QLabel *m_label;
};
} // namespace

VLMHRegistViewController::VLMHRegistViewController(QWidget *parent)
    : QXBasicTableViewController(parent)
{
    setObjectName(QStringLiteral("VLMHRegistViewController"));
}

VLMHRegistViewController::~VLMHRegistViewController() = default;

void VLMHRegistViewController::viewDidLoad()
{
    QXBasicTableViewController::viewDidLoad();
    // Created here rather than in the constructor; until then, numberOfSections and numberOfRows
    // return 0.
    m_viewModel = new VLMHRegistViewModel(this);
    // A grouped table in the place of the base's: a form, with no pull-down
    // or load-more control.
    auto *table = new TableView(TableView::Style::Grouped, this);
    table->setObjectName(QStringLiteral("tableView"));
    table->setShowsVerticalScrollIndicator(false);
    table->setBackgroundColor(Theme::greyBackground());
    table->registerCell(kPlainCell, [] { return new PlainTextCell; });
    table->registerCell(VLMHXTextFieldCell::reuseableIdentifier(), VLMHXTextFieldCell::nib());
    table->registerCell(VLMXInfoCell::reuseableIdentifier(), VLMXInfoCell::nib());
    setTableView(table);

    // The warning shows each time viewDidLoad runs, before any data is loaded.
    AlertController *alert =
        AlertController::alert(QString(), QStringLiteral("请慎重填写好友的手机号码，一经注册无法修改！"));
    alert->addAction(QStringLiteral("知道了"), AlertActionStyle::Default);
    alert->show(this);
}

// A press anywhere outside a child widget ends editing before the base class handles it.
void VLMHRegistViewController::mousePressEvent(QMouseEvent *event)
{
    endEditing();
    QXBasicTableViewController::mousePressEvent(event);
}

void VLMHRegistViewController::viewWillDisappear(bool animated)
{
    QXBasicTableViewController::viewWillDisappear(animated);
    // Hides the network indicator and the HUD so neither stays up after the screen leaves.
    NetworkActivity::setIndicatorVisible(false);
    ProgressHUD::dismiss();
}

void VLMHRegistViewController::startRequest()
{
    // When beginLoad refuses, no request is sent and no ending is set up.
    if (!beginLoad())
        return;
    m_viewModel->fetchDataSuccess([this](QXBasicViewModel *) { fetchDidSucceed(); },
                                  [this](const QString &msg) { endLoad(LoadOutcome::failed(msg)); });
}

void VLMHRegistViewController::fetchDidSucceed()
{
    endLoad(LoadOutcome::loaded());
    ProgressHUD::dismiss();
    // Only the two information rows: the fields keep their text and focus.
    tableView()->reloadRows({{0, 1}, {0, 2}});
}

QString VLMHRegistViewController::headerImageAddress()
{
    return QXConfig::serverRoot() + QStringLiteral("zindo/velmoraIOS.png");
}

// Section 0 has four rows: the greeting, referrer, friend number and phone field. Section 1 has
// two: the password and its confirmation.
int VLMHRegistViewController::numberOfRows(int section)
{
    if (!m_viewModel)
        return 0;
    return section == 0 ? 4 : 2;
}

qreal VLMHRegistViewController::heightForRow(IndexPath indexPath)
{
    Q_UNUSED(indexPath)
    return 44;
}

qreal VLMHRegistViewController::heightForHeader(int section)
{
    // The first header is the banner plus 56 pixels for the invitation text, which sits at
    // bannerHeight + 5 and is 50 high. With width 375 that is 175; other sections get 10.
    return section == 0 ? bannerHeight() + 56 : 10;
}

qreal VLMHRegistViewController::heightForFooter(int section)
{
    // The second footer is 200 high to hold the buttons at y 35 and y 100, each 44 high.
    return section == 1 ? 200 : 0.1;
}

QWidget *VLMHRegistViewController::viewForHeader(int section)
{
    if (section != 0)
        return nullptr;
    const int width = PhoneWindow::mainScreenBounds().width();
    // A new header is built on every call; the white panel beneath the image has the same banner
    // size.
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("inviteHeader"));
    auto *white = new QWidget(header);
    white->setGeometry(0, 0, width, bannerHeight());
    white->setAttribute(Qt::WA_StyledBackground);
    white->setStyleSheet(QStringLiteral("background: white;"));
    auto *image = new ImageView(header);
    image->setObjectName(QStringLiteral("headerImage"));
    image->setGeometry(0, 0, width, bannerHeight());
    image->setImageWithURL(QUrl(headerImageAddress()));
    auto *label = new QLabel(kInvitationText, header);
    label->setObjectName(QStringLiteral("inviteLabel"));
    label->setGeometry(15, bannerHeight() + 5, width - 30, 50);
    label->setWordWrap(true);
    label->setFont(Theme::systemFont(15));
    label->setStyleSheet(Theme::styleSheet(QStringLiteral("color: @body;")));
    return header;
}

QWidget *VLMHRegistViewController::viewForFooter(int section)
{
    if (section != 1)
        return nullptr;
    const int width = PhoneWindow::mainScreenBounds().width();
    auto *footer = new QWidget;
    // Makes a full-width, 44-high themed button. NoFocus keeps a tap on it from taking focus.
    const auto button = [footer, width](const QString &title, const char *name, int y) {
        auto *b = new QPushButton(title, footer);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(0, y, width, 44);
        b->setFont(Theme::systemFont(17));
        b->setFocusPolicy(Qt::NoFocus);
        b->setStyleSheet(
            Theme::styleSheet(QStringLiteral("QPushButton { background: @theme; color: white; border: none; }")));
        return b;
    };
    connect(button(QStringLiteral("发送邀请（注册）"), "registButton", 35), &QPushButton::clicked, this,
            &VLMHRegistViewController::regist);
    connect(button(QStringLiteral("把软件分享给好友"), "shareButton", 100), &QPushButton::clicked, this,
            &VLMHRegistViewController::share);
    return footer;
}

TableViewCell *VLMHRegistViewController::cellForRow(TableView *tableView, IndexPath indexPath)
{
    // value() below gives an empty string for a missing entry, so rows 1 and 2 show no content
    // until a load has filled contentArray.
    const QStringList content = m_viewModel->contentArray();
    if (indexPath.section == 0 && indexPath.row == 0) {
        auto *cell = static_cast<PlainTextCell *>(tableView->dequeueReusableCell(kPlainCell));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->label()->setText(QStringLiteral("您好，请为新的好友填写注册信息："));
        return cell;
    }
    if (indexPath.section == 0 && (indexPath.row == 1 || indexPath.row == 2)) {
        auto *cell = static_cast<VLMXInfoCell *>(tableView->dequeueReusableCell(VLMXInfoCell::reuseableIdentifier()));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        const bool referrer = indexPath.row == 1;
        cell->setObjectName(referrer ? QStringLiteral("referrerRow") : QStringLiteral("friendNumberRow"));
        cell->titleLabel()->setText(referrer ? QStringLiteral("推荐人") : QStringLiteral("好友编号"));
        // Row 1 reads entry 0 (the referrer); row 2 reads entry 1 (the friend's number).
        cell->contentLabel()->setText(content.value(indexPath.row - 1));
        return cell;
    }
    // The remaining rows are field rows: section 0 row 3 is the phone field (tag 0), and section 1
    // rows 0 and 1 are tags 1 and 2.
    auto *cell =
        static_cast<VLMHXTextFieldCell *>(tableView->dequeueReusableCell(VLMHXTextFieldCell::reuseableIdentifier()));
    cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
    QLineEdit *field = cell->textField();
    // A reused field may already carry a textEdited connection to this controller from an earlier
    // configuration; dropping it makes each edit reach textFieldDidChangeEditing once.
    field->disconnect(this);
    // Defaults for the phone row; section 1 replaces the tag, text, title, placeholder and input
    // settings below.
    int tag = 0;
    QString text = m_phoneNumberStr;
    cell->resetToLayout();
    if (indexPath.section == 1) {
        tag = indexPath.row + 1;
        text = tag == 1 ? m_pwdStr : m_confirmPwd;
        cell->titleLabel()->setText(tag == 1 ? QStringLiteral("登录密码") : QStringLiteral("验证登录密码"));
        field->setPlaceholderText(tag == 1 ? QStringLiteral("请输入登陆密码(6-16位)")
                                           : QStringLiteral("再次输入登陆密码(6-16位)"));
        field->setEchoMode(QLineEdit::Password);
        field->setInputMethodHints(Qt::ImhNone);
        DigitsOnly::remove(field);
    }
    // textFieldDidChangeEditing reads this tag to choose the member it writes: 0 phone, 1
    // password, 2 confirmation.
    field->setProperty("tag", tag);
    field->setObjectName(QStringLiteral("textField%1").arg(tag));
    // The stored values are trimmed, so the field is rewritten only when its trimmed text differs.
    // This leaves an unchanged field's text as it is.
    if (field->text().trimmed() != text)
        field->setText(text);
    connect(field, &QLineEdit::textEdited, this, [this, field] { textFieldDidChangeEditing(field); });
    return cell;
}

void VLMHRegistViewController::didSelectRow(TableView *tableView, IndexPath indexPath)
{
    Q_UNUSED(tableView)
    Q_UNUSED(indexPath)
    endEditing();
}

QLineEdit *VLMHRegistViewController::textField(int tag) const
{
    // Maps tag 0 to (0,3), tag 1 to (1,0) and tag 2 to (1,1). The table gives no cell for a row
    // that is not on screen, and then this returns null.
    const IndexPath row = tag == 0 ? IndexPath{0, 3} : IndexPath{1, tag - 1};
    auto *cell = qobject_cast<VLMHXTextFieldCell *>(tableView()->cellForRow(row));
    return cell ? cell->textField() : nullptr;
}

void VLMHRegistViewController::textFieldDidChangeEditing(QLineEdit *field)
{
    // The member gets the trimmed text cut to length. The field's own text is rewritten only when
    // the cut changed something: 13 typed digits become 11, and a 20-character password becomes
    // 16.
    const QString text = field->text().trimmed();
    const int tag = field->property("tag").toInt();
    const int longest = tag == 0 ? kPhoneLength : kTextLength;
    const QString kept = text.size() > longest ? text.left(longest) : text;
    if (kept != text)
        field->setText(kept);
    switch (tag) {
    case 0: m_phoneNumberStr = kept; break;
    case 1: m_pwdStr = kept; break;
    case 2: m_confirmPwd = kept; break;
    // Any other tag changes nothing.
    default: break;
    }
}

bool VLMHRegistViewController::phoneNumberIsAvailable() const
{
    return StringExtension::phoneNumberIsAvailable(m_phoneNumberStr);
}

void VLMHRegistViewController::regist()
{
    endEditing();
    // The friend's number from the last load is checked as well; on a refusal only its text is
    // shown and nothing is sent.
    const QString refusal = VLMHRegistViewModel::refusalFor(m_phoneNumberStr, m_pwdStr, m_confirmPwd, m_viewModel->inviteCodeStr());
    if (!refusal.isEmpty()) {
        ProgressHUD::showInfoWithStatus(refusal);
        return;
    }
    // The alert's action can run after the controller is destroyed; the guarded pointer then makes
    // it do nothing.
    QPointer<VLMHRegistViewController> self(this);
    AlertController *alert =
        AlertController::alert(QStringLiteral("温馨提示"), QStringLiteral("是否确定为此好友注册!"));
    alert->addAction(QStringLiteral("取消"), AlertActionStyle::Cancel);
    alert->addAction(QStringLiteral("确定"), AlertActionStyle::Default, [self] {
        if (self)
            self->registRequest();
    });
    alert->show(this);
}

void VLMHRegistViewController::registRequest()
{
    // The spinner lets taps through: one registration at a time.
    if (m_viewModel->registAction()->isBusy())
        return;
    ProgressHUD::show();
    // Owned by the view model: no ending runs once the screen is gone.
    const auto settle = [](const QString &msg) { ProgressHUD::showInfoWithStatus(msg); };
    m_viewModel->regist(m_phoneNumberStr, m_pwdStr,
                        {.done =
                             [this](const QString &) {
                                 // Stays busy until the screen leaves: a friend is registered once.
                                 m_viewModel->registAction()->hold();
                                 // The 1000 ms delay lets the success message show before
                                 // BackAction::back, which is again guarded by a QPointer.
                                 ProgressHUD::showInfoWithStatus(QStringLiteral("恭喜您，邀请成功！"));
                                 QPointer<VLMHRegistViewController> self(this);
                                 Dispatch::after(1000, this, [self] {
                                     if (self)
                                         BackAction::back(self);
                                 });
                             },
                         .refused = settle,
                         // A transport failure says so: the friend may or may not be registered.
                         .failed = settle});
}

void VLMHRegistViewController::share()
{
    endEditing();
    // Built on every tap from the share address of the last accepted load; an empty address is
    // passed as it is.
    QXShareManager manager(QStringLiteral("分享二维码"), kInvitationText, QStringLiteral("logo.jpg"),
                           m_viewModel->shareAddress());
    // Only success has a callback; a failure or cancel shows nothing.
    manager.showShareActionSheet(
        this, [] { ProgressHUD::showSuccessWithStatus(QStringLiteral("分享成功")); }, nullptr);
}
