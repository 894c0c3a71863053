#include "VLMBaseInfoCell.h"

#include "ImageExtension.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
QLabel *label(QWidget *parent, const char *name, const QColor &colour, Qt::Alignment alignment)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(Theme::systemFont(15));
    l->setAlignment(alignment | Qt::AlignVCenter);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}
} // namespace

VLMBaseInfoCell::VLMBaseInfoCell(QWidget *parent)
    : QXConfigCell(reuseableIdentifier(), parent)
{
    m_titleLabel = label(this, "titleLabel", Theme::bodyText(), Qt::AlignLeft);
    m_descLabel = label(this, "descLabel", Theme::secondaryText(), Qt::AlignRight);
    // 15 points on a 2x screen, as the rows of the phone's own settings.
    const int margin = qRound(ImageExtension::mainScreenScale() * 15 * 0.5);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(margin, 0, margin, 0);
    row->addWidget(m_titleLabel);
    row->addWidget(m_descLabel, 1);
}
