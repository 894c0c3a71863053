/*
 * Wraps a QSettings file as a typed key-value store and hands out one shared instance. The typed
 * getters all read through objectForKey and convert loosely: text becomes numbers or booleans, and
 * hashes become maps. Setters go through setObject, which turns null values into removals, and
 * each write or removal emits valueChanged. The destructor clears the shared pointer, so
 * standard() opens a new instance once the old one is deleted.
 */
#include "UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
// Parented to the application once made, and cleared by the destructor of the instance it points
// at.
UserDefaults *g_standard = nullptr;
}

UserDefaults *UserDefaults::standard()
{
    if (!g_standard)
        g_standard = new UserDefaults(standardFilePath(), QCoreApplication::instance());
    return g_standard;
}

void UserDefaults::resetStandard()
{
    if (g_standard) {
        g_standard->synchronize();
        // The destructor syncs again and also clears g_standard.
        delete g_standard;
        g_standard = nullptr;
    }
}

QString UserDefaults::standardFilePath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    return dir + QStringLiteral("/UserDefaults.conf");
}

UserDefaults::UserDefaults(const QString &filePath, QObject *parent)
    : QObject(parent)
{
    QDir().mkpath(QFileInfo(filePath).absolutePath());
    // The file is made the owner's before anything is written to it: the settings
    // replace it through a new file on every write but keep its permissions.
    QFile file(filePath);
    // Opening read-write creates the file when it is missing, so that the permissions below have a
    // file to apply to.
    if (file.open(QIODevice::ReadWrite))
        file.close();
    // Owner read and write only, set before QSettings writes anything.
    QFile::setPermissions(filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_settings = std::make_unique<QSettings>(filePath, QSettings::NativeFormat);
}

UserDefaults::~UserDefaults()
{
    if (m_settings)
        m_settings->sync();
    if (g_standard == this)
        g_standard = nullptr;
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    return m_settings->value(key);
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.canConvert<QString>())
        return value.toString();
    return {};
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    // Like reading a number out of text: whole part, fractions cut (not rounded).
    const QVariant value = objectForKey(key);
    bool ok = false;
    switch (value.typeId()) {
    case QMetaType::Double:
    // Truncated toward zero: 3.9 gives 3, and -2.7 gives -2.
    case QMetaType::Float: return qint64(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        const qint64 number = text.toLongLong(&ok);
        if (ok)
            return number;
        const double real = text.toDouble(&ok);
        return ok ? qint64(real) : 0;
    }
    default: {
        // Other kinds, such as bool or int, convert as QVariant does; anything that does not
        // convert gives 0.
        const qint64 number = value.toLongLong(&ok);
        return ok ? number : 0;
    }
    }
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (!value.isValid())
        return false;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("yes") || text == QLatin1String("true"))
            return true;
        bool ok = false;
        const double number = text.toDouble(&ok);
        return ok && number != 0;
    }
    // Values that are not text use QVariant's own conversion.
    return value.toBool();
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap();
    if (value.typeId() == QMetaType::QVariantHash) {
        QVariantMap map;
        const QVariantHash hash = value.toHash();
        // Keys are copied one by one, so the map holds them in key order.
        for (auto it = hash.begin(); it != hash.end(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    return {};
}

bool UserDefaults::containsKey(const QString &key) const
{
    return m_settings->contains(key);
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    // An invalid variant removes the key, as does a null variant of any type except text; a null
    // QString is still stored.
    if (!value.isValid() || (value.isNull() && value.typeId() != QMetaType::QString)) {
        removeObjectForKey(key);
        return;
    }
    m_settings->setValue(key, value);
    // Emitted on every call, even when the stored value is the same.
    emit valueChanged(key);
}

void UserDefaults::setInteger(qint64 value, const QString &key)
{
    setObject(QVariant(value), key);
}

void UserDefaults::setBool(bool value, const QString &key)
{
    setObject(QVariant(value), key);
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    m_settings->remove(key);
    // Emitted even when the key was absent.
    emit valueChanged(key);
}

bool UserDefaults::synchronize()
{
    // The result is whether QSettings reports no error once the sync is done.
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}

QString UserDefaults::fileName() const
{
    return m_settings->fileName();
}
