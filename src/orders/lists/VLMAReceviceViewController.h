#pragma once

#include "VLMAOfferViewController.h"

// The account tab's get orders: the member is paid.
class VLMAReceviceViewController : public VLMAOfferViewController
{
    Q_OBJECT
public:
    explicit VLMAReceviceViewController(QWidget *parent = nullptr);
};
