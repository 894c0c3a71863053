#pragma once

#include <QPointer>
#include <QWidget>

#include <QLineEdit>
class QPushButton;

// An amount keypad in place of the keyboard of one text field: digits, a
// decimal point and backspace under a bar with "完成". It keeps the field to
// an amount of at most maxDigit characters (the point included) and
// maxDecimalpointDigit decimals, without a superfluous leading zero. Keys
// typed on a hardware keyboard go through the same rules.
//
//   QXNumberKeyboard *pad = QXNumberKeyboard::numberKeyboardWithTextField(amountField);
//   pad->setMaxDecimalpointDigit(0);   // whole yuan only
//
// The keypad shows at the bottom of the field's window while the field has
// the focus; "完成" takes the focus away and so closes it.
class QXNumberKeyboard : public QWidget
{
    Q_OBJECT
public:
    // Key numbers: 1 to 9 the digits, 10 the decimal point, 11 the digit 0, 12 backspace.
    enum Key {
        DecimalPointKey = 10,
        ZeroKey = 11,
        BackspaceKey = 12
    };

    explicit QXNumberKeyboard(QWidget *parent = nullptr);
    ~QXNumberKeyboard() override;

    // A keypad serving `textField`, installed as its keyboard.
    static QXNumberKeyboard *numberKeyboardWithTextField(QLineEdit *textField);

    qint64 maxDigit() const { return m_maxDigit; }
    void setMaxDigit(qint64 maxDigit); // negative values count as 0
    qint64 maxDecimalpointDigit() const { return m_maxDecimalpointDigit; }
    void setMaxDecimalpointDigit(qint64 maxDecimalpointDigit); // negative values count as 0

    QLineEdit *textField() const { return m_textField; }
    void setTextField(QLineEdit *textField);
    // The key area.
    QWidget *view() const { return m_view; }
    QPushButton *doneButton() const { return m_doneButton; }
    // The key with that number (1 to 12).
    QPushButton *key(int number) const;

    // The key's action.
    void clickButton(int number);
    void numberKeyboardBackspace();
    void numberKeyboardInput(int digit);
    void writeInRadixPoint();
    // "完成": the field loses the focus, which closes the keypad.
    void dismissAction();

    // The rules on a text, for the field's current text.
    static QString textAfterInput(const QString &text, int digit, qint64 maxDigit, qint64 maxDecimalpointDigit);
    static QString textAfterRadixPoint(const QString &text, qint64 maxDigit, qint64 maxDecimalpointDigit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setupView();
    QPushButton *creatButtonWithX(int column, int row);
    void setFieldText(const QString &text);
    void showOverField();

    qint64 m_maxDigit = 10;
    qint64 m_maxDecimalpointDigit = 2;
    QPointer<QLineEdit> m_textField;
    // The same field as a plain object: events arrive while a field is being
    // destroyed, when it is no longer a QLineEdit to compare with.
    QPointer<QObject> m_fieldObject;
    QWidget *m_toolbar = nullptr;
    QWidget *m_view = nullptr;
    QPushButton *m_doneButton = nullptr;
    QList<QPushButton *> m_keys;
};
