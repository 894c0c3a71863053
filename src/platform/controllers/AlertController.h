#pragma once

#include <functional>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class ViewController;

enum class AlertActionStyle {
    Default,
    Cancel,
    Destructive
};

// An alert or action sheet drawn as an overlay inside the window. It never runs
// a nested event loop; its actions call back and close it. Buttons are named
// "alertAction_<title>". It does not touch any screen's appearance state.
// One is on screen at a time, as on a phone: one shown while another is open
// waits its turn and comes up when those before it have closed.
class AlertController : public QWidget
{
    Q_OBJECT
public:
    enum class Style {
        Alert,
        ActionSheet
    };

    static AlertController *alert(const QString &title, const QString &message);
    static AlertController *actionSheet(const QString &title, const QString &message);

    AlertController(const QString &title, const QString &message, Style style);
    ~AlertController() override;

    void addAction(const QString &title, AlertActionStyle style, std::function<void()> handler = {});
    QLineEdit *addTextField(bool secure = false);
    QList<QLineEdit *> textFields() const;

    // Shows over `over`'s window (default: the key window), or once the alerts
    // shown before it have closed. An alert that is never shown must be
    // deleted by its maker; one that waits belongs to the queue.
    void show(ViewController *over = nullptr);
    // Closes without running any action.
    void dismiss();

    Style preferredStyle() const { return m_style; }
    QString title() const { return m_title; }
    QString message() const { return m_message; }
    QStringList actionTitles() const;
    QPushButton *actionButton(const QString &title) const;

    // Test hooks.
    static AlertController *current();
    static QList<AlertController *> visibleAlerts();
    // Shown, but waiting for their turn, first to come up first.
    static QList<AlertController *> waitingAlerts();
    bool triggerAction(const QString &title);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Action
    {
        QString title;
        AlertActionStyle style;
        std::function<void()> handler;
        QPushButton *button = nullptr;
    };
    static QList<AlertController *> openOf(const QList<QPointer<AlertController>> &alerts);
    void build();
    void present(ViewController *over);
    static void showNextWaiting();
    void layoutPanel();
    void runAction(int index);

    Style m_style;
    QString m_title;
    QString m_message;
    QList<Action> m_actions;
    QList<QLineEdit *> m_fields;
    QWidget *m_panel = nullptr;
    QPointer<ViewController> m_over; // whose window it comes up over once its turn comes
    bool m_built = false;
    bool m_closed = false;
};
