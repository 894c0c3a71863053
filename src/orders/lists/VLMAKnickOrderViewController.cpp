/*
 * Builds the grabbed-orders list by giving the shared list controller the grab type.
 */
#include "VLMAKnickOrderViewController.h"

#include "OrderListType.h"

VLMAKnickOrderViewController::VLMAKnickOrderViewController(QWidget *parent)
    : VLMAOfferViewController(OrderListTypeGrab, parent)
{
    setObjectName(QStringLiteral("VLMAKnickOrderViewController"));
}
