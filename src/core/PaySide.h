#pragma once

#include <QtGlobal>

// Which side of a child order's payment the member is on; the payment page
// offers its actions by it.
enum PaySide : qint64 {
    PaySidePayer = 0, // pays and uploads the proof
    PaySidePayee = 1, // is paid and confirms receipt
};
