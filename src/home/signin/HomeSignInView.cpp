/*
 * Builds the sign-in header by hand: a white background, a round themed badge, a "月" label and a
 * price label. resizeEvent places all three, centred vertically in whatever height the header
 * gets.
 */
#include "HomeSignInView.h"

#include "Theme.h"

#include <QLabel>
#include <QPushButton>

namespace {
// Side of the square badge. A border radius of kBadge / 2 (28) turns it into a circle.
constexpr int kBadge = 56;
}

// The constructor is private, so this is the only way to make the view.
HomeSignInView *HomeSignInView::createSignView(QWidget *parent)
{
    return new HomeSignInView(parent);
}

HomeSignInView::HomeSignInView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("signInView"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    m_signButton = new QPushButton(this);
    m_signButton->setObjectName(QStringLiteral("monthButton"));
    m_signButton->setFont(Theme::boldSystemFont(24));
    m_signButton->setFocusPolicy(Qt::NoFocus);
    m_signButton->setStyleSheet(Theme::styleSheet(
        QStringLiteral("QPushButton { background: @theme; color: white; border: none; border-radius: %1px; }")
            .arg(kBadge / 2)));

    m_monthLabel = new QLabel(QStringLiteral("月"), this);
    m_monthLabel->setFont(Theme::systemFont(14));
    m_monthLabel->setStyleSheet(Theme::styleSheet(QStringLiteral("color: @theme;")));

    m_priceLabel = new QLabel(this);
    m_priceLabel->setObjectName(QStringLiteral("priceLabel"));
    m_priceLabel->setFont(Theme::systemFont(16));
    m_priceLabel->setStyleSheet(Theme::styleSheet(QStringLiteral("color: @body;")));
}

void HomeSignInView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Centres the 56-high row. With HomeSignInView::kHeight (86) this gives top = 15.
    const int top = (height() - kBadge) / 2;
    m_signButton->setGeometry(16, top, kBadge, kBadge);
    m_monthLabel->setGeometry(16 + kBadge + 6, top, 20, kBadge);
    // Starts at x = 104. Its width of width - 120 ends it at width - 16, which mirrors the 16 px
    // left margin.
    m_priceLabel->setGeometry(16 + kBadge + 32, top, width() - kBadge - 64, kBadge);
}
