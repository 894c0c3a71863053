#pragma once

#include "QXConfigCell.h"
#include "WeakDelegate.h"

class ImageView;
class QLabel;
class QPushButton;
class VLMHTeamPeopleCell;

class VLMHTeamPeopleCellDelegate
{
public:
    virtual ~VLMHTeamPeopleCellDelegate() = default;
    // The phone button of the member in `row` was tapped.
    virtual void teamPeopleCellCallPhone(VLMHTeamPeopleCell *cell, int row)
    {
        Q_UNUSED(cell)
        Q_UNUSED(row)
    }
};

// A first-level member: avatar, "nickname（member number）" and the phone
// number on a button that offers a call.
class VLMHTeamPeopleCell : public QXConfigCell
{
    Q_OBJECT
public:
    explicit VLMHTeamPeopleCell(QWidget *parent = nullptr);

    static Factory nib()
    {
        return [] { return new VLMHTeamPeopleCell; };
    }
    static QString reuseableIdentifier() { return QStringLiteral("VLMHTeamPeopleCell"); }

    ImageView *headImage() const { return m_headImage; }
    QLabel *nickNameLabel() const { return m_nickNameLabel; }
    QPushButton *phoneBtn() const { return m_phoneBtn; }
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }
    void setDelegate(VLMHTeamPeopleCellDelegate *delegate) { m_delegate.set(delegate); }
    VLMHTeamPeopleCellDelegate *delegate() const { return m_delegate.get(); }

    // The phone button's action.
    void click();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ImageView *m_headImage;
    QLabel *m_nickNameLabel;
    QPushButton *m_phoneBtn;
    int m_row = 0;
    WeakDelegate<VLMHTeamPeopleCellDelegate> m_delegate;
};
