/*
 * An item widget of a CollectionView that keeps a reuse identifier, selection and highlight flags
 * and a background colour. The colour starts transparent, so by default only the highlight overlay
 * is ever painted.
 */
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// An item of a CollectionView, reused like table cells.
class CollectionViewCell : public QWidget
{
    Q_OBJECT
public:
    explicit CollectionViewCell(const QString &reuseIdentifier = {}, QWidget *parent = nullptr);

    QString reuseIdentifier() const { return m_reuseId; }
    // Does nothing here; subclasses override it to clear what a previous item left.
    virtual void prepareForReuse() {}
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_reuseId;
    // Stored and reported only; paintEvent reads the highlight flag and the background, not this
    // flag.
    bool m_selected = false;
    bool m_highlighted = false;
    QColor m_background{Qt::transparent};
};
