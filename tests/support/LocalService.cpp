/*
 * Runs the service binary as a child process for end-to-end tests and talks to it. start() builds
 * the command line, launches the process and reads its standard output until it reports its root
 * and push addresses. It can then point this process's environment at the service. postJson() and
 * control() send blocking JSON requests to the service's development and control paths; the
 * control token generated at start goes to the child through its environment and comes back in a
 * header. query() reads the service's SQLite file directly. stop() ends the process and puts the
 * environment variables back; restart() keeps the temporary folder and ports.
 */
#include "LocalService.h"

#include "QXConfig.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSslConfiguration>

#include <algorithm>
#include <sys/resource.h>

LocalService::LocalService()
    : LocalService(Options{})
{
}

LocalService::LocalService(const Options &options)
    : m_options(options)
{
}

LocalService::~LocalService()
{
    // Stops the child and restores any environment variables start() changed, so a destroyed
    // instance leaves neither behind.
    stop();
}

QString LocalService::binaryPath()
{
    // An unset or empty variable falls back to the current directory, giving
    // "./service/qx-service".
    const QByteArray dir = qgetenv("QX_TEST_BINARY_DIR");
    return QDir(QString::fromLocal8Bit(dir.isEmpty() ? QByteArray(".") : dir))
        .filePath(QStringLiteral("service/qx-service"));
}

QString LocalService::certificateDir()
{
    const QByteArray dir = qgetenv("QX_TEST_BINARY_DIR");
    return QDir(QString::fromLocal8Bit(dir.isEmpty() ? QByteArray(".") : dir)).filePath(QStringLiteral("certs"));
}

QString LocalService::caCertificatePath() const
{
    return QDir(certificateDir()).filePath(QStringLiteral("ca.pem"));
}

QString LocalService::serverRoot() const
{
    QString root = m_rootUrl;
    // The suffix is 12 characters. A root ending in it loses exactly those characters, so ".../a/"
    // plus the suffix becomes ".../a/"; any other root comes back unchanged.
    if (root.endsWith(QLatin1String("VelmoraFine/")))
        root.chop(int(qstrlen("VelmoraFine/")));
    return root;
}

bool LocalService::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running;
}

bool LocalService::restart()
{
    // Before any start, or after stop() has zeroed the port, there is nothing to resume, so this
    // is a fresh start with a new folder and new ports.
    if (!m_dir || m_port == 0)
        return start();
    const int port = m_port;
    const int pushPort = m_pushPort;
    // Only the process goes: the folder, the URLs and the saved environment stay for the start
    // that follows.
    stopProcess();
    // A nonzero first port is what tells start() it is restarting and must not call stop().
    m_restartPorts = {port, pushPort};
    const bool ok = start();
    // Cleared even on failure, so a later start() is a fresh one again.
    m_restartPorts = {0, 0};
    return ok;
}

bool LocalService::start()
{
    // On a fresh start both restart ports are 0, so the same flag also chooses the ports passed on
    // the command line.
    const bool restarting = m_restartPorts.first != 0;
    if (!restarting)
        stop();
    m_error.clear();
    // Each failure path records a reason and tears everything down, including the environment,
    // before returning false.
    const auto failed = [this](const QString &why) {
        m_error = why;
        stop();
        return false;
    };

    const QString binary = binaryPath();
    if (!QFile::exists(binary))
        return failed(QStringLiteral("no service binary at %1 (is QX_TEST_BINARY_DIR set?)").arg(binary));
    const QString certs = certificateDir();
    if (m_options.tls && !QFile::exists(QDir(certs).filePath(QStringLiteral("server.pem")))) {
        // Normally made by the build; make them here when a test runs without it.
        const QString script =
            QDir(QString::fromLocal8Bit(qgetenv("QX_SOURCE_DIR"))).filePath(QStringLiteral("scripts/make-certs.sh"));
        // Runs the script with bash and waits for it; any nonzero exit code, including a failed
        // launch, aborts the start.
        if (QProcess::execute(QStringLiteral("bash"), {script, certs}) != 0)
            return failed(QStringLiteral("cannot make the certificates with %1").arg(script));
    }

    if (!restarting) {
        // Only a fresh start gets a new folder; a restart reuses the old one, so the database and
        // uploads survive it.
        m_dir = std::make_unique<QTemporaryDir>();
        if (!m_dir->isValid())
            return failed(QStringLiteral("no temporary folder"));
    }
    m_databasePath = m_dir->filePath(QStringLiteral("service.sqlite"));
    m_uploadsDir = m_dir->filePath(QStringLiteral("uploads"));
    // Two 64-bit random values in hex without zero padding, so the token is at most 32 characters.
    // It is regenerated on every start, including restarts.
    m_controlToken = QByteArray::number(QRandomGenerator::system()->generate64(), 16)
                     + QByteArray::number(QRandomGenerator::system()->generate64(), 16);

    // Restarted on the ports it had, so clients find it where they left it.
    // The service stops when its standard input ends: this process holds the
    // other end of that pipe, so a test that is killed or times out leaves no
    // service behind.
    QStringList arguments{QStringLiteral("--port"),      QString::number(m_restartPorts.first),
                          QStringLiteral("--push-port"), QString::number(m_restartPorts.second),
                          QStringLiteral("--db"),        m_databasePath,
                          QStringLiteral("--uploads"),   m_uploadsDir,
                          QStringLiteral("--dev"),       QStringLiteral("--exit-with-stdin")};
    if (m_options.strictFields)
        arguments << QStringLiteral("--strict-fields");
    if (m_options.tls) {
        arguments << QStringLiteral("--cert") << QDir(certs).filePath(QStringLiteral("server.pem"))
                  << QStringLiteral("--key") << QDir(certs).filePath(QStringLiteral("server.key"));
    } else {
        // Without TLS no certificate arguments are passed; the service is told to use plain HTTP
        // instead.
        arguments << QStringLiteral("--http");
    }

    m_process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QX_SERVICE_CONTROL_TOKEN"), QString::fromLatin1(m_controlToken));
    m_process->setProcessEnvironment(environment);
    // Standard error passes straight through to this process. Standard output stays piped so the
    // loop below can read the address lines.
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Zero or a negative value leaves the child's limit as inherited.
    if (m_options.openFileSoftLimit > 0) {
        const rlim_t soft = rlim_t(m_options.openFileSoftLimit);
        // Runs in the child before the binary is executed. The soft limit is capped at the hard
        // limit because setrlimit refuses a soft limit above it. For example, 64 under a hard
        // limit of 1024 gives 64, and 4096 gives 1024. If getrlimit fails, nothing changes.
        m_process->setChildProcessModifier([soft] {
            rlimit files{};
            if (getrlimit(RLIMIT_NOFILE, &files) == 0) {
                files.rlim_cur = std::min(soft, files.rlim_max);
                setrlimit(RLIMIT_NOFILE, &files);
            }
        });
    }
    m_process->start(binary, arguments);
    if (!m_process->waitForStarted(10000))
        return failed(QStringLiteral("cannot start %1: %2").arg(binary, m_process->errorString()));

    // Static so the patterns are compiled once and reused by every start.
    static const QRegularExpression listening(QStringLiteral("^listening on (\\S+)"));
    static const QRegularExpression pushLine(QStringLiteral("^push channels on (\\S+)"));
    // Twenty seconds for the whole wait, separate from the ten allowed for the launch itself.
    QDeadlineTimer deadline(20000);
    QByteArray output;
    while (!deadline.hasExpired()) {
        // At least 1 ms, so the wait always gets a positive bound even when the deadline is about
        // to pass.
        if (m_process->canReadLine() || m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            while (m_process->canReadLine()) {
                const QString line = QString::fromUtf8(m_process->readLine()).trimmed();
                // Every line is kept only so the failure message can show what the service
                // printed.
                output += line.toUtf8() + '\n';
                const QRegularExpressionMatch push = pushLine.match(line);
                if (push.hasMatch()) {
                    m_pushUrl = push.captured(1);
                    m_pushPort = QUrl(m_pushUrl).port();
                }
                const QRegularExpressionMatch match = listening.match(line);
                if (match.hasMatch()) {
                    m_rootUrl = match.captured(1);
                    m_port = QUrl(m_rootUrl).port();
                    // The inner loop stops at the listening line, so a push line printed after it
                    // is not read. The push URL is captured only if its line comes first.
                    break;
                }
            }
            if (!m_rootUrl.isEmpty())
                break;
        }
        // A child that exits before listening fails at once instead of waiting out the deadline.
        if (m_process->state() != QProcess::Running)
            return failed(QStringLiteral("the service ended before listening: %1").arg(QString::fromUtf8(output)));
    }
    if (m_rootUrl.isEmpty())
        return failed(QStringLiteral("the service did not report listening in time"));

    if (m_options.configureClient) {
        // The originals are saved only once. Repeated starts or restarts would otherwise save this
        // service's own values and leave them in place after stop().
        if (!m_environmentSet) { // a restart keeps the values from before the first start
            m_hadRoot = qEnvironmentVariableIsSet("QX_SERVICE_ROOT");
            m_savedRoot = qgetenv("QX_SERVICE_ROOT");
            m_hadCa = qEnvironmentVariableIsSet("QX_CA_CERTIFICATE");
            m_savedCa = qgetenv("QX_CA_CERTIFICATE");
            m_hadPush = qEnvironmentVariableIsSet("QX_PUSH_URL");
            m_savedPush = qgetenv("QX_PUSH_URL");
        }
        m_environmentSet = true;
        // If no push line was seen, the push URL is empty and the variable is set to an empty
        // value.
        qputenv("QX_SERVICE_ROOT", m_rootUrl.toUtf8());
        qputenv("QX_PUSH_URL", m_pushUrl.toUtf8());
        if (m_options.tls) {
            qputenv("QX_CA_CERTIFICATE", QFile::encodeName(caCertificatePath()));
            // A failure here goes through failed(), which also undoes the variables just set.
            if (!QXConfig::installTrustedCertificate())
                return failed(QStringLiteral("cannot trust %1").arg(caCertificatePath()));
        }
    }
    return true;
}

void LocalService::restoreEnvironment()
{
    // The flag is cleared before restoring, so a second call, as from the destructor after stop(),
    // does nothing.
    if (!m_environmentSet)
        return;
    m_environmentSet = false;
    // A variable that was unset before the first start is removed rather than left empty.
    if (m_hadRoot)
        qputenv("QX_SERVICE_ROOT", m_savedRoot);
    else
        qunsetenv("QX_SERVICE_ROOT");
    if (m_hadCa)
        qputenv("QX_CA_CERTIFICATE", m_savedCa);
    else
        qunsetenv("QX_CA_CERTIFICATE");
    if (m_hadPush)
        qputenv("QX_PUSH_URL", m_savedPush);
    else
        qunsetenv("QX_PUSH_URL");
}

void LocalService::stop()
{
    stopProcess();
    restoreEnvironment();
    // Clearing the URLs and ports makes isRunning() false and makes a later restart() fall back to
    // a fresh start.
    m_rootUrl.clear();
    m_pushUrl.clear();
    m_port = 0;
    m_pushPort = 0;
}

void LocalService::stopProcess()
{
    if (m_process) {
        if (m_process->state() != QProcess::NotRunning) {
            // Asks the child to end, waits 5 s, then kills it and waits up to 2 s more.
            m_process->terminate();
            if (!m_process->waitForFinished(5000)) {
                m_process->kill();
                m_process->waitForFinished(2000);
            }
        }
        // The QProcess is deleted even when the child was already gone.
        m_process.reset();
    }
}

QNetworkRequest LocalService::serviceRequest(const QUrl &url) const
{
    QNetworkRequest request(url);
    // A transfer with no progress for 10 s is aborted, so the blocking loops in the callers cannot
    // hang forever.
    request.setTransferTimeout(10000);
    if (m_options.tls) {
        // Trusts the service's CA for this request only, whatever the test did
        // with the default configuration.
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        // Adds the service's CA to a copy of the default configuration; the process-wide default
        // is not modified.
        ssl.addCaCertificates(caCertificatePath());
        request.setSslConfiguration(ssl);
    }
    return request;
}

bool LocalService::control(const QString &action, const QJsonObject &body)
{
    // Control actions are POSTed to "__control/<action>" with the token header.
    return postJson(QStringLiteral("__control/") + action, body, true);
}

bool LocalService::postJson(const QString &serverPath, const QJsonObject &body, bool withControlToken,
                            QByteArray *replyBody)
{
    // Returns false without touching errorString when no child is running.
    if (!isRunning())
        return false;
    QNetworkRequest request = serviceRequest(QUrl(serverRoot() + serverPath));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (withControlToken)
        request.setRawHeader("X-Control-Token", m_controlToken);
    QNetworkAccessManager manager;
    // The body is compact JSON. The call then blocks in a local event loop until the reply
    // finishes.
    QNetworkReply *reply = manager.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->error() == QNetworkReply::NoError;
    if (!ok)
        m_error = reply->errorString();
    // The body is read even after an HTTP error, so callers can inspect error replies.
    if (replyBody)
        *replyBody = reply->readAll();
    reply->deleteLater();
    return ok;
}

QJsonArray LocalService::seenRequests(bool clear)
{
    QByteArray body;
    // On failure, or when the reply has no "result" array, the caller gets an empty array.
    if (!postJson(QStringLiteral("__control/seen"), {{QStringLiteral("clear"), clear}}, true, &body))
        return QJsonArray();
    return QJsonDocument::fromJson(body).object().value(QStringLiteral("result")).toArray();
}

bool LocalService::scriptReply(const QString &path, const QJsonObject &envelope, int httpStatus, int times, int delayMs)
{
    // Scripted replies go to the control "reply" action. "json" carries the envelope, and times
    // defaults to -1.
    return control(QStringLiteral("reply"), {{QStringLiteral("path"), path},
                                             {QStringLiteral("httpStatus"), httpStatus},
                                             {QStringLiteral("json"), envelope},
                                             {QStringLiteral("times"), times},
                                             {QStringLiteral("delayMs"), delayMs}});
}

bool LocalService::scriptRawReply(const QString &path, int httpStatus, const QByteArray &body,
                                  const QByteArray &contentType, int times, int delayMs)
{
    // Sends the raw body and content type as strings; the body is decoded as UTF-8.
    return control(QStringLiteral("reply"), {{QStringLiteral("path"), path},
                                             {QStringLiteral("httpStatus"), httpStatus},
                                             {QStringLiteral("body"), QString::fromUtf8(body)},
                                             {QStringLiteral("contentType"), QString::fromUtf8(contentType)},
                                             {QStringLiteral("times"), times},
                                             {QStringLiteral("delayMs"), delayMs}});
}

bool LocalService::holdReply(const QString &path, const QJsonObject &envelope, int httpStatus)
{
    // A hold is a one-shot scripted reply with "hold" set.
    return control(QStringLiteral("reply"), {{QStringLiteral("path"), path},
                                             {QStringLiteral("httpStatus"), httpStatus},
                                             {QStringLiteral("json"), envelope},
                                             {QStringLiteral("times"), 1},
                                             {QStringLiteral("hold"), true}});
}

int LocalService::heldCount(const QString &path)
{
    QByteArray body;
    if (!postJson(QStringLiteral("__control/held"), {{QStringLiteral("path"), path}}, true, &body))
        return -1;
    // A missing, non-numeric or unparsable result gives -1, the same as a failed request.
    return QJsonDocument::fromJson(body).object().value(QStringLiteral("result")).toInt(-1);
}

bool LocalService::releaseHeld(const QString &path)
{
    return postJson(QStringLiteral("__control/held"),
                    {{QStringLiteral("path"), path}, {QStringLiteral("release"), true}}, true);
}

bool LocalService::clearScriptedReplies()
{
    return control(QStringLiteral("clear"), {});
}

QVariant LocalService::query(const QString &sql, const QVariantList &values) const
{
    // Before the first start there is no database: SQLite would open an empty
    // one of its own and keep this connection on it.
    if (m_databasePath.isEmpty())
        return QVariant();
    // The connection is named by this object's address, so two instances never share a connection.
    // Repeat calls reuse it.
    const QString name = QStringLiteral("local-service-read-%1").arg(quintptr(this));
    QVariant result;
    {
        QSqlDatabase db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name)
                                                       : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_databasePath);
        // The connection opens on first use and then stays open for later calls.
        if (!db.isOpen())
            db.open();
        QSqlQuery q(db);
        q.prepare(sql);
        for (const QVariant &value : values)
            q.addBindValue(value);
        // Placeholders are bound by position in the order given. An invalid value comes back when
        // the statement fails or returns no row.
        if (q.exec() && q.next())
            result = q.value(0);
    }
    return result;
}

bool LocalService::setSetting(const QString &name, qint64 value)
{
    // The write result is ignored; success is judged by reading the value back.
    query(QStringLiteral("INSERT OR REPLACE INTO settings (name, value) VALUES (?, ?)"), {name, value});
    const QVariant stored = query(QStringLiteral("SELECT value FROM settings WHERE name = ?"), {name});
    // Before the first start, both queries return invalid values, so this returns false.
    return stored.isValid() && stored.toLongLong() == value;
}

QString LocalService::pendingSmsCode(const QString &phone)
{
    if (!isRunning())
        return QString();
    QUrl url(serverRoot() + QStringLiteral("__dev/smsCode"));
    // The phone number goes into the query as "phone=<phone>".
    url.setQuery(QStringLiteral("phone=") + phone);
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(serviceRequest(url));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Missing "result" or "code" fields, or a non-JSON body, give an empty string.
    const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
    reply->deleteLater();
    return answer.value(QStringLiteral("result")).toObject().value(QStringLiteral("code")).toString();
}

bool LocalService::devPush(const QJsonObject &body)
{
    // Development pushes are sent without the control token.
    return postJson(QStringLiteral("__dev/push"), body, false);
}

bool LocalService::createMessage(const QString &phone, int type, qint64 taskId, const QString &content)
{
    // The phone number becomes the push alias. The message object carries the type, task id,
    // content and a fixed title.
    return devPush({{QStringLiteral("alias"), phone},
                    {QStringLiteral("message"), QJsonObject{{QStringLiteral("type"), type},
                                                            {QStringLiteral("taskId"), taskId},
                                                            {QStringLiteral("title"), QStringLiteral("通知")},
                                                            {QStringLiteral("content"), content}}}});
}
