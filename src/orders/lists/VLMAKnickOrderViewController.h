#pragma once

#include "VLMAOfferViewController.h"

// The account tab's grabbed orders: the member pays; its rows show no state text.
class VLMAKnickOrderViewController : public VLMAOfferViewController
{
    Q_OBJECT
public:
    explicit VLMAKnickOrderViewController(QWidget *parent = nullptr);
};
