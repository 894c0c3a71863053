#pragma once

#include <QString>

// How a screen's load ended: its data came (loaded), the service answered but
// refused (with its "msg"), no usable answer came (failed: the transport
// text), or the service ended the member's session (ended, with its "msg";
// the way back to login has been taken already and says it, so the screen
// shows no text of its own). The base screen's endLoad() and the base view
// model's fetches speak it.
struct LoadOutcome
{
    enum Kind {
        Loaded,
        Refused,
        Failed,
        Ended
    };

    Kind kind = Loaded;
    QString msg;

    static LoadOutcome loaded() { return {Loaded, {}}; }
    static LoadOutcome refused(const QString &msg) { return {Refused, msg}; }
    static LoadOutcome failed(const QString &msg) { return {Failed, msg}; }
    static LoadOutcome ended(const QString &msg) { return {Ended, msg}; }

    bool isLoaded() const { return kind == Loaded; }
    bool isEnded() const { return kind == Ended; }
    // What a screen may tell the member of a load that did not load: nothing
    // for an ended session.
    QString shownText() const { return kind == Ended ? QString() : msg; }
};
