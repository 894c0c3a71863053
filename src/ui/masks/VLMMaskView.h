#pragma once

#include "ImageView.h"
#include "ActivityIndicatorView.h"
#include "OverlayView.h"
#include "WeakDelegate.h"

#include <QByteArray>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

class VLMMaskView;

// Told when the member taps the overlay's reload button. Optional.
class RWMaskViewDelegate
{
public:
    virtual ~RWMaskViewDelegate() = default;
    virtual void maskViewDidReloadData(VLMMaskView *maskView) { Q_UNUSED(maskView) }
};

// The overlay built in code, used by the money forms and the account tab's
// order lists. Two layouts: 1 loading (a spinner), 0 error (image, text and a
// reload button that only informs the delegate).
class VLMMaskView : public OverlayView
{
    Q_OBJECT
public:
    // An overlay with no subviews.
    explicit VLMMaskView(QWidget *parent = nullptr);

    static VLMMaskView *initWithBackGroundImageView(QWidget *parent = nullptr);
    static VLMMaskView *initWithActivityIndicatorView(QWidget *parent = nullptr);
    // 1: loading layout; 0: error layout; other values: no subviews.
    static VLMMaskView *initWithMaskType(qint64 type, QWidget *parent = nullptr);
    // Loading layout at the main screen's bounds; the target and action are
    // kept (target weakly), not performed.
    static VLMMaskView *initWithRefreshingTarget(QObject *target, const char *action, QWidget *parent = nullptr);
    static VLMMaskView *maskViewWithType(qint64 type, QWidget *parent = nullptr);

    // The error layout anew for a MaskTitleType: image "offline_<n>" and the text.
    void setTitleTpye(qint64 titleTpye);
    qint64 titleTpye() const { return m_titleTpye; }
    // Rebuilds the overlay: 0 error layout, 1 loading layout, other: empty.
    void setMaskViewTpye(qint64 maskViewTpye);
    qint64 maskViewTpye() const { return m_maskViewTpye; }

    // Keeps the pair (both must be given) and performs it at once.
    void addRefreshingTarget(QObject *target, const char *action);
    // Performs the kept action; the spinner is not touched.
    void startAnimating();
    // Stops the spinner when there is one.
    void stopAnimating();
    // What a screen that builds this overlay itself does when its load ends:
    // the spinner stops and the error layout shows, or the overlay goes.
    void showLoadError(qint64 titleTpye);
    void hideAfterLoad();
    void setupBackground();
    // The reload button's action.
    void reloadData();

    // Not owned; held weakly when it is a QObject.
    void setDelegate(RWMaskViewDelegate *delegate);
    RWMaskViewDelegate *delegate() const;

    // Subviews of the current layout; null once the layout is rebuilt.
    ImageView *imageView() const { return m_imageView; }
    QLabel *titleLab() const { return m_titleLab; }
    QPushButton *loadMoreButton() const { return m_loadMoreButton; }
    ActivityIndicatorView *activityIndicatorView() const { return m_activityIndicatorView; }
    QObject *target() const { return m_target; }
    QByteArray action() const { return m_action; }
    // The name of the image shown (test hook).
    QString imageName() const { return m_imageName; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void layoutSubviews();

private:
    void clearSubviews();
    void addSpinner();
    void setImage(const QString &name);

    qint64 m_maskViewTpye = 0;
    qint64 m_titleTpye = 0;
    WeakDelegate<RWMaskViewDelegate> m_delegate;
    QPointer<ImageView> m_imageView;
    QPointer<QLabel> m_titleLab;
    QPointer<QPushButton> m_loadMoreButton;
    QPointer<ActivityIndicatorView> m_activityIndicatorView;
    QPointer<QObject> m_target;
    QByteArray m_action;
    QString m_imageName;
};
