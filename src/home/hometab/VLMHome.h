#pragma once

#include <QMetaType>
#include <QString>

// One announcement of the home tab, filled by field name from the
// "artical/selectTopArticle" reply.
class VLMHome
{
    Q_GADGET
    Q_PROPERTY(qint64 articleId MEMBER articleId)
    Q_PROPERTY(QString auther MEMBER auther)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString time MEMBER time)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(qint64 type MEMBER type)

public:
    qint64 articleId = 0;
    QString auther;
    QString content;
    // "yyyy-MM-dd HH:mm:ss"; lists show the date part.
    QString time;
    QString title;
    qint64 type = 0;

    // The first 10 characters of `time` (all of it when shorter).
    QString day() const { return time.left(10); }
};

Q_DECLARE_METATYPE(VLMHome)
