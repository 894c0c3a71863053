/*
 * Drives the sign-in screen. On load it fixes today's date, creates the view model and builds
 * scrolling content: the header, the calendar for today's month and the sign-in button.
 * startRequest fetches the bonus, the signed flag and the signed list. On success it fills the
 * header and the button title and marks the days of this month. The button asks the view model to
 * sign in, and on success marks today locally without fetching again.
 */
#include "VLMHSignInViewController.h"

#include "Clock.h"
#include "HomeSignInView.h"
#include "PhoneWindow.h"
#include "ProgressHUD.h"
#include "NetworkActivity.h"
#include "Theme.h"
#include "VLMHCalendarView.h"
#include "VLMHSignInViewModel.h"
#include "Action.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

namespace {
// Vertical spacing for the layout in initView.
constexpr int kButtonGap = 35;
constexpr int kSignInButtonHeight = 44;
constexpr int kBottomRoom = 50;
} // namespace

VLMHSignInViewController::VLMHSignInViewController(QWidget *parent)
    : QXBasicViewController(parent)
{
    setObjectName(QStringLiteral("VLMHSignInViewController"));
}

void VLMHSignInViewController::viewDidLoad()
{
    QXBasicViewController::viewDidLoad();
    // Read once. If the screen stays open past midnight, the calendar and today's mark still refer
    // to the day it loaded.
    m_today = Clock::now().toLocalTime().date();
    m_viewModel = new VLMHSignInViewModel(this);
    initView();
    didLoadSubViews();
}

void VLMHSignInViewController::initView()
{
    const int width = PhoneWindow::mainScreenBounds().width();
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setGeometry(rect());
    // Has no parent until setWidget, which hands ownership to the scroll area.
    auto *content = new QWidget;
    content->setAutoFillBackground(true);
    QPalette pal = content->palette();
    pal.setColor(QPalette::Window, Qt::white);
    content->setPalette(pal);

    m_signInView = HomeSignInView::createSignView(content);
    m_signInView->setGeometry(0, 0, width, HomeSignInView::kHeight);
    // The badge only shows the month number, so clicks pass through it.
    m_signInView->signButton()->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_signInView->signButton()->setText(QStringLiteral("%1").arg(m_today.month()));

    m_calendarView = new VLMHCalendarView(m_today, width, content);
    m_calendarView->move(0, HomeSignInView::kHeight);

    m_signButton = new QPushButton(QStringLiteral("立即签到"), content);
    m_signButton->setObjectName(QStringLiteral("signButton"));
    // bottom() is y + height - 1, hence the + 1. Width 375 gives a 355-high calendar at y 86, so
    // the button's top is 86 + 355 + 35 = 476.
    m_signButton->setGeometry(0, m_calendarView->geometry().bottom() + 1 + kButtonGap, width, kSignInButtonHeight);
    m_signButton->setFont(Theme::systemFont(17));
    m_signButton->setStyleSheet(
        Theme::styleSheet(QStringLiteral("QPushButton { background: @theme; color: white; border: none; }")));
    connect(m_signButton, &QPushButton::clicked, this, &VLMHSignInViewController::signIn);

    // The content ends 50 px below the button.
    content->resize(width, m_signButton->geometry().bottom() + 1 + kBottomRoom);
    m_scrollView->setWidget(content);
    m_scrollView->show();
}

void VLMHSignInViewController::resizeEvent(QResizeEvent *event)
{
    QXBasicViewController::resizeEvent(event);
    // A resize can arrive before viewDidLoad has built the scroll area.
    if (m_scrollView)
        m_scrollView->setGeometry(rect());
}

void VLMHSignInViewController::viewWillDisappear(bool animated)
{
    QXBasicViewController::viewWillDisappear(animated);
    // Clears indicators a pending request left showing, since its ending may no longer run.
    NetworkActivity::setIndicatorVisible(false);
    ProgressHUD::dismiss();
}

bool VLMHSignInViewController::isSign() const
{
    // Stays false until viewDidLoad has created the view model.
    return m_viewModel && m_viewModel->isSign();
}

void VLMHSignInViewController::startRequest()
{
    // When beginLoad refuses, no request is sent.
    if (!beginLoad())
        return;
    // A failure hands its message to endLoad; the screen's fields stay as they were.
    m_viewModel->fetchDataSuccess([this](QXBasicViewModel *) { fetchDidSucceed(); },
                                  [this](const QString &msg) { endLoad(LoadOutcome::failed(msg)); });
}

void VLMHSignInViewController::fetchDidSucceed()
{
    endLoad(LoadOutcome::loaded());
    ProgressHUD::dismiss();
    m_signInView->priceLabel()->setText(QStringLiteral("每天签到得%1元").arg(m_viewModel->signbonus()));
    // Only ever switches the title to "已签到". An unsigned reply leaves the current title alone.
    if (m_viewModel->isSign())
        m_signButton->setText(QStringLiteral("已签到"));
    // Only days of the month on show are marked: a day of another month
    // never lights up the cell that carries the same number.
    m_dateArray = VLMHSignInViewModel::signedDaysIn(m_viewModel->list(), m_today);
    m_calendarView->setSignArray(m_dateArray);
}

void VLMHSignInViewController::signIn()
{
    // Both the local flag and the view model's flag block a second sign-in.
    if (isSign()) {
        ProgressHUD::showInfoWithStatus(QStringLiteral("你已经签到"));
        return;
    }
    // The spinner lets taps through: one sign-in at a time.
    if (m_viewModel->isSigningIn())
        return;
    ProgressHUD::show();
    // Owned by the view model: no ending runs once the screen is gone.
    m_viewModel->signIn({.done =
                             [this](const QString &) {
                                 // Updates local state straight away instead of fetching again.
                                 m_viewModel->setSign(true);
                                 m_calendarView->markDay(m_today.day());
                                 // Keeps m_dateArray free of duplicates when today is already in
                                 // it.
                                 if (!m_dateArray.contains(m_today.day()))
                                     m_dateArray << m_today.day();
                                 m_signButton->setText(QStringLiteral("已签到"));
                                 ProgressHUD::showInfoWithStatus(QStringLiteral("签到成功"));
                             },
                         .refused = [](const QString &msg) { ProgressHUD::showInfoWithStatus(msg); },
                         // The sign-in may or may not have landed: say so rather than nothing.
                         .failed = [](const QString &msg) { ProgressHUD::showInfoWithStatus(msg); }});
}
