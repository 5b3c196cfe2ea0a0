/*
 * Fills a printer combo box and carries the choice between it and the system's printer set-up
 * dialog; ChosenPrinter gives an empty name for the default printer.
 */
#include "components/output/rDBPrintSetup.h"

#include "platform/print/PrintDocument.h"
#include "platform/print/PrinterSetupDialog.h"
#include "platform/print/Printers.h"
#include "platform/ui/StdCtrls.h"

void FillPrinterList(TComboBox* Box)
{
    // without printers the pages can still go into a PDF file
    Box->SetItems(PrinterChoices());
    const int def = Box->IndexOf(DefaultPrinterName());
    // The default printer if listed, else the first entry, else no choice on an empty list.
    Box->SetItemIndex(def >= 0 ? def : (Box->Items().isEmpty() ? -1 : 0));
}

QString ChosenPrinter(const TComboBox* Box)
{
    const QString name = Box->ItemIndex() >= 0 ? Box->Text() : QString();
    return name == DefaultPrinterName() ? QString() : name;
}

bool PrinterSetup(TPrinterSetupDialog* Dlg, TComboBox* Box, TPrinterOrientation* Orientation)
{
    Dlg->PrinterName = Box->ItemIndex() >= 0 ? Box->Text() : DefaultPrinterName();
    Dlg->Orientation = Orientation ? *Orientation : poPortrait;
    if (!Dlg->Execute())
        return false;
    QString name = Dlg->PrinterName;
    // the set-up of the PDF file printer names no printer of the system
    if (name.isEmpty() || (IsPdfFilePrinter(Box->Text()) && !PrinterNames().contains(name)))
        name = PrinterChoices().front();
    // A printer picked in the dialog but not listed is added so it can be chosen.
    if (Box->IndexOf(name) < 0)
        Box->AddItem(name);
    Box->SetItemIndex(Box->IndexOf(name));
    if (Orientation)
        *Orientation = Dlg->Orientation;
    return true;
}
