/*
 * Keeps, for each route, the sets of field and file names its requests may carry, and checks one
 * request against them. makeTable fills a hash keyed by method, a space and the path, each entry a
 * list of alternative Shapes. table() builds that hash once and shares it. mismatch looks up the
 * request's key and collects the names in the order they arrived. It accepts the request when any
 * one shape fits (ordered for a GET, unordered for form fields and files) and otherwise returns a
 * message listing what was sent beside every accepted shape.
 */
#include "RouteFields.h"

namespace {

using Shape = RouteFields::Shape;

// Each entry is a list of alternatives: a request passes when its names fit any one of them, so a
// route with two shapes accepts either form and nothing between them.
QHash<QString, QList<Shape>> makeTable()
{
    const QChar backspace(0x08);
    // The braces build a list of one Shape whose fields are ["userId"] and whose files are empty,
    // so these routes take exactly that one name and no file part.
    const QList<Shape> userId{{{QStringLiteral("userId")}, {}}};
    const QList<Shape> proof{{{QStringLiteral("orderChildId")}, {QStringLiteral("image")}}};
    QHash<QString, QList<Shape>> t;
    // The key is built the same way mismatch builds it, method, one space, path. insert replaces
    // an existing key, so registering the same method and path twice keeps only the later shapes.
    const auto get = [&t](const QString &path, const QList<Shape> &shapes) { t.insert("GET " + path, shapes); };
    const auto post = [&t](const QString &path, const QList<Shape> &shapes) { t.insert("POST " + path, shapes); };

    // Start-up, the unread count and the update check.
    get(QStringLiteral("message/findNewsCount"), userId);
    get(QStringLiteral("team/checkVersion"), {{{QStringLiteral("versionId")}, {}}});
    // Login and the password form with its text-message code.
    post(QStringLiteral("user/judgeUserBycp"), {{{QStringLiteral("code"), QStringLiteral("pwd")}, {}}});
    get(QStringLiteral("user/login"), {{{QStringLiteral("code")}, {}}});
    // "type?" is optional: fits leaves it out of the expected list when it was not sent, so three
    // names or all four pass.
    post(QStringLiteral("user/UpdateUserPwd"),
         {{{QStringLiteral("code"), QStringLiteral("pwd"), QStringLiteral("userId"), QStringLiteral("type?")}, {}}});
    post(QStringLiteral("team/ForgetPwd"), {{{QStringLiteral("code"), QStringLiteral("pwd")}, {}}});
    post(QStringLiteral("user/register"), {{{QStringLiteral("code"), QStringLiteral("pwd")}, {}}});
    post(QStringLiteral("sms/sendCode"), {{{QStringLiteral("code"), QStringLiteral("zone")}, {}}});
    post(QStringLiteral("sms/commitCode"),
         {{{QStringLiteral("code"), QStringLiteral("zone"), QStringLiteral("verityCode")}, {}}});
    // The first-login data: every filled field by its key.
    post(QStringLiteral("artical/UserCompleteInformation"),
         {{{QStringLiteral("userId"), QStringLiteral("realName"), QStringLiteral("bankName"),
            QStringLiteral("bankBranch"), QStringLiteral("bankCode"), QStringLiteral("bankNumber"),
            QStringLiteral("alipayName?"), QStringLiteral("alipayNumber?"), QStringLiteral("wxnumber?")},
           {}}});
    // Profile edits: one field beside the member's id.
    post(QStringLiteral("user/UpdateUserNickName"), {{{QStringLiteral("userId"), QStringLiteral("nickName")}, {}},
                                                     {{QStringLiteral("userId"), QStringLiteral("bankCode")}, {}},
                                                     {{QStringLiteral("userId"), QStringLiteral("alipayName")}, {}}});
    // Files are compared like POST fields, unordered but counted. The upload needs exactly one
    // file part named "image": none fails, and so do two.
    post(QStringLiteral("artical/updateUserImg"), {{{QStringLiteral("userId")}, {QStringLiteral("image")}}});
    // Messages.
    get(QStringLiteral("message/selectByPrimaryKey"),
        {{{QStringLiteral("userId"), QStringLiteral("currentPage"), QStringLiteral("pageSize")}, {}}});
    get(QStringLiteral("message/delMessById"), {{{QStringLiteral("messageId")}, {}}});
    // The help forms and the grab area.
    get(QStringLiteral("order/judgeFirst"), userId);
    // For a POST the order of the form fields does not matter, but each name must appear exactly
    // once; a field sent twice fails.
    post(QStringLiteral("order/addProvideOrder"),
         {{{QStringLiteral("userId"), QStringLiteral("sum"), QStringLiteral("token"), QStringLiteral("payPwd")}, {}}});
    get(QStringLiteral("Wallet/selectByPrimaryKey"), userId);
    post(QStringLiteral("order/addObtainOrder"),
         {{{QStringLiteral("userId"), QStringLiteral("balance"), QStringLiteral("interest"), QStringLiteral("bonus"),
            QStringLiteral("type1"), QStringLiteral("token"), QStringLiteral("payPwd")},
           {}}});
    // The grab list whole, or a page of it.
    get(QStringLiteral("order/selectGainOrder"),
        {{{QStringLiteral("userId")}, {}},
         {{QStringLiteral("userId"), QStringLiteral("currentPage"), QStringLiteral("pageSize")}, {}}});
    get(QStringLiteral("order/gainOrder"), {{{QStringLiteral("userId"), QStringLiteral("orderId")}, {}}});
    // The account tab, order detail, payment and complaint.
    get(QStringLiteral("order/findOrderCount"), userId);
    get(QStringLiteral("order/selectProvideList"), userId);
    get(QStringLiteral("order/selectObtainList"), userId);
    get(QStringLiteral("order/selectUserGainOrder"), userId);
    get(QStringLiteral("order/selectProvideDetailList"), {{{QStringLiteral("orderId"), QStringLiteral("type")}, {}}});
    get(QStringLiteral("order/payMoneyPage"), {{{QStringLiteral("orderChildId")}, {}}});
    // The proof's path ends in a backspace; the path without it is answered too.
    post(QStringLiteral("artical/orderRefund") + backspace, proof);
    post(QStringLiteral("artical/orderRefund"), proof);
    get(QStringLiteral("sign/receiveMoney"), {{{QStringLiteral("orderChildId")}, {}}});
    post(QStringLiteral("order/odChRe"), {{{QStringLiteral("childId"), QStringLiteral("remark")}, {}}});
    // Home: announcements and activation.
    get(QStringLiteral("artical/selectTopArticle"), QList<Shape>{Shape{}});
    post(QStringLiteral("Wallet/findUserJcode"), userId);
    post(QStringLiteral("user/judgeCodeByState"), userId);
    get(QStringLiteral("artical/shareArticle"), {{{QStringLiteral("articleId")}, {}}});
    // The user agreement behind the registration form.
    get(QStringLiteral("web/findArticleById"), {{{QStringLiteral("articleId")}, {}}});
    // Sign-in, team and invitation.
    get(QStringLiteral("sign/userSignTime"), userId);
    get(QStringLiteral("sign//insertOneSign"), userId);
    get(QStringLiteral("team/selectTeam"), userId);
    get(QStringLiteral("user/shareCode"), userId);
    get(QStringLiteral("user/inviteUser"), {{{QStringLiteral("userId"), QStringLiteral("ownCode"),
                                              QStringLiteral("code"), QStringLiteral("pwd")},
                                             {}}});
    // Stock and transfer: the codes' pages carry "type" 1.
    get(QStringLiteral("user/findUserShareTicket"),
        {{{QStringLiteral("userId"), QStringLiteral("currentPage"), QStringLiteral("pageSize")}, {}},
         {{QStringLiteral("userId"), QStringLiteral("type"), QStringLiteral("currentPage"),
           QStringLiteral("pageSize")},
          {}}});
    // Both optional names may be present or absent independently, so four combinations of these
    // fields pass.
    post(QStringLiteral("user/shareTickettoUser"),
         {{{QStringLiteral("userId"), QStringLiteral("code"), QStringLiteral("count"), QStringLiteral("type?"),
            QStringLiteral("ownCode?"), QStringLiteral("token"), QStringLiteral("payPwd")},
           {}}});
    // Finance and bills.
    get(QStringLiteral("Wallet/financePage"), userId);
    post(QStringLiteral("bill/selectBill"),
         {{{QStringLiteral("userId"), QStringLiteral("billType"), QStringLiteral("payStyle")}, {}}});
    // The fields are listed in a different order from the others, which is harmless for a POST,
    // where fits sorts both lists before comparing.
    post(QStringLiteral("user/findBillByUserId"),
         {{{QStringLiteral("currentPage"), QStringLiteral("pageSize"), QStringLiteral("userId")}, {}}});
    get(QStringLiteral("bill/billDetail"), {{{QStringLiteral("billId")}, {}}});
    // Customer service.
    get(QStringLiteral("shop/findShopByShopId"), {{{QStringLiteral("shopId")}, {}}});
    return t;
}

// Whether `sent` (names in the order received) fits `shape`: every name it
// needs once, nothing else, and for a GET in the shape's order.
bool fits(const QStringList &sent, const QStringList &shape, bool ordered)
{
    // The expected list keeps the shape's order and holds the optional names only where they were
    // sent. Example: shape [code, pwd, userId, type?] with sent [code, pwd, userId] gives expected
    // [code, pwd, userId], which matches.
    QStringList expected;
    // The name is taken by value so that chop edits a copy, not the shared table.
    for (QString name : shape) {
        const bool optional = name.endsWith(QLatin1Char('?'));
        if (optional)
            name.chop(1);
        // An optional name keeps its place in the shape, so a GET that sends it elsewhere in the
        // query fails the ordered comparison.
        if (!optional || sent.contains(name))
            expected.append(name);
    }
    // Exact list equality also refuses extra names and repeated names, not only a different order.
    if (ordered)
        return sent == expected;
    // The sorted copies compare the names as a multiset: order is ignored, but a duplicate leaves
    // one list longer and fails.
    QStringList a = sent, b = expected;
    a.sort();
    b.sort();
    return a == b;
}

QString describe(const QStringList &names)
{
    // "none" keeps an empty name list visible in the message instead of leaving a blank.
    return names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char(','));
}

} // namespace

const QHash<QString, QList<RouteFields::Shape>> &RouteFields::table()
{
    // A function-local static is initialised once, even when several threads call at once, so the
    // table is built on first use and then only read.
    static const QHash<QString, QList<Shape>> t = makeTable();
    return t;
}

QString RouteFields::mismatch(const ServiceRequest &request)
{
    // The lookup key matches the one makeTable registers, for example "GET order/gainOrder".
    const auto shapes = table().constFind(request.method + QLatin1Char(' ') + request.path);
    // A route with no entry counts as a mismatch, so a strict service refuses it rather than
    // letting it through unchecked.
    if (shapes == table().constEnd())
        return QStringLiteral("no field table for this route");
    // Only the names are collected; the values play no part in the check.
    QStringList fields, files;
    for (const auto &field : request.fields)
        fields.append(field.first);
    for (const UploadedFile &file : request.files)
        files.append(file.fieldName);
    // Only a GET's query is checked in order. POST fields and file parts are always compared
    // unordered.
    const bool ordered = request.method == QLatin1String("GET");
    // The first shape that fits both the fields and the files accepts the request; the empty
    // string means no mismatch.
    for (const Shape &shape : *shapes) {
        if (fits(fields, shape.fields, ordered) && fits(files, shape.files, false))
            return QString();
    }
    // Each shape is listed with " | " between them. Example: "order/selectGainOrder" gives "userId
    // | userId,currentPage,pageSize".
    QString want;
    for (const Shape &shape : *shapes) {
        if (!want.isEmpty())
            want += QLatin1String(" | ");
        want += describe(shape.fields);
        if (!shape.files.isEmpty())
            want += QLatin1String(" + files ") + describe(shape.files);
    }
    QString sent = describe(fields);
    if (!files.isEmpty())
        sent += QLatin1String(" + files ") + describe(files);
    // Example: "artical/updateUserImg" sent with only userId and no file gives "fields userId, the
    // route takes userId + files image".
    return QStringLiteral("fields %1, the route takes %2").arg(sent, want);
}
