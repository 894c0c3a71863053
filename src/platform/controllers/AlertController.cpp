/*
 * Presents alerts and action sheets as overlay widgets that cover a window, with a queue so that
 * only one is up at a time. show() appends to the static waiting list, and showNextWaiting()
 * presents the first live, unclosed entry only when no open alert remains in s_alerts. present()
 * reparents the overlay onto a host window, builds the panel lazily and records it in s_alerts.
 * Closing goes through dismiss(), which takes the alert out of both lists, schedules deletion and
 * brings up the next waiting one; runAction() dismisses before calling the handler. The destructor
 * repeats that hand-off through a queued call for an alert destroyed while still open.
 */
#include "AlertController.h"

#include "PhoneWindow.h"
#include "PlatformColors.h"
#include "ProgressHUD.h"
#include "ViewController.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The alert on screen (one at most) and those waiting for their turn.
QList<QPointer<AlertController>> s_alerts;
// Entries are QPointers, so a controller deleted elsewhere leaves a null entry; every reader
// checks for null before use.
QList<QPointer<AlertController>> s_waiting;

// The %1 colour is used for both the panel and the text field background, and %5 for both the rule
// above each button and the divider between side-by-side buttons. The button rules match the
// dynamic properties that makeButton() and build() set before the stylesheet is applied to them.
QString panelStyle()
{
    using namespace PlatformColors;
    return QStringLiteral("#alertPanel, #alertCancelPanel { background: %1; border-radius: 13px; }"
                          "#alertTitle { color: %2; }"
                          "#alertMessage { color: %3; }"
                          "QLineEdit { border: 1px solid %4; border-radius: 4px; padding: 4px 6px; background: %1; }"
                          "QPushButton { border: none; border-top: 1px solid %5; background: transparent;"
                          "  color: %6; min-height: 44px; max-height: 44px; font-size: 17px; }"
                          "QPushButton:pressed { background: %7; }"
                          "QPushButton[alertStyle=\"cancel\"] { font-weight: bold; }"
                          "QPushButton[alertStyle=\"destructive\"] { color: %8; }"
                          "QPushButton[sideBySide=\"right\"] { border-left: 1px solid %5; }")
        .arg(alertPanel().name(), alertTitle().name(), alertMessage().name(), alertFieldBorder().name(),
             alertRule().name(), alertButton().name(), alertButtonPressed().name(), alertDestructive().name());
}
} // namespace

// The returned widget has no parent until present() reparents it onto a host window.
AlertController *AlertController::alert(const QString &title, const QString &message)
{
    return new AlertController(title, message, Style::Alert);
}

AlertController *AlertController::actionSheet(const QString &title, const QString &message)
{
    return new AlertController(title, message, Style::ActionSheet);
}

// The panel is not built here but on first presentation. WA_NoSystemBackground leaves the whole
// background to paintEvent, and StrongFocus lets keyPressEvent receive Escape and Return.
AlertController::AlertController(const QString &title, const QString &message, Style style)
    : m_style(style)
    , m_title(title)
    , m_message(message)
{
    setObjectName(style == Style::Alert ? QStringLiteral("alertController") : QStringLiteral("actionSheetController"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
}

AlertController::~AlertController()
{
    // Checked before removal so that the hand-off below runs only for an alert still on screen.
    // One that went through dismiss() is already out of s_alerts when deleteLater() destroys it,
    // so it schedules nothing twice.
    const bool wasOpen = s_alerts.contains(QPointer<AlertController>(this));
    s_alerts.removeAll(QPointer<AlertController>(this));
    s_waiting.removeAll(QPointer<AlertController>(this));
    // Closed with its window, perhaps: the next alert, or else a waiting
    // popup, comes up once the event loop is back, on whatever window is key then.
    if (wasOpen && QCoreApplication::instance())
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [] {
                showNextWaiting();
                ProgressHUD::alertsDidClose();
            },
            Qt::QueuedConnection);
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
}

void AlertController::addAction(const QString &title, AlertActionStyle style, std::function<void()> handler)
{
    m_actions.append(Action{title, style, std::move(handler), nullptr});
    // build() returns at once while m_built is true, so the flag must be reset for the new button
    // list to be made.
    if (m_built) {
        // Actions added after showing: rebuild the panel.
        delete m_panel;
        m_panel = nullptr;
        m_built = false;
        build();
    }
}

// The field starts hidden under the controller itself and is named by its index, so the first is
// alertTextField0. build() later moves it into the panel and shows it, and present() gives focus
// to the first field.
QLineEdit *AlertController::addTextField(bool secure)
{
    auto *field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("alertTextField%1").arg(m_fields.size()));
    if (secure)
        field->setEchoMode(QLineEdit::Password);
    field->hide();
    m_fields.append(field);
    return field;
}

QList<QLineEdit *> AlertController::textFields() const
{
    return m_fields;
}

QStringList AlertController::actionTitles() const
{
    QStringList out;
    for (const Action &a : m_actions)
        out << a.title;
    return out;
}

// Returns the first action with that title. The result is null until build() has made the buttons.
QPushButton *AlertController::actionButton(const QString &title) const
{
    for (const Action &a : m_actions) {
        if (a.title == title)
            return a.button;
    }
    return nullptr;
}

// NoFocus keeps keyboard focus on the controller or a text field, where Escape and Return are
// handled.
static QPushButton *makeButton(QWidget *parent, const QString &title, AlertActionStyle style)
{
    auto *button = new QPushButton(title, parent);
    button->setObjectName(QStringLiteral("alertAction_") + title);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    switch (style) {
    case AlertActionStyle::Cancel: button->setProperty("alertStyle", "cancel"); break;
    case AlertActionStyle::Destructive: button->setProperty("alertStyle", "destructive"); break;
    case AlertActionStyle::Default: break;
    }
    return button;
}

// The widget tree is m_panel, an untinted container with 8 px spacing. It holds box, the rounded
// panel with texts and buttons, and for action sheets a second rounded panel beneath it for the
// cancel button.
void AlertController::build()
{
    if (m_built)
        return;
    m_built = true;
    setStyleSheet(panelStyle());

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("alertContainer"));
    auto *outer = new QVBoxLayout(m_panel);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);

    auto *box = new QWidget(m_panel);
    box->setObjectName(QStringLiteral("alertPanel"));
    box->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(box);
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    // Made only when there is text to hold: a layout never added to the panel
    // would have no owner.
    QVBoxLayout *texts = nullptr;
    if (!m_title.isEmpty() || !m_message.isEmpty() || !m_fields.isEmpty()) {
        texts = new QVBoxLayout;
        texts->setContentsMargins(16, 18, 16, 16);
        texts->setSpacing(6);
        v->addLayout(texts);
    }
    // texts is non-null here and in the two blocks below, because the condition that creates it
    // covers each of these cases.
    if (!m_title.isEmpty()) {
        auto *title = new QLabel(m_title, box);
        title->setObjectName(QStringLiteral("alertTitle"));
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        QFont f = title->font();
        f.setPixelSize(m_style == Style::Alert ? 17 : 13);
        f.setBold(true);
        title->setFont(f);
        texts->addWidget(title);
    }
    if (!m_message.isEmpty()) {
        auto *message = new QLabel(m_message, box);
        message->setObjectName(QStringLiteral("alertMessage"));
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        QFont f = message->font();
        f.setPixelSize(13);
        message->setFont(f);
        texts->addWidget(message);
    }
    for (QLineEdit *field : std::as_const(m_fields)) {
        field->setParent(box);
        field->setMinimumHeight(28);
        field->show();
        texts->addWidget(field);
    }

    // Only an action sheet pulls its first Cancel action out into a separate panel; any further
    // Cancel actions and all of an alert's actions keep their order. For example, a sheet with
    // Delete, Cancel, Share gives order [0, 2] and cancel = 1.
    QList<int> order;
    int cancel = -1;
    for (int i = 0; i < m_actions.size(); ++i) {
        if (m_style == Style::ActionSheet && m_actions[i].style == AlertActionStyle::Cancel && cancel < 0)
            cancel = i;
        else
            order.append(i);
    }
    // Exactly two alert buttons sit in one row, such as Cancel and OK; the second gets the
    // sideBySide property for its left divider. Alerts with one or three or more buttons stack
    // vertically.
    const bool sideBySide = m_style == Style::Alert && order.size() == 2;
    QHBoxLayout *row = sideBySide ? new QHBoxLayout : nullptr;
    if (row) {
        row->setSpacing(0);
        v->addLayout(row);
    }
    for (int n = 0; n < order.size(); ++n) {
        const int i = order[n];
        QPushButton *button = makeButton(box, m_actions[i].title, m_actions[i].style);
        if (row) {
            if (n == 1)
                button->setProperty("sideBySide", "right");
            row->addWidget(button);
        } else {
            v->addWidget(button);
        }
        m_actions[i].button = button;
        // The lambda captures the action's index, so runAction() finds the action by its position
        // in m_actions.
        connect(button, &QPushButton::clicked, this, [this, i] { runAction(i); });
    }
    if (cancel >= 0) {
        auto *cancelBox = new QWidget(m_panel);
        cancelBox->setObjectName(QStringLiteral("alertCancelPanel"));
        cancelBox->setAttribute(Qt::WA_StyledBackground);
        auto *cv = new QVBoxLayout(cancelBox);
        cv->setContentsMargins(0, 0, 0, 0);
        QPushButton *button = makeButton(cancelBox, m_actions[cancel].title, m_actions[cancel].style);
        // The cancel button sits at the top of its own panel, so the rule drawn above other
        // buttons is removed.
        button->setStyleSheet(QStringLiteral("border-top: none;"));
        cv->addWidget(button);
        m_actions[cancel].button = button;
        connect(button, &QPushButton::clicked, this, [this, cancel] { runAction(cancel); });
        outer->addWidget(cancelBox);
    }
    m_panel->show();
    layoutPanel();
}

// An alert is at most 270 px wide and keeps 20 px clear on each side, centred; in a 390 by 844
// window it is placed at x = 60. A sheet spans the width less 8 px on each side and sits 8 px
// above the bottom. The height comes from heightForWidth when the layout reports one, else from
// the size hint.
void AlertController::layoutPanel()
{
    if (!m_panel)
        return;
    const QRect area = rect();
    if (m_style == Style::Alert) {
        const int w = qMin(270, area.width() - 40);
        const int h = m_panel->layout()->heightForWidth(w) > 0 ? m_panel->layout()->heightForWidth(w)
                                                               : m_panel->sizeHint().height();
        m_panel->setGeometry((area.width() - w) / 2, (area.height() - h) / 2, w, h);
    } else {
        const int w = area.width() - 16;
        const int h = m_panel->layout()->heightForWidth(w) > 0 ? m_panel->layout()->heightForWidth(w)
                                                               : m_panel->sizeHint().height();
        m_panel->setGeometry(8, area.height() - h - 8, w, h);
    }
}

void AlertController::show(ViewController *over)
{
    if (m_closed)
        return;
    // An alert already on screen is only re-presented, for example onto another window, and does
    // not queue again.
    if (s_alerts.contains(QPointer<AlertController>(this))) {
        present(over);
        return;
    }
    // None is drawn behind another: it takes its turn after those shown before it.
    m_over = over;
    if (!s_waiting.contains(QPointer<AlertController>(this)))
        s_waiting.append(this);
    showNextWaiting();
}

// The host is found in this order: the PhoneWindow holding over, the key window, any window
// holding over. With none, the overlay becomes a top-level widget covering the main screen bounds.
void AlertController::present(ViewController *over)
{
    QWidget *host = over ? qobject_cast<PhoneWindow *>(over->window()) : nullptr;
    if (!host)
        host = PhoneWindow::keyWindow();
    if (!host && over)
        host = over->window();
    if (host) {
        if (parentWidget() && parentWidget() != host)
            parentWidget()->removeEventFilter(this);
        setParent(host);
        // The filter on the host follows its resizes, and the old parent's filter is dropped first
        // so that only one window drives the geometry.
        host->installEventFilter(this);
        setGeometry(host->rect());
    } else {
        setParent(nullptr);
        setGeometry(PhoneWindow::mainScreenBounds());
    }
    build();
    layoutPanel();
    // Removing before appending moves a re-presented alert to the end, where current() looks
    // first.
    s_alerts.removeAll(QPointer<AlertController>(this));
    s_alerts.append(this);
    // A status popup on screen steps back until the alerts are answered.
    ProgressHUD::alertWillShow();
    QWidget::show();
    raise();
    if (!m_fields.isEmpty())
        m_fields.first()->setFocus();
    else
        setFocus();
}

// Presents at most one alert per call. Null and closed entries are dropped from the front of the
// queue until a live one is found.
void AlertController::showNextWaiting()
{
    if (!visibleAlerts().isEmpty())
        return;
    while (!s_waiting.isEmpty()) {
        const QPointer<AlertController> next = s_waiting.takeFirst();
        if (next && !next->m_closed) {
            // Over the screen that asked for it while that screen lives, else
            // over whatever window is key now.
            next->present(next->m_over);
            return;
        }
    }
}

// m_closed makes repeated calls harmless. The next waiting alert is brought up only when this one
// was on screen, since a waiting alert that closes frees no slot.
void AlertController::dismiss()
{
    if (m_closed)
        return;
    m_closed = true;
    const bool wasOpen = s_alerts.removeAll(QPointer<AlertController>(this)) > 0;
    s_waiting.removeAll(QPointer<AlertController>(this));
    hide();
    deleteLater();
    if (wasOpen)
        showNextWaiting();
    ProgressHUD::alertsDidClose();
}

void AlertController::runAction(int index)
{
    // An out-of-range index, or a call after closing, such as a second click before deletion, runs
    // nothing.
    if (m_closed || index < 0 || index >= m_actions.size())
        return;
    std::function<void()> handler = m_actions[index].handler;
    // Close first: a handler may show the next alert, which must be the current one.
    dismiss();
    if (handler)
        handler();
}

// Scans from the end, so the most recently presented open alert wins.
AlertController *AlertController::current()
{
    for (int i = int(s_alerts.size()) - 1; i >= 0; --i) {
        AlertController *a = s_alerts[i];
        if (a && !a->m_closed)
            return a;
    }
    return nullptr;
}

QList<AlertController *> AlertController::openOf(const QList<QPointer<AlertController>> &alerts)
{
    QList<AlertController *> out;
    for (const auto &a : alerts) {
        if (a && !a->m_closed)
            out.append(a);
    }
    return out;
}

QList<AlertController *> AlertController::visibleAlerts()
{
    return openOf(s_alerts);
}

QList<AlertController *> AlertController::waitingAlerts()
{
    return openOf(s_waiting);
}

// Only the first action with a matching title is considered. The result is false when no title
// matches or when the alert cannot be answered yet.
bool AlertController::triggerAction(const QString &title)
{
    for (int i = 0; i < m_actions.size(); ++i) {
        if (m_actions[i].title == title) {
            // Nobody can press a button that is not on screen yet.
            if (m_closed || !s_alerts.contains(QPointer<AlertController>(this)))
                return false;
            runAction(i);
            return true;
        }
    }
    return false;
}

// Installed on the host by present(). The event is passed on, not consumed, so the host still
// handles its own resize.
bool AlertController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        layoutPanel();
    }
    return QWidget::eventFilter(watched, event);
}

// Dims the whole window area; the panels draw over it through their styled backgrounds.
void AlertController::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), PlatformColors::alertDimming());
}

// Escape runs the first Cancel action in list order, or is swallowed without closing when there is
// none. Return and Enter act only when there is exactly one action.
void AlertController::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        for (int i = 0; i < m_actions.size(); ++i) {
            if (m_actions[i].style == AlertActionStyle::Cancel) {
                runAction(i);
                return;
            }
        }
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_actions.size() == 1) {
        runAction(0);
        return;
    }
    QWidget::keyPressEvent(event);
}

void AlertController::mousePressEvent(QMouseEvent *event)
{
    // A tap beside an action sheet is its cancel action; beside an alert, nothing.
    event->accept();
    // The press is accepted in every case so that it does not reach the window underneath. Panel
    // geometry is in this widget's coordinates, the same as the press position.
    if (m_style != Style::ActionSheet || (m_panel && m_panel->geometry().contains(event->position().toPoint())))
        return;
    for (int i = 0; i < m_actions.size(); ++i) {
        if (m_actions[i].style == AlertActionStyle::Cancel) {
            runAction(i);
            return;
        }
    }
}

// Keeps the panel centred, or pinned to the bottom, as the overlay changes size.
void AlertController::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPanel();
}
