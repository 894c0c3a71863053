/*
 * Declares the dot row: a page count, a current page held between 0 and count−1 (0 when there are
 * no pages), and two tints, white for the current dot and light grey for the others.
 */
#pragma once

#include <QColor>
#include <QWidget>

// A row of page dots, the current one in its own colour.
class PageControl : public QWidget
{
    Q_OBJECT
public:
    explicit PageControl(QWidget *parent = nullptr);

    int numberOfPages() const { return m_pages; }
    // A negative count becomes 0.
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    // Kept within the pages.
    void setCurrentPage(int page);
    void setCurrentPageIndicatorTintColor(const QColor &color);
    void setPageIndicatorTintColor(const QColor &color);
    QColor currentPageIndicatorTintColor() const { return m_currentColor; }
    QColor pageIndicatorTintColor() const { return m_color; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_pages = 0;
    int m_current = 0;
    QColor m_currentColor = Qt::white;
    QColor m_color = Qt::lightGray;
};
