#pragma once
// The system's printer set-up dialog for one printer: the user may pick
// another printer and its paper orientation.

#include "platform/print/TPrinter.h"
#include "platform/ui/CommonDialogs.h"

#include <QString>
#include <functional>

// False when cancelled; PrinterName and Orientation change only when confirmed.
bool ShowPrinterSetupDialog(QString& PrinterName, TPrinterOrientation& Orientation);
// Tests answer the dialog instead of showing it (an empty hook: the real dialog).
using TPrinterSetupHook = std::function<bool(QString& PrinterName, TPrinterOrientation& Orientation)>;
void SetPrinterSetupHook(TPrinterSetupHook Hook);

// The same dialog as a component a window keeps: Execute shows it for
// PrinterName (empty: the default printer) and Orientation, and on
// confirmation leaves the user's choice in them.
class TPrinterSetupDialog : public TCommonDialog {
public:
    explicit TPrinterSetupDialog(TComponent* AOwner) : TCommonDialog(AOwner) {}
    bool Execute() override;
    QString PrinterName;
    TPrinterOrientation Orientation = poPortrait;
};
