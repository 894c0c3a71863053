/*
 * Declares the member-count cell. It provides the factory and reuse identifier the table
 * registers, plus access to the count label the home screen writes into.
 */
#pragma once

#include "QXConfigCell.h"

class QLabel;

// The member count of the platform: "<n>人" on the right.
class VLMHomeAllNumberCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMHomeAllNumberCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMHomeAllNumberCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMHomeAllNumberCell"); }

    QLabel *countLabel() const { return m_countLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_titleLabel = nullptr;
    QLabel *m_countLabel = nullptr;
};
