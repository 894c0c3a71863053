/*
 * Builds a row with an 80-pixel caption and a frameless line edit that takes the rest of the
 * width, both in one 15-pixel font. When the table reuses the cell, every setting a form may have
 * made on the field is put back.
 */
#include "VLMInputCell.h"

#include "DigitsOnly.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

VLMInputCell::VLMInputCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(15, 0, 15, 0);
    layout->setSpacing(10);
    m_titleLab = new QLabel(this);
    m_titleLab->setObjectName(QStringLiteral("titleLab"));
    m_titleLab->setTextFormat(Qt::PlainText);
    m_titleLab->setFixedWidth(80);
    QFont font = m_titleLab->font();
    font.setPixelSize(15);
    m_titleLab->setFont(font);
    m_textField = new QLineEdit(this);
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setFrame(false);
    m_textField->setFont(font);
    m_textField->setAttribute(Qt::WA_MacShowFocusRect, false);
    layout->addWidget(m_titleLab);
    layout->addWidget(m_textField, 1);
    awakeFromNib();
}

void VLMInputCell::prepareForReuse()
{
    QXConfigCell::prepareForReuse();
    // The form that shows the row sets it up again; nothing of the row it
    // showed before may stay.
    m_textField->disconnect();
    m_textField->clear();
    // A password row's echo mode, a fixed phone's disabled state, hints and the digits filter are
    // all set per row, so each goes back to its default here.
    m_textField->setEchoMode(QLineEdit::Normal);
    m_textField->setEnabled(true);
    m_textField->setInputMethodHints(Qt::ImhNone);
    DigitsOnly::remove(m_textField);
}
