#pragma once

#include <QString>

// The general pasteboard (the system clipboard).
class Pasteboard
{
public:
    static void setString(const QString &text);
    static QString string();
};
