/*
 * Constructs the view with nothing but its object name set.
 */
#include "VLMAShareMenuView.h"

VLMAShareMenuView::VLMAShareMenuView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("shareMenuView"));
}
