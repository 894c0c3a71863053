/*
 * Builds the payment page's proof section: a rounded avatar, name and phone labels, a call button
 * and the proof photo, all placed at fixed offsets on each resize. Taps reach the page only
 * through the delegate. The call button's click goes to callTellForCell. A left release inside the
 * proof photo is caught by an event filter and goes to sendPhotoForCell. prepareForReuse puts the
 * layout's proof image back, so a reused cell never shows another row's photo.
 */
#include "VLMAXPayInfoCell.h"

#include "Images.h"
#include "ImageView.h"
#include "Theme.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

VLMAXPayInfoCell::VLMAXPayInfoCell(QWidget *parent)
    : ClassNamedCell(parent)
{
    m_photoImage = new ImageView(this);
    m_photoImage->setObjectName(QStringLiteral("photoImage"));
    // 22 is half of the 44×44 geometry set in resizeEvent, so the avatar draws as a circle.
    m_photoImage->setCornerRadius(22);
    m_nickName = new QLabel(this);
    m_nickName->setObjectName(QStringLiteral("nickName"));
    m_nickName->setTextFormat(Qt::PlainText);
    m_phoneLabel = new QLabel(this);
    m_phoneLabel->setObjectName(QStringLiteral("phoneLabel"));
    m_phoneLabel->setTextFormat(Qt::PlainText);
    Theme::setTextColour(m_phoneLabel, Theme::hintText());
    m_callButton = new QPushButton(QStringLiteral("拨打"), this);
    m_callButton->setObjectName(QStringLiteral("callButton"));
    m_callButton->setFocusPolicy(Qt::NoFocus);
    m_callButton->setStyleSheet(Theme::styleSheet(
        QStringLiteral("QPushButton { color: @theme; border: 1px solid @theme; border-radius: 4px; }")));
    connect(m_callButton, &QPushButton::clicked, this, &VLMAXPayInfoCell::callTell);
    // The filter has to be on the photo so that its presses and releases reach eventFilter before
    // the row handles them.
    m_sendImageView = new ImageView(layoutProofImage(), this);
    m_sendImageView->setObjectName(QStringLiteral("sendImageView"));
    m_sendImageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_sendImageView->installEventFilter(this);
    // Called last, once every child exists, so whatever it configures can reach them.
    awakeFromNib();
}

QImage VLMAXPayInfoCell::layoutProofImage()
{
    return Images::named(QStringLiteral("account_notPay"));
}

void VLMAXPayInfoCell::prepareForReuse()
{
    QXConfigCell::prepareForReuse();
    m_sendImageView->setImage(layoutProofImage());
}

void VLMAXPayInfoCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    m_photoImage->setGeometry(15, 12, 44, 44);
    // Name and phone take the width less 160: 70 on the left plus room for the 60-wide call button
    // and its 15 margin. At 375 wide they are 215 wide.
    m_nickName->setGeometry(70, 12, width() - 160, 22);
    m_phoneLabel->setGeometry(70, 34, width() - 160, 22);
    m_callButton->setGeometry(width() - 75, 20, 60, 28);
    m_sendImageView->setGeometry(15, 66, 150, 96);
}

bool VLMAXPayInfoCell::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_sendImageView && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // A release that has moved off the photo is dropped, so dragging away cancels the tap.
        if (mouse->button() == Qt::LeftButton && m_sendImageView->rect().contains(mouse->position().toPoint())) {
            tap();
            return true;
        }
    }
    // The press is swallowed too, so touching the photo does not start the row's own press
    // handling.
    if (watched == m_sendImageView && event->type() == QEvent::MouseButtonPress)
        return true; // the photo answers the tap, not the row
    return QXConfigCell::eventFilter(watched, event);
}

void VLMAXPayInfoCell::tap()
{
    // With no delegate set, the tap does nothing.
    if (VLMAXPayInfoCellDelegate *d = delegate())
        d->sendPhotoForCell(this);
}

void VLMAXPayInfoCell::callTell()
{
    if (VLMAXPayInfoCellDelegate *d = delegate())
        d->callTellForCell(this);
}
