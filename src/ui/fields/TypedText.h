#pragma once

#include <QString>

// What a member typed into a field, as the forms read it.
class TypedText
{
public:
    // Spaces and tabs trimmed at both ends; line breaks and other white space stay.
    static QString trimSpacesAndTabs(const QString &text);

    TypedText() = delete;
};
