/*
 * Builds a second overlay whose content is rebuilt wholesale when its type changes. Type 0 is the
 * error look (image, hidden title label, reload button); type 1 is a running spinner over the
 * geometry PhoneWindow::mainScreenBounds() answers. setMaskViewTpye() deletes every direct child
 * and nulls the four pointers before building the new look, so layoutSubviews() checks each
 * pointer. The reload button reaches the weakly held delegate through reloadData().
 */
#include "VLMMaskView.h"

#include "Images.h"
#include "ImageView.h"
#include "PhoneWindow.h"
#include "ActivityIndicatorView.h"
#include "Invoke.h"
#include "Theme.h"

#include <QLabel>
#include <QPushButton>

VLMMaskView::VLMMaskView(QWidget *parent)
    : OverlayView(parent)
{
    setObjectName(QStringLiteral("vlmMaskView"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::greyBackground());
    setPalette(pal);
}

VLMMaskView *VLMMaskView::initWithBackGroundImageView(QWidget *parent)
{
    auto *mask = new VLMMaskView(parent);
    mask->setupBackground();
    return mask;
}

VLMMaskView *VLMMaskView::initWithActivityIndicatorView(QWidget *parent)
{
    return initWithRefreshingTarget(nullptr, nullptr, parent);
}

VLMMaskView *VLMMaskView::initWithMaskType(qint64 type, QWidget *parent)
{
    // Type 1 gives the spinner, 0 the error look; any other value gives a bare grey overlay with
    // no children.
    if (type == 1)
        return initWithRefreshingTarget(nullptr, nullptr, parent);
    if (type == 0)
        return initWithBackGroundImageView(parent);
    return new VLMMaskView(parent);
}

VLMMaskView *VLMMaskView::initWithRefreshingTarget(QObject *target, const char *action, QWidget *parent)
{
    auto *mask = new VLMMaskView(parent);
    // Set directly, not through setMaskViewTpye(): a new overlay has no children to clear.
    mask->m_maskViewTpye = 1;
    mask->setGeometry(PhoneWindow::mainScreenBounds());
    mask->addSpinner();
    mask->m_target = target;
    // The name is copied, so the caller's string need not outlive this call.
    mask->m_action = action ? QByteArray(action) : QByteArray();
    return mask;
}

VLMMaskView *VLMMaskView::maskViewWithType(qint64 type, QWidget *parent)
{
    return initWithMaskType(type, parent);
}

void VLMMaskView::setTitleTpye(qint64 titleTpye)
{
    m_titleTpye = titleTpye;
    // Rebuilds the error look from scratch, so an overlay that shows the spinner switches to
    // image, title and button.
    setMaskViewTpye(0);
    setImage(QStringLiteral("offline_%1").arg(titleTpye));
    if (m_titleLab) {
        // Type 0 gets one text and every other type the other; the label, hidden since
        // setupBackground(), shows from here.
        m_titleLab->setText(titleTpye == 0 ? QStringLiteral("网络异常，请重新加载")
                                           : QStringLiteral("服务器开了点小差，请重新加载"));
        m_titleLab->show();
    }
    layoutSubviews();
}

void VLMMaskView::setMaskViewTpye(qint64 maskViewTpye)
{
    m_maskViewTpye = maskViewTpye;
    clearSubviews();
    if (maskViewTpye == 0) {
        setupBackground();
    } else if (maskViewTpye == 1) {
        setGeometry(PhoneWindow::mainScreenBounds());
        addSpinner();
    }
    layoutSubviews();
}

void VLMMaskView::addRefreshingTarget(QObject *target, const char *action)
{
    if (!target || !action)
        return;
    m_target = target;
    m_action = action;
    // This stores the pair and runs the action at once; a null target or action leaves the stored
    // pair unchanged.
    Invoke::perform(target, action);
}

void VLMMaskView::startAnimating()
{
    // Runs the stored action on the stored target and does nothing without either; the spinner is
    // not touched here.
    if (m_target && !m_action.isEmpty())
        Invoke::perform(m_target, m_action.constData());
}

void VLMMaskView::stopAnimating()
{
    if (m_activityIndicatorView)
        m_activityIndicatorView->stopAnimating();
}

void VLMMaskView::showLoadError(qint64 titleTpye)
{
    stopAnimating();
    setTitleTpye(titleTpye);
}

void VLMMaskView::hideAfterLoad()
{
    stopAnimating();
    // The overlay stays alive; superview() answers null until it is shown again.
    removeFromSuperview();
}

// The button's picture behind its title, when the application has one.
void VLMMaskView::setupBackground()
{
    auto *image = new ImageView(this);
    image->setObjectName(QStringLiteral("maskImageView"));
    image->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_imageView = image;
    // setImage() also sizes the image view, which layoutSubviews() uses to place the button and
    // the title.
    setImage(QStringLiteral("offline_0"));
    image->show();

    auto *label = new QLabel(QStringLiteral("服务器开了点小差，请稍后再试"), this);
    label->setObjectName(QStringLiteral("maskTitleLabel"));
    label->setAlignment(Qt::AlignCenter);
    QFont font = Theme::systemFont(17);
    label->setFont(font);
    Theme::setTextColour(label, Theme::darkText());
    label->hide();
    m_titleLab = label;

    auto *button = new QPushButton(QStringLiteral("重新连接"), this);
    button->setObjectName(QStringLiteral("maskReloadButton"));
    const QString picture = Images::path(QStringLiteral("loadmore_button"));
    button->setStyleSheet(
        Theme::styleSheet(
            QStringLiteral("QPushButton { background-color: @theme; color: white; border-radius: 4px;%1 }"))
            .arg(picture.isEmpty() ? QString() : QStringLiteral(" border-image: url(%1);").arg(picture)));
    // If the delegate rebuilds the overlay through setTitleTpye() or setMaskViewTpye(), this
    // button is among the children cleared while its click is handled.
    connect(button, &QPushButton::clicked, this, &VLMMaskView::reloadData);
    button->show();
    m_loadMoreButton = button;
    layoutSubviews();
}

void VLMMaskView::reloadData()
{
    if (RWMaskViewDelegate *d = delegate())
        d->maskViewDidReloadData(this);
}

void VLMMaskView::setDelegate(RWMaskViewDelegate *delegate)
{
    m_delegate.set(delegate);
}

RWMaskViewDelegate *VLMMaskView::delegate() const
{
    return m_delegate.get();
}

void VLMMaskView::resizeEvent(QResizeEvent *event)
{
    OverlayView::resizeEvent(event);
    layoutSubviews();
}

void VLMMaskView::layoutSubviews()
{
    if (m_activityIndicatorView) {
        const QSize s = m_activityIndicatorView->sizeHint();
        m_activityIndicatorView->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(),
                                             s.height());
    }
    if (m_imageView) {
        const QSize s = m_imageView->size();
        const int x = (width() - s.width()) / 2;
        // Image centred, 50 above the middle; button 20 below it, title 34 above its top. A
        // 100-high image in a 600-high overlay has its top at 200, the title at 166 and the button
        // at 320.
        const int y = (height() - s.height()) / 2 - 50;
        m_imageView->move(x, y);
        if (m_loadMoreButton)
            m_loadMoreButton->setGeometry((width() - 110) / 2, y + s.height() + 20, 110, 30);
        // The text sits above the picture, across the overlay.
        if (m_titleLab)
            m_titleLab->setGeometry(0, y - 34, width(), 24);
    }
}

void VLMMaskView::clearSubviews()
{
    // Detached at once and deleted later: the reload button may be the one
    // whose click led here.
    const auto children = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // hide() and setParent(nullptr) take the child out of view and out of later findChildren()
    // calls at once; deleteLater() frees it once control returns to the event loop.
    for (QWidget *child : children) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
    m_imageView = nullptr;
    m_titleLab = nullptr;
    m_loadMoreButton = nullptr;
    m_activityIndicatorView = nullptr;
}

void VLMMaskView::addSpinner()
{
    auto *spinner = new ActivityIndicatorView(this);
    spinner->setObjectName(QStringLiteral("maskActivityIndicator"));
    spinner->setColor(Qt::gray);
    spinner->startAnimating();
    m_activityIndicatorView = spinner;
    layoutSubviews();
}

void VLMMaskView::setImage(const QString &name)
{
    // Without an image view, as in the spinner look, the name is not kept either.
    if (!m_imageView)
        return;
    m_imageName = name;
    const QImage image = Images::named(name);
    m_imageView->setImage(image);
    // Sized to the picture (its own points, not its pixels).
    m_imageView->resize(image.isNull() ? QSize(0, 0) : image.deviceIndependentSize().toSize());
}
