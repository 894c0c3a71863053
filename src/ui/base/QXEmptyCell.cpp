/*
 * Builds the empty-list row: a centred picture, a label under it and a button under that, placed
 * by hand from the cell's size. Each setter stores its value, updates its view and lays the
 * content out again. Resizes do the same, so the group stays centred.
 */
#include "QXEmptyCell.h"

#include "Images.h"
#include "ImageView.h"
#include "Theme.h"
#include "TableView.h"

#include <QLabel>
#include <QPushButton>

QXEmptyCell::QXEmptyCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(reuseIdentifier, parent)
{
    setObjectName(QStringLiteral("emptyCell"));
    setBackgroundColor(Theme::greyBackground());
    setSelectionStyle(SelectionStyle::None);

    auto *image = new ImageView(this);
    image->setObjectName(QStringLiteral("emptyImageView"));
    image->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_myImageView = image;

    m_emptyLabel = new QLabel(this);
    m_emptyLabel->setObjectName(QStringLiteral("emptyLabel"));
    m_emptyLabel->setAlignment(Qt::AlignCenter);
    QFont font = Theme::systemFont(16);
    m_emptyLabel->setFont(font);
    Theme::setTextColour(m_emptyLabel, Qt::black);

    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("emptyButton"));
    m_button->setStyleSheet(Theme::styleSheet(
        QStringLiteral("QPushButton { background-color: @emptyButton; color: white; border-radius: 6px; }")));
    // The button stays hidden until setButtonTitle gets a non-null title.
    m_button->hide();

    layoutContent();
}

QXEmptyCell *QXEmptyCell::cellWithTableview(TableView *tableView)
{
    // A null table, no free cell, or a free cell of another class under this identifier all lead
    // to a new cell.
    if (tableView)
        if (auto *cell = qobject_cast<QXEmptyCell *>(tableView->dequeueReusableCell(kReuseIdentifier)))
            return cell;
    return new QXEmptyCell(kReuseIdentifier);
}

void QXEmptyCell::setEmptyMsg(const QString &emptyMsg)
{
    m_emptyMsg = emptyMsg;
    // The text is used as an image resource name; the layout is redone because the picture's size
    // moves the label and button.
    if (m_myImageView)
        m_myImageView->setImage(Images::named(emptyMsg));
    layoutContent();
}

void QXEmptyCell::setEmptyText(const QString &emptyText)
{
    m_emptyText = emptyText;
    m_emptyLabel->setText(emptyText);
    layoutContent();
}

void QXEmptyCell::setButtonTitle(const QString &buttonTitle)
{
    m_buttonTitle = buttonTitle;
    // Only a null string hides the button: an empty but non-null title shows it with no text.
    if (buttonTitle.isNull()) {
        m_button->hide();
        return;
    }
    m_button->setText(buttonTitle);
    m_button->show();
}

void QXEmptyCell::resizeEvent(QResizeEvent *event)
{
    TableViewCell::resizeEvent(event);
    layoutContent();
}

void QXEmptyCell::layoutContent()
{
    // Example for a 320×200 cell with an 80×80 picture and a 20px label. The picture is centred on
    // (160, 40), so its rect is (120, 0, 80, 80) and its bottom() is 79. The label top is then 90
    // and its bottom 109, which puts the button at (110, 125, 100, 34).
    const int centreX = width() / 2;
    const int centreY = height() / 2;
    QSize image(0, 0);
    // Without a picture the size stays 0×0, so the label still sits just below centreY − 60.
    if (m_myImageView && !m_myImageView->image().isNull())
        image = m_myImageView->image().deviceIndependentSize().toSize();
    const int imageCentreY = centreY - 60;
    const QRect imageRect(centreX - image.width() / 2, imageCentreY - image.height() / 2, image.width(),
                          image.height());
    if (m_myImageView)
        m_myImageView->setGeometry(imageRect);

    const QSize text = m_emptyLabel->sizeHint();
    const QRect labelRect(centreX - text.width() / 2, imageRect.bottom() + 1 + 10, text.width(), text.height());
    m_emptyLabel->setGeometry(labelRect);
    m_button->setGeometry(centreX - 50, labelRect.bottom() + 1 + 15, 100, 34);
}
