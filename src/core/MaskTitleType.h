#pragma once

// The error kind a screen shows on its loading overlay; the overlay's image
// is "offline_<value>".
enum MaskTitleType : int {
    MaskTitleTypeNoNetwork = 0,
    MaskTitleTypeLoadFailed = 1,
};
