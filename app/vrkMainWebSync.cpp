#include "app/vrkMainWebSync.h"

#include "core/vrkDoMessage.h"
#include "app/vrkMainForm.h"
#include "components/framed/FcLabel.h"
#include "components/framed/FcStatus.h"
#include "components/dbcontrols/TrDBTreeView.h"
#include "app/vrkMainWebLink.h"
#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/StdCtrls.h"

TMainWebSync* MainWebSync = nullptr;

TMainWebSync::TMainWebSync(TComponent* AOwner) : TComponent(AOwner)
{
    SetName(QStringLiteral("MainWebSync"));
    // The token and the calendar's success flag are the main window's: both
    // logins write the token there, and it is read there.
    if (formMain)
        Session.ShareAccessToken(formMain->vc_access_token);
    Worker = NewWebWorker(Session, *this);
    Calls = std::make_unique<TWebMainCalls>(Session, *this, *this, *DataModule1->fbProcRESTFD,
                                            *DataModule1->fbTrRESTUpdateDefaultFD,
                                            formMain ? &formMain->bWebTapahtumatHaettu : nullptr);
    TMainWebLink link;
    link.RegisterClient = [this](const QString& Code, QString& Reply) { return MainCalls().hae_tmp_client_rest(Code, Reply); };
    link.StartOnline = [this] { StartOnline(); };
    link.StopOnline = [this] { StopOnline(); };
    link.DownloadCalendar = [this](const QString& ClientId) { Download([this, ClientId] { Calls->hae_tapahtumat(ClientId); }); };
    link.DownloadEventData = [this](int64_t EventId) { Download([this, EventId] { Calls->hae_tapahtuma_tiedot(EventId); }); };
    link.CalendarLoaded = [this] { return Calls->bWebTapahtumatHaettu; };
    SetMainWebLink(link);
    // The worker writes into the event file too: stopped once the file is
    // found damaged.
    DataModule1->OnDamaged = [this] { StopOnline(); };
}


void TMainWebSync::FillSession()
{
    if (!formMain)
        return;
    Session.SetBaseUrls(formMain->vc_rest_base_url, formMain->vc_rest_base_url_v2);
    Session.SetDb({formMain->s_db_name, formMain->s_db_user_name, formMain->s_db_password});
    if (Client) {
        Session.SetClient(Client->client_id(), Client->client_secret());
        Session.SetFirstSyncDone(Client->first_sync_done().isEmpty() ? QStringLiteral("Y") : Client->first_sync_done());
    }
}

TWebMainCalls& TMainWebSync::MainCalls()
{
    FillSession();
    return *Calls;
}

void TMainWebSync::Download(const std::function<void()>& Run)
{
    // A download tells its own failures, the service out of reach among
    // them. What still escapes it (the tree rebuilt after a stored download
    // meeting a database failure) is no failure of the web: it goes on to
    // the program's own handler, which names a database's cause.
    FillSession();
    Run();
}

void TMainWebSync::StartOnline()
{
    if (!DataModule1 || DataModule1->DatabaseDamaged())
        return;
    // Asked again (the start of an event's processing), the running worker
    // takes one more cycle of its own: a worker switched off for the run
    // does nothing in it, yet its end shows the upload messages now waiting.
    if (FOnline) {
        ScheduleWebCycle(*Worker);
        return;
    }
    // (a file still being checked gets its worker once it has passed)
    if (DataModule1->FileCheckPending()) {
        DataModule1->AfterFileCheck([this] { StartOnline(); });
        return;
    }
    FillSession();
    if (Session.FirstSyncDone() == QLatin1String("N") && formMain && formMain->gbNotification)
        formMain->NotificationShow();
    StartWebWorker(*Worker);
    FOnline = true;
}

void TMainWebSync::StopOnline()
{
    if (!FOnline)
        return;
    StopWebWorker(*Worker);
    FOnline = false;
}

void TMainWebSync::DoMessage(const QString& Text, int Kind, bool Dialog)
{
    do_message(Dialog, Text, Kind);
}

void TMainWebSync::SetWebStatus(bool Connected)
{
    if (formMain)
        formMain->SetWebStatus(Connected);
}

void TMainWebSync::SetWebStatusCaption(const QString& Text)
{
    if (formMain && formMain->fcstspnMainForm)
        formMain->fcstspnMainForm->SetCaption(Text);
}

void TMainWebSync::RefreshMessageCounts(int Unsent, int Waiting)
{
    if (formMain && formMain->edtLahettamatta)
        formMain->refreshMessageCounts(Unsent, Waiting);
}

int TMainWebSync::UnsentMessagesWorker()
{
    return DataModule1->getUnsentMessagesWorker();
}

int64_t TMainWebSync::NewSyncMessageId()
{
    return DataModule1->getNewSyncMessageId();
}

void TMainWebSync::MarkFirstSyncDone()
{
    Client->Setfirst_sync_done(QStringLiteral("Y"));
    Client->Setdo_sync(QStringLiteral("N"));
    Client->updateDB();
    Session.SetFirstSyncDone(QStringLiteral("Y"));
    if (formMain && formMain->gbNotification)
        formMain->NotificationReady();
}

void TMainWebSync::RefreshMainTreeEvent()
{
    // The tree is rebuilt once, 3 s after the first of a download's stored
    // rows, not per row: arming the running timer again leaves its countdown.
    if (formMain)
        formMain->TimerRefreshMainTreeEvent->SetEnabled(true);
}

void TMainWebSync::RefreshResultsGrid()
{
    if (formMain && formMain->chkAutomaattivirkistys->Checked())
        formMain->refreshMainGrid();
}

QString TMainWebSync::GetDbMessage(const QString& Msg)
{
    return DataModule1->GetDbMessage(Msg);
}

QString TMainWebSync::GetWebMessage(const QString& Msg)
{
    return TDataModule1::GetWebMessage(Msg);
}

void TMainWebSync::SetActionMessage(const QString& Text)
{
    formMain->lblActionMessage->SetCaption(Text);
}

void TMainWebSync::SynkronointiActionShow()
{
    formMain->SynkronointiActionShow();
}

void TMainWebSync::SynkronointiActionOK()
{
    formMain->SynkronointiActionOK();
}

void TMainWebSync::SynkronointiActionERROR()
{
    formMain->SynkronointiActionERROR();
}

void TMainWebSync::SynkronointiActionHide(int AfterMs)
{
    formMain->SynkronointiActionHide(AfterMs);
}

void TMainWebSync::SetBusy(bool Busy)
{
    // A download started from the window while another waits (its login
    // wait answers the window) keeps the cursor the first one found.
    if (Busy) {
        if (!FBusy)
            FCursorBefore = Screen->Cursor();
        FBusy = true;
        Screen->SetCursor(crHourGlass);
    } else if (FBusy) {
        FBusy = false;
        Screen->SetCursor(FCursorBefore);
    }
}

void TMainWebSync::RefreshTreeAfterDownload()
{
    formMain->RefreshTreeAfterDownload();
}

void TMainWebSync::RepaintMainWindow()
{
    if (formMain)
        formMain->Repaint();
}

// ---- the main window's web calls ----

namespace {

TWebMainCalls& WindowCalls()
{
    if (!MainWebSync)
        throw Exception(QStringLiteral("Web -yhteys ei ole käytössä."));
    return MainWebSync->MainCalls();
}

}  // namespace

void TformMain::ConnectOnline()
{
    WindowCalls().ConnectOnline();
}

int TformMain::hae_tmp_client_rest(const QString& TempId, QString& Reply)
{
    return WindowCalls().hae_tmp_client_rest(TempId, Reply);
}

void TformMain::hae_tapahtumat(const QString& ClientId)
{
    WindowCalls().hae_tapahtumat(ClientId);
}

int TformMain::hae_tapahtumat_rest(const QString& ClientId, QString& Reply)
{
    return WindowCalls().hae_tapahtumat_rest(ClientId, Reply);
}

void TformMain::hae_tapahtuma_tiedot(int64_t EventId)
{
    WindowCalls().hae_tapahtuma_tiedot(EventId);
}

int TformMain::hae_tapahtuma_tiedot_rest(const QString& EventId, const QString& ClientId, QString& Reply)
{
    return WindowCalls().hae_tapahtuma_tiedot_rest(EventId, ClientId, Reply);
}
