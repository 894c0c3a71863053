// The shared signing rule and the service's check of it against digests
// computed outside the program (md5sum over the literal texts), so a fault in
// the checker cannot hide behind a matching fault in a signer.

#include "DemoMember.h"
#include "InProcessService.h"
#include "RequestSignature.h"
#include "RequestSigning.h"
#include "ServiceRequest.h"
#include "ServiceServer.h"

#include <httplib.h>

#include <QtTest>

namespace {
// The key every case signs with; each expected digest below was computed over texts that end in
// this key, so changing it changes every digest in the file.
const QString kKey = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
using Fields = QList<QPair<QString, QString>>;
} // namespace

// Checks the signing rule from both sides: RequestSigning builds the text and digest a client
// sends, and ServiceServer::toServiceRequest with RequestSignature::matches decides whether an
// incoming httplib request carries a matching sign.
class TestRequestSignature : public QObject
{
    Q_OBJECT
private slots:
    // Each row gives an address as the client writes it, the text that must be signed for it and
    // the expected sign; the rows show how pieces are split, sorted and joined before
    // "&privateKey=" and the key are appended.
    void getSignature_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("sign");
        // The pieces come out sorted, "orderId=34" before "userId=12", whatever order the address
        // had.
        QTest::newRow("pieces sorted") << "order/gainOrder?userId=12&orderId=34"
                                       << "orderId=34&userId=12&privateKey=" + kKey
                                       << QByteArray("7EB757857FCA565BFB4816E99AFD98F3");
        // Without a '?' nothing is digested: the sign is the path text itself, so the sign column
        // equals the address.
        QTest::newRow("no query: the path itself")
            << "artical/selectTopArticle"
            << "artical/selectTopArticle" << QByteArray("artical/selectTopArticle");
        // An empty query leaves only "&privateKey=" plus the key, the same text the POST row "no
        // fields" signs, which is why both rows share one digest.
        QTest::newRow("empty query") << "message/findNewsCount?"
                                     << "&privateKey=" + kKey << QByteArray("20F9D508C0D0E06C35D1E33DC1BD332A");
        // Only the text between the first and second '?' is signed, so "y=2" drops out of the
        // text.
        QTest::newRow("second ? ends the query")
            << "a/b?x=1?y=2"
            << "x=1&privateKey=" + kKey << QByteArray("4F6FB1AC94BDAC4A3CA2D90E39D35F27");
        // Whole pieces are compared, not names: '1' sorts before '=', so "type1=2" precedes
        // "type=1". The POST row "shorter name first" orders the same two names the other way.
        QTest::newRow("whole pieces: digit before =")
            << "bill/x?type=1&type1=2"
            << "type1=2&type=1&privateKey=" + kKey << QByteArray("ED6BE9BA393D412A6D3BCED666848B53");
        // The text is signed as typed, space and Chinese characters unescaped;
        // escapedGetIsCheckedOverItsRawText reuses this digest for the escaped address.
        QTest::newRow("raw text, not escaped")
            << QStringLiteral("bill/x?name=张 三&a=1") << QStringLiteral("a=1&name=张 三&privateKey=") + kKey
            << QByteArray("0BF564CE21DA6CFE97999F35B2823749");
        // Pieces are split on '&' only: "c=2=3" stays whole, and the bare "d" is kept and sorted
        // with the rest.
        QTest::newRow("= and bare pieces kept")
            << "x?d&c=2=3&b=1"
            << "b=1&c=2=3&d&privateKey=" + kKey << QByteArray("908559B6CE84A604A883DC5598FEE50C");
        QTest::newRow("version check") << "team/checkVersion?versionId=1"
                                       << "versionId=1&privateKey=" + kKey
                                       << QByteArray("6F658E0F499FB29013BBA5523F319D7C");
    }
    void getSignature()
    {
        QFETCH(QString, address);
        QFETCH(QString, text);
        QFETCH(QByteArray, sign);
        // Only an address with a query has a separate signed text; the sign itself is checked on
        // every row.
        if (address.contains(QLatin1Char('?')))
            QCOMPARE(RequestSigning::getText(address, kKey), text);
        QCOMPARE(RequestSigning::forGet(address, kKey), sign);
    }

    // Rows give fields in the order they are sent; the expected digest depends on their names and
    // values, not that order.
    void postSignature_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QByteArray>("sign");
        QTest::newRow("by name") << Fields{{"userId", "12"}, {"orderChildId", "7"}}
                                 << QByteArray("81C2F6B7AB5CC2BAD4B1F9CDC6F68E9B");
        // POST fields sort by name, so the shorter "type" comes before "type1", unlike the GET
        // piece sort above.
        QTest::newRow("shorter name first")
            << Fields{{"type1", "2"}, {"type", "1"}} << QByteArray("ADB0D974D2B03BB3D067F0DDCCD2A064");
        // Sorting is by character code, and 'Z' comes before 'a'.
        QTest::newRow("upper case before lower")
            << Fields{{"alpha", "2"}, {"Zeta", "1"}} << QByteArray("CC90293FF609926ACB23CEF6BED1E1A5");
        // The password travels as a digest and is signed like any other value.
        QTest::newRow("login") << Fields{{"pwd", "E99A18C428CB38D5F260853678922E03"}, {"code", DemoMember::active}}
                               << QByteArray("037D6F3B58DA7E01B3F915DB041B364D");
        QTest::newRow("Chinese value") << Fields{{"userId", "3"}, {"nickName", QStringLiteral("小明")}}
                                       << QByteArray("306C8ACA5074ACFD65847F5A7077C287");
        // No fields: nothing before the key part, which keeps its "&".
        QTest::newRow("no fields") << Fields{} << QByteArray("20F9D508C0D0E06C35D1E33DC1BD332A");
    }
    void postSignature()
    {
        QFETCH(Fields, fields);
        QFETCH(QByteArray, sign);
        QCOMPARE(RequestSigning::forPost(fields, kKey), sign);
    }

    // What arrives is the escaped address; the check must see the text the client signed.
    void escapedGetIsCheckedOverItsRawText_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QByteArray>("sign");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        // The server decodes the escapes before checking, so the digest of the raw text from the
        // getSignature row "raw text, not escaped" is accepted.
        QTest::newRow("escaped Chinese and space")
            << QByteArray("/VelmoraFine/bill/x?name=%E5%BC%A0%20%E4%B8%89&a=1")
            << QByteArray("0BF564CE21DA6CFE97999F35B2823749") << "bill/x" << true;
        // A digest over the still-escaped text is refused: the check compares only against the
        // decoded form.
        QTest::newRow("signed over the escaped text")
            << QByteArray("/VelmoraFine/bill/x?name=%E5%BC%A0%20%E4%B8%89&a=1")
            << RequestSigning::digest("a=1&name=%E5%BC%A0%20%E4%B8%89&privateKey=" + kKey) << "bill/x" << false;
        // A path without query carries the path itself as its sign, as in getSignature.
        QTest::newRow("path without query")
            << QByteArray("/VelmoraFine/artical/selectTopArticle") << QByteArray("artical/selectTopArticle")
            << "artical/selectTopArticle" << true;
        // The sign made for orderId=34 does not cover orderId=35.
        QTest::newRow("tampered value") << QByteArray("/VelmoraFine/order/gainOrder?userId=12&orderId=35")
                                        << QByteArray("7EB757857FCA565BFB4816E99AFD98F3") << "order/gainOrder" << false;
        // Only the upper-case form of the digest is accepted; the same digest in lower case is
        // refused.
        QTest::newRow("lower-case digest")
            << QByteArray("/VelmoraFine/order/gainOrder?userId=12&orderId=34")
            << QByteArray("7eb757857fca565bfb4816e99afd98f3") << "order/gainOrder" << false;
        // An empty sign column means no "sign" header at all, not an empty one.
        QTest::newRow("missing sign") << QByteArray("/VelmoraFine/order/gainOrder?userId=12&orderId=34") << QByteArray()
                                      << "order/gainOrder" << false;
    }
    void escapedGetIsCheckedOverItsRawText()
    {
        QFETCH(QByteArray, target);
        QFETCH(QByteArray, sign);
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        httplib::Request http;
        http.method = "GET";
        http.target = target.toStdString();
        if (!sign.isEmpty())
            http.headers.emplace("sign", sign.toStdString());
        http.headers.emplace("intruder", "ios");
        // The path comes out without the "/VelmoraFine/" prefix and without the query, as the next
        // comparison checks.
        const ServiceRequest request = ServiceServer::toServiceRequest(http);
        QCOMPARE(request.path, path);
        QCOMPARE(request.intruder, QByteArray("ios"));
        QCOMPARE(RequestSignature::matches(request, kKey), accepted);
    }

    // The handler reads the very fields the signature covers: anything the
    // signed text leaves ambiguous is refused before a handler runs. All sent
    // by member 2 for themself, so only the address decides.
    void addressIsReadFromTheSignedTextOnly_data()
    {
        QTest::addColumn<QByteArray>("target");
        QTest::addColumn<QString>("signedText");
        QTest::addColumn<int>("httpStatus");
        // Every row is signed over its signedText with the service's own key (see below), so each
        // sign is valid and a 400 can only come from how the service reads the address.
        const QByteArray wallet = "/VelmoraFine/Wallet/selectByPrimaryKey";
        QTest::newRow("plain") << wallet + "?userId=2"
                               << "userId=2&privateKey=" << 200;
        // Signed as an empty query, read by a looser parser as userId=2.
        QTest::newRow("escaped second ?") << wallet + "?%3F&userId=2"
                                          << "&privateKey=" << 400;
        // A raw second '?' ends the signed query, so the second "userId=2" lies outside the
        // signature and the request is refused.
        QTest::newRow("second ?") << wallet + "?userId=2?userId=2"
                                  << "userId=2&privateKey=" << 400;
        // A repeated name is refused even when both values agree and all of it is signed.
        QTest::newRow("repeated read name") << wallet + "?userId=2&userId=2"
                                            << "userId=2&userId=2&privateKey=" << 400;
        QTest::newRow("repeated other name") << wallet + "?userId=2&x=1&x=2"
                                             << "userId=2&x=1&x=2&privateKey=" << 400;
        // A piece without '=' and an empty piece are both signed yet refused.
        QTest::newRow("piece without =") << wallet + "?userId=2&junk"
                                         << "junk&userId=2&privateKey=" << 400;
        QTest::newRow("empty piece") << wallet + "?userId=2&"
                                     << "&userId=2&privateKey=" << 400;
        // The escapes are decoded before signing, and the decoded value is no plain id.
        QTest::newRow("not an id") << wallet + "?userId=2%20OR%201=1"
                                   << "userId=2 OR 1=1&privateKey=" << 400;
    }
    void addressIsReadFromTheSignedTextOnly()
    {
        QFETCH(QByteArray, target);
        QFETCH(QString, signedText);
        QFETCH(int, httpStatus);
        InProcessService service;
        httplib::Request http;
        http.method = "GET";
        http.target = target.toStdString();
        http.headers.emplace("intruder", "ios");
        http.headers.emplace("sign", RequestSigning::digest(signedText + InProcessService::privateKey()).toStdString());
        // The token belongs to member 2, the same member the address names, so neither the token
        // nor the member decides the outcome.
        http.headers.emplace("token", service.tokenFor(2).toStdString());
        const ServiceReply reply = service.app->handle(ServiceServer::toServiceRequest(http));
        QCOMPARE(reply.httpStatus, httpStatus);
        const QJsonObject envelope = reply.json();
        // Accepted replies carry status 1 and refusals status 0 with a null result.
        QCOMPARE(envelope.value("status").toInt(), httpStatus == 200 ? 1 : 0);
        if (httpStatus != 200)
            QVERIFY(envelope.value("result").isNull());
    }

    // The query "extra=1" goes into neither the fields nor the signature: the two body fields
    // alone give the same digest as the postSignature row "by name".
    void formPostSignsBodyFieldsOnly()
    {
        httplib::Request http;
        http.method = "POST";
        http.target = "/VelmoraFine/order/x?extra=1";
        http.headers.emplace("Content-Type", "application/x-www-form-urlencoded");
        http.body = "userId=12&orderChildId=7";
        http.headers.emplace("sign", "81C2F6B7AB5CC2BAD4B1F9CDC6F68E9B");
        const ServiceRequest request = ServiceServer::toServiceRequest(http);
        QCOMPARE(request.path, QStringLiteral("order/x"));
        QCOMPARE(request.fields.size(), 2);
        QVERIFY(RequestSignature::matches(request, kKey));
    }

    // Parts without a file name become fields and the part with one becomes a file; only the two
    // fields are signed, hence the "by name" digest again.
    void uploadSignsNonFileFieldsOnly()
    {
        httplib::Request http;
        http.method = "POST";
        http.target = "/VelmoraFine/artical/updateUserImg";
        http.headers.emplace("Content-Type", "multipart/form-data; boundary=x");
        http.files.emplace("userId", httplib::MultipartFormData{"userId", "12", "", ""});
        http.files.emplace("orderChildId", httplib::MultipartFormData{"orderChildId", "7", "", ""});
        http.files.emplace("image",
                           httplib::MultipartFormData{"image", "\xFF\xD8\xFF", "../../etc/passwd", "image/png"});
        http.headers.emplace("sign", "81C2F6B7AB5CC2BAD4B1F9CDC6F68E9B");
        const ServiceRequest request = ServiceServer::toServiceRequest(http);
        QCOMPARE(request.fields.size(), 2);
        QCOMPARE(request.files.size(), 1);
        QVERIFY(RequestSignature::matches(request, kKey));
    }
};

QTEST_GUILESS_MAIN(TestRequestSignature)
#include "tst_requestsignature.moc"
