// The target that makes the precompiled header the test programs share.
