/*
 * A bottom sheet with a cancel and confirm bar over a QDateTimeEdit whose display format follows
 * the mode. It starts just below the host's bottom edge. showEvent resets the dismiss flags and
 * calls layoutSubviews, which slides the sheet up to the host's bottom and places its children. An
 * event filter on the host lays it out again on each resize while visible, and the filter moves
 * when the sheet is reparented. dismiss slides it back down, then runs dissmissBlock and hides it;
 * superview reports null from then until the next show.
 */
#include "QXDatePickerView.h"

#include "Images.h"
#include "PhoneWindow.h"
#include "Theme.h"
#include "ViewController.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QLabel>
#include <QLocale>
#include <QPropertyAnimation>
#include <QPushButton>

QXDatePickerView::QXDatePickerView(QWidget *parent)
    : QXDatePickerView(Date, parent)
{
}

QXDatePickerView::QXDatePickerView(qint64 datePickerMode, QWidget *parent)
    : QWidget(parent)
    , m_mode(datePickerMode)
{
    setObjectName(QStringLiteral("datePickerSheet"));
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#datePickerSheet { background: white; }"));
    // The host is the parent, or the main screen when there is no parent.
    const QSize host = hostSize();
    // Just below the bottom edge until the first layout slides it up.
    setGeometry(0, host.height(), host.width(), kSheetHeight);

    m_imageView = new QLabel(this);
    m_imageView->setObjectName(QStringLiteral("datePickerSeparator"));
    m_imageView->setScaledContents(true);
    m_imageView->setPixmap(Images::pixmapNamed(QStringLiteral("separator_line")));

    m_toorBar = new QWidget(this);
    m_toorBar->setObjectName(QStringLiteral("datePickerBar"));
    m_toorBar->setAttribute(Qt::WA_StyledBackground, true);
    m_toorBar->setStyleSheet(QStringLiteral("#datePickerBar { background: white; }"));
    const QString buttonStyle = QStringLiteral("QPushButton { color: %1; border: none; background: transparent; }")
                                    .arg(Theme::css(Theme::sheetButtonTitle()));
    m_cancleBtn = new QPushButton(QStringLiteral("取消"), m_toorBar);
    m_cancleBtn->setObjectName(QStringLiteral("datePickerCancel"));
    m_confirmBtn = new QPushButton(QStringLiteral("确定"), m_toorBar);
    m_confirmBtn->setObjectName(QStringLiteral("datePickerConfirm"));
    for (QPushButton *button : {m_cancleBtn, m_confirmBtn}) {
        button->setStyleSheet(buttonStyle);
        button->setFont(Theme::systemFont(16));
        button->setFocusPolicy(Qt::NoFocus);
    }
    // Only cancel is connected here; confirm gets its action from confirmBtnDidSelectedWithTarget.
    connect(m_cancleBtn, &QPushButton::clicked, this, &QXDatePickerView::dismiss);
    // The separator was created before the bar, so it is raised to stay visible over the bar's
    // last row.
    m_imageView->raise();

    // The initial value is the current moment, so dateTime() returns that until the user changes
    // it.
    m_datePicker = new QDateTimeEdit(QDateTime::currentDateTime(), this);
    m_datePicker->setObjectName(QStringLiteral("datePicker"));
    m_datePicker->setAlignment(Qt::AlignCenter);
    m_datePicker->setFont(Theme::systemFont(22));
    m_datePicker->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Mode values outside the three named cases fall to the default branch and get the date format
    // with a calendar popup, like Date.
    switch (m_mode) {
    case Time: m_datePicker->setDisplayFormat(QStringLiteral("HH:mm")); break;
    case DateAndTime: m_datePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm")); break;
    case CountDownTimer: m_datePicker->setDisplayFormat(QStringLiteral("H'时' mm'分'")); break;
    default:
        m_datePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        m_datePicker->setCalendarPopup(true);
        break;
    }
    m_datePicker->setStyleSheet(Theme::styleSheet(QStringLiteral(
        "QDateTimeEdit { border: none; border-top: 1px solid @separator; background: white; color: @body; }")));

    // The host is remembered so that event can remove the filter from it when the parent changes.
    m_watchedHost = parent;
    if (parent)
        parent->installEventFilter(this);
}

QXDatePickerView *QXDatePickerView::dataPickerWithMode(qint64 mode, QWidget *parent)
{
    return new QXDatePickerView(mode, parent);
}

QSize QXDatePickerView::hostSize() const
{
    if (const QWidget *host = parentWidget())
        return host->size();
    return PhoneWindow::mainScreenBounds().size();
}

QString QXDatePickerView::date() const
{
    return QLocale::system().toString(dateTime(), QStringLiteral("yyyy-MM-dd HH:mm"));
}

QDateTime QXDatePickerView::dateTime() const
{
    return m_datePicker->dateTime();
}

void QXDatePickerView::confirmBtnDidSelectedWithTarget(QObject *target, std::function<void()> action)
{
    // A null action connects nothing, and a null target ties the connection to the sheet's life
    // instead. Each call adds another connection, so one tap can run several actions.
    if (action)
        connect(m_confirmBtn, &QPushButton::clicked, target ? target : this,
                [action = std::move(action)] { action(); });
}

void QXDatePickerView::slideTo(const QRect &frame, std::function<void()> done)
{
    // A running slide is stopped, and so deleted, before a new one starts; its done callback is
    // dropped because stop does not emit finished.
    if (m_slide)
        m_slide->stop();
    // Without animations the frame is set and done runs at once, before slideTo returns.
    if (!ViewController::animationsEnabled()) {
        setGeometry(frame);
        if (done)
            done();
        return;
    }
    // With no start value, the animation starts from the current geometry.
    auto *slide = new QPropertyAnimation(this, "geometry", this);
    slide->setDuration(kSlideMs);
    slide->setEasingCurve(QEasingCurve::InOutQuad);
    slide->setEndValue(frame);
    if (done)
        connect(slide, &QPropertyAnimation::finished, this, std::move(done));
    m_slide = slide;
    slide->start(QAbstractAnimation::DeleteWhenStopped);
}

void QXDatePickerView::layoutSubviews()
{
    // While the sheet is being dismissed, host resizes must not pull it back up.
    if (m_dismissing)
        return;
    const QSize host = hostSize();
    // The top is host height − 44 − 216 = host height − 260, so the 260-high sheet sits flush with
    // the bottom.
    slideTo(QRect(0, host.height() - kBarHeight - kPickerHeight, host.width(), kSheetHeight), {});
    m_toorBar->setGeometry(0, 0, host.width(), kBarHeight);
    m_imageView->setGeometry(0, m_toorBar->height() - 1, host.width(), 1);
    // The buttons are 44 square and sit 15 in from each side of the bar.
    m_cancleBtn->setGeometry(15, 0, 44, 44);
    m_confirmBtn->setGeometry(host.width() - 44 - 15, 0, 44, 44);
    m_datePicker->setGeometry(0, kBarHeight, host.width(), kSheetHeight - kBarHeight);
}

void QXDatePickerView::dismiss()
{
    if (m_dismissing)
        return;
    m_dismissing = true;
    QRect frame = geometry();
    // Only the top moves, so the sheet keeps its width while it slides down.
    frame.moveTop(hostSize().height());
    slideTo(frame, [this] {
        if (dissmissBlock)
            dissmissBlock();
        // It leaves its host's view and nothing more: the owner keeps it and
        // may show it again.
        hide();
        m_removed = true;
    });
}

QWidget *QXDatePickerView::superview() const
{
    return m_removed ? nullptr : parentWidget();
}

void QXDatePickerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The flags reset on each show, so a dismissed sheet can come up again. A show during a
    // dismiss stops that slide, and its dissmissBlock then never runs.
    m_removed = false;
    m_dismissing = false;
    layoutSubviews();
}

bool QXDatePickerView::event(QEvent *event)
{
    // A new host: follow its size from now on.
    if (event->type() == QEvent::ParentChange) {
        if (m_watchedHost)
            m_watchedHost->removeEventFilter(this);
        // After reparenting out, parentWidget may be null, and then no host is watched.
        m_watchedHost = parentWidget();
        if (m_watchedHost)
            m_watchedHost->installEventFilter(this);
    }
    return QWidget::event(event);
}

bool QXDatePickerView::eventFilter(QObject *watched, QEvent *event)
{
    // Only the watched host's resizes count, and only while the sheet is visible; a hidden sheet
    // lays itself out on its next show.
    if (watched == m_watchedHost && event->type() == QEvent::Resize && isVisible())
        layoutSubviews();
    return QWidget::eventFilter(watched, event);
}
