#include "DemoData.h"

#include "CheckInRequests.h"
#include "Credentials.h"
#include "Ledger.h"
#include "OrderRequests.h"
#include "PaymentRequests.h"
#include "RequestSigning.h"
#include "ServiceDatabase.h"
#include "ServiceImages.h"
#include "ServiceSettings.h"
#include "Sql.h"
#include "Stock.h"
#include "UploadStore.h"
#include "WireSettings.h"

#include <algorithm>

namespace {
// A typed password as the client sends it: the shared MD5 digest.
QString clientDigest(const QString &typed)
{
    return QString::fromLatin1(RequestSigning::digest(typed));
}

struct Profile
{
    QString nickName, realName, bankName, bankBranch, bankCode, bankNumber;
    QString alipayName, alipayNumber, wxnumber;
    int type;
    qint64 balance, interest, bonus, tickets, activationCodes;
};

qint64 addOrder(QSqlDatabase &db, qint64 userId, int type, int state, qint64 money, qint64 matched, qint64 createdAt,
                const QVariant &matchedAt, const QVariant &deadline, const QVariant &offerDeadline,
                const QVariant &endedAt = QVariant())
{
    return OrderRequests::createOrder(db, userId, OrderRequests::Type(type), OrderRequests::State(state), money,
                                      matched, createdAt, matchedAt, deadline, offerDeadline, {}, endedAt);
}

void addMessage(QSqlDatabase &db, qint64 userId, int type, qint64 taskId, const QString &title, const QString &content,
                qint64 at, bool read)
{
    Sql::exec(db,
              QStringLiteral("INSERT INTO messages (user_id, type, task_id, title, content, created_at, is_read) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {userId, type, taskId, title, content, at, read ? 1 : 0});
}

void addArticle(QSqlDatabase &db, qint64 id, int type, const QString &title, const QString &content, qint64 at)
{
    Sql::exec(db,
              QStringLiteral("INSERT INTO articles (id, title, auther, content, type, created_at) "
                             "VALUES (?, ?, ?, ?, ?, ?)"),
              {id, title, QStringLiteral("栖蓝运营团队"), content, type, at});
}
// How far back the demo members' history reaches.
constexpr qint64 kHistoryDays = 180;
constexpr qint64 kDay = 86400;

// The demo members' money and stock history, booked through the ledger, so the
// balances are exactly what the bills add up to: the planned bills, then per
// member one opening credit sized so each balance ends at the profile's figure.
class DemoLedger
{
public:
    void getOrder(qint64 user, qint64 orderId, qint64 money, qint64 at)
    {
        add({user, Ledger::GetHelp, Ledger::Principal, Ledger::Out, money, Ledger::Pending, at, orderId});
    }

    // Answers the plan index of the principal's bill.
    int provideOrder(qint64 user, qint64 orderId, qint64 money, qint64 at, bool settled, qint64 settledAt = 0)
    {
        m_spends.append({user, orderId, at});
        if (!settled) {
            add({user, Ledger::ProvideHelp, Ledger::Principal, Ledger::In, money, Ledger::Pending, at, orderId});
            return m_plan.size() - 1;
        }
        add({user, Ledger::ProvideHelp, Ledger::Principal, Ledger::In, money, Ledger::Done, at, orderId});
        const int principal = m_plan.size() - 1;
        add({user, Ledger::ProvideHelp, Ledger::Interest, Ledger::In, money / 10, Ledger::Done, settledAt, orderId});
        return principal;
    }

    // What a grabber pays returns as principal once the receipt is confirmed;
    // a grab spends no coupon.
    void grabOrder(qint64 user, qint64 orderId, qint64 money, qint64 at, bool settled)
    {
        add({user, Ledger::ProvideHelp, Ledger::Principal, Ledger::In, money, settled ? Ledger::Done : Ledger::Pending,
             at, orderId});
    }

    // Bills of every kind over the months; answers the plan index of the
    // interest credit a wallet message names.
    int history(qint64 zhang, qint64 li, qint64 zhao, qint64 t)
    {
        const qint64 hour = 3600;
        for (int k = 0; k < 6; ++k) {
            const qint64 at = t - k * 30 * kDay;
            add({zhang, Ledger::TeamBonus, Ledger::Bonus, Ledger::In, 100 + 50 * k, Ledger::Done,
                 at - kDay - 2 * hour});
            add({zhang, Ledger::SignIn, Ledger::SignInReward, Ledger::In, 2, Ledger::Done, at - 3 * kDay});
            add({zhang, Ledger::SignIn, Ledger::SignInReward, Ledger::In, 5, Ledger::Done, at - 10 * kDay});
            if (k % 2 == 0) {
                add({zhang, Ledger::GetHelp, Ledger::Principal, Ledger::Out, 2000, Ledger::Done, at - 12 * kDay});
                add({zhang, Ledger::GetHelp, Ledger::Bonus, Ledger::Out, 300, Ledger::Done, at - 12 * kDay});
            } else {
                add({zhang, Ledger::GetHelp, Ledger::Interest, Ledger::Out, 400, Ledger::Done, at - 15 * kDay});
            }
            add({li, Ledger::SignIn, Ledger::SignInReward, Ledger::In, 2, Ledger::Done, at - 4 * kDay});
        }
        add({zhang, Ledger::Registration, Ledger::Bonus, Ledger::In, 100, Ledger::Done, t - 35 * kDay});
        add({zhang, Ledger::ComplaintRefund, Ledger::Principal, Ledger::In, 1000, Ledger::Done, t - 67 * kDay});
        add({zhang, Ledger::SystemChange, Ledger::Interest, Ledger::In, 50, Ledger::Done, t - 95 * kDay});
        add({zhang, Ledger::SystemChange, Ledger::Principal, Ledger::Out, 500, Ledger::Frozen, t - 8 * kDay});
        add({zhao, Ledger::SystemChange, Ledger::Bonus, Ledger::In, 20, Ledger::Frozen, t - 9 * kDay});
        add({zhang, Ledger::ProvideHelp, Ledger::Interest, Ledger::In, 300, Ledger::Done, t - 6 * hour});
        return m_plan.size() - 1;
    }

    // The opening credits that make the member's balances end at `targets`
    // (principal, interest, bonus).
    void open(qint64 user, const QList<qint64> &targets, qint64 at)
    {
        for (int source = Ledger::Principal; source <= Ledger::Bonus; ++source) {
            qint64 net = 0;
            for (const Ledger::Bill &bill : std::as_const(m_plan)) {
                if (bill.userId != user || bill.source != source)
                    continue;
                if (bill.direction == Ledger::Out)
                    net -= bill.money;
                else if (bill.state == Ledger::Done)
                    net += bill.money;
            }
            const qint64 opening = targets.at(source) - net;
            if (opening < 0)
                throw SqlError(QStringLiteral("demo history of member %1 overdraws source %2").arg(user).arg(source));
            if (opening > 0)
                m_openings.append(
                    {user, Ledger::SystemChange, Ledger::Source(source), Ledger::In, opening, Ledger::Done, at});
        }
    }

    // Openings first, then money in, then money out: no balance dips below zero
    // on the way, whatever the bills' times.
    void book(QSqlDatabase &db)
    {
        for (const Ledger::Bill &bill : std::as_const(m_openings))
            Ledger::record(db, bill);
        m_ids.resize(m_plan.size());
        for (const auto direction : {Ledger::In, Ledger::Out}) {
            for (int i = 0; i < m_plan.size(); ++i) {
                if (m_plan.at(i).direction == direction)
                    m_ids[i] = Ledger::record(db, m_plan.at(i));
            }
        }
    }

    qint64 billId(int planIndex) const { return m_ids.value(planIndex); }

    // Coupons and activation codes over the months, ending at the profiles' stock.
    void stock(QSqlDatabase &db, const QList<qint64> &ids, const QList<qint64> &tickets,
               const QList<qint64> &registeredAt, qint64 t)
    {
        const qint64 zhang = ids.at(0), li = ids.at(1), fang = ids.at(2), zhao = ids.at(4);
        for (int k = 0; k < 6; ++k) {
            Stock::issueCoupons(db, zhang, 1, t - k * 30 * kDay - 2 * kDay);
            Stock::issueCoupons(db, zhang, 1, t - k * 30 * kDay - 16 * kDay);
        }
        for (int k = 0; k < 5; ++k)
            Stock::issueCoupons(db, li, 1, t - k * 30 * kDay - 4 * kDay);
        Stock::issueCoupons(db, fang, 1, t - 50 * kDay);
        for (int k : {1, 3, 5})
            Stock::giveCoupons(db, li, zhang, 1, t - k * 30 * kDay - kDay);
        for (int k : {0, 2, 4})
            Stock::giveCoupons(db, zhang, zhao, 1, t - k * 30 * kDay - 20 * kDay);
        Stock::giveCoupons(db, zhao, li, 1, t - 55 * kDay);
        // Members without a coupon history above get theirs on registering:
        // enough for the orders they provide and the stock they hold today.
        for (int i = 0; i < ids.size(); ++i) {
            const qint64 spends = std::count_if(m_spends.cbegin(), m_spends.cend(),
                                                [&](const Spend &spend) { return spend.user == ids.at(i); });
            const qint64 missing = tickets.at(i) + spends - Stock::coupons(db, ids.at(i));
            if (missing > 0)
                Stock::issueCoupons(db, ids.at(i), missing, registeredAt.at(i));
        }
        for (const Spend &spend : std::as_const(m_spends))
            Stock::spendCoupon(db, spend.user, spend.orderId, spend.at);

        for (int i = 0; i < 23; ++i)
            Stock::issueCodes(db, zhang, 1, t - (170 - 7 * i) * kDay);
        for (int i = 0; i < 20; ++i)
            Stock::useCode(db, zhang, t - (160 - 7 * i) * kDay);
        Stock::issueCodes(db, li, 1, t - 40 * kDay);
        Stock::issueCodes(db, fang, 2, t - 30 * kDay);
    }

private:
    struct Spend
    {
        qint64 user, orderId, at;
    };

    void add(const Ledger::Bill &bill) { m_plan.append(bill); }

    QList<Ledger::Bill> m_plan;
    QList<Ledger::Bill> m_openings;
    QList<qint64> m_ids;
    QList<Spend> m_spends;
};
} // namespace

QByteArray DemoData::avatar()
{
    return ServiceImages::read(QStringLiteral("avatar.png"));
}

QByteArray DemoData::proof()
{
    return ServiceImages::read(QStringLiteral("demo-proof.jpg"));
}

void DemoData::seed(ServiceDatabase &database, const UploadStore &uploads, const QDateTime &now)
{
    // The pictures first, so the rows name them from the start. The first two
    // members get an avatar, so the demo shows images the service names (the
    // first member's team shows one beside the placeholders of the others);
    // the children with a proof share one picture. Without a stored picture
    // the client shows its placeholder, and the children no proof.
    QList<QString> avatars;
    for (int i = 0; i < 2; ++i)
        avatars << uploads.store(QStringLiteral("head"), avatar(), nullptr);
    const QString proofPath = uploads.store(QString::fromLatin1(PaymentRequests::kProofFolder), proof(), nullptr);
    database.write([&](QSqlDatabase &db) {
        seedRows(db, now, avatars, proofPath);
        return true;
    });
}

QList<DemoData::Member> DemoData::members()
{
    return {
        {QStringLiteral("13800000001"), QStringLiteral("abc123"), QStringLiteral("123456"), 1},
        {QStringLiteral("13800000002"), QStringLiteral("abc123"), QStringLiteral("123456"), 1},
        {QStringLiteral("13800000003"), QStringLiteral("abc123"), QStringLiteral("123456"), 4},
        {QStringLiteral("13800000004"), QStringLiteral("abc123"), QString(), 0},
        {QStringLiteral("13800000005"), QStringLiteral("abc123"), QString(), 1},
        // Counterparts of the first member's child orders: bank data only,
        // Alipay only, WeChat only.
        {QStringLiteral("13800000006"), QStringLiteral("abc123"), QStringLiteral("123456"), 1},
        {QStringLiteral("13800000007"), QStringLiteral("abc123"), QStringLiteral("123456"), 1},
        {QStringLiteral("13800000008"), QStringLiteral("abc123"), QStringLiteral("123456"), 1},
    };
}

void DemoData::seedRows(QSqlDatabase &db, const QDateTime &now, const QList<QString> &avatars, const QString &proof)
{
    const QVariant proofPath = proof.isEmpty() ? QVariant() : QVariant(proof);
    const qint64 t = now.toSecsSinceEpoch();
    const qint64 hour = 3600;
    const qint64 day = 86400;

    for (const auto &setting : ServiceSettings::defaults())
        Sql::exec(db, QStringLiteral("INSERT OR REPLACE INTO settings (name, value) VALUES (?, ?)"),
                  {setting.first, setting.second});

    const QList<Profile> profiles = {
        {QStringLiteral("明明"), QStringLiteral("张明"), QStringLiteral("中国工商银行"), QStringLiteral("杭州西湖支行"),
         QStringLiteral("13800000001"), QStringLiteral("6222020200112233445"), QStringLiteral("张明"),
         QStringLiteral("zhangming@example.com"), QStringLiteral("zm_wx_001"), 1, 50000, 3000, 2000, 5, 3},
        {QStringLiteral("华仔"), QStringLiteral("李华"), QStringLiteral("中国建设银行"), QStringLiteral("上海浦东支行"),
         QStringLiteral("13800000002"), QStringLiteral("6217000010002233446"), QStringLiteral("李华"),
         QStringLiteral("13800000002"), QStringLiteral("lihua_wx"), 2, 20000, 1200, 500, 3, 1},
        {QStringLiteral("芳芳"), QStringLiteral("王芳"), QStringLiteral("中国农业银行"), QStringLiteral("南京鼓楼支行"),
         QStringLiteral("13800000003"), QStringLiteral("6228480010003344557"), QStringLiteral("王芳"),
         QStringLiteral("wangfang@example.com"), QStringLiteral("wf_wx_003"), 0, 0, 0, 0, 1, 2},
        {QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(), 0, 0, 0, 0,
         0, 0},
        {QStringLiteral("强哥"), QStringLiteral("赵强"), QStringLiteral("招商银行"), QStringLiteral("深圳南山支行"),
         QStringLiteral("13800000005"), QStringLiteral("6225880010005566778"), QStringLiteral("赵强"),
         QStringLiteral("13800000005"), QStringLiteral("zq_wx_005"), 0, 10000, 400, 0, 2, 0},
        {QStringLiteral("小周"), QStringLiteral("周婷"), QStringLiteral("中国银行"), QStringLiteral("成都高新支行"),
         QStringLiteral("13800000006"), QStringLiteral("6216610010006677889"), QString(), QString(), QString(), 0, 8000,
         0, 0, 1, 0},
        {QStringLiteral("阿杰"), QStringLiteral("陈杰"), QString(), QString(), QString(), QString(),
         QStringLiteral("陈杰"), QStringLiteral("chenjie@example.com"), QString(), 0, 6000, 100, 0, 1, 0},
        {QStringLiteral("小雨"), QStringLiteral("刘雨"), QString(), QString(), QString(), QString(), QString(),
         QString(), QStringLiteral("liuyu_wx_008"), 0, 3000, 0, 0, 1, 0},
    };

    const QList<Member> demo = members();
    QList<qint64> ids;
    for (int i = 0; i < demo.size(); ++i) {
        const Member &m = demo.at(i);
        const Profile &p = profiles.at(i);
        const auto orNull = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
        const QString ownCode = QStringLiteral("QX%1").arg(100001 + i);
        const qint64 id = Sql::insert(
            db,
            QStringLiteral(
                "INSERT INTO users (code, password, pay_password, nickName, headImg, alipayName, email, realName, "
                "bankName, bankBranch, bankCode, bankNumber, alipayNumber, wxnumber, inviteCode, ownCode, inviteMan, "
                "registered_at, type1, type, state) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {m.code,
             Credentials::protect(clientDigest(m.password)),
             m.payPassword.isEmpty() ? QVariant() : QVariant(Credentials::protect(clientDigest(m.payPassword))),
             orNull(p.nickName),
             orNull(avatars.value(i)),
             orNull(p.alipayName),
             QVariant(),
             orNull(p.realName),
             orNull(p.bankName),
             orNull(p.bankBranch),
             orNull(p.bankCode),
             orNull(p.bankNumber),
             orNull(p.alipayNumber),
             orNull(p.wxnumber),
             i == 0 ? QVariant() : QVariant(QStringLiteral("QX100001")),
             ownCode,
             ids.isEmpty() ? QVariant() : QVariant(ids.first()),
             t - (kHistoryDays - i) * day,
             0,
             p.type,
             m.state});
        // The balances come from the ledger's history below.
        Sql::exec(db, QStringLiteral("INSERT INTO wallets (user_id, balance, interest, bonus) VALUES (?, 0, 0, 0)"),
                  {id});
        ids << id;
    }
    const qint64 zhang = ids.at(0), li = ids.at(1), zhao = ids.at(4);

    // Get orders on offer in the grab area, deadlines ahead of now and within
    // a day of their placing, as the service offers them (one of them the
    // first member's own, one already expired and no longer listed).
    DemoLedger ledger;
    ledger.getOrder(li, addOrder(db, li, 1, 0, 3000, 0, t - 3 * hour, {}, {}, t + 2 * hour), 3000, t - 3 * hour);
    ledger.getOrder(zhao, addOrder(db, zhao, 1, 0, 5000, 0, t - 2 * hour, {}, {}, t + 5 * hour + 30 * 60), 5000,
                    t - 2 * hour);
    ledger.getOrder(li, addOrder(db, li, 1, 0, 1000, 0, t - hour, {}, {}, t + 20 * hour), 1000, t - hour);
    ledger.getOrder(zhang, addOrder(db, zhang, 1, 0, 2000, 0, t - 30 * 60, {}, {}, t + 23 * hour), 2000, t - 30 * 60);
    ledger.getOrder(zhao, addOrder(db, zhao, 1, 0, 8000, 0, t - 10 * 60, {}, {}, t + 50 * 60), 8000, t - 10 * 60);
    ledger.getOrder(li, addOrder(db, li, 1, 0, 4000, 0, t - 2 * day, {}, {}, t - hour), 4000, t - 2 * day);

    // The account lists and order detail: the first member's orders of each
    // kind in every state, their child orders in every state on both sides of
    // the payment, with counterparts that have bank data only (周婷), Alipay
    // only (陈杰) or WeChat only (刘雨), invited by other members.
    const qint64 zhou = ids.at(5), chen = ids.at(6), liu = ids.at(7);
    Sql::exec(db, QStringLiteral("UPDATE users SET inviteMan = ? WHERE id IN (?, ?)"), {li, zhou, chen});
    Sql::exec(db, QStringLiteral("UPDATE users SET inviteMan = ? WHERE id = ?"), {zhao, liu});
    const qint64 window = ServiceSettings::value(db, ServiceSettings::PaySeconds);
    // A child of `state` between two orders, matched at `at`.
    const auto child = [&db, window, &proofPath](qint64 payerOrder, qint64 payeeOrder, qint64 payer, qint64 payee,
                                                 qint64 money, int state, qint64 at) {
        OrderRequests::createPair(db, payerOrder, payeeOrder, payer, payee, money, at, at + window);
        // Paid an hour after the match (with its proof), completed an hour later.
        const bool paid = state == 1 || state == 2 || state == 3;
        Sql::exec(db,
                  QStringLiteral("UPDATE order_children SET state = ?, matched_at = ?, paid_at = ?, completed_at = ?, "
                                 "proof = ? WHERE id = (SELECT MAX(id) FROM order_children)"),
                  {state, at, paid ? QVariant(at + 3600) : QVariant(), state == 2 ? QVariant(at + 7200) : QVariant(),
                   paid ? proofPath : QVariant()});
    };

    // Provide orders: waiting; matched with its countdown running; in progress
    // (children paid, completed, under complaint; placed in an earlier month,
    // so this month's provisions stay two); completed.
    ledger.provideOrder(zhang, addOrder(db, zhang, 0, 0, 10000, 0, t - 2 * day, {}, {}, {}), 10000, t - 2 * day, false);
    const qint64 matchedProvide = addOrder(db, zhang, 0, 1, 5000, 5000, t - 3 * day, t - 14 * hour, t + 10 * hour, {});
    ledger.provideOrder(zhang, matchedProvide, 5000, t - 3 * day, false);
    const qint64 liGet = addOrder(db, li, 1, 1, 5000, 5000, t - 4 * day, t - 14 * hour, t + 10 * hour, {});
    ledger.getOrder(li, liGet, 5000, t - 4 * day);
    OrderRequests::createPair(db, matchedProvide, liGet, zhang, li, 5000, t - 14 * hour, t + 10 * hour);
    const qint64 busyProvide = addOrder(db, zhang, 0, 5, 6000, 6000, t - 50 * day, t - 5 * day, t - 4 * day, {});
    const qint64 zhouGet = addOrder(db, zhou, 1, 5, 2000, 2000, t - 7 * day, t - 5 * day, t - 4 * day, {});
    const qint64 chenGet = addOrder(db, chen, 1, 2, 2000, 2000, t - 7 * day, t - 5 * day, t - 4 * day, {}, t - 4 * day);
    const qint64 liuGet = addOrder(db, liu, 1, 5, 2000, 2000, t - 7 * day, t - 5 * day, t - 4 * day, {});
    ledger.provideOrder(zhang, busyProvide, 6000, t - 50 * day, false);
    ledger.getOrder(zhou, zhouGet, 2000, t - 7 * day);
    ledger.getOrder(chen, chenGet, 2000, t - 7 * day);
    ledger.getOrder(liu, liuGet, 2000, t - 7 * day);
    child(busyProvide, zhouGet, zhang, zhou, 2000, 1, t - 5 * day);
    child(busyProvide, chenGet, zhang, chen, 2000, 2, t - 5 * day);
    child(busyProvide, liuGet, zhang, liu, 2000, 3, t - 5 * day);
    const qint64 doneProvide =
        addOrder(db, zhang, 0, 2, 2000, 2000, t - 40 * day, t - 39 * day, t - 38 * day, {}, t - 38 * day);
    const qint64 zhaoGet =
        addOrder(db, zhao, 1, 2, 2000, 2000, t - 41 * day, t - 39 * day, t - 38 * day, {}, t - 38 * day);
    const int doneProvideBill = ledger.provideOrder(zhang, doneProvide, 2000, t - 40 * day, true, t - 38 * day);
    ledger.getOrder(zhao, zhaoGet, 2000, t - 41 * day);
    child(doneProvide, zhaoGet, zhang, zhao, 2000, 2, t - 39 * day);

    // Get orders: in progress with a paid child; matched with its countdown,
    // an unpaid child and an invalid one; matched by a grab (child type 3);
    // completed.
    const qint64 busyGet = addOrder(db, zhang, 1, 5, 3000, 1000, t - 5 * day, t - 4 * day, t - 3 * day, {});
    const qint64 zhaoProvide = addOrder(db, zhao, 0, 5, 1000, 1000, t - 6 * day, t - 4 * day, t - 3 * day, {});
    ledger.getOrder(zhang, busyGet, 3000, t - 5 * day);
    ledger.provideOrder(zhao, zhaoProvide, 1000, t - 6 * day, false);
    child(zhaoProvide, busyGet, zhao, zhang, 1000, 1, t - 4 * day);
    const qint64 matchedGet = addOrder(db, zhang, 1, 1, 4000, 4000, t - 2 * day, t - 4 * hour, t + 20 * hour, {});
    const qint64 zhouProvide = addOrder(db, zhou, 0, 1, 2000, 2000, t - 3 * day, t - 4 * hour, t + 20 * hour, {});
    const qint64 zhaoLateProvide = addOrder(db, zhao, 0, 1, 2000, 2000, t - 3 * day, t - 4 * hour, t + 20 * hour, {});
    ledger.getOrder(zhang, matchedGet, 4000, t - 2 * day);
    ledger.provideOrder(zhou, zhouProvide, 2000, t - 3 * day, false);
    ledger.provideOrder(zhao, zhaoLateProvide, 2000, t - 3 * day, false);
    child(zhouProvide, matchedGet, zhou, zhang, 2000, 0, t - 4 * hour);
    child(zhaoLateProvide, matchedGet, zhao, zhang, 2000, 5, t - 4 * hour);
    const qint64 grabbedGet = addOrder(db, zhang, 1, 1, 1500, 1500, t - day, t - 2 * hour, t + 22 * hour, {});
    const qint64 chenGrab = addOrder(db, chen, 2, 1, 1500, 1500, t - 2 * hour, t - 2 * hour, t + 22 * hour, {});
    ledger.getOrder(zhang, grabbedGet, 1500, t - day);
    ledger.grabOrder(chen, chenGrab, 1500, t - 2 * hour, false);
    child(chenGrab, grabbedGet, chen, zhang, 1500, 0, t - 2 * hour);
    const qint64 doneGet =
        addOrder(db, zhang, 1, 2, 1000, 1000, t - 30 * day, t - 29 * day, t - 28 * day, {}, t - 28 * day);
    const qint64 chenOldProvide =
        addOrder(db, chen, 0, 2, 1000, 1000, t - 31 * day, t - 29 * day, t - 28 * day, {}, t - 28 * day);
    ledger.getOrder(zhang, doneGet, 1000, t - 30 * day);
    ledger.provideOrder(chen, chenOldProvide, 1000, t - 31 * day, true, t - 28 * day);
    child(chenOldProvide, doneGet, chen, zhang, 1000, 2, t - 29 * day);

    // Grabbed orders: one to pay within its countdown, one completed.
    const qint64 zhaoOffered = addOrder(db, zhao, 1, 1, 2500, 2500, t - day, t - 3 * hour, t + 21 * hour, {});
    const qint64 myGrab = addOrder(db, zhang, 2, 1, 2500, 2500, t - 3 * hour, t - 3 * hour, t + 21 * hour, {});
    ledger.getOrder(zhao, zhaoOffered, 2500, t - day);
    ledger.grabOrder(zhang, myGrab, 2500, t - 3 * hour, false);
    child(myGrab, zhaoOffered, zhang, zhao, 2500, 0, t - 3 * hour);
    const qint64 liOffered =
        addOrder(db, li, 1, 2, 1200, 1200, t - 20 * day, t - 19 * day, t - 18 * day, {}, t - 18 * day);
    const qint64 oldGrab =
        addOrder(db, zhang, 2, 2, 1200, 1200, t - 19 * day, t - 19 * day, t - 18 * day, {}, t - 18 * day);
    ledger.getOrder(li, liOffered, 1200, t - 20 * day);
    ledger.grabOrder(zhang, oldGrab, 1200, t - 19 * day, true);
    child(oldGrab, liOffered, zhang, li, 1200, 2, t - 19 * day);

    // Earlier months: one settled provide order a month, each with its interest.
    for (int month = 2; month <= 5; ++month) {
        const qint64 at = t - month * 30 * day - 3 * day;
        const qint64 money = 1000 + month * 1000;
        const qint64 provided = addOrder(db, zhang, 0, 2, money, money, at, at + day, at + 2 * day, {}, at + 2 * day);
        ledger.provideOrder(zhang, provided, money, at, true, at + 2 * day);
        const qint64 received =
            addOrder(db, li, 1, 2, money, money, at - day, at + day, at + 2 * day, {}, at + 2 * day);
        ledger.getOrder(li, received, money, at - day);
        child(provided, received, zhang, li, money, 2, at + day);
    }
    const int interestBill = ledger.history(zhang, li, zhao, t);
    QList<qint64> tickets, registeredAt;
    for (int i = 0; i < ids.size(); ++i) {
        const Profile &p = profiles.at(i);
        registeredAt << t - (kHistoryDays - i) * day + hour;
        tickets << p.tickets;
        ledger.open(ids.at(i), {p.balance, p.interest, p.bonus}, registeredAt.last());
    }
    ledger.book(db);
    ledger.stock(db, ids, tickets, registeredAt, t);
    for (int i = 0; i < ids.size(); ++i) {
        if (Stock::coupons(db, ids.at(i)) != profiles.at(i).tickets
            || Stock::unusedCodes(db, ids.at(i)) != profiles.at(i).activationCodes)
            throw SqlError(QStringLiteral("demo stock of member %1 does not add up").arg(ids.at(i)));
    }

    addMessage(db, zhang, 0, 0, QStringLiteral("欢迎加入"), QStringLiteral("欢迎您加入栖蓝互助平台，祝您使用愉快！"),
               t - 50 * day, true);
    addMessage(db, zhang, 1, matchedProvide, QStringLiteral("提供订单已匹配"),
               QStringLiteral("您的提供订单已匹配成功，请在24小时内完成打款。"), t - 14 * hour, false);
    addMessage(db, zhang, 3, ledger.billId(interestBill), QStringLiteral("钱包变动"),
               QStringLiteral("您的利息余额增加了300元。"), t - 6 * hour, false);
    addMessage(db, li, 2, liGet, QStringLiteral("获取订单已匹配"),
               QStringLiteral("您的获取订单已匹配成功，请留意对方的打款。"), t - 14 * hour, false);

    // The pages behind the home entries (type 0) and the announcements (type 1),
    // with their age in days.
    struct Article
    {
        qint64 id;
        int type;
        QString title, content;
        qint64 daysAgo;
    };
    const QList<Article> articles = {
        {3, 0, QStringLiteral("关于我们"),
         QStringLiteral("栖蓝互助是一个会员之间互相帮助的平台。\n\n我们相信，每一份善意都值得被回应。"
                        "平台只负责撮合，会员之间直接完成打款与确认。"),
         90},
        {4, 0, QStringLiteral("客服"),
         QStringLiteral("客服热线：400-000-0000（每天 9:00—21:00）。\n\n"
                        "遇到打款或收款问题时，请先在订单详情中提交投诉，客服会在一个工作日内联系您。"),
         90},
        {7, 0, QStringLiteral("获取帮助说明"),
         QStringLiteral("本金按1000元的倍数获取，每次不超过40000元；利息按200元的倍数获取，每次不超过5000元；"
                        "奖金按500元的倍数获取，每次不超过5000元。\n\n提交后订单会进入抢单区，等待其他会员帮助。"),
         90},
        {8, 0, QStringLiteral("会员规则"),
         QStringLiteral("会员等级分为初级、中级、高级和超级四档。\n\n"
                        "请如实填写银行卡、支付宝和微信信息，匹配后对方将按这些信息向您打款。"),
         90},
        {9, 0, QStringLiteral("提供帮助说明"),
         QStringLiteral("提供金额须为1000元的倍数；首次提供不超过5000元，之后每次不超过50000元。\n\n"
                        "每次提供消耗一张提供券，每月最多提供三次。"),
         90},
        {10, 0, QStringLiteral("捐助通道"), QStringLiteral("捐助通道正在筹备中，敬请期待。"), 60},
        {11, 0, QStringLiteral("游戏"), QStringLiteral("休闲小游戏即将上线，敬请期待。"), 60},
        {12, 0, QStringLiteral("商城"), QStringLiteral("会员商城即将开放，届时可用积分兑换礼品。"), 60},
        {101, 1, QStringLiteral("系统升级公告"),
         QStringLiteral("为了提供更稳定的服务，平台将于本周日凌晨2点至4点进行系统升级，期间暂停抢单。"), 1},
        {102, 1, QStringLiteral("关于按时打款的提醒"),
         QStringLiteral("匹配成功后请在24小时内完成打款并上传凭证，超时订单将被取消。"), 3},
        {103, 1, QStringLiteral("新会员注册指引"),
         QStringLiteral("邀请好友时，请使用您在档案页看到的会员编号，并提醒对方首次登录后完善资料。"), 7},
    };
    for (const Article &article : articles)
        addArticle(db, article.id, article.type, article.title, article.content, t - article.daysAgo * day);

    Sql::exec(
        db,
        QStringLiteral("INSERT INTO versions (id, versionNum, url, mandatoryUpdate, content) VALUES (?, ?, ?, ?, ?)"),
        {1, WireSettings::appVersion(), QStringLiteral("https://downloads.example.com/member-client"), 0,
         QStringLiteral("修复了已知问题，提升了稳定性。")});

    // Child orders in every payment state, the first member paying and being paid.
    // The payment page's children, seeded last: one of each state on each side.
    paymentChildren(db, t, zhang, li, zhao, proofPath);
    // The message list: the first member's older messages, already read, of
    // every type (7 is one the client does not know), so the list pages. Each
    // names the record its text tells of, seen from the first member's side:
    // a payment notice the child the member is paid by, a receipt notice one
    // the member pays.
    {
        const auto childOf = [&db](qint64 payer, qint64 payee, qint64 money, int state) {
            return Sql::value(db,
                              QStringLiteral("SELECT MAX(id) FROM order_children WHERE payer_id = ? AND payee_id = ? "
                                             "AND money = ? AND state = ?"),
                              {payer, payee, money, state})
                .toLongLong();
        };
        struct Older
        {
            int type;
            qint64 taskId;
            QString title, content;
            qint64 hoursAgo;
        };
        const QList<Older> older = {
            {4, childOf(zhao, zhang, 4000, 1), QStringLiteral("打款通知"),
             QStringLiteral("赵强已向您打款4000元并上传了凭证，请核实后确认收款。"), 10},
            {5, childOf(zhang, li, 5000, 0), QStringLiteral("打款提醒"),
             QStringLiteral("请向李华打款5000元，并上传打款凭证。"), 14},
            {5, childOf(zhang, li, 1000, 2), QStringLiteral("收款通知"),
             QStringLiteral("李华已确认收到您打款的1000元，订单已完成。"), 50},
            {2, busyGet, QStringLiteral("获取订单已匹配"),
             QStringLiteral("您获取帮助3000元的订单已匹配1000元，请留意对方的打款。"), 4 * 24},
            {3, ledger.billId(doneProvideBill), QStringLiteral("钱包变动"),
             QStringLiteral("您提供帮助的2000元已全部确认收款，已转入本金余额。"), 38 * 24},
            {0, 0, QStringLiteral("系统通知"), QStringLiteral("平台将于本周日凌晨进行系统升级。"), 80},
            {7, 0, QStringLiteral("活动通知"), QStringLiteral("会员活动即将开始，敬请期待。"), 100},
            // A provide order waiting for its match has nothing to open yet:
            // its notice is a system message, as the service sends it.
            {0, 0, QStringLiteral("提供申请已提交"), QStringLiteral("您提供帮助10000元的申请已提交，请等待匹配。"), 48},
        };
        for (const Older &m : older)
            addMessage(db, zhang, m.type, m.taskId, m.title, m.content, t - m.hoursAgo * hour, true);
    }

    // The daily sign-in: the signed days of the history's sign-in bills, and
    // this month's (the second member has signed today, the first not yet).
    signedDays(db, t);
    // The customer-service page's shops: every contact, only a telephone, an
    // empty QQ, none at all.
    shops(db);
}

void DemoData::paymentChildren(QSqlDatabase &db, qint64 now, qint64 first, qint64 second, qint64 fifth,
                               const QVariant &proof)
{
    const qint64 hour = 3600;
    const qint64 day = 86400;
    struct Child
    {
        qint64 payer, payee, money;
        int state;
        qint64 matchedAgo, paidAgo, completedAgo; // seconds before now; -1: not yet
    };
    // The first member pays (states 0, 1, 2) and is paid (0, 1, 2), the fifth
    // member on the other side; the second member, who has no provide order of
    // their own, is paid by the demo's first matched pair. Each completed
    // child's amount is already in the payer's balance.
    const QList<Child> children = {
        {first, fifth, 1500, PaymentRequests::Unpaid, 2 * hour, -1, -1},
        {first, fifth, 2000, PaymentRequests::Paid, 20 * hour, 3 * hour, -1},
        {first, second, 1000, PaymentRequests::Done, 3 * day, 2 * day + 20 * hour, 2 * day + 2 * hour},
        {fifth, first, 3000, PaymentRequests::Unpaid, 5 * hour, -1, -1},
        {fifth, first, 4000, PaymentRequests::Paid, 30 * hour, 10 * hour, -1},
        {fifth, first, 2000, PaymentRequests::Done, 6 * day, 5 * day + 18 * hour, 5 * day + 1 * hour},
    };
    for (const Child &c : children) {
        const qint64 matchedAt = now - c.matchedAgo;
        const auto parentState = c.state == PaymentRequests::Done   ? OrderRequests::Completed
                                 : c.state == PaymentRequests::Paid ? OrderRequests::InProgress
                                                                    : OrderRequests::Matched;
        const QVariant endedAt = c.state == PaymentRequests::Done ? QVariant(now - c.completedAgo) : QVariant();
        const qint64 deadline = matchedAt + day;
        // Placed long before this month, so the month's provide count stays the member's own.
        const qint64 payerOrder =
            OrderRequests::createOrder(db, c.payer, OrderRequests::Provide, parentState, c.money, c.money,
                                       matchedAt - 35 * day, matchedAt, deadline, {}, {}, endedAt);
        const qint64 payeeOrder =
            OrderRequests::createOrder(db, c.payee, OrderRequests::Get, parentState, c.money, c.money,
                                       matchedAt - 2 * day, matchedAt, deadline, {}, {}, endedAt);
        OrderRequests::createPair(db, payerOrder, payeeOrder, c.payer, c.payee, c.money, matchedAt, deadline);
        // An open pair's provide order holds its principal back until the
        // receipt is confirmed; the confirmation then books it through the ledger.
        if (c.state != PaymentRequests::Done)
            Ledger::record(db, {c.payer, Ledger::ProvideHelp, Ledger::Principal, Ledger::In, c.money, Ledger::Pending,
                                matchedAt - 35 * day, payerOrder});
        const qint64 childId = Sql::value(db, QStringLiteral("SELECT MAX(id) FROM order_children")).toLongLong();
        Sql::exec(db,
                  QStringLiteral("UPDATE order_children SET state = ?, matched_at = ?, paid_at = ?, completed_at = ?, "
                                 "proof = ? WHERE id = ?"),
                  {c.state, matchedAt, c.paidAgo < 0 ? QVariant() : QVariant(now - c.paidAgo),
                   c.completedAgo < 0 ? QVariant() : QVariant(now - c.completedAgo),
                   c.state == PaymentRequests::Unpaid ? QVariant() : proof, childId});
    }
}

void DemoData::signedDays(QSqlDatabase &db, qint64 now)
{
    // The sign-in bills the ledger's history already holds become signed days.
    QSqlQuery bills =
        Sql::exec(db, QStringLiteral("SELECT id, user_id, created_at FROM bills WHERE type = ? ORDER BY id"),
                  {int(Ledger::SignIn)});
    QList<QList<qint64>> rows;
    while (bills.next())
        rows.append({bills.value(0).toLongLong(), bills.value(1).toLongLong(), bills.value(2).toLongLong()});
    bills.finish();
    for (const QList<qint64> &row : std::as_const(rows))
        Sql::exec(
            db,
            QStringLiteral("INSERT OR IGNORE INTO sign_days (user_id, day, bill_id, created_at) VALUES (?, ?, ?, ?)"),
            {row.at(1), CheckInRequests::dayOf(row.at(2)), row.at(0), row.at(2)});

    // This month: the first member signed on several earlier days but not
    // today; the second member has signed today too.
    const qint64 day = 86400;
    const qint64 bonus = ServiceSettings::value(db, ServiceSettings::SignBonus);
    const QDate today = QDateTime::fromSecsSinceEpoch(now).toLocalTime().date();
    const auto member = [&db](const char *code) {
        return Sql::value(db, QStringLiteral("SELECT id FROM users WHERE code = ?"), {QLatin1String(code)})
            .toLongLong();
    };
    const auto signEarlier = [&](qint64 userId, const QList<int> &daysAgo) {
        for (int ago : daysAgo) {
            const qint64 at = now - ago * day;
            const QDate date = QDateTime::fromSecsSinceEpoch(at).toLocalTime().date();
            if (userId > 0 && date.month() == today.month() && date.year() == today.year()
                && !CheckInRequests::signedOn(db, userId, CheckInRequests::dayOf(at)))
                CheckInRequests::signIn(db, userId, at, bonus);
        }
    };
    signEarlier(member("13800000001"), {1, 2, 5, 6, 8, 12});
    signEarlier(member("13800000002"), {0, 1, 7});
}

void DemoData::shops(QSqlDatabase &db)
{
    const QString insert = QStringLiteral("INSERT INTO shops (id, name, qq, wx, tel) VALUES (?, ?, ?, ?, ?)");
    const QVariant none;
    Sql::exec(db, insert,
              {1, QStringLiteral("会员服务中心"), QStringLiteral("800012345"), QStringLiteral("vlm_service"),
               QStringLiteral("4008001234")});
    Sql::exec(db, insert, {2, QStringLiteral("电话客服"), none, none, QStringLiteral("4008005678")});
    Sql::exec(db, insert,
              {3, QStringLiteral("微信客服"), QString(""), QStringLiteral("vlm_help"), QStringLiteral("4008009012")});
    Sql::exec(db, insert, {4, QStringLiteral("暂无联系方式"), none, none, none});
}
