#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// A row of a TableView. Cells are reused: one that scrolls away is kept under its
// reuse identifier and handed out again by TableView::dequeueReusableCell.
class TableViewCell : public QWidget
{
    Q_OBJECT
public:
    enum class SelectionStyle { None, Default };

    explicit TableViewCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    QString reuseIdentifier() const { return m_reuseId; }
    // Called before the cell is handed out again.
    virtual void prepareForReuse() {}

    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }
    // Set by the table: a hairline along the bottom edge, inset on the left.
    void setSeparatorVisible(bool visible);
    void setSeparatorInset(int left) { m_separatorInset = left; update(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_reuseId;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_separator = false;
    int m_separatorInset = 15;
    QColor m_background{Qt::white};
};
