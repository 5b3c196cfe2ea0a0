#pragma once
// Counts how often a device file is opened and closed again by anyone (the
// program under test looking whether a terminal is free), so that a test can
// wait until the program has looked at a device a number of times instead of
// waiting a fixed time. Counts the closes that come after its making.

#include <QString>

class TDeviceLooks {
public:
    explicit TDeviceLooks(const QString& Path);
    ~TDeviceLooks();
    TDeviceLooks(const TDeviceLooks&) = delete;
    TDeviceLooks& operator=(const TDeviceLooks&) = delete;

    // Waits up to Ms until the device was closed Count times in all; false
    // when it was not (or the watch could not be made).
    bool WaitClosed(int Count, int Ms);
    int Closed();

private:
    int FFd = -1;
    int FClosed = 0;
};
