#pragma once

#include "QXConfigCell.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The code row of the password form: the typed code and the get-code button.
class VLMRegisterCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMRegisterCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMRegisterCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMRegisterCell"); }
    static qreal rowHeight() { return 44.0; }

    QLineEdit *textField() const { return m_textField; }
    QPushButton *getCodeBtn() const { return m_getCodeBtn; }

    // The button's title while it may ask for a code.
    static QString normalTitle() { return QStringLiteral("获取验证码"); }

private:
    QLabel *m_titleLab = nullptr;
    QLineEdit *m_textField = nullptr;
    QPushButton *m_getCodeBtn = nullptr;
};
