/*
 * Builds the loading and error overlay and switches between its states. It starts loading: spinner
 * running, image and reload button hidden. setTitleType() moves to the error state with a numbered
 * image and the button. The button runs reloadAction(), which returns to loading before calling
 * the stored action. updateTouches() follows each state change, and layoutContent() reruns on
 * resize and after a new image.
 */
#include "QXMaskView.h"

#include "Images.h"
#include "ImageView.h"
#include "ActivityIndicatorView.h"
#include "Invoke.h"
#include "Theme.h"

#include <QPushButton>

QXMaskView *QXMaskView::maskViewWithReloadAction(std::function<void()> reloadAction, QWidget *parent)
{
    auto *mask = new QXMaskView(parent);
    mask->setReloadAction(std::move(reloadAction));
    return mask;
}

QXMaskView::QXMaskView(QWidget *parent)
    : OverlayView(parent)
{
    setObjectName(QStringLiteral("maskView"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Theme::greyBackground());
    setPalette(pal);

    m_activityIndicator = new ActivityIndicatorView(this);
    m_activityIndicator->setObjectName(QStringLiteral("maskActivityIndicator"));

    m_imageView = new ImageView(this);
    m_imageView->setObjectName(QStringLiteral("maskImageView"));
    m_imageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_imageView->hide();

    m_reloadBtn = new QPushButton(QStringLiteral("重新加载"), this);
    m_reloadBtn->setObjectName(QStringLiteral("maskReloadButton"));
    m_reloadBtn->setCursor(Qt::PointingHandCursor);
    m_reloadBtn->setStyleSheet(Theme::styleSheet(QStringLiteral(
        "QPushButton { background-color: @theme; color: white; border-radius: 4px; font-size: 15px; }")));
    m_reloadBtn->hide();
    connect(m_reloadBtn, &QPushButton::clicked, this, [this] { reloadAction(m_reloadBtn); });

    m_activityIndicator->startAnimating();
    layoutContent();
}

void QXMaskView::setPassesTouchesWhileLoading(bool passes)
{
    m_passesTouchesWhileLoading = passes;
    updateTouches();
}

void QXMaskView::updateTouches()
{
    // Click-through holds only while the flag is set and the spinner runs; in the error state the
    // overlay takes clicks again.
    setAttribute(Qt::WA_TransparentForMouseEvents, m_passesTouchesWhileLoading && m_activityIndicator->isAnimating());
}

void QXMaskView::stopAnimating()
{
    m_activityIndicator->stopAnimating();
    m_imageView->show();
    m_reloadBtn->hide();
    updateTouches();
}

void QXMaskView::setTitleType(int titleType)
{
    // stopAnimating() shows the image view first, so the new image is visible as soon as it is
    // set.
    stopAnimating();
    m_imageName = QStringLiteral("offline_%1").arg(titleType);
    m_imageView->setImage(Images::named(m_imageName));
    layoutContent();
    m_reloadBtn->show();
}

void QXMaskView::startAnimating()
{
    // The guard keeps a repeated call from restarting the spinner's timer.
    if (m_activityIndicator->isAnimating())
        return;
    m_activityIndicator->startAnimating();
    m_imageView->hide();
    m_reloadBtn->hide();
    updateTouches();
}

void QXMaskView::reloadAction(QPushButton *)
{
    if (!m_reloadAction)
        return;
    // The loading state goes up before the action runs, so an action that fails at once can call
    // setTitleType() and leave the overlay in the error state.
    startAnimating();
    // Copied: the action may replace or drop the overlay's own.
    const auto action = m_reloadAction;
    action();
}

void QXMaskView::addFreshTarget(QObject *target, const char *action)
{
    if (target && action)
        Invoke::perform(target, action);
}

void QXMaskView::resizeEvent(QResizeEvent *event)
{
    OverlayView::resizeEvent(event);
    layoutContent();
}

void QXMaskView::layoutContent()
{
    const QSize spinner = m_activityIndicator->sizeHint();
    m_activityIndicator->setGeometry((width() - spinner.width()) / 2, (height() - spinner.height()) / 2 - 50,
                                     spinner.width(), spinner.height());

    // The image at its own size (capped to the overlay), a little above the middle.
    QSize image = m_imageView->image().isNull() ? QSize(0, 0) : (m_imageView->image().deviceIndependentSize().toSize());
    image = image.boundedTo(size());
    const int imageY = (height() - image.height()) / 2 - 50;
    m_imageView->setGeometry((width() - image.width()) / 2, imageY, image.width(), image.height());
    // The button is 110 by 30, centred, 20 below the image: a 200-high image in a 400 by 600
    // overlay has its top at 150 and the button's top at 370.
    m_reloadBtn->setGeometry((width() - 110) / 2, imageY + image.height() + 20, 110, 30);
}
