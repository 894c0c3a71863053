#pragma once

#include "QXConfigCell.h"

class QLabel;
class QLineEdit;

// A caption and a text field: one row of the password and first-login forms.
class VLMInputCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMInputCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMInputCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMInputCell"); }
    static qreal rowHeight() { return 44.0; }

    QLabel *titleLab() const { return m_titleLab; }
    QLineEdit *textField() const { return m_textField; }

    void prepareForReuse() override;

private:
    QLabel *m_titleLab = nullptr;
    QLineEdit *m_textField = nullptr;
};
