#pragma once

class QObject;

// Target/action pairs as the overlays take them: `action` names an invokable
// method of `target` ("startRequest", or SLOT(startRequest())). The method is
// run with no argument, or with a null pointer when it takes one pointer.
class Invoke
{
public:
    static bool respondsTo(const QObject *target, const char *action);
    // Performs the action when the target answers to it; returns whether it ran.
    static bool perform(QObject *target, const char *action);
};
