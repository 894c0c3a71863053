#include "VLMHXTextFieldCell.h"

#include "DigitsOnly.h"
#include "Theme.h"

#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int kTextFieldTitleWidth = 100;
// A line edit draws its text this far inside its own edge; the field stands
// that much further left, so what is typed starts where the information
// rows' values do.
constexpr int kLineEditTextInset = 2;
}

VLMHXTextFieldCell::VLMHXTextFieldCell(QWidget *parent)
    : ClassNamedCell(parent)
    , m_titleLabel(new QLabel(this))
    , m_textField(new QLineEdit(this))
{
    m_titleLabel->setObjectName(QStringLiteral("titleLabel"));
    m_titleLabel->setFont(Theme::systemFont(15));
    m_titleLabel->setStyleSheet(Theme::styleSheet(QStringLiteral("color: @body;")));
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setFont(Theme::systemFont(15));
    m_textField->setFrame(false);
    m_textField->setStyleSheet(
        Theme::styleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: @body; }")));
    resetToLayout();
    awakeFromNib();
}

void VLMHXTextFieldCell::resetToLayout()
{
    m_titleLabel->setText(QStringLiteral("好友手机"));
    m_textField->setPlaceholderText(QStringLiteral("请输入好友的手机号码"));
    m_textField->setEchoMode(QLineEdit::Normal);
    m_textField->setInputMethodHints(Qt::ImhDigitsOnly);
    DigitsOnly::apply(m_textField);
}

void VLMHXTextFieldCell::resizeEvent(QResizeEvent *event)
{
    QXConfigCell::resizeEvent(event);
    // Clear of the bottom line, where the table draws the separator.
    m_titleLabel->setGeometry(15, 0, kTextFieldTitleWidth, height() - 1);
    m_textField->setGeometry(15 + kTextFieldTitleWidth - kLineEditTextInset, 0,
                             width() - kTextFieldTitleWidth - 30 + kLineEditTextInset, height() - 1);
}
