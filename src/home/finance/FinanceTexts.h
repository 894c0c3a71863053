#pragma once

#include <QString>

// The value tables of bills and stock and the way money is printed on the
// finance screens.
namespace FinanceTexts {
// BillFilter: the values the list is filtered by, and their button tags.
inline constexpr qint64 kFilterAll = 4;
// The filter of a button tag (1 to 4), and the tag of a filter.
qint64 filterOfTag(int tag);
int tagOfFilter(qint64 filter);

// TransactionType as the list and the detail row name it.
QString typeListText(qint64 type);
QString typeDetailText(qint64 type);
// TransactionSource; empty outside its table.
QString sourceText(qint64 payStyle);
// BillState.
QString stateText(qint64 state);

// The list: "+12.30" unless `symbol` is 0. The detail: "+ 12.30" for a
// `symbol` of 1 or more, "- 12.30" otherwise. A negative amount shows one minus
// sign whatever the symbol says.
QString listAmount(qint64 symbol, double yuan);
QString detailAmount(qint64 symbol, double yuan);
// The first 19 characters of a time ("yyyy-MM-dd HH:mm:ss"); a shorter one as it is.
QString timeText(const QString &time);

// StockType 0 (provide coupons) and 1 (activation codes).
QString couponRecordText(qint64 type);
QString codeStateText(qint64 state);
} // namespace FinanceTexts
