#pragma once

#include <memory>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QSettings;

// The application's small key-value store ("code", "userInfo", "push", ...).
// Backed by QSettings in its native format in a file under the config
// location; values of any QVariant kind, nested QVariantMaps and lists (push
// payloads) included, read back as they were stored.
class UserDefaults : public QObject
{
    Q_OBJECT
public:
    static UserDefaults *standard();
    // Tests: forget the shared instance so the next standard() opens the file anew.
    static void resetStandard();
    // Where standard() keeps its file.
    static QString standardFilePath();

    explicit UserDefaults(const QString &filePath, QObject *parent = nullptr);
    ~UserDefaults() override;

    QVariant objectForKey(const QString &key) const;
    QString stringForKey(const QString &key) const;         // empty when missing
    qint64 integerForKey(const QString &key) const;         // 0 when missing or not a number
    bool boolForKey(const QString &key) const;              // false when missing
    QVariantMap dictionaryForKey(const QString &key) const; // empty when missing or not a map
    bool containsKey(const QString &key) const;

    // A null QVariant removes the key.
    void setObject(const QVariant &value, const QString &key);
    void setInteger(qint64 value, const QString &key);
    void setBool(bool value, const QString &key);
    void removeObjectForKey(const QString &key);

    // Writes pending changes to the file; false when the file cannot be written.
    bool synchronize();

    QString fileName() const;

signals:
    void valueChanged(const QString &key);

private:
    std::unique_ptr<QSettings> m_settings;
};
