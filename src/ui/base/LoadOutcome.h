#pragma once

#include <QString>

// How a screen's load ended: its data came (loaded), the service answered but
// refused (with its "msg"), or no usable answer came (failed: the transport
// text). The base screen's endLoad() and the base view model's fetches speak it.
struct LoadOutcome
{
    enum Kind {
        Loaded,
        Refused,
        Failed
    };

    Kind kind = Loaded;
    QString msg;

    static LoadOutcome loaded() { return {Loaded, {}}; }
    static LoadOutcome refused(const QString &msg) { return {Refused, msg}; }
    static LoadOutcome failed(const QString &msg) { return {Failed, msg}; }

    bool isLoaded() const { return kind == Loaded; }
};
