/*
 * Shows the printer set-up dialog for a printer name and orientation, or passes both to the hook
 * set by SetPrinterSetupHook. The hook is a function-local static, so it exists on first use. The
 * window component's Execute goes through the same function.
 */
#include "platform/print/PrinterSetupDialog.h"

#include "platform/print/Printers.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {
TPrinterSetupHook& Hook()
{
    static TPrinterSetupHook hook;
    return hook;
}
}  // namespace

void SetPrinterSetupHook(TPrinterSetupHook H)
{
    Hook() = std::move(H);
}

bool ShowPrinterSetupDialog(QString& PrinterName, TPrinterOrientation& Orientation)
{
    if (Hook())
        return Hook()(PrinterName, Orientation);
    QPrinter printer;
    // An empty name opens the dialog on the program's default printer.
    printer.setPrinterName(PrinterName.isEmpty() ? DefaultPrinterName() : PrinterName);
    printer.setPageOrientation(Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dlg(&printer);
    dlg.setOption(QAbstractPrintDialog::PrintToFile, false);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    PrinterName = printer.printerName();
    Orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? poLandscape : poPortrait;
    return true;
}

bool TPrinterSetupDialog::Execute() { return ShowPrinterSetupDialog(PrinterName, Orientation); }
