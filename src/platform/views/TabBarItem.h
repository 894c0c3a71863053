/*
 * Keeps one tab's title, plain image, selected image and badge text as values behind getters. One
 * changed signal covers every property, so a listener redraws the whole tab rather than tracking
 * fields.
 */
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

// A tab's title, images and badge. An empty badge shows nothing.
class TabBarItem : public QObject
{
    Q_OBJECT
public:
    explicit TabBarItem(QObject *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    QImage selectedImage() const { return m_selectedImage; }
    void setSelectedImage(const QImage &image);
    QString badgeValue() const { return m_badge; }
    void setBadgeValue(const QString &badge);

signals:
    // Emitted after a setter stores a value, with no hint of which property moved.
    void changed();

private:
    QString m_title;
    QImage m_image;
    QImage m_selectedImage;
    QString m_badge;
};
