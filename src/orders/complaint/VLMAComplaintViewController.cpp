/*
 * A complaint form for one child order: the member picks a reason in a VLMLSelectView, may add a
 * remark, and confirms. The order's id, state and type come in through setOrderInfo before the
 * form shows. m_type stays 0 until a reason is picked, and m_remark is refreshed when the text box
 * loses focus and again on confirm. Confirm builds one remark text from state, reason, remark,
 * time and phone, checks its length, and POSTs it through a detached Action. The widgets sit in a
 * hand-laid scroll area that scrolls to keep the text box above a soft keyboard.
 */
#include "VLMAComplaintViewController.h"

#include "Action.h"
#include "Clock.h"
#include "FieldLimits.h"
#include "NavigationController.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "Theme.h"
#include "VLMUserManager.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

VLMAComplaintViewController::VLMAComplaintViewController(QWidget *parent)
    : QXBasicViewController(parent)
    // Detached: a complaint sent is answered even when the form is gone.
    , m_complain(new Action(this, ReplyRule::nonZero(), Action::Lifetime::Detached))
{
    setObjectName(QStringLiteral("VLMAComplaintViewController"));
}

QString VLMAComplaintViewController::reasonText(qint64 type)
{
    static const QStringList reasons{QStringLiteral("延迟帮助"),       QStringLiteral("对方未帮助"),
                                     QStringLiteral("银行卡信息错误"), QStringLiteral("支付宝信息错误"),
                                     QStringLiteral("联系电话错误"),   QStringLiteral("其他")};
    // Reasons are numbered from 1, so type 3 gives the third; 0 or anything past the list gives a
    // null text.
    return type >= 1 && type <= reasons.size() ? reasons.at(type - 1) : QString();
}

QString VLMAComplaintViewController::trimmed(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    // Only spaces and tabs count as blank here, so line breaks at either end stay: two spaces,
    // "a", a newline and a space trim to "a" and the newline.
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

QString VLMAComplaintViewController::composeRemark(const OrderInfo &info, qint64 type, const QString &remark,
                                                   const QDateTime &time, const QString &phone)
{
    // A childState of 0 picks the first wording whatever the type; otherwise types 0 and 2 take
    // the second wording and every other type the third.
    const QString state = info.childState == 0                 ? QStringLiteral("未打款")
                          : (info.type == 0 || info.type == 2) ? QStringLiteral("已打款")
                                                               : QStringLiteral("确认收款");
    // Calendar year and 24-hour clock: the week-based year and a 12-hour clock
    // without a mark misdate a complaint around New Year and every afternoon.
    const QString when = time.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"));
    return QStringLiteral("订单状态：%1,举报原因：%2,补充说明：%3, 举报时间:%4 ,投诉人手机号：%5")
        .arg(state, reasonText(type), remark, when, phone);
}

void VLMAComplaintViewController::viewDidLoad()
{
    QXBasicViewController::viewDidLoad();
    setTitle(QStringLiteral("投诉"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Theme::greyBackground());
    setPalette(p);

    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area does not resize the content; layoutContent sizes it, so its height can
    // exceed the view and scroll.
    m_scrollView->setWidgetResizable(false);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("content"));
    // Filtered so that a press on blank content ends editing.
    m_content->installEventFilter(this);

    m_selectView = new VLMLSelectView(m_content);
    m_selectView->setDelegate(this);
    // Screens 330 px wide or less give the reason picker 150 px of height, and wider ones 105 px.
    m_selectViewHeight = PhoneWindow::mainScreenBounds().width() > 330 ? 105 : 150;

    auto *caption = new QLabel(QStringLiteral("补充说明"), m_content);
    caption->setObjectName(QStringLiteral("remarkCaption"));
    m_textView = new QPlainTextEdit(m_content);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setPlaceholderText(QStringLiteral("请输入补充说明（选填）"));
    m_textView->installEventFilter(this);

    m_confirmButton = new QPushButton(QStringLiteral("确认投诉"), m_content);
    m_confirmButton->setObjectName(QStringLiteral("confirmButton"));
    m_confirmButton->setFocusPolicy(Qt::NoFocus);
    m_confirmButton->setFont(Theme::systemFont(16));
    m_confirmButton->setStyleSheet(Theme::styleSheet(
        QStringLiteral("QPushButton { background: @theme; color: white; border: none; border-radius: 4px; }")));
    connect(m_confirmButton, &QPushButton::clicked, this, &VLMAComplaintViewController::confirmComplainAction);
    m_scrollView->setWidget(m_content);
    m_scrollView->show();

    // A soft keyboard, where the platform has one, must not cover the text.
    QPointer<VLMAComplaintViewController> self(this);
    connect(QGuiApplication::inputMethod(), &QInputMethod::keyboardRectangleChanged, this, [self] {
        if (!self || !self->window())
            return;
        const QRectF keyboard = QGuiApplication::inputMethod()->keyboardRectangle();
        // An empty keyboard rectangle means the keyboard is hidden and maps to the window's
        // bottom, which keyboardWillShow takes as the cue to scroll back to the top.
        const int top = keyboard.isEmpty() ? self->window()->height()
                                           : self->window()->mapFromGlobal(keyboard.topLeft().toPoint()).y();
        self->keyboardWillShow(top);
    });
    layoutContent();
}

void VLMAComplaintViewController::resizeEvent(QResizeEvent *event)
{
    QXBasicViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad has built the widgets, so layout waits for them.
    if (m_scrollView)
        layoutContent();
}

void VLMAComplaintViewController::layoutContent()
{
    const int w = width();
    m_scrollView->setGeometry(rect());
    // Stacks from the top: with a 105 px picker, the caption sits at y 125, the text box at 153
    // and the button at 333, and the content is at least 407 tall.
    m_selectView->setGeometry(0, 10, w, m_selectViewHeight);
    int y = 10 + m_selectViewHeight + 10;
    if (auto *caption = m_content->findChild<QLabel *>(QStringLiteral("remarkCaption")))
        caption->setGeometry(15, y, w - 30, 24);
    y += 28;
    m_textView->setGeometry(15, y, w - 30, 150);
    y += 150 + 30;
    m_confirmButton->setGeometry(15, y, w - 30, 44);
    m_content->resize(w, qMax(height(), y + 44 + 30));
}

void VLMAComplaintViewController::selectView(VLMLSelectView *selectView, quint64 didSelectedComplainType)
{
    Q_UNUSED(selectView)
    m_type = qint64(didSelectedComplainType);
}

void VLMAComplaintViewController::textViewDidEndEditing()
{
    m_remark = trimmed(m_textView->toPlainText());
}

bool VLMAComplaintViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_textView && event->type() == QEvent::FocusOut)
        textViewDidEndEditing();
    // A touch on the scrolling content outside the controls ends editing.
    if (watched == m_content && event->type() == QEvent::MouseButtonPress)
        endEditing();
    // Events pass on to the base filter; none is consumed here.
    return QXBasicViewController::eventFilter(watched, event);
}

void VLMAComplaintViewController::mousePressEvent(QMouseEvent *event)
{
    endEditing();
    QXBasicViewController::mousePressEvent(event);
}

void VLMAComplaintViewController::keyboardWillShow(int keyboardTop)
{
    // The text box's bottom in the viewport: its bottom edge in the content minus the scroll
    // offset.
    const int textBottom = m_textView->geometry().bottom() + 1 - m_scrollView->verticalScrollBar()->value();
    if (keyboardTop < textBottom)
        scrollTo(m_scrollView->verticalScrollBar()->value() + textBottom - keyboardTop + 4);
    else if (window() && keyboardTop == window()->height())
        scrollTo(0);
}

void VLMAComplaintViewController::scrollTo(int y)
{
    QScrollBar *bar = m_scrollView->verticalScrollBar();
    // Each call starts its own 250 ms animation, which deletes itself when it stops.
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(250);
    animation->setStartValue(bar->value());
    animation->setEndValue(y);
    connect(animation, &QVariantAnimation::valueChanged, bar, [bar](const QVariant &v) { bar->setValue(v.toInt()); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void VLMAComplaintViewController::confirmComplainAction()
{
    endEditing();
    // Reads the remark again so confirm uses the current text whether or not a focus-out was seen.
    textViewDidEndEditing();
    // 0 means no reason has been chosen yet.
    if (m_type == 0) {
        ProgressHUD::showInfoWithStatus(QStringLiteral("请选择举报原因"));
        return;
    }
    if (m_complain->isBusy())
        return;
    // An empty remark is sent as a fixed placeholder.
    if (m_remark.isEmpty())
        m_remark = QStringLiteral("无");
    const QString phone = VLMUserManager::defaultUserManager()->code();
    const QString remark = composeRemark(m_orderInfo, m_type, m_remark, Clock::now(), phone);
    // The service stores a remark of limited length: the member's words get
    // what the rest of the text leaves.
    if (remark.size() > FieldLimits::complaintRemark) {
        // Room is the limit minus the fixed part. With a limit of 200, a whole text of 230 and a
        // remark of 80, the fixed part is 150 and the room is 50.
        const qsizetype room = FieldLimits::complaintRemark - (remark.size() - m_remark.size());
        ProgressHUD::showInfoWithStatus(FieldLimits::tooLong(QStringLiteral("补充说明"), int(room)));
        return;
    }
    QPointer<VLMAComplaintViewController> self(this);
    const auto show = [](const QString &msg) { ProgressHUD::showInfoWithStatus(msg); };
    m_complain->post(
        QStringLiteral("order/odChRe"),
        QVariantMap{{QStringLiteral("childId"), m_orderInfo.orderChildId}, {QStringLiteral("remark"), remark}},
        {.done =
             [self](const QString &msg) {
                 // The message shows even when the form is already gone.
                 ProgressHUD::showInfoWithStatus(msg);
                 if (!self)
                     return;
                 // Sent once: busy until the form has gone.
                 self->m_complain->hold();
                 if (NavigationController *nav = self->navigationController())
                     nav->popViewController(true);
             },
         // The member may correct and send again.
         .refused = show,
         .failed = show});
}
