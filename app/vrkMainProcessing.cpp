// Event processing: start, stop and ready of the selected event, the desk
// function, the counters and the result board.

#include "core/vrkDoMessage.h"
#include "app/vrkMainForm.h"
#include "components/framed/FcLabel.h"
#include "components/base/rTabControlEx.h"
#include "components/dbcontrols/TrDBTreeView.h"
#include "app/vrkMainWebLink.h"
#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"
#include "devices/vrkEmitReader.h"
#include "platform/rtl/DateUtils.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "resources/MainWindowLayoutTexts.h"

#include <cmath>

namespace {

// Inserts a client message for the event through the data module, with the event id repeated as
// text and "-" as its last field; the start, stop and ready send types "3", "4" and "8".
void SendClientMessage(int64_t EventId, const char* Type, const QString& Info)
{
    DataModule1->insertClientMessage(EventId, QString::fromLatin1(Type), QString::number(EventId), Info,
                                     QStringLiteral("-"));
}

}  // namespace

// False when no event is selected or its class count is zero; the start asks it only after the
// event data has been reloaded.
bool TformMain::EventHasClasses() const
{
    return event && event->classess() > 0;
}

void TformMain::actMaaliAloitaExecute()
{
    using namespace mwtxt;
    // The start waits in its course download, the window answering, while a
    // refused login holds it. Started again meanwhile it would tell the web
    // service of a second start, or of another event, and the first event
    // would stay reported as being processed with no end ever sent.
    if (bStartUnderWay)
        return;
    bStartUnderWay = true;
    // The action's state is kept so the guard below can restore it exactly as it was, not just
    // re-enable it.
    const bool wasEnabled = actMaaliAloita->Enabled();
    actMaaliAloita->SetEnabled(false);
    // Scope guard: its destructor restores the action and clears bStartUnderWay on every way out
    // of this function, including an exception from the download.
    struct TStartEnd {
        TformMain& F;
        bool Enabled;
        ~TStartEnd()
        {
            F.actMaaliAloita->SetEnabled(Enabled);
            F.bStartUnderWay = false;
        }
    } startEnd{*this, wasEnabled};
    // Both as the desk's wall-clock date values: an instant counted from
    // local midnight of 30.12.1899 would carry that day's offset from UTC
    // (Helsinki then kept its own mean time) and miss by minutes.
    const TDateTime now = QDateTimeToDateTime(ClockNow ? ClockNow() : QDateTime::currentDateTime());
    const TDateTime date = event->event_date();
    bool start = true;
    // 720 / 24 is 30 days. An event dated 40 days ago is refused. One dated yesterday has a floor
    // below today's, so the operator is asked. One dated earlier today has an equal floor and
    // starts with no question, as does any later date.
    if (date < now - 720.0 / 24.0) {
        MessageBox(EventTooOld, QString(), MB_OK | MB_ICONINFORMATION);
        start = false;
    } else if (std::floor(date) < std::floor(now)) {
        start = MessageBox(EventInPast, QString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    }
    if (start) {
        // The processed ids are set first so that refreshEventData reloads through processedEvent
        // rather than the selected event.
        nCurrentProcessedEvent = event->event_id();
        nCurrentProcessedEventS = eventSeries->event_series_id();
        nCurrentProcessedEventSSeason = event->event_series_season_id();
        processedEvent = event;
        SendClientMessage(nCurrentProcessedEvent, "3", MsgStart);
        refreshEventData();
        MainWebLink().StartOnline();
        MainWebLink().DownloadEventData(nCurrentProcessedEvent);
        // Reloaded again after the download, so the counters and the class check below see what
        // came from the web service.
        refreshEventData();
        if (!EventHasClasses()) {
            MenuShow(QStringLiteral("MENU2_EI_RATOJA"), QStringLiteral("MENU2_EI_RATOJA"));
        } else {
            MenuShow(QStringLiteral("MENU2_ON_RATOJA"), QStringLiteral("MENU2_ON_RATOJA"));
        }
        SetGridActions();
        if (EventHasClasses()) {
            MenuShow(QStringLiteral("MENU3_QUESTION"), QStringLiteral("MENU3_QUESTION"));
            // The reading device is started only when the event has classes.
            if (Windows.StartDevice)
                Windows.StartDevice();
        }
        QString err;
        // A failed update of the client's last event is only reported; the start carries on.
        DataModule1->updateClientLastEvent(nCurrentProcessedEvent, err);
        if (!err.isEmpty())
            do_message(false, LastEventFailed + err, MSG_INFORMATION);
        ShowEventTree();
        refreshMainTreeEvent();
        if (TTreeNode* n = FindProcessedEventNode(nCurrentProcessedEvent)) {
            n->SetExpanded(true);
            tvMainTreeEvent->SetSelected(n);
            tvMainTreeEventChange(n);
        }
    }
    // Runs whether the start went ahead or not.
    refreshMainGrid();
}

namespace {

void StopSteps(TformMain& F)
{
    // The stopped event's id is kept so it can be chosen again in the start tree once the
    // processed ids are cleared.
    const int64_t was = F.nCurrentProcessedEvent;
    F.nCurrentProcessedEvent = 0;
    F.nCurrentProcessedEventS = 0;
    F.nCurrentProcessedEventSSeason = 0;
    // Chooses the guidance state from the selected event, not the one that was processed.
    const bool selected = event && event->event_id() != 0;
    F.MenuShow(selected ? QStringLiteral("MENU1_VALITTU") : QStringLiteral("MENU1_EI_VALITTU"),
               selected ? QStringLiteral("MENU1_VALITTU") : QStringLiteral("MENU1_EI_VALITTU"));
    F.SetGridActions();
    if (F.Windows.StopDevice)
        F.Windows.StopDevice();
    F.ShowStartTree();
    F.refreshMainTree();
    // When the stopped event's node is found, it is expanded and selected, and it is handled as a
    // tree change before the chosen state is set again. Otherwise the state from the first
    // MenuShow stands.
    if (was != 0) {
        if (TTreeNode* n = F.FindEventNode(was)) {
            n->SetExpanded(true);
            F.tvMainTree->SetSelected(n);
            F.tvMainTreeChange(n);
            F.MenuShow(QStringLiteral("MENU1_VALITTU"), QStringLiteral("MENU1_VALITTU"));
        }
    }
}

}  // namespace

void TformMain::actMaaliLopetaExecute()
{
    // Stopping only tells about unsent messages and always goes on; ready, below, lets the
    // operator turn back.
    if (DataModule1->getUnsentMessages() > 0)
        MessageBox(mwtxt::StopUnsent, QString(), MB_OK | MB_ICONINFORMATION);
    SendClientMessage(nCurrentProcessedEvent, "4", mwtxt::MsgStop);
    StopSteps(*this);
}

void TformMain::actMaaliValmisExecute()
{
    if (DataModule1->getUnsentMessages() > 0 &&
        MessageBox(mwtxt::ReadyUnsent, QString(), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    SendClientMessage(nCurrentProcessedEvent, "8", mwtxt::MsgReady);
    // With this mark, refreshMessageCounts clears the wait caption and hides the web box once no
    // messages remain.
    b_ready_pressed = true;
    lblWebMessage->SetCaption(mwtxt::ReadyWait);
    WebTulospalveluShow();
    StopSteps(*this);
}

void TformMain::tabKasittelyChange()
{
    // All three panels are hidden first. A tab matching neither caption leaves them hidden and
    // vc_main_function unchanged.
    pnlLahto->SetVisible(false);
    pnlMaali->SetVisible(false);
    pnlMTR->SetVisible(false);
    const QString caption = tabKasittely->ActiveTabCaption();
    if (caption == pnlLahto->Caption()) {
        // The counters show whichever desk is chosen.
        pnlMaali->SetVisible(true);
        vc_main_function = QStringLiteral("LAHTO");
    } else if (caption == mwtxt::Maali) {
        pnlMaali->SetVisible(true);
        vc_main_function = QStringLiteral("MAALI");
    }
    // The last result is cleared and the reader told on every tab change, even one that changes no
    // function.
    ClearLastResult();
    if (formEmitReader)
        formEmitReader->MainFunctionChanged();
}

void TformMain::refreshEventData()
{
    using namespace mwtxt;
    // Reloads the processed event while one runs, otherwise the selected one. The counters are
    // then read from event either way.
    if (nCurrentProcessedEvent != 0)
        processedEvent->selectProcessedDB(nCurrentProcessedEvent);
    else
        event->selectDB(event->event_id());
    lblSuorituksia->SetCaption(Maalissa + QString::number(event->results()));
    lblMaastossa->SetCaption(Maastossa + QString::number(event->in_forest()));
    lblHyl->SetCaption(Hylatty + QString::number(event->mp()));
    lblKesk->SetCaption(Keskeytti + QString::number(event->dnf()));
    lblEAikaa->SetCaption(EiAikaa + QString::number(event->no_time()));
    // The step-2 icon is updated only while step 2 is marked visible.
    if (bMenu2Visible) {
        const bool classes = EventHasClasses();
        ShowStateIconOf(imgMenu2, classes ? imgMenu2OKRadat : imgMenu2ExlamationRadat);
    }
}

void TformMain::actResultBoardExecute()
{
    // The flag flips even when no result board callback is set.
    bResultBoardVisible = !bResultBoardVisible;
    if (Windows.ResultBoard)
        Windows.ResultBoard(bResultBoardVisible);
}
