#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// What a list row and a grid item share: the identifier they are kept under
// while off screen, and the selected, highlighted and background state the
// views set on them. Each kind paints that state its own way.
class ReusableCell : public QWidget
{
    Q_OBJECT
public:
    QString reuseIdentifier() const { return m_reuseId; }
    // Called before the cell is handed out again.
    virtual void prepareForReuse() {}

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }

protected:
    ReusableCell(const QString &reuseIdentifier, const QColor &background, QWidget *parent);

private:
    QString m_reuseId;
    bool m_selected = false;
    bool m_highlighted = false;
    QColor m_background;
};
