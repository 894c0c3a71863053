#pragma once

#include "QXJsonRecord.h"

#include <QJsonArray>
#include <QList>
#include <QMetaType>
#include <QString>

// One first-level member of the member's team.
class VLMHTeamList
{
    Q_GADGET
    Q_PROPERTY(QString code MEMBER code)
    Q_PROPERTY(QString headImg MEMBER headImg)
    Q_PROPERTY(QString nickName MEMBER nickName)
    Q_PROPERTY(QString ownCode MEMBER ownCode)

public:
    QString code;    // phone number
    QString headImg; // avatar path under the server's root address
    QString nickName;
    QString ownCode; // member number
};

// The member's team: its size, the first level's size and its members.
class VLMHTeam
{
    Q_GADGET
    Q_PROPERTY(qint64 teamNumber MEMBER teamNumber)
    Q_PROPERTY(qint64 firstNumber MEMBER firstNumber)
    Q_PROPERTY(QJsonArray list2 MEMBER list2)

public:
    qint64 teamNumber = 0;
    qint64 firstNumber = 0;
    QJsonArray list2;           // as the service sent it
    QList<VLMHTeamList> people; // "list2" as records

    // The record of a reply's "result"; rows of "list2" that are no objects are skipped.
    static VLMHTeam fromResult(const QJsonObject &result)
    {
        VLMHTeam team = QXJsonRecord::fromJson<VLMHTeam>(result);
        QJsonArray rows;
        for (const QJsonValue &row : std::as_const(team.list2)) {
            if (row.isObject())
                rows.append(row);
        }
        team.people = QXJsonRecord::fillList<VLMHTeamList>(rows);
        return team;
    }
};

Q_DECLARE_METATYPE(VLMHTeamList)
Q_DECLARE_METATYPE(VLMHTeam)
