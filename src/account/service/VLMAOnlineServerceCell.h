#pragma once

#include "QXConfigCell.h"

class QLabel;

// A customer-service contact: the kind's icon and the value. The value's
// label carries the kind as its "tag" property: 0 QQ, 1 WeChat, 2 telephone.
class VLMAOnlineServerceCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMAOnlineServerceCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMAOnlineServerceCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMAOnlineServerceCell"); }
    static qreal rowHeight() { return 60; }

    QLabel *numberLabel() const { return m_numberLabel; }
    QLabel *imgView() const { return m_imgView; }
    // The kind shown (0 QQ, 1 WeChat, 2 telephone; -1 none yet).
    int kindTag() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QLabel *m_numberLabel = nullptr;
    QLabel *m_imgView = nullptr;
};
