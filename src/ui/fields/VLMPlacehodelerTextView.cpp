/*
 * Paints a placeholder over an empty plain-text editor, after the normal paint. Each text change
 * is posted to the shared NotificationCenter with the view as object, and each view observes that
 * name without a sender filter, so one view's edit schedules a viewport repaint in every observing
 * view. The placeholder, colour and text setters repaint directly.
 */
#include "VLMPlacehodelerTextView.h"

#include "NotificationCenter.h"

#include <QPainter>

VLMPlacehodelerTextView::VLMPlacehodelerTextView(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("placeholderTextView"));
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        NotificationCenter::defaultCenter()->post(QString::fromLatin1(kTextDidChangeNotification),
                                                  QVariant::fromValue<QObject *>(this));
    });
    // No sender filter: a change in another text view redraws this one too,
    // which paints the same picture.
    NotificationCenter::defaultCenter()->addObserver(this, QString::fromLatin1(kTextDidChangeNotification),
                                                     [this](const Notification &) { textDidChange(); });
}

void VLMPlacehodelerTextView::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    redraw();
}

QColor VLMPlacehodelerTextView::placeholderColor() const
{
    return m_placeholderColor.isValid() ? m_placeholderColor : QColor(Qt::lightGray);
}

void VLMPlacehodelerTextView::setPlaceholderColor(const QColor &color)
{
    m_placeholderColor = color;
    redraw();
}

void VLMPlacehodelerTextView::setText(const QString &text)
{
    setPlainText(text);
    redraw();
}

void VLMPlacehodelerTextView::textDidChange()
{
    redraw();
}

void VLMPlacehodelerTextView::redraw()
{
    // Counts requests, not paints: Qt may merge several update() calls into one paint.
    ++m_redrawRequests;
    viewport()->update();
}

bool VLMPlacehodelerTextView::drawsPlaceholder() const
{
    return toPlainText().isEmpty() && !m_placeholder.isEmpty();
}

QRect VLMPlacehodelerTextView::placeholderRect() const
{
    // Inset 5 at the left and 8 at the top, with 10 taken off the width; the height stays the full
    // widget height.
    return QRect(5, 8, width() - 10, height());
}

void VLMPlacehodelerTextView::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (!drawsPlaceholder())
        return;
    QPainter painter(viewport());
    painter.setPen(placeholderColor());
    painter.setFont(font());
    painter.drawText(placeholderRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_placeholder);
}
