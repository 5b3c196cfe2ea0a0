#pragma once
// The finish dialog as the card dispatch and the result board open it. The
// dialog lives a room above (results/) and implements this; the devices
// reach it only through FinishDialog(), so a card read goes device → dispatch
// → this link → the dialog, never up to the main window.

#include "core/vrkCurrentInstance.h"

#include <QString>
#include <cstdint>

class TFinishDialogLink {
public:
    // What the next showing opens: the card read (empty: none, not the
    // "no card" run) and the run (0: the card's, or a new one by hand).
    virtual void SetOpening(const QString& ChipString, int64_t ResultsClassId) = 0;
    // The card of the next showing was read with its runner most likely gone
    // (held while reading was off): what the board would tell the runner at
    // the reader reaches nobody, so the read is the operator's to handle.
    // Each SetOpening clears it.
    virtual void SetRunnerAway() = 0;
    // Shown without waiting (beside the result board).
    virtual void ShowBeside() = 0;
    // Shown modally; returns when it closes.
    virtual void ShowAndWait() = 0;
    virtual bool Showing() const = 0;
    // The run the dialog handled last (0: none).
    virtual int64_t HandledResultsClassId() const = 0;

protected:
    ~TFinishDialogLink() = default;
};

// The finish dialog the program has now, or null before it is created.
inline TFinishDialogLink* FinishDialog()
{
    return TCurrentInstance<TFinishDialogLink>::Get();
}
