/*
 * Builds a row of checkable tab buttons, three count badges and an underline, and keeps one tab
 * selected. The constructor sizes the strip to the screen width and calls initView once, which
 * lays out the buttons from the titles and records where the underline started. Each button's
 * clicked signal goes to click, which unchecks the previous button, slides the underline, stores
 * the new selectTag and then tells the delegate. The badge setters store a count and restyle their
 * label through setBadge, while setNumberArray only reaches children whose tag property is 4 or
 * more.
 */
#include "KMVRSelectView.h"

#include "PhoneWindow.h"
#include "Theme.h"
#include "ViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QVariantAnimation>

namespace {
constexpr int kSelectViewHeight = 44;
constexpr int kBadgeSize = 20;
constexpr int kBadgeTop = 12;
constexpr int kLineTop = 42;
constexpr int kLineHeight = 2;
constexpr int kSlideMs = 300;

// Alpha is dropped, so a translucent colour becomes opaque in the style sheets that use this.
QString rgb(const QColor &c)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(c.red()).arg(c.green()).arg(c.blue());
}
} // namespace

KMVRSelectView::KMVRSelectView(const QColor &color, const QStringList &titles, qint64 tag, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_array(titles)
    , m_selectTag(tag)
    , m_tag(tag)
{
    setObjectName(QStringLiteral("selectView"));
    // The width comes from the main screen, not the parent, so initView's button widths and badge
    // positions follow the screen.
    setGeometry(0, 0, PhoneWindow::mainScreenBounds().width(), kSelectViewHeight);
    initView();
}

KMVRSelectView *KMVRSelectView::KMVRSelectViewWithColor(const QColor &color, const QStringList &titles, qint64 tag)
{
    return new KMVRSelectView(color, titles, tag);
}

void KMVRSelectView::initView()
{
    // With no titles, no buttons, badges or underline are made and those pointers stay null;
    // setBadge and click check for that.
    if (m_array.isEmpty())
        return;
    const int count = int(m_array.size());
    // The width is fractional and only the edges are rounded, so each button ends where the next
    // begins. For a width of 320 and three titles, the lefts are 0, 107 and 213, and the widths
    // are 107, 106 and 107.
    const qreal width = qreal(this->width()) / count;
    QFont font = Theme::systemFont(15);
    for (int i = 0; i < count; ++i) {
        auto *button = new QPushButton(m_array.at(i), this);
        button->setObjectName(QStringLiteral("selectButton%1").arg(i + 1));
        const int left = qRound(width * i);
        button->setGeometry(left, 0, qRound(width * (i + 1)) - left, kSelectViewHeight);
        button->setFont(font);
        button->setCheckable(true);
        button->setFocusPolicy(Qt::NoFocus);
        button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:%1;}"
                                             "QPushButton:checked{color:%2;}")
                                  .arg(rgb(m_color), rgb(selectionColor())));
        // The tag is 1-based and the index 0-based; a tag outside 1 to count leaves every button
        // unchecked.
        button->setChecked(i == m_selectTag - 1);
        // click reads this property back to learn which tab was pressed.
        button->setProperty("tag", i + 1);
        connect(button, &QPushButton::clicked, this, [this, button] { click(button); });
        m_buttons << button;
    }

    // One badge per third of the screen, whatever the number of titles.
    const qreal screenWidth = PhoneWindow::mainScreenBounds().width();
    // Each badge sits this far left of the right edge of its third: 22 on a 320-wide screen and 30
    // otherwise. On a 375-wide screen the first badge's x is 125 − 30 = 95.
    const qreal shift = screenWidth == 320 ? -22 : -30;
    const auto makeBadge = [this](const char *name, qreal x) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setGeometry(qRound(x), kBadgeTop, kBadgeSize, kBadgeSize);
        label->setAlignment(Qt::AlignCenter);
        // Badges let taps through to the buttons beneath.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont badgeFont = Theme::systemFont(14);
        label->setFont(badgeFont);
        label->setStyleSheet(QStringLiteral("color:white;background:transparent;border-radius:10px;"));
        return label;
    };
    m_offerLabel = makeBadge("offerLabel", screenWidth / 3 + shift);
    m_receviceLabel = makeBadge("receviceLabel", screenWidth * 2 / 3 + shift);
    m_knickLabel = makeBadge("knickLabel", screenWidth + shift);

    auto *line = new QLabel(this);
    line->setObjectName(QStringLiteral("lineLabel"));
    // This start x is kept because click measures every later move from it, relative to the
    // creation tag m_tag. On a 375-wide screen with tag 2 it is 125.
    m_lineBuiltX = qRound(screenWidth / 3 * (m_selectTag - 1));
    line->setGeometry(m_lineBuiltX, kLineTop, qRound(screenWidth / 3), kLineHeight);
    line->setAutoFillBackground(true);
    line->setStyleSheet(QStringLiteral("background:%1;").arg(rgb(selectionColor())));
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lineLabel = line;
}

void KMVRSelectView::setNumberArray(const QVariantList &numbers)
{
    m_numberArray = numbers;
    for (int i = 0; i < numbers.size(); ++i) {
        for (QObject *child : children()) {
            auto *view = qobject_cast<QWidget *>(child);
            // Children are matched by a tag property equal to index + 4; a child without the
            // property reads as 0 and never matches.
            if (!view || view->property("tag").toInt() != i + 4)
                continue;
            // Values that convert to 0, non-numeric strings included, hide the view.
            view->setHidden(numbers.at(i).toLongLong() == 0);
            if (auto *label = qobject_cast<QLabel *>(view))
                label->setText(numbers.at(i).toString());
            else if (auto *button = qobject_cast<QPushButton *>(view))
                button->setText(numbers.at(i).toString());
        }
    }
}

void KMVRSelectView::setBadge(QLabel *label, qint64 n)
{
    if (!label)
        return;
    // Counts above 99 show as "99"; negative counts are not hidden and show as they are.
    label->setHidden(n == 0);
    label->setStyleSheet(QStringLiteral("color:white;border-radius:10px;background:%1;")
                             .arg(n != 0 ? QStringLiteral("red") : QStringLiteral("white")));
    label->setText(QString::number(n > 99 ? 99 : n));
}

void KMVRSelectView::setOfferNum(qint64 n)
{
    m_offerNum = n;
    setBadge(m_offerLabel, n);
}

void KMVRSelectView::setReceviceNum(qint64 n)
{
    m_receviceNum = n;
    setBadge(m_receviceLabel, n);
}

void KMVRSelectView::setKnickNum(qint64 n)
{
    m_knickNum = n;
    setBadge(m_knickLabel, n);
}

QPushButton *KMVRSelectView::button(qint64 tag) const
{
    // Tags outside 1 to the number of buttons give null, which click relies on when the old tag
    // has no button.
    return tag >= 1 && tag <= m_buttons.size() ? m_buttons.at(tag - 1) : nullptr;
}

void KMVRSelectView::click(QPushButton *sender)
{
    // A null sender reads as tag 0.
    const qint64 t = sender ? sender->property("tag").toLongLong() : 0;
    // Tapping the selected tab keeps it checked, moves nothing and does not reach the delegate.
    if (t == m_selectTag) {
        // The platform button toggled itself; the selection stays.
        if (sender)
            sender->setChecked(true);
        return;
    }
    // The old button is unchecked by hand, which keeps a single button checked without a button
    // group.
    if (QPushButton *old = button(m_selectTag))
        old->setChecked(false);
    sender->setChecked(true);

    if (m_lineLabel && !m_array.isEmpty()) {
        // The target is the built x shifted by whole tab widths from the creation tag. For a width
        // of 375, three titles, creation tag 1 and a tap on tab 3, it is 0 + round(2 × 125) = 250.
        const int target = m_lineBuiltX + qRound((t - m_tag) * qreal(width()) / m_array.size());
        // Stopping a running slide deletes it through DeleteWhenStopped and clears the QPointer;
        // the new slide starts from wherever the line stopped.
        if (m_lineAnimation)
            m_lineAnimation->stop();
        QLabel *line = m_lineLabel;
        if (ViewController::animationsEnabled()) {
            auto *animation = new QVariantAnimation(this);
            animation->setDuration(kSlideMs);
            animation->setStartValue(line->x());
            animation->setEndValue(target);
            // The line is the context object, so the connection ends if the line is destroyed
            // mid-slide.
            connect(animation, &QVariantAnimation::valueChanged, line,
                    [line](const QVariant &x) { line->move(x.toInt(), line->y()); });
            m_lineAnimation = animation;
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            line->move(target, line->y());
        }
    }
    // The tag is stored before the delegate call, so a delegate that reads selectTag sees the new
    // tab.
    m_selectTag = t;
    if (KMVRSelectViewDelegate *d = delegate())
        d->selectView(this, t);
}

void KMVRSelectView::setDelegate(KMVRSelectViewDelegate *delegate)
{
    m_delegate.set(delegate);
}

KMVRSelectViewDelegate *KMVRSelectView::delegate() const
{
    return m_delegate.get();
}
