#pragma once

#include "QXConfigCell.h"

#include <functional>

class QLabel;
class QPushButton;

// A row of the archive tab: a title, its value, and a detail button that does
// what the row it is drawn for asks (or is hidden).
class VLMABaseInfoCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMABaseInfoCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMABaseInfoCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMABaseInfoCell"); }
    static qreal rowHeight() { return 44; }
    // The detail button's own title, which the level row shows.
    static QString layoutDetailTitle() { return QStringLiteral("等级说明"); }

    QLabel *titleLab() const { return m_titleLab; }
    QLabel *contentLab() const { return m_contentLab; }
    QPushButton *detailBtn() const { return m_detailBtn; }

    // The button with this title runs `action`; no action hides it. Each
    // call replaces the former row's action, so a reused cell never keeps it.
    void setDetailAction(const QString &title, std::function<void()> action);

private:
    QLabel *m_titleLab;
    QLabel *m_contentLab;
    QPushButton *m_detailBtn;
    std::function<void()> m_action;
};
