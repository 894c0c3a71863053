#pragma once

#include "QXBasicViewModel.h"
#include "VLMHTeam.h"

#include <optional>

// Loads the member's team.
class VLMHTeamViewModel : public QXBasicViewModel
{
    Q_OBJECT
public:
    explicit VLMHTeamViewModel(QObject *parent = nullptr);

    // GET "team/selectTeam?userId=…".
    void fetchDataSuccess(SuccessBlock success, FailedBlock failure) override;
    // Takes an accepted reply's "result"; answers whether it did.
    bool applyReply(const QJsonObject &reply);

    // None until the first accepted load.
    const std::optional<VLMHTeam> &team() const { return m_team; }
    qint64 teamNumber() const { return m_team ? m_team->teamNumber : 0; }
    qint64 firstNumber() const { return m_team ? m_team->firstNumber : 0; }
    int numberOfPeople() const { return m_team ? int(m_team->people.size()) : 0; }
    VLMHTeamList personAt(int row) const { return m_team ? m_team->people.value(row) : VLMHTeamList{}; }

    // The texts of a member's row: "nickname（member number）", and the
    // avatar's address under the server's root.
    static QString nickNameText(const VLMHTeamList &person);
    static QString avatarAddress(const VLMHTeamList &person);

private:
    std::optional<VLMHTeam> m_team;
};
