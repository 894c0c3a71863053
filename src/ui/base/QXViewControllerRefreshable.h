#pragma once

class QWidget;
class RefreshFooter;
class RefreshHeader;

// A screen names the list (TableView or CollectionView) that is to carry its
// pull-to-refresh header and its load-more footer. Each hook is asked first
// with null (does the screen want the control at all?), then with the control
// just made; a null answer, or anything but a table or a grid, means none.
class QXViewControllerRefreshable
{
public:
    virtual ~QXViewControllerRefreshable() = default;
    virtual QWidget *refreshHeaderInView(RefreshHeader *header)
    {
        (void)header;
        return nullptr;
    }
    virtual QWidget *refreshFooterInView(RefreshFooter *footer)
    {
        (void)footer;
        return nullptr;
    }
};
