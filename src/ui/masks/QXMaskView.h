#pragma once

#include "MaskTitleType.h"
#include "OverlayView.h"

#include <QImage>

#include <functional>

class ImageView;
class QLabel;
class QPushButton;
class ActivityIndicatorView;

// The loading / error overlay of the base screens. A new overlay shows the
// loading state (spinner running; image and reload button hidden). Its reload
// button shows the loading state again and runs the reload action.
class QXMaskView : public OverlayView
{
    Q_OBJECT
public:
    static QXMaskView *maskViewWithReloadAction(std::function<void()> reloadAction, QWidget *parent = nullptr);
    explicit QXMaskView(QWidget *parent = nullptr);

    // Spinner off, image shown, reload button hidden.
    void stopAnimating();
    // The error state for a MaskTitleType (any value: its "offline_%d" image,
    // empty when missing); the reload button shows. The value is not kept.
    void setTitleType(int titleType);
    // The loading state, unless the spinner runs already.
    void startAnimating();
    // The reload button's action: loading state, then the reload action; nothing without one.
    void reloadAction(QPushButton *sender);
    // Runs `action` on `target` at once when both are given and it answers to it.
    void addFreshTarget(QObject *target, const char *action);

    // While it loads, taps reach what lies under the overlay (a screen whose
    // controls work before its figures come); its error state takes them.
    void setPassesTouchesWhileLoading(bool passes);

    std::function<void()> reloadAction() const { return m_reloadAction; }
    void setReloadAction(std::function<void()> action) { m_reloadAction = std::move(action); }

    ActivityIndicatorView *activityIndicator() const { return m_activityIndicator; }
    ImageView *imageView() const { return m_imageView; }
    QPushButton *reloadBtn() const { return m_reloadBtn; }
    // The name of the image last asked for (test hook; empty before any error).
    QString imageName() const { return m_imageName; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();
    void updateTouches();

    ActivityIndicatorView *m_activityIndicator = nullptr;
    ImageView *m_imageView = nullptr;
    QPushButton *m_reloadBtn = nullptr;
    std::function<void()> m_reloadAction;
    QString m_imageName;
    bool m_passesTouchesWhileLoading = false;
};
