#pragma once

#include "ImageView.h"
#include "TableViewCell.h"

#include <QPointer>

class QLabel;
class QPushButton;
class TableView;

// The one row a list shows while it is empty: a picture, a text and an
// optional button (without an action of its own).
class QXEmptyCell : public TableViewCell
{
    Q_OBJECT
public:
    static inline const QString kReuseIdentifier = QStringLiteral("EmptyCell");

    explicit QXEmptyCell(const QString &reuseIdentifier = kReuseIdentifier, QWidget *parent = nullptr);

    // A free "EmptyCell" of the table, or a new one.
    static QXEmptyCell *cellWithTableview(TableView *tableView);

    // The picture's resource name.
    void setEmptyMsg(const QString &emptyMsg);
    QString emptyMsg() const { return m_emptyMsg; }
    void setEmptyText(const QString &emptyText);
    QString emptyText() const { return m_emptyText; }
    // A null text hides the button; any other shows it with that title.
    void setButtonTitle(const QString &buttonTitle);
    QString buttonTitle() const { return m_buttonTitle; }

    QLabel *emptyLabel() const { return m_emptyLabel; }
    QPushButton *button() const { return m_button; }
    ImageView *myImageView() const { return m_myImageView; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();

    QLabel *m_emptyLabel = nullptr;
    QPushButton *m_button = nullptr;
    QPointer<ImageView> m_myImageView;
    QString m_emptyMsg;
    QString m_emptyText;
    QString m_buttonTitle;
};
