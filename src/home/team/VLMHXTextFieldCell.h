#pragma once

#include "QXConfigCell.h"

class QLabel;
class QLineEdit;

// An input row: a title and a text field. As made, it is the friend's phone
// number row ("好友手机", digits); other rows set their own title and field.
class VLMHXTextFieldCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMHXTextFieldCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMHXTextFieldCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMHXTextFieldCell"); }

    // Back to the phone number row's title, placeholder and keyboard.
    void resetToLayout();

    QLabel *titleLabel() const { return m_titleLabel; }
    QLineEdit *textField() const { return m_textField; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_titleLabel;
    QLineEdit *m_textField;
};
