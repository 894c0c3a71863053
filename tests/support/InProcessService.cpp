#include "InProcessService.h"

#include "RequestSignature.h"
#include "Sql.h"

#include <QtGlobal>

QString InProcessService::privateKey()
{
    return QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
}

InProcessService::InProcessService(const QDateTime &fixedNow) : now(fixedNow)
{
    QString error;
    if (!open(dir.filePath(QStringLiteral("service.sqlite")), &error))
        qFatal("cannot open the service database: %s", qPrintable(error));
}

bool InProcessService::open(const QString &databasePath, QString *error)
{
    app = std::make_unique<ServiceApp>(databasePath, dir.filePath(QStringLiteral("uploads")), privateKey());
    if (now.isValid())
        app->setClock([this] { return now; });
    return app->open(error);
}

ServiceRequest InProcessService::signedGet(const QString &address, bool sign)
{
    ServiceRequest request;
    request.method = "GET";
    request.signedText = address;
    request.path = address.section(QLatin1Char('?'), 0, 0);
    const QString query = address.section(QLatin1Char('?'), 1, 1);
    for (const QString &piece : query.split(QLatin1Char('&'), Qt::SkipEmptyParts))
        request.fields.append({piece.section(QLatin1Char('='), 0, 0), piece.section(QLatin1Char('='), 1)});
    request.intruder = "ios";
    request.sign = sign ? RequestSignature::forGet(address, privateKey()) : QByteArray("0");
    return request;
}

ServiceRequest InProcessService::signedPost(const QString &path, const Fields &fields, bool sign)
{
    ServiceRequest request;
    request.method = "POST";
    request.path = path;
    request.fields = fields;
    request.intruder = "ios";
    request.sign = sign ? RequestSignature::forPost(fields, privateKey()) : QByteArray("0");
    return request;
}

ServiceReply InProcessService::get(const QString &address, bool sign)
{
    return app->handle(signedGet(address, sign));
}

ServiceReply InProcessService::post(const QString &path, const Fields &fields)
{
    return app->handle(signedPost(path, fields));
}

qint64 InProcessService::scalar(const QString &sql, const QVariantList &values)
{
    QSqlDatabase db = app->database().connection();
    return Sql::value(db, sql, values).toLongLong();
}

void InProcessService::exec(const QString &sql, const QVariantList &values)
{
    QSqlDatabase db = app->database().connection();
    Sql::exec(db, sql, values);
}
