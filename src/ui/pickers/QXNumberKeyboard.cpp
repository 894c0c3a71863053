/*
 * Drives a QLineEdit from an on-screen amount keypad and from the field's hardware key presses.
 * setupView builds a bar with a done button and a 4 by 3 grid of keys numbered 1 to 12, and each
 * key calls clickButton, which dispatches to digit input, the decimal point or backspace. Those
 * compute the next text with the static rules textAfterInput and textAfterRadixPoint and write it
 * through setFieldText. An event filter on the field shows the keypad at the bottom of the field's
 * window on focus in and hides it on focus out. The same filter routes key presses through the
 * same rules.
 */
#include "QXNumberKeyboard.h"

#include "Images.h"
#include "PhoneWindow.h"
#include "Theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace {
constexpr int kToolbarHeight = 44;
constexpr int kKeyAreaHeight = 216;
// The tag of each key's face label, outside the key numbers 1 to 12.
constexpr int kFaceTag = 99;

int keypadHeight(int width)
{
    // Screens wider than 375 get 270 and others 260; the bar stays 44 and the key area 216 either
    // way.
    return width > 375 ? 270 : 260;
}
} // namespace

QXNumberKeyboard::QXNumberKeyboard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("numberKeyboard"));
    setAttribute(Qt::WA_StyledBackground, true);
    setFocusPolicy(Qt::NoFocus);
    setStyleSheet(QStringLiteral("#numberKeyboard { background: %1; }").arg(Theme::css(Theme::keypadBackground())));
    const int width = PhoneWindow::mainScreenBounds().width();
    // The size comes from the main screen, not the parent, and showOverField keeps it.
    resize(width, keypadHeight(width));
    setupView();
}

QXNumberKeyboard::~QXNumberKeyboard()
{
    if (m_fieldObject)
        m_fieldObject->removeEventFilter(this);
}

QXNumberKeyboard *QXNumberKeyboard::numberKeyboardWithTextField(QLineEdit *textField)
{
    // The field is also the parent until showOverField moves the keypad into the field's window.
    auto *pad = new QXNumberKeyboard(textField);
    pad->setTextField(textField);
    return pad;
}

void QXNumberKeyboard::setTextField(QLineEdit *textField)
{
    // Only one field is watched at a time, so the old field's filter is removed first.
    if (m_fieldObject)
        m_fieldObject->removeEventFilter(this);
    m_textField = textField;
    m_fieldObject = textField;
    // The keypad is hidden on every change and shows again only when the new field has or gains
    // the focus.
    hide();
    if (!textField)
        return;
    textField->installEventFilter(this);
    if (textField->hasFocus())
        showOverField();
}

void QXNumberKeyboard::setMaxDigit(qint64 maxDigit)
{
    // A limit of 0 refuses every digit, because every text's length is at least 0.
    m_maxDigit = qMax<qint64>(0, maxDigit);
}

void QXNumberKeyboard::setMaxDecimalpointDigit(qint64 maxDecimalpointDigit)
{
    m_maxDecimalpointDigit = qMax<qint64>(0, maxDecimalpointDigit);
}

void QXNumberKeyboard::setupView()
{
    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("numberKeyboardBar"));
    m_toolbar->setAttribute(Qt::WA_StyledBackground, true);
    m_toolbar->setStyleSheet(Theme::styleSheet(
        QStringLiteral("#numberKeyboardBar { background: @light; border-bottom: 1px solid @separator; }")));
    m_toolbar->setGeometry(0, 0, width(), kToolbarHeight);

    m_doneButton = new QPushButton(QStringLiteral("完成"), m_toolbar);
    m_doneButton->setObjectName(QStringLiteral("numberKeyboardDone"));
    m_doneButton->setFocusPolicy(Qt::NoFocus);
    m_doneButton->setFlat(true);
    m_doneButton->setFont(Theme::systemFont(17));
    m_doneButton->setStyleSheet(QStringLiteral("QPushButton { color: black; border: none; background: transparent; }"));
    m_doneButton->setGeometry(m_toolbar->width() - 60, 0, 60, m_toolbar->height());
    connect(m_doneButton, &QPushButton::clicked, this, &QXNumberKeyboard::dismissAction);

    m_view = new QWidget(this);
    m_view->setObjectName(QStringLiteral("numberKeyboardKeys"));
    m_view->setAttribute(Qt::WA_StyledBackground, true);
    m_view->setStyleSheet(
        QStringLiteral("#numberKeyboardKeys { background: %1; }").arg(Theme::css(Theme::keypadBackground())));
    m_view->setGeometry(0, kToolbarHeight, width(), kKeyAreaHeight);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column)
            m_keys.append(creatButtonWithX(column, row));
}

QPushButton *QXNumberKeyboard::creatButtonWithX(int column, int row)
{
    const int areaWidth = m_view->width();
    const int areaHeight = m_view->height();
    // Three columns with a 5 gap at each side and between them make 4 gaps, or 20. For a 375-wide
    // area, w = 118, and h = (216 − 25) / 4 = 47.
    const int w = (areaWidth - 20) / 3;
    const int h = (areaHeight - 25) / 4;
    // Numbers run row by row, so the bottom row is 10 (the point), 11 (zero) and 12 (backspace).
    const int number = row * 3 + column + 1;

    auto *button = new QPushButton(m_view);
    button->setObjectName(QStringLiteral("numberKey_%1").arg(number));
    button->setProperty("tag", number);
    button->setFocusPolicy(Qt::NoFocus);
    button->setGeometry(column * (w + 5) + 5, row * (h + 5) + 5, w, h);
    // Backspace swaps the normal and pressed colours, so it stands apart from the other keys.
    const bool backspace = number == BackspaceKey;
    const QColor normal = backspace ? Theme::keypadKeyPressed() : Theme::keypadKey();
    const QColor pressed = backspace ? Theme::keypadKey() : Theme::keypadKeyPressed();
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: black; border: none; border-radius: %3px; }"
                       "QPushButton:pressed { background: %2; }")
            .arg(Theme::css(normal), Theme::css(pressed))
            .arg(h * 0.06, 0, 'f', 1));
    connect(button, &QPushButton::clicked, this, [this, number] { clickButton(number); });

    auto *face = new QLabel(button);
    face->setProperty("tag", kFaceTag);
    face->setObjectName(QStringLiteral("numberKeyFace_%1").arg(number));
    face->setAlignment(Qt::AlignCenter);
    face->setFont(Theme::systemFont(27));
    face->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    // The face passes clicks through to its button.
    face->setAttribute(Qt::WA_TransparentForMouseEvents);
    face->setGeometry(0, 0, w, h);
    if (number <= 9)
        face->setText(QString::number(number));
    else if (number == DecimalPointKey)
        face->setText(QStringLiteral("∙"));
    else if (number == ZeroKey)
        face->setText(QStringLiteral("0"));
    else {
        // Only key 12 gets here, and it shows an arrow icon in place of a text face.
        const QPixmap arrow = Images::pixmapNamed(QStringLiteral("arrowInKeyboard"), QSize(24, 18));
        button->setIcon(QIcon(arrow));
        button->setIconSize(QSize(24, 18));
    }
    return button;
}

QPushButton *QXNumberKeyboard::key(int number) const
{
    // Numbers outside 1 to the number of keys give null.
    return number >= 1 && number <= m_keys.size() ? m_keys.at(number - 1) : nullptr;
}

void QXNumberKeyboard::clickButton(int number)
{
    if (number == DecimalPointKey)
        writeInRadixPoint();
    else if (number == BackspaceKey)
        numberKeyboardBackspace();
    else if (number == ZeroKey)
        numberKeyboardInput(0);
    else
        numberKeyboardInput(number);
}

QString QXNumberKeyboard::textAfterInput(const QString &text, int digit, qint64 maxDigit, qint64 maxDecimalpointDigit)
{
    // The length counts the point: with maxDigit 10, "1234567.89" already has 10 characters and
    // takes no more.
    if (text.size() >= maxDigit)
        return text;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Digits are refused once maxDecimalpointDigit characters follow the point: with 2, "3.14"
    // stays as it is.
    if (point >= 0 && text.size() - point - 1 >= maxDecimalpointDigit)
        return text;
    QString next = text + QString::number(digit);
    // A leading zero before any point is replaced: "0" then 5 gives "5", and "0" then 0 stays "0".
    if (next.size() >= 2 && next.startsWith(QLatin1Char('0')) && !next.contains(QLatin1Char('.')))
        next = QString::number(digit);
    return next;
}

QString QXNumberKeyboard::textAfterRadixPoint(const QString &text, qint64 maxDigit, qint64 maxDecimalpointDigit)
{
    // There is never a second point, none when decimals are not allowed, and none once the text is
    // full.
    if (text.size() >= maxDigit || maxDecimalpointDigit == 0 || text.contains(QLatin1Char('.')))
        return text;
    const QString next = text + QLatin1Char('.');
    // A point typed into an empty field becomes "0.".
    return next == QLatin1String(".") ? QStringLiteral("0.") : next;
}

void QXNumberKeyboard::numberKeyboardInput(int digit)
{
    // A missing field and digits outside 0 to 9 are ignored.
    if (m_textField && digit >= 0 && digit <= 9)
        setFieldText(textAfterInput(m_textField->text(), digit, m_maxDigit, m_maxDecimalpointDigit));
}

void QXNumberKeyboard::writeInRadixPoint()
{
    if (m_textField)
        setFieldText(textAfterRadixPoint(m_textField->text(), m_maxDigit, m_maxDecimalpointDigit));
}

void QXNumberKeyboard::numberKeyboardBackspace()
{
    // Backspace drops the last character whatever the cursor position, and an empty field is left
    // as it is.
    if (m_textField && !m_textField->text().isEmpty())
        setFieldText(m_textField->text().chopped(1));
}

void QXNumberKeyboard::setFieldText(const QString &text)
{
    // Unchanged text writes nothing and emits nothing, so refused keys stay silent.
    if (text == m_textField->text())
        return;
    m_textField->setText(text);
    // Listeners of typed text hear the keypad too.
    emit m_textField->textEdited(text);
}

void QXNumberKeyboard::dismissAction()
{
    // Clearing the focus sends FocusOut, which the filter also answers with hide.
    if (m_textField)
        m_textField->clearFocus();
    hide();
}

void QXNumberKeyboard::showOverField()
{
    // The keypad moves into the field's top-level window, with a reparent if needed, and keeps its
    // own size at that window's bottom edge.
    QWidget *host = m_textField ? m_textField->window() : nullptr;
    if (!host)
        return;
    if (parentWidget() != host)
        setParent(host);
    setGeometry(0, host->height() - height(), width(), height());
    raise();
    show();
}

bool QXNumberKeyboard::eventFilter(QObject *watched, QEvent *event)
{
    // Events of other objects go to the base filter; the QObject pointer still matches while the
    // field is being destroyed.
    if (!m_fieldObject || watched != m_fieldObject.data())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn: showOverField(); break;
    // Leaving the field hides the keypad; tapping keys does not take the focus, since every key
    // and the done button have NoFocus.
    case QEvent::FocusOut: hide(); break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        // Backspace goes through the keypad rules and is consumed, so the field's own handling
        // never runs.
        if (key->key() == Qt::Key_Backspace) {
            numberKeyboardBackspace();
            return true;
        }
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Escape) {
            dismissAction();
            return true;
        }
        const QString text = key->text();
        // Only ASCII 0 to 9 count as digits; other Unicode digits fall to the printable branch and
        // are swallowed.
        if (text.size() == 1 && text.at(0).isDigit() && text.at(0).unicode() < 128) {
            numberKeyboardInput(text.at(0).digitValue());
            return true;
        }
        if (text == QLatin1String(".")) {
            writeInRadixPoint();
            return true;
        }
        // Moving the cursor and selecting stay with the field; other text is no amount.
        if (!text.isEmpty() && text.at(0).isPrint())
            return true;
        break;
    }
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}
