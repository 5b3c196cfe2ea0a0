#pragma once
// The error of a number written to a field past what the field's kind holds.

#include "platform/database/DBTypes.h"

// Low and High are the kind's limits as text in the format settings, for a
// message naming them.
class EFieldRangeError : public EDatabaseError {
public:
    EFieldRangeError(const QString& msg, const QString& ALow, const QString& AHigh)
        : EDatabaseError(msg), Low(ALow), High(AHigh) {}
    QString Low, High;
};
