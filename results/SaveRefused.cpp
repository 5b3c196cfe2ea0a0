/*
 * Runs a dialog's save and returns true when it completes; a refused write becomes an error box
 * with the database's message and a false result, while aborts and failures that DbFailureCause
 * names are thrown on.
 */
#include "results/SaveRefused.h"

#include "core/vrkDoMessage.h"
#include "data/vrkDataModule.h"
#include "data/vrkDbFailureCause.h"
#include "platform/rtl/Exception.h"
#include "resources/ProgramTexts.h"

bool SavedOrTold(const std::function<void()>& Save)
{
    try {
        Save();
        return true;
    } catch (const EAbort&) {
        throw;
    } catch (const Exception& E) {
        if (DataModule1 && !DbFailureCause(E.Message(), DataModule1->convrkEventFD->DatabaseName).isEmpty())
            throw;
        do_message(true, txt::SaveRefused + E.Message(), MSG_ERROR);
        return false;
    }
}
