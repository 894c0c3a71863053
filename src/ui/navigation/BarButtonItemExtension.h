#pragma once

#include <functional>
#include <QAbstractButton>
#include <QImage>
#include <QString>

class BarButtonItem;
class QObject;

// An image button as bar items use it: the normal image, the highlighted one
// while pressed, aligned to one side of the button and centred vertically.
class ImageButton : public QAbstractButton
{
    Q_OBJECT
public:
    ImageButton(const QImage &image, const QImage &highlighted, Qt::Alignment alignment, const QSize &size,
                  QWidget *parent = nullptr);

    QImage image() const { return m_image; }
    QImage highlightedImage() const { return m_highlighted; }
    Qt::Alignment contentAlignment() const { return m_alignment; }
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QImage m_highlighted;
    Qt::Alignment m_alignment;
    QSize m_size;
};

// Bar items made from an image pair (a 60 by 40 button running `action` on
// release, content aligned left or right) or from a title. `target` is the
// action's context: once it is destroyed the action no longer runs.
class BarButtonItemExtension
{
public:
    static constexpr int kButtonWidth = 60;
    static constexpr int kButtonHeight = 40;

    static BarButtonItem *itemWithTarget(QObject *target, std::function<void()> action, const QString &image,
                                         const QString &highLighted);
    static BarButtonItem *leftItemWithTarget(QObject *target, std::function<void()> action, const QString &image,
                                             const QString &highLighted);
    static BarButtonItem *rightItemWithTarget(QObject *target, std::function<void()> action, const QString &image,
                                              const QString &highLighted);
    // A plain title item (no button of its own).
    static BarButtonItem *itemWithTarget(QObject *target, std::function<void()> action, const QString &title);

    // The image button itself (60 by 40 unless `size` says otherwise).
    static ImageButton *imageButton(QObject *target, std::function<void()> action, const QString &image,
                                      const QString &highLighted, Qt::Alignment alignment,
                                      const QSize &size = QSize(kButtonWidth, kButtonHeight));
};
