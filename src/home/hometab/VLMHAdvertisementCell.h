#pragma once

#include "QXConfigCell.h"
#include "WeakDelegate.h"
#include "VLMHome.h"

#include <QList>

class QLabel;
class VLMHAdvertisementCell;

class VLMHAdvertisementCellDelegate
{
public:
    virtual ~VLMHAdvertisementCellDelegate() = default;
    // An announcement row was tapped; `tag` is its 1-based position.
    virtual void webView(QWidget *cell, qint64 tag)
    {
        Q_UNUSED(cell)
        Q_UNUSED(tag)
    }
};

// The announcements: "公告" on the left, a thin line, then one row per
// announcement with its title and date. Rows are "announcement<n>" (1-based)
// holding "announcementTitle" and "announcementTime".
class VLMHAdvertisementCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMHAdvertisementCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMHAdvertisementCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMHAdvertisementCell"); }
    // The row height for `count` announcements: 44 for one, else 27 each.
    static qreal heightForCount(qsizetype count);

    void setArray(const QList<VLMHome> &array);
    QList<VLMHome> array() const { return m_array; }

    void setDelegate(VLMHAdvertisementCellDelegate *delegate) { m_delegate.set(delegate); }
    VLMHAdvertisementCellDelegate *delegate() const { return m_delegate.get(); }

    QLabel *announceLabel() const { return m_announceLabel; }
    QWidget *lineView() const { return m_lineView; }
    // The row of the 1-based tag, or null.
    QWidget *rowView(qint64 tag) const;

    // What a tap on a row does.
    void tapRow(qint64 tag);

private:
    QList<VLMHome> m_array;
    QLabel *m_announceLabel = nullptr;
    QWidget *m_lineView = nullptr;
    WeakDelegate<VLMHAdvertisementCellDelegate> m_delegate;
};
