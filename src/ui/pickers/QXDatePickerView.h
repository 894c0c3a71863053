#pragma once

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <functional>

class QDateTimeEdit;
class QLabel;
#include <QPropertyAnimation>
class QPushButton;

// A white sheet as wide as its host and 260 points high that slides up from
// the bottom edge: a bar with "取消" and "确定" over a date picker. The owner
// adds it to a view, reads date() or dateTime() when "确定" fires, and closes
// it with dismiss() when it wants to; "取消" closes it too.
//
//   auto *sheet = QXDatePickerView::dataPickerWithMode(QXDatePickerView::Date, screen);
//   sheet->confirmBtnDidSelectedWithTarget(screen, [screen, sheet] { use(sheet->date()); sheet->dismiss(); });
//   sheet->show();
class QXDatePickerView : public QWidget
{
    Q_OBJECT
public:
    // The picker's modes: time, date (the default), date and time, a count-down duration.
    enum Mode : qint64 {
        Time = 0,
        Date = 1,
        DateAndTime = 2,
        CountDownTimer = 3
    };

    static constexpr int kSheetHeight = 260;
    static constexpr int kBarHeight = 44;
    static constexpr int kPickerHeight = 216;
    static constexpr int kSlideMs = 300;

    explicit QXDatePickerView(QWidget *parent = nullptr);
    explicit QXDatePickerView(qint64 datePickerMode, QWidget *parent = nullptr);
    static QXDatePickerView *dataPickerWithMode(qint64 mode, QWidget *parent = nullptr);

    // Runs when the sheet has slid away, before it goes.
    std::function<void()> dissmissBlock;

    qint64 datePickerMode() const { return m_mode; }
    QDateTimeEdit *datePicker() const { return m_datePicker; }
    QWidget *toorBar() const { return m_toorBar; }
    QPushButton *cancleBtn() const { return m_cancleBtn; }
    QPushButton *confirmBtn() const { return m_confirmBtn; }
    QLabel *imageView() const { return m_imageView; }

    // The picked moment as "yyyy-MM-dd HH:mm" in local time (with hours and
    // minutes in every mode), and as a date-time.
    QString date() const;
    QDateTime dateTime() const;

    // "确定" runs `action` while `target` lives.
    void confirmBtnDidSelectedWithTarget(QObject *target, std::function<void()> action);
    // Slides the sheet below the bottom edge, runs dissmissBlock, then takes it
    // off its host's view (hidden, not deleted: show() brings it up again).
    void dismiss();
    // The host's view while the sheet is on it; null once it has slid away.
    QWidget *superview() const;
    // Places the bar and the picker and slides the sheet to the bottom of its host.
    void layoutSubviews();

    // The running slide (null when none).
    QPropertyAnimation *slide() const { return m_slide; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    QSize hostSize() const;
    void slideTo(const QRect &frame, std::function<void()> done);

    qint64 m_mode = Date;
    QDateTimeEdit *m_datePicker = nullptr;
    QWidget *m_toorBar = nullptr;
    QPushButton *m_cancleBtn = nullptr;
    QPushButton *m_confirmBtn = nullptr;
    QLabel *m_imageView = nullptr;
    QPointer<QPropertyAnimation> m_slide;
    QPointer<QWidget> m_watchedHost;
    bool m_dismissing = false;
    bool m_removed = false;
};
