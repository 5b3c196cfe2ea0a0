#pragma once
// The error codes of the engine's recent failures, found again by their
// text. The layers above pass a failure on as its text (into a day log line,
// a message of a dialog, a method's error text) and often with words of
// their own round it; what the failure means is then read from the codes
// the engine gave with that text, never from words in it, which another
// failure (a web reply naming "login", say) may hold as well.

#include "platform/database/DBTypes.h"

#include <QString>

// Keeps the codes of a failure the access layer raised (the latest few
// dozen distinct texts are kept).
void RememberEngineFailure(const QString& EngineText, const TFbFailureCodes& Codes);

// The codes of the latest remembered failure whose text the given text
// holds; no codes when it holds none.
TFbFailureCodes EngineFailureCodesIn(const QString& Text);
