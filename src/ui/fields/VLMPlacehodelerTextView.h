#pragma once

#include <QColor>
#include <QPlainTextEdit>
#include <QString>

// A text view that draws a placeholder while it holds no text. Every such
// view redraws when the text of any of them changes.
class VLMPlacehodelerTextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    // Posted with the text view as its object whenever its text changes.
    static constexpr char kTextDidChangeNotification[] = "TextViewTextDidChangeNotification";

    explicit VLMPlacehodelerTextView(QWidget *parent = nullptr);

    QString placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString &placeholder);
    // Light grey when none is set.
    QColor placeholderColor() const;
    void setPlaceholderColor(const QColor &color);
    void setText(const QString &text);
    QString text() const { return toPlainText(); }

    // Redraws (a change of text in some text view).
    void textDidChange();
    // Whether the next paint draws the placeholder, and where.
    bool drawsPlaceholder() const;
    QRect placeholderRect() const;
    // Paints since creation, for tests.
    int redrawRequests() const { return m_redrawRequests; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void redraw();

    QString m_placeholder;
    QColor m_placeholderColor;
    int m_redrawRequests = 0;
};
