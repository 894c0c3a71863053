/*
 * Builds the sign view card: a 250 by 250 white, rounded widget whose vertical layout holds one
 * centred label with the logo scaled to 160 by 160.
 */
#include "VLMQRCodeView.h"

#include "Images.h"

#include <QLabel>
#include <QVBoxLayout>

VLMQRCodeView::VLMQRCodeView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("signView"));
    // A plain QWidget needs WA_StyledBackground to paint the #signView background from its style
    // sheet.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("#signView { background: white; border-radius: 8px; }"));
    resize(250, 250);
    m_logo = new QLabel(this);
    m_logo->setObjectName(QStringLiteral("signViewLogo"));
    m_logo->setAlignment(Qt::AlignCenter);
    m_logo->setPixmap(Images::pixmapNamed(QStringLiteral("logo.jpg"), QSize(160, 160)));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_logo);
}

VLMQRCodeView *VLMQRCodeView::createSignView()
{
    return new VLMQRCodeView;
}
