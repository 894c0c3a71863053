#pragma once

#include "ViewController.h"

#include <QPointer>

class QPushButton;
#include "PageControl.h"
#include <QVariantAnimation>
class VLMHImageCell;

// The what's-new guide: four full-screen pictures side by side, swiped page
// by page, with page dots; the last picture carries "开始体验", which
// presents the login screen.
class VLMNewVersionViewController : public ViewController
{
    Q_OBJECT
public:
    static constexpr int kPages = 4;

    explicit VLMNewVersionViewController(QWidget *parent = nullptr);

    // The strip that holds the pages.
    QWidget *collectionView() const { return m_collectionView; }
    PageControl *pageControl() const { return m_pageControl; }
    QPushButton *startButton();

    int numberOfItems() const { return kPages; }
    // The page at `row`: "imagecell1" for the first three, "imagecell2" for the last.
    VLMHImageCell *cellForItem(int row) const { return m_cells.value(row); }

    // Scrolling: the strip's horizontal offset (0 to 3 page widths).
    qreal contentOffset() const { return m_offset; }
    void setContentOffset(qreal offset, bool animated = false);
    // Follows the offset with the dots: the page whose middle has been passed.
    void scrollViewDidScroll();
    static int pageForOffset(qreal offset, qreal pageWidth);

    void startClick();
    void setupLastImageView(QWidget *view);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    VLMHImageCell *makeCell(int row);
    void layoutPages();
    qreal pageWidth() const;

    QWidget *m_collectionView = nullptr;
    QPointer<PageControl> m_pageControl;
    QPushButton *m_startButton = nullptr;
    QList<VLMHImageCell *> m_cells;
    qreal m_offset = 0;
    bool m_dragging = false;
    qreal m_dragStartX = 0;
    qreal m_dragStartOffset = 0;
    QPointer<QVariantAnimation> m_settle;
};
