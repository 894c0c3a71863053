/*
 * Builds the about-us page: a centred 90x90 logo above a centred grey version line, stacked 60
 * points below the top with 16 between, and a stretch below that keeps both at the top.
 */
#include "VLMPAboutMarketViewController.h"

#include "Images.h"
#include "QXConfig.h"
#include "Theme.h"

#include <QLabel>
#include <QVBoxLayout>

VLMPAboutMarketViewController::VLMPAboutMarketViewController(QWidget *parent)
    : ViewController(parent)
{
}

QString VLMPAboutMarketViewController::versionText(const QString &shortVersion)
{
    // For example "1.2" gives "版本号 V1.2"; an empty version still gives "版本号 V".
    return QStringLiteral("版本号 V%1").arg(shortVersion);
}

void VLMPAboutMarketViewController::viewDidLoad()
{
    setTitle(QStringLiteral("关于我们"));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Theme::greyBackground());
    setPalette(palette);
    setAutoFillBackground(true);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("aboutLogo"));
    logo->setAlignment(Qt::AlignCenter);
    logo->setPixmap(Images::pixmapNamed(QStringLiteral("logo.jpg"), QSize(90, 90)));
    // The version is read once, when the view loads.
    m_versionLabel = new QLabel(versionText(QXConfig::appVersion()), this);
    m_versionLabel->setObjectName(QStringLiteral("versionLabel"));
    m_versionLabel->setAlignment(Qt::AlignCenter);
    m_versionLabel->setFont(Theme::systemFont(15));
    m_versionLabel->setStyleSheet(Theme::styleSheet(QStringLiteral("color: @secondary;")));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 60, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(logo);
    layout->addWidget(m_versionLabel);
    layout->addStretch();
}
