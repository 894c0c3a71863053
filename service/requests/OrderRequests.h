#pragma once

#include "RequestContext.h"
#include "ServiceReply.h"
#include "WireEnums.h"

#include <QVariant>

class ServiceRouter;

// "order/...": provide and get orders and the grab area.
//
// Rules: a provide order waits (state 0) until the service matches it. A get
// order takes its amount from the member's balances at once and is offered in
// the grab area until its offer deadline; grabbing it matches it (state 1) with
// a new grab order of the grabber, who then pays within the payment window, and
// takes it off the grab list. Limits and windows come from the settings table.
class OrderRequests
{
public:
    // Order types and states as the client reads them.
    using Type = WireOrder::Type;
    using enum WireOrder::Type;
    using State = WireOrder::State;
    using enum WireOrder::State;

    static void registerRoutes(ServiceRouter &router);

    // Inserts an order and gives it its order number; answers its id.
    static qint64 createOrder(QSqlDatabase &db, qint64 userId, Type type, State state, qint64 money,
                              qint64 matchedMoney, qint64 createdAt, const QVariant &matchedAt = {},
                              const QVariant &deadline = {}, const QVariant &offerDeadline = {},
                              const QVariant &type1 = {}, const QVariant &endedAt = {});
    // Records that the payer's order pays the payee's order (unpaid until `deadline`).
    static void createPair(QSqlDatabase &db, qint64 payerOrderId, qint64 payeeOrderId, qint64 payerId, qint64 payeeId,
                           qint64 money, qint64 createdAt, qint64 deadline);

private:
    static ServiceReply selectGainOrder(RequestContext &ctx);
    static ServiceReply gainOrder(RequestContext &ctx);
    static ServiceReply judgeFirst(RequestContext &ctx);
    static ServiceReply addProvideOrder(RequestContext &ctx);
    static ServiceReply addObtainOrder(RequestContext &ctx);
};
