/*
 * Builds the password form's code row as one horizontal line: a fixed-width caption, a code field
 * that takes the spare width, and the get-code button. The form reaches the field and the button
 * through the accessors.
 */
#include "VLMRegisterCell.h"

#include "DigitsOnly.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

VLMRegisterCell::VLMRegisterCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(15, 0, 10, 0);
    layout->setSpacing(10);
    m_titleLab = new QLabel(QStringLiteral("验证码"), this);
    m_titleLab->setObjectName(QStringLiteral("titleLab"));
    m_titleLab->setFixedWidth(80);
    QFont font = m_titleLab->font();
    font.setPixelSize(15);
    m_titleLab->setFont(font);
    m_textField = new QLineEdit(this);
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setFrame(false);
    m_textField->setFont(font);
    m_textField->setPlaceholderText(QStringLiteral("请输入验证码"));
    // The hint only asks the input method for a digit keypad; it does not refuse other characters
    // on its own.
    m_textField->setInputMethodHints(Qt::ImhDigitsOnly);
    DigitsOnly::apply(m_textField);
    m_getCodeBtn = new QPushButton(normalTitle(), this);
    m_getCodeBtn->setObjectName(QStringLiteral("getCodeBtn"));
    // NoFocus stops a click on the button from taking focus away from the code field.
    m_getCodeBtn->setFocusPolicy(Qt::NoFocus);
    m_getCodeBtn->setFixedSize(96, 30);
    m_getCodeBtn->setStyleSheet(QStringLiteral("QPushButton { background: rgb(177, 51, 200); color: white; border: "
                                               "none; border-radius: 4px; font-size: 13px; }"
                                               "QPushButton:disabled { background: rgb(200, 200, 200); }"));
    layout->addWidget(m_titleLab);
    layout->addWidget(m_textField, 1);
    layout->addWidget(m_getCodeBtn);
    // Called last, so that every child widget already exists when it runs.
    awakeFromNib();
}
