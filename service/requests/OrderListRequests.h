#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"

class ServiceRouter;

// "order/...": the member's three order lists (provide, get, grabbed), their
// counts for the account tab's badges, and the detail of one order with its
// child orders, each child seen from the order owner's side of the payment.
//
// A child order joins the payer's order (provide or grab) to the payee's order
// (get). Seen from the payer's order its type is that order's type (0 provide,
// 2 grab); seen from the get order it is 1 when a provide order pays it and 3
// when a grab order does. The counterpart's payment data and the member who
// invited the counterpart travel with each child.
class OrderListRequests
{
public:
    static void registerRoutes(ServiceRouter &router);

    // The number a member reads for a child order: "ZD", the local day it was
    // matched and its id in six digits.
    static QString childOrderNo(qint64 childId, qint64 createdAt);

private:
    static ServiceReply findOrderCount(RequestContext &ctx);
    static ServiceReply selectProvideList(RequestContext &ctx);
    static ServiceReply selectObtainList(RequestContext &ctx);
    static ServiceReply selectUserGainOrder(RequestContext &ctx);
    static ServiceReply selectProvideDetailList(RequestContext &ctx);
};
