#pragma once

#include "ReusableCell.h"

// A row of a TableView. Cells are reused: one that scrolls away is kept under its
// reuse identifier and handed out again by TableView::dequeueReusableCell.
class TableViewCell : public ReusableCell
{
    Q_OBJECT
public:
    enum class SelectionStyle {
        None,
        Default
    };

    explicit TableViewCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style);

    // Set by the table: a hairline along the bottom edge, inset on the left.
    void setSeparatorVisible(bool visible);
    void setSeparatorInset(int left)
    {
        m_separatorInset = left;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    bool m_separator = false;
    int m_separatorInset = 15;
};
