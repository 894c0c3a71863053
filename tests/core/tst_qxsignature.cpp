/*
 * Pins down the request signing of QXNetworkingApi and some helpers beside it. sign is the
 * uppercase hex MD5 of the UTF-8 bytes. A GET signature sorts the pieces of the first query and
 * signs them joined with &, followed by &privateKey= and the key. A POST signature does the same
 * with name=value pairs, and escapedPath percent-encodes what a query cannot carry. Expected
 * values are hashed with QCryptographicHash from the literal text to be signed, so each row shows
 * that text directly.
 */
#include "QXNetworkingApi.h"

#include <QCryptographicHash>
#include <QtTest>

namespace {
// A 32-character test key, passed explicitly to every signing call here.
const QString kSignatureKey = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

// Digest of the literal text the service is expected to sign.
QString signatureMd5(const QString &text)
{
    // Same encoding as sign is expected to use: MD5 over the UTF-8 bytes, as uppercase hex.
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex().toUpper());
}
} // namespace

class TestQXSignature : public QObject
{
    Q_OBJECT
private slots:
    void signIsUpperHexMd5OfUtf8()
    {
        // Fixed digests for empty and "abc" input pin the uppercase hex form.
        QCOMPARE(QXNetworkingApi::sign(QString()), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
        QCOMPARE(QXNetworkingApi::sign(QStringLiteral("abc")), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
        // UTF-8 bytes, not UTF-16 or Latin-1.
        QCOMPARE(QXNetworkingApi::sign(QStringLiteral("张三")),
                 QString::fromLatin1(
                     QCryptographicHash::hash("\xE5\xBC\xA0\xE4\xB8\x89", QCryptographicHash::Md5).toHex().toUpper()));
    }

    void getSignature_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        // A path with no ? comes back unchanged instead of being signed.
        QTest::newRow("no query: the path itself, unhashed") << "artical/selectTopArticle"
                                                             << "artical/selectTopArticle";
        // Pieces sort as whole strings, so orderId=34 precedes userId=12.
        QTest::newRow("grab request") << "order/gainOrder?userId=12&orderId=34"
                                      << signatureMd5("orderId=34&userId=12&privateKey=" + kSignatureKey);
        // A trailing ? leaves a single empty piece, which produces the leading & before
        // privateKey.
        QTest::newRow("trailing ?: one empty piece")
            << "order/selectProvideDetailList?" << signatureMd5("&privateKey=" + kSignatureKey);
        // Everything from the second ? on is dropped, so z=0 is not signed.
        QTest::newRow("two ?: only the first query") << "a/b?x=2&w=1?z=0" << signatureMd5("w=1&x=2&privateKey=" + kSignatureKey);
        // Sorting compares character codes, so B (66) precedes a (97).
        QTest::newRow("upper case before lower case") << "a?b=1&B=2&a=3" << signatureMd5("B=2&a=3&b=1&privateKey=" + kSignatureKey);
        // '1' (49) sorts below '=' (61), so type1=2 precedes type=1.
        QTest::newRow("whole pieces sort: digit before =")
            << "a?type=1&type1=2" << signatureMd5("type1=2&type=1&privateKey=" + kSignatureKey);
        // Splitting happens on & only: "code=a&b=c=d" gives code=a and b=c=d, with the extra =
        // kept inside its piece.
        QTest::newRow("& and = in a value split like any piece")
            << "user/inviteUser?userId=5&code=a&b=c=d" << signatureMd5("b=c=d&code=a&userId=5&privateKey=" + kSignatureKey);
        // Nothing is decoded or escaped before signing.
        QTest::newRow("raw Chinese, spaces and reserved characters")
            << "x?name=张 三&v=a%2B+#[]" << signatureMd5(QStringLiteral("name=张 三&v=a%2B+#[]&privateKey=") + kSignatureKey);
    }
    void getSignature()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(QXNetworkingApi::signatureWithString(path, kSignatureKey), expected);
    }

    void postSignature_data()
    {
        QTest::addColumn<QVariantMap>("parameters");
        QTest::addColumn<QString>("expected");
        QTest::newRow("numbers in decimal, sorted by name") << QVariantMap{{"userId", 12}, {"orderChildId", 7}}
                                                            << signatureMd5("orderChildId=7&userId=12&privateKey=" + kSignatureKey);
        // POST pairs sort by name alone, so type precedes type1, the reverse of the GET row.
        QTest::newRow("shorter name first")
            << QVariantMap{{"type1", 2}, {"type", 1}} << signatureMd5("type=1&type1=2&privateKey=" + kSignatureKey);
        QTest::newRow("upper case before lower case")
            << QVariantMap{{"b", 1}, {"B", 2}, {"a", "x"}} << signatureMd5("B=2&a=x&b=1&privateKey=" + kSignatureKey);
        QTest::newRow("texts unchanged") << QVariantMap{{"note", QStringLiteral("张 三+a&b=c%")}}
                                         << signatureMd5(QStringLiteral("note=张 三+a&b=c%&privateKey=") + kSignatureKey);
        // Booleans give 1 and 0, and numbers give plain decimal: 2.0 gives 2 and 0.1 gives 0.1.
        QTest::newRow("bool, long, double")
            << QVariantMap{{"f", true}, {"g", false}, {"n", qlonglong(12345678901)}, {"x", 1.5}, {"y", 2.0}, {"z", 0.1}}
            << signatureMd5("f=1&g=0&n=12345678901&x=1.5&y=2&z=0.1&privateKey=" + kSignatureKey);
        // An empty map still yields the & before privateKey, as the trailing-? GET row does.
        QTest::newRow("no fields") << QVariantMap{} << signatureMd5("&privateKey=" + kSignatureKey);
    }
    void postSignature()
    {
        QFETCH(QVariantMap, parameters);
        QFETCH(QString, expected);
        QCOMPARE(QXNetworkingApi::signatureWithPramaters(parameters, kSignatureKey), expected);
    }

    void largeAmountsStayDecimal()
    {
        // 1e21 must appear with all its digits rather than in exponent form, and byte arrays are
        // read as UTF-8.
        QCOMPARE(QXNetworkingApi::parameterText(1e21), QStringLiteral("1000000000000000000000"));
        QCOMPARE(QXNetworkingApi::parameterText(QByteArray("\xE5\xBC\xA0")), QStringLiteral("张"));
    }

    void escapedPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("escaped");
        QTest::newRow("plain") << "order/gainOrder?userId=12&orderId=34"
                               << QByteArray("order/gainOrder?userId=12&orderId=34");
        QTest::newRow("double slash kept")
            << "sign//insertOneSign?userId=5" << QByteArray("sign//insertOneSign?userId=5");
        QTest::newRow("Chinese and space")
            << QStringLiteral("x?name=张 三") << QByteArray("x?name=%E5%BC%A0%20%E4%B8%89");
        // % is escaped to %25, so an already escaped %2B becomes %252B; #, + and brackets are
        // escaped too.
        QTest::newRow("percent, hash, plus, brackets")
            << "x?v=a%2Bb#c+d[e]" << QByteArray("x?v=a%252Bb%23c%2Bd%5Be%5D");
        // These sub-delimiters and unreserved marks pass through unchanged.
        QTest::newRow("query delimiters kept") << "x?t=a:b@c!$'()*,;~-._" << QByteArray("x?t=a:b@c!$'()*,;~-._");
        QTest::newRow("unsafe ASCII") << "x?q=\"<>\\^`{|}" << QByteArray("x?q=%22%3C%3E%5C%5E%60%7B%7C%7D");
    }
    void escapedPath()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, escaped);
        QCOMPARE(QXNetworkingApi::escapedPath(path), escaped);
    }

    void failureTextIsFixed()
    {
        // Every error text, empty or not, yields this same fixed text.
        const QString expected = QStringLiteral("网络不给力哦");
        QCOMPARE(QXNetworkingApi::errorMsgFromeErrorMsg(QString()), expected);
        QCOMPARE(QXNetworkingApi::errorMsgFromeErrorMsg(QStringLiteral("Connection refused")), expected);
    }

    void mimeTypeFromFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("type");
        QTest::newRow("png") << "/nowhere/a.png"
                             << "image/png";
        // Extensions match regardless of case.
        QTest::newRow("jpeg") << "/nowhere/proof.JPG"
                              << "image/jpeg";
        QTest::newRow("json") << "/nowhere/r.json"
                              << "application/json";
        // The files do not exist, so the type comes from the name alone; a name with no extension
        // gives application/octet-stream.
        QTest::newRow("unknown") << "/nowhere/blob"
                                 << "application/octet-stream";
    }
    void mimeTypeFromFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, type);
        QCOMPARE(QXNetworkingApi::getMIMEType(path), type);
    }
};

QTEST_GUILESS_MAIN(TestQXSignature)
#include "tst_qxsignature.moc"
