#pragma once

#include "FieldLimits.h"
#include "RequestContext.h"
#include "ServiceReply.h"

#include <QList>
#include <QSqlDatabase>

class ServiceRouter;
class UploadStore;

// The settling of one child order between its payer and its payee: the
// payment page's data, the payer's proof upload ("artical/orderRefund"), the
// payee's confirmation of receipt ("sign/receiveMoney") and complaints
// ("order/odChRe").
//
// Rules: a child is unpaid (0) until the payer uploads a proof, then paid (1)
// until the payee confirms, then completed (2); a complaint puts an unpaid or
// paid child under complaint (3). Paying moves both parent orders on to "in
// progress"; a parent order whose children are all completed is completed, and
// the payer's balance gains the amount of each completed child.
class PaymentRequests
{
public:
    enum ChildState {
        Unpaid = 0,
        Paid = 1,
        Done = 2,
        UnderComplaint = 3,
        Invalid = 5
    };

    static void registerRoutes(ServiceRouter &router);

    // The folder of the stored proofs under the uploads root.
    static constexpr const char *kProofFolder = "proof";
    // The longest complaint text the service keeps.
    static constexpr int kMaxRemarkLength = FieldLimits::complaintRemark;

private:
    static ServiceReply payMoneyPage(RequestContext &ctx);
    static ServiceReply orderRefund(RequestContext &ctx);
    static ServiceReply receiveMoney(RequestContext &ctx);
    static ServiceReply complain(RequestContext &ctx);
};
