#include "devices/vrkDeviceList.h"

#include "core/vrkDoMessage.h"
#include "core/vrkProgramState.h"
#include "devices/vrkEmitReader.h"
#include "devices/vrkFinishDeskHost.h"
#include "devices/vrkReceiptPrinter.h"
#include "platform/comm/CommPorts.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/StdCtrls.h"
#include "resources/FinishDeskTexts.h"
#include "core/vrkResultsClass2Util.h"

namespace {

void Select(TComboBox* List, const QString& Text)
{
    List->SetItemIndex(Text.isEmpty() ? -1 : List->IndexOf(Text));
}

void ChoosePrinterReturned();

}  // namespace

// The configured printer's port missing from the list (a printer unplugged or
// switched off at the start): the operator is told once, the printer stays
// configured, and it is chosen again as soon as its port is there.
void WatchForConfiguredPrinter()
{
    const QString configured = ProgramState() ? ProgramState()->n_chip_printer_com : QString();
    if (!receiptPrinter)
        return;
    if (configured.isEmpty() || formEmitReader->cbbTulostinCom->ItemIndex() >= 0) {
        receiptPrinter->StopWatching();
        return;
    }
    if (!receiptPrinter->WatchingForPort())
        do_message(true, fdtxt::PrinterAway.arg(configured), MSG_WARNING);
    receiptPrinter->WatchForPort(configured, [] { ChoosePrinterReturned(); });
}

namespace {

// The lists read again and the printer chosen; the reader is left as it is.
void ChoosePrinterReturned()
{
    if (!formEmitReader || !ProgramState())
        return;
    const QString reader = formEmitReader->cbbLukulaiteCom->Text();
    hae_com_portit();
    Select(formEmitReader->cbbLukulaiteCom, reader);
    Select(formEmitReader->cbbTulostinCom, ProgramState()->n_chip_printer_com);
    if (formEmitReader->cbbTulostinCom->ItemIndex() < 0) {
        WatchForConfiguredPrinter();
        return;
    }
    do_message(false, fdtxt::PrinterBack + ProgramState()->n_chip_printer_com, MSG_INFORMATION);
    if (finishDeskHost) {
        finishDeskHost->SetPrintBadgeEnabled(true);
        finishDeskHost->MenuRefresh();
    }
}

}  // namespace

void hae_com_portit()
{
    if (!formEmitReader)
        return;
    // A configured port the system does not list by itself (a pseudo-terminal
    // such as the reader simulator's) is offered while it is a terminal.
    if (ProgramState())
        for (const QString& configured : {ProgramState()->n_chip_reader_com, ProgramState()->n_chip_printer_com})
            if (!configured.isEmpty() && CommPortExists(configured))
                RegisterCommPort(configured);
    const QStringList ports = CommPortList();
    for (TComboBox* list : {formEmitReader->cbbLukulaiteCom, formEmitReader->cbbTulostinCom}) {
        list->SetSorted(false);
        list->SetItems(ports);
        list->SetSorted(true);
    }
}

void InitialDeviceState()
{
    if (!formEmitReader || !ProgramState())
        return;
    formEmitReader->cbbLukulaite->SetItemIndex(ProgramState()->n_chip_reader_device == 0 ? 0 : -1);
    hae_com_portit();
    Select(formEmitReader->cbbLukulaiteCom, ProgramState()->n_chip_reader_com);
    Select(formEmitReader->cbbTulostinCom, ProgramState()->n_chip_printer_com);
    formEmitReader->cbbTulostin->SetItemIndex(ProgramState()->n_chip_printer_type);
    formEmitReader->StopDevice();
}

void refreshDevices()
{
    if (!formEmitReader)
        return;
    THourGlassCursor hourGlass;
    hae_com_portit();
    Select(formEmitReader->cbbTulostinCom, ProgramState() ? ProgramState()->n_chip_printer_com : QString());
    formEmitReader->StopDevice();
    Select(formEmitReader->cbbLukulaiteCom, ProgramState() ? ProgramState()->n_chip_reader_com : QString());
    formEmitReader->StartDevice();
    WatchForConfiguredPrinter();
    if (finishDeskHost)
        finishDeskHost->MenuRefresh();
}

void DeviceChanged(TDeviceChange Change, const QString& PortName)
{
    if (!ProgramState() || ProgramState()->nCurrentProcessedEvent == 0)
        return;
    // The notice is shown in a box, and its day-log line is marked as shown.
    if (Change == TDeviceChange::RemoveComplete) {
        refreshDevices();
        do_message(true, PortName + fdtxt::PortRemoved, MSG_INFORMATION);
    } else {
        do_message(true, PortName + fdtxt::PortArrived, MSG_INFORMATION);
        refreshDevices();
    }
}

void WatchDevices(TDeviceMonitor& Monitor)
{
    Monitor.SetOnDeviceChange([](TDeviceChange Change, const QString& PortName) { DeviceChanged(Change, PortName); });
}
