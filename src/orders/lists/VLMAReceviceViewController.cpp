/*
 * Builds the get-orders list by giving the shared list controller the get type.
 */
#include "VLMAReceviceViewController.h"

#include "OrderListType.h"

VLMAReceviceViewController::VLMAReceviceViewController(QWidget *parent)
    : VLMAOfferViewController(OrderListTypeGet, parent)
{
    setObjectName(QStringLiteral("VLMAReceviceViewController"));
}
