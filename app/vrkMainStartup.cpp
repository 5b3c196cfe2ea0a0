// The main window's first showing (connect, entity mirrors, first use or the
// database upgrade, the client secret, the initial state) and its closing.

#include "core/vrkCommon.h"
#include "app/vrkDatabaseUpgrade.h"
#include "core/vrkDoMessage.h"
#include "app/vrkFirstUse.h"
#include "app/vrkMainForm.h"
#include "components/framed/FcLabel.h"
#include "components/framed/FcStatus.h"
#include "components/framed/FcStatusBar.h"
#include "components/grid/TrDBAction.h"
#include "app/vrkMainWebLink.h"
#include "data/vrkDataModule.h"
#include "data/vrkEntities.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/os/QuitSignals.h"
#include "platform/ui/StdCtrls.h"
#include "resources/MainWindowTexts.h"
#include "results/vrkResultsClassForest.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// Once the system has asked the program to end, nobody answers a box: each
// one is answered as its cancel (or No) would be, and file and input boxes
// are cancelled, so nothing is stored that the operator did not confirm.
void AnswerBoxesAsCancelled()
{
    SetMessageBoxHook([](const TMessageBoxRequest& Box) {
        switch (Box.Flags & 0xF) {
        case MB_OKCANCEL:
        case MB_YESNOCANCEL:
        case MB_YESCANCEL:
            return IDCANCEL;
        case MB_YESNO:
            return IDNO;
        default:
            return IDOK;
        }
    });
    SetCommonDialogHook([](TCommonDialog*, QString&) { return false; });
}

// Writes the start makes wait for the database file's check, so the start
// does not wait for it.
void AfterFileCheck(std::function<void()> Action)
{
    if (DataModule1)
        DataModule1->AfterFileCheck(std::move(Action));
    else
        Action();
}

}  // namespace


void TformMain::BuildStatusBar()
{
    stbMain = new TFcStatusBar(this);
    stbMain->SetName(QStringLiteral("stbMain"));
    stbMain->SetParent(this);
    stbMain->SetAlign(alBottom);
    // A fixed look of its own: flat frames on no side round a two-pixel band,
    // so loading does not give it the thin automatic look.
    stbMain->SetAutoStyle(false);
    stbMain->SetBorderOuter(fsFlat);
    stbMain->SetBorderInner(fsFlat);
    stbMain->SetBorderSides(0);
    stbMain->SetBorderWidth(2);
    stbMain->SetHeight(26);
    // The panes left to right: clock, web connection, computer, version.
    auto place = [this](TFcCustomStatusPane* P, const char* Name, int Width) {
        P->SetName(QString::fromLatin1(Name));
        P->SetParent(stbMain);
        P->SetAlign(alLeft);
        P->SetWidth(Width);
    };
    auto pane = [this, &place](const char* Name, int Width) {
        auto* p = new TFcStatusPane(this);
        place(p, Name, Width);
        p->SetCaption(QString());
        return p;
    };
    // The clock keeps itself current on the panes' shared polling timer,
    // in the locale's date and time.
    fcstspnClock = new TFcClockStatus(this);
    place(fcstspnClock, "fcstspnClock", 150);
    fcstspnClock->SetAlignment(taRightJustify);
    fcstspnMainForm = pane("fcstspnMainForm", 260);
    fcstspnClient = pane("fcstspnClient", 260);
    fcstspnVersion = pane("fcstspnVersion", 200);
}

QString TformMain::StatusPaneText(int Index) const
{
    const TFcCustomStatusPane* panes[] = {fcstspnClock, fcstspnMainForm, fcstspnClient, fcstspnVersion};
    return Index >= 0 && Index < 4 && panes[Index] ? panes[Index]->Text() : QString();
}

void TformMain::SetWebStatus(bool Connected)
{
    if (!fcstspnMainForm)
        return;
    fcstspnMainForm->SetCaption(Connected ? QString() : txt::WebNoConnection);
    fcstspnMainForm->Font()->SetColor(Connected ? clWindowText : clRed);
    fcstspnMainForm->Font()->SetStyle(Connected ? TFontStyles(0) : TFontStyles(fsBold));
}

void TformMain::FormShow(TComponent*)
{
    if (FStartedUp)
        return;
    FStartedUp = true;
    FStartingUp = true;
    StartUp();
    FStartingUp = false;
}

void TformMain::StartUp()
{
    SetBounds(centreleft(Width()), centretop(Height()), Width(), Height());
    // (a request to end the program that came while the file's verdict was
    // awaited ends the start here)
    if (!DataModule1 || DataModule1->FileFoundDamaged() || (Application && Application->Terminated()) ||
        !DataModule1->Connect()) {
        FirstUseNOTOK();
        return;
    }
    // The database client took SIGINT and SIGTERM over as it connected.
    ReclaimQuitSignals();
    BindDataModule();
    CreateEntityGlobals();
    Client->selectDB();
    if (Client->client_id() == 0) {
        fcstspnClient->SetCaption(QString());
        fcstspnVersion->SetCaption(QString());
        if (FormFirstUse)
            FormFirstUse->ShowModal();
        else
            FirstUseNOTOK();
    } else {
        RunUpgrade();
        if (!bNotShown && AskClientSecret())
            FirstUseOK();
    }
    if (bNotShown)
        return;
    InitialState();
}

void TformMain::RunUpgrade()
{
    const TDatabaseUpgrade::TResult r = TDatabaseUpgrade::Run(*DataModule1, vcCurrentExeDirectory, Client->client_version());
    if (r.Ran) {
        TDatabaseUpgrade::RemoveLayoutFiles(vcCurrentExeDirectory);
        // The check-in window read its file at start-up; it must not write it back.
        if (formResultsClassForest)
            formResultsClassForest->LayoutFileRemoved();
    }
    if (r.Failed) {
        do_message(true, txt::UpgradeFailed, MSG_ERROR);
        FirstUseNOTOK();
        return;
    }
    TDatabaseUpgrade::CleanUp(vcCurrentExeDirectory);
}

bool TformMain::AskClientSecret()
{
    if (!Client->client_secret().isEmpty())
        return true;
    const QString secret = InputBox(txt::SecretCaption, txt::SecretPrompt, QString());
    if (secret.isEmpty()) {
        do_message(true, txt::SecretMissing, MSG_ERROR);
        FirstUseNOTOK();
        return false;
    }
    Client->Setclient_secret(secret);
    Client->updateDB();
    return true;
}

void TformMain::FirstUseOK()
{
    Client->selectDB();
    Client->Setclient_version(txt::ProgramVersion);
    Client->Setdo_sync(QStringLiteral("K"));
    ShowStartTree();
    refreshMainTree();
    // The client row and the web worker write: once the file has passed
    // its check (the start does not wait for it).
    AfterFileCheck([] {
        Client->updateDB();
        MainWebLink().StartOnline();
    });
}

void TformMain::FirstUseNOTOK()
{
    if (DataModule1) {
        try {
            DataModule1->Disconnect();
        } catch (const std::exception& e) {
            do_message(false, QString::fromUtf8(e.what()), MSG_WARNING);
        }
    }
    bNotShown = true;
    Hide();
    if (Application)
        Application->Terminate();
}

void TformMain::InitialState()
{
    // The saved layout first: it remembers the results area as it was at the
    // last close, and the start hides it until an event is chosen.
    ReadLayout();
    InitialLayoutState();
    ActivateMainGrid();
    Client->Setclient_version(txt::ProgramVersion);
    Client->Setdo_sync(QStringLiteral("K"));
    AfterFileCheck([] { Client->updateDB(); });
    MenuShow(QStringLiteral("MENU1_EI_VALITTU"), QStringLiteral("MENU1_EI_VALITTU"));
    bResultBoardVisible = false;
    SelectLastEvent();
    ShowTestAction(vc_ui_test_new_run == QLatin1String("K"));
    if (stbMain) {
        fcstspnClient->SetCaption(txt::PaneClient + QStringLiteral(": ") + Client->client_name());
        fcstspnVersion->SetCaption(txt::PaneVersion + QStringLiteral(": ") + Client->client_version());
    }
    if (Windows.InitialDevices)
        Windows.InitialDevices();
    ResetWebBoxes();
    TimerMainFormShow->SetEnabled(true);
}

void TformMain::FormCloseQuery(TComponent*, bool& CanClose)
{
    if (FClosingBySignal) {
        CanClose = true;
        return;
    }
    const int unsent = DataModule1 && DataModule1->convrkEventFD->Connected() ? DataModule1->getUnsentMessages() : 0;
    if (unsent > 0)
        CanClose = MessageBox(txt::CloseUnsent, QString(), MB_YESNO | MB_ICONQUESTION) == IDYES;
    else
        CanClose = MessageBox(txt::CloseQuestion, QString(), MB_OKCANCEL | MB_ICONQUESTION) != IDCANCEL;
}

void TformMain::FormClose(TComponent*, TCloseAction&)
{
    if (FClosed)
        return;
    FClosed = true;
    SaveLayout();
    Screen->SetCursor(crHourGlass);
    MainWebLink().StopOnline();
    Screen->SetCursor(crDefault);
}

void TformMain::CloseBySignal(int Signal)
{
    if (FClosed)
        return;
    FClosingBySignal = true;
    do_message(false, txt::CloseBySignal + QString::fromLatin1(QuitSignalName(Signal)), MSG_INFORMATION);
    AnswerBoxesAsCancelled();
    TCloseAction action = caFree;
    FormClose(this, action);
    // Ends the main loop and every modal dialog's and box's loop above it;
    // the windows and the data module then go as after the user's close, the
    // database connection with them.
    if (Application)
        Application->Terminate();
    // The start's own dialogs and boxes (first use, a failed connection, the
    // client secret) run before the main loop, which the request above does
    // not reach: they are closed as the operator's close would (first use
    // then ends as "Peruuta" does), and the start ends with them.
    if (FStartingUp)
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
}
