#pragma once

// The names under which screens are made through ScreenRegistry, and the keys
// of the arguments they take. Every screen that one part of the application
// opens in another is named here, so a call site never spells a class name or
// an argument key as a text, and a typo does not compile.
//
// How a new screen is added (one place, in its own subsystem):
//   1. Its name goes below, in its subsystem's block (most are here already:
//      a screen not built yet is registered as a placeholder).
//   2. In its subsystem's registration function (OrderScreens,
//      AccountScreens, HomeScreens, UiScreens) the placeholder line
//      becomes a factory that reads the arguments it needs:
//        screens->registerScreen(ScreenName::OrderDetail, [](const QVariantMap &args) {
//            auto *screen = new VLMAXOrderInfoViewController(...args.value(ScreenArg::orderId)...);
//            return ScreenRegistry::titled(screen, args);
//        });
//   3. Anyone opens it by name:
//        nav->pushViewController(ScreenRegistry::shared()->create(
//            ScreenName::OrderDetail, {{ScreenArg::orderId, id}, {ScreenArg::title, title}}), true);
// A new argument key goes into ScreenArg, with what it holds.

namespace ScreenName {

// Base UI layer.
inline constexpr char TabBar[] = "QXTabBarController";
inline constexpr char WebPage[] = "VLMXWebViewController";

// Help orders.
inline constexpr char GrabList[] = "VLMHKnockViewController";
inline constexpr char ProvideForm[] = "VLMHReceviceViewController";
inline constexpr char GetForm[] = "VLMHOfferViewController";
inline constexpr char AccountTab[] = "VLMAccountViewController";
inline constexpr char OrderDetail[] = "VLMAXOrderInfoViewController";
inline constexpr char PaymentPage[] = "VLMAPayInfoViewController";
inline constexpr char Complaint[] = "VLMAComplaintViewController";

// Member account.
inline constexpr char Login[] = "VLMLoginViewController";
inline constexpr char PasswordForm[] = "VLMPSetPasswordViewController";
inline constexpr char FirstLoginForm[] = "VLMAPefectUserInfoViewController";
inline constexpr char Settings[] = "VLMPSettingViewController";
inline constexpr char ArchiveTab[] = "VLMArchiveViewController";
inline constexpr char ProfileEdit[] = "VLMAEditUserInfoViewController";
inline constexpr char MessageList[] = "VLMAMsgViewController";
inline constexpr char CustomerService[] = "VLMAOnlineServiceViewController";
inline constexpr char AboutMarket[] = "VLMPAboutMarketViewController";
inline constexpr char MemberRules[] = "VLMAVipRuleViewController";

// Home, wallet and team.
inline constexpr char HomeTab[] = "VLMHomeViewController";
inline constexpr char Invite[] = "VLMHRegistViewController";
inline constexpr char SignIn[] = "VLMHSignInViewController";
inline constexpr char Team[] = "VLMHTeamViewController";
inline constexpr char FinanceTab[] = "VLMFinanceViewController";
inline constexpr char BillList[] = "VLMFBillViewController";
inline constexpr char BillDetail[] = "KRSTLBillDetailViewController";
inline constexpr char Stock[] = "VLMFinanceStockViewController";
inline constexpr char StockTransfer[] = "VLMFinanceOfferStockViewController";

} // namespace ScreenName

namespace ScreenArg {

// Text: the screen's title (every screen takes it).
inline constexpr char title[] = "title";
// The web page: a QUrl (or its text), or an article id (integer).
inline constexpr char url[] = "url";
inline constexpr char articleId[] = "articleId";
// The login screen: LoginEnterFrom; a kept notification's MessageType and
// task id; the phone number and password to prefill.
inline constexpr char enterFrom[] = "enterFrom";
inline constexpr char msgType[] = "msgType";
inline constexpr char taskId[] = "taskId";
inline constexpr char phone[] = "phone";
inline constexpr char pwd[] = "pwd";
// The screen's kind: PasswordFormType, StockType, OrderListType (order
// detail) or PaySide (payment page), as the screen's own type says.
inline constexpr char type[] = "type";
// The record a detail screen shows (integers).
inline constexpr char orderId[] = "orderId";
inline constexpr char orderChildId[] = "orderChildId";
// The complaint form: the child order's state (ChildOrderState).
inline constexpr char childState[] = "childState";
inline constexpr char billId[] = "billId";
// The stock transfer: the stock the member holds (integer).
inline constexpr char allCount[] = "allCount";
// The customer-service page: the shop whose contacts it lists (integer).
inline constexpr char shopId[] = "shopId";

} // namespace ScreenArg
