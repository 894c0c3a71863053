#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The sign-in screen's header: the current month's number in a round badge
// and the daily bonus.
class HomeSignInView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 86;

    static HomeSignInView *createSignView(QWidget *parent = nullptr);

    // Shows the month number; not interactive.
    QPushButton *signButton() const { return m_signButton; }
    QLabel *priceLabel() const { return m_priceLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    explicit HomeSignInView(QWidget *parent = nullptr);

    QPushButton *m_signButton = nullptr;
    QLabel *m_monthLabel = nullptr;
    QLabel *m_priceLabel = nullptr;
};
