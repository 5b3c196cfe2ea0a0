/*
 * Keeps a bounded, latest-first list that maps failure texts to their engine codes and is guarded
 * by one mutex, so that a text passed on later can be traced back to its codes.
 */
#include "platform/database/EngineFailures.h"

#include <QList>
#include <QPair>
#include <mutex>

namespace {

constexpr int MostKept = 64;

std::mutex& Lock()
{
    static std::mutex lock;
    return lock;
}

// Latest first.
QList<QPair<QString, TFbFailureCodes>>& Kept()
{
    static QList<QPair<QString, TFbFailureCodes>> kept;
    return kept;
}

}  // namespace

void RememberEngineFailure(const QString& EngineText, const TFbFailureCodes& Codes)
{
    if (EngineText.isEmpty())
        return;
    std::lock_guard<std::mutex> guard(Lock());
    auto& kept = Kept();
    // A text that is already kept is removed and put back at the front with its new codes.
    for (int i = 0; i < kept.size(); ++i)
        if (kept[i].first == EngineText) {
            kept.removeAt(i);
            break;
        }
    kept.prepend({EngineText, Codes});
    while (kept.size() > MostKept)
        kept.removeLast();
}

TFbFailureCodes EngineFailureCodesIn(const QString& Text)
{
    std::lock_guard<std::mutex> guard(Lock());
    // The newest entry contained in Text wins.
    for (const auto& [text, codes] : Kept())
        if (Text.contains(text))
            return codes;
    return {};
}
