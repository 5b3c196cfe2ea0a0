// The first-use dialog against the stand-in web service, and the settings
// dialog writing its options at once.

#include "core/vrkCommon.h"
#include "core/vrkDoMessage.h"
#include "app/vrkMainForm.h"
#include "app/vrkMainWebLink.h"
#include "components/framed/FcEdit.h"
#include "components/framed/FcLabel.h"
#include "components/base/rGroupBox.h"
#include "components/framed/FcStatus.h"
#include "data/vrkEntities.h"
#include "platform/http/RESTClient.h"
#include "platform/os/Sound.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/ComCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "resources/MainWindowTexts.h"
#include "resources/ProgramTexts.h"
#include "tests/app_main/MainTestFixture.h"
#include "tests/support/RealInput.h"
#include "tools/webservice/WebServiceServer.h"

#include <QRegularExpression>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

struct Service {
    Service()
    {
        const int64_t account = Server.State().CreateAccount(QStringLiteral("Tiistairastit demo"));
        Server.State().AddTempCode(account, QStringLiteral("DEMO-1234"), QStringLiteral("Maalikone"),
                                   QStringLiteral("Tiistairastit"));
        qputenv(SORVEX_CA_FILE_VARIABLE, Server.CertificateFile().toUtf8());
    }
    ~Service() { qunsetenv(SORVEX_CA_FILE_VARIABLE); }
    webservice::TWebServiceServer Server;
};

// A started main window with its web link: what the worker's host calls reach.
struct LinkedMain {
    static TformMain& Started(MainTestFixture& f)
    {
        f.InsertClient(QStringLiteral("26.1"));
        formMain->StartUp();
        return *formMain;
    }
    MainTestFixture f;
    TformMain& m = Started(f);  // started before the link is made
    TMainWebSync sync{nullptr};  // its link replaces the test's while it lives
    IWebSyncHost& host = sync;
};

// The same window after its link came online, and what the day log's web
// lines hold.
struct OnlineMain : LinkedMain {
    OnlineMain() { host.SetWebStatus(true); }
    void ExpectLogged(const QString& Text, int Times)
    {
        const QStringList web = f.Data.Messages(QStringLiteral("REST-message"));
        EXPECT_EQ(web.count(Text), Times) << Text.toStdString() << " in:\n" << web.join('\n').toStdString();
    }
};

}  // namespace

TEST(FirstUse, RegistersThisComputerWithTheTemporaryCodeAfterRefusals)
{
    Service svc;
    MainTestFixture f;
    formMain->vc_rest_base_url = svc.Server.FirstBaseURL();
    QStringList boxesAtSteps;
    f.OnModal = [&](TCustomForm* F) {
        auto* d = dynamic_cast<TFormFirstUse*>(F);
        if (!d)
            return int(mrCancel);
        d->OKClick();  // empty code
        d->fcdtTempClientID->SetText(QStringLiteral("WRONG-1"));
        d->OKClick();  // refused by the service
        svc.Server.FailNextCalls(1, 503);
        d->OKClick();  // another status: no connection, then nothing to parse
        EXPECT_EQ(FormFirstUse->ModalResult(), mrNone);
        d->fcdtTempClientID->SetText(QStringLiteral("DEMO-1234"));
        d->OKClick();
        return d->ModalResult();
    };
    formMain->StartUp();
    ASSERT_EQ(f.Boxes.size(), 4) << f.Boxes.join("|").toStdString();
    EXPECT_EQ(f.Boxes[0], txt::FirstUseCodeRequired);
    EXPECT_TRUE(f.Boxes[1].startsWith(txt::FirstUseRefused + " ")) << f.Boxes[1].toStdString();
    EXPECT_GT(f.Boxes[1].size(), txt::FirstUseRefused.size() + 1);
    EXPECT_EQ(f.Boxes[2], txt::WebNoConnection);
    EXPECT_TRUE(f.Boxes[3].startsWith(txt::FirstUseRefused + " ")) << f.Boxes[3].toStdString();
    EXPECT_FALSE(formMain->bNotShown);
    EXPECT_NE(Client->client_id(), 0);
    EXPECT_EQ(Client->client_name(), QStringLiteral("Maalikone"));
    EXPECT_EQ(Client->client_version(), txt::ProgramVersion);
    EXPECT_EQ(f.WebStarts, 1);
    EXPECT_EQ(f.Data.Value("select count(*) from vrk_client where in_use = 'K'").toInt(), 1);
}

TEST(FirstUse, NoServiceAtAllKeepsTheDialogOpenWithTheCallsError)
{
    MainTestFixture f;
    formMain->vc_rest_base_url = QStringLiteral("https://127.0.0.1:1");
    f.OnModal = [&](TCustomForm* F) {
        auto* d = dynamic_cast<TFormFirstUse*>(F);
        d->fcdtTempClientID->SetText(QStringLiteral("DEMO-1234"));
        d->OKClick();
        EXPECT_EQ(d->ModalResult(), mrNone);
        d->CancelClick();
        return int(mrCancel);
    };
    formMain->StartUp();
    ASSERT_EQ(f.Boxes.size(), 2) << f.Boxes.join("|").toStdString();
    EXPECT_TRUE(f.Boxes[0].startsWith(txt::FirstUseRefused + " ")) << f.Boxes[0].toStdString();
    EXPECT_EQ(f.Boxes[1], txt::FirstUseCancelled);
    EXPECT_TRUE(formMain->bNotShown);
    EXPECT_FALSE(f.Data.Module->convrkEventFD->Connected());
}

// The service's client row carries the id as text; one that is no 32-bit
// number is refused with the dialog's failure text and links nothing, instead
// of linking this computer as client 0; a row without one of the members it
// must have is refused with the JSON reader's own words. The operator types
// the code and presses Enter, then Escape when the dialog stays open.
TEST(FirstUse, AClientIdThatIsNoThirtyTwoBitNumberLinksNothing)
{
    struct Case {
        QString ClientId;
        QString Refusal;  // empty: linked with the id
        QString Missing;  // a member the row leaves out
    };
    const QString bad = QStringLiteral("Virheellinen tieto: client_id \"%1\"");
    const std::vector<Case> cases = {
        {QStringLiteral("abc"), bad.arg(QStringLiteral("abc")), QString()},
        {QString(), bad.arg(QString()), QString()},
        {QStringLiteral("4294967296"), bad.arg(QStringLiteral("4294967296")), QString()},
        {QStringLiteral("2147483648"), bad.arg(QStringLiteral("2147483648")), QString()},
        {QStringLiteral("12x"), bad.arg(QStringLiteral("12x")), QString()},
        {QStringLiteral("12"), QString(), QString()},
        {QStringLiteral("2147483647"), QString(), QString()},
        {QStringLiteral("-1"), QString(), QString()},
        {QStringLiteral("12"), QStringLiteral("Unknown field: client_id"), QStringLiteral("client_id")},
        {QStringLiteral("12"), QStringLiteral("Unknown field: client_name"), QStringLiteral("client_name")},
        {QStringLiteral("12"), QStringLiteral("Unknown field: in_use"), QStringLiteral("in_use")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.ClientId + QLatin1Char(' ') + c.Missing).toStdString());
        Service svc;
        MainTestFixture f;
        formMain->vc_rest_base_url = svc.Server.FirstBaseURL();
        QStringList members = {QStringLiteral(R"("client_id": "%1")").arg(c.ClientId),
                               QStringLiteral(R"("client_name": "Maalikone")"), QStringLiteral(R"("in_use": "K")"),
                               QStringLiteral(R"("client_secret": "s3cret")")};
        if (!c.Missing.isEmpty())
            members.removeIf([&](const QString& m) { return m.startsWith(QLatin1Char('"') + c.Missing + QLatin1Char('"')); });
        const QByteArray row = (QLatin1Char('{') + members.join(QStringLiteral(", ")) + QLatin1Char('}')).toUtf8();
        svc.Server.FailNextCalls(1, 200, row, QStringLiteral("client/register"));
        f.OnModal = [&](TCustomForm* F) {
            auto* d = dynamic_cast<TFormFirstUse*>(F);
            if (!d)
                return int(mrCancel);
            realinput::Type(d->fcdtTempClientID, QStringLiteral("KOODI-1"));
            realinput::Key(d->fcdtTempClientID, Qt::Key_Return);
            if (d->Visible())
                realinput::Key(d->fcdtTempClientID, Qt::Key_Escape);
            return d->ModalResult();
        };
        formMain->StartUp();
        // a cancelled first use has closed the connection
        if (!f.Data.Module->convrkEventFD->Connected()) {
            ASSERT_TRUE(f.Data.Connect());
        }
        const int rows = f.Data.Value("select count(*) from vrk_client").toInt();
        if (c.Refusal.isEmpty()) {
            EXPECT_TRUE(f.Boxes.isEmpty()) << f.Boxes.join("|").toStdString();
            EXPECT_FALSE(formMain->bNotShown);
            ASSERT_EQ(rows, 1);
            EXPECT_EQ(f.Data.Value("select client_id from vrk_client").toLongLong(), c.ClientId.toLongLong());
            continue;
        }
        ASSERT_EQ(f.Boxes.size(), 2) << f.Boxes.join("|").toStdString();
        EXPECT_EQ(f.Boxes[0], txt::FirstUseRefused + " " + c.Refusal);
        EXPECT_EQ(f.Boxes[1], txt::FirstUseCancelled);
        EXPECT_EQ(rows, 0);
        EXPECT_TRUE(formMain->bNotShown);
    }
}

// The link stored, and the start after it failing (here the web worker that
// will not start): the failure is told, the dialog stays, and its "Peruuta"
// (Escape) still ends the program as it says.
TEST(FirstUse, PeruutaEndsTheProgramAfterTheStartFailedBehindTheLink)
{
    Service svc;
    MainTestFixture f;
    formMain->vc_rest_base_url = svc.Server.FirstBaseURL();
    TMainWebLink link;
    link.StartOnline = [] { throw Exception(QStringLiteral("Taustatyö ei käynnisty")); };
    SetMainWebLink(link);
    bool openAfterFailure = false;
    f.OnModal = [&](TCustomForm* F) {
        auto* d = dynamic_cast<TFormFirstUse*>(F);
        if (!d)
            return int(mrCancel);
        realinput::Type(d->fcdtTempClientID, QStringLiteral("DEMO-1234"));
        realinput::Key(d->fcdtTempClientID, Qt::Key_Return);
        openAfterFailure = d->Visible() && d->ModalResult() == mrNone;
        if (d->Visible())
            realinput::Key(d->fcdtTempClientID, Qt::Key_Escape);
        return d->ModalResult();
    };
    formMain->StartUp();
    EXPECT_TRUE(openAfterFailure);
    ASSERT_EQ(f.Boxes.size(), 2) << f.Boxes.join("|").toStdString();
    EXPECT_TRUE(f.Boxes[0].startsWith(txt::FirstUseRefused + " ")) << f.Boxes[0].toStdString();
    EXPECT_EQ(f.Boxes[1], txt::FirstUseCancelled);
    EXPECT_TRUE(formMain->bNotShown);
}

TEST(Settings, OptionsAreWrittenAtOnceAndTheSecretOnlyByOK)
{
    MainTestFixture f;
    f.InsertClient(QStringLiteral("26.1"));
    formMain->StartUp();
    const QString ini = f.Data.Home.File(txt::DeviceIniName);
    TformSettings& s = *f.Settings;
    s.LoadControls();
    EXPECT_EQ(s.lbledtClientName->Text(), QStringLiteral("Maalikone"));
    EXPECT_EQ(s.lbledtClientSecret->Text(), QStringLiteral("s3cret"));
    // ... shown as typed, so that a retyped secret can be checked
    EXPECT_EQ(s.lbledtClientSecret->PasswordChar(), QChar());

    s.chkReadSameChip->SetChecked(true);
    EXPECT_EQ(formMain->vc_chip_read_successively, QStringLiteral("K"));
    EXPECT_EQ(ReadString_Ini(ini, "CHIP_READER", "READ_SUCCESSIVELY", ""), QStringLiteral("K"));
    s.chkTestNewRun->SetChecked(true);
    EXPECT_EQ(ReadString_Ini(ini, "UI", "TEST", ""), QStringLiteral("K"));
    EXPECT_TRUE(formMain->actMainGridNewTest->Visible());
    s.fccbReadDelay->SetItemIndex(7);
    s.fccbReadDelay->OnChange(s.fccbReadDelay);
    EXPECT_EQ(formMain->iChipReadDelay, 7);
    EXPECT_EQ(ReadInteger_Ini(ini, "CHIP_READER", "READ_DELAY", 0), 7);
    s.fccbMPChip->SetItemIndex(3);
    s.fccbMPChip->OnChange(s.fccbMPChip);
    EXPECT_EQ(ReadInteger_Ini(ini, "CHIP_READER", "RESULT_BOARD_MP_CHIP_SOUND", 0), 3);

    // OK without a change stores nothing; an emptied secret is refused.
    f.Data.Exec("update vrk_client set do_sync = 'N';", true);
    s.LoadControls();
    s.OKClick();
    EXPECT_EQ(f.Data.Value("select do_sync from vrk_client where in_use = 'K'").toString(), QStringLiteral("N"));
    s.lbledtClientSecret->SetText(QString());
    s.OKClick();
    EXPECT_EQ(f.Boxes.last(), txt::SettingsSecretRequired);
    s.lbledtClientSecret->SetText(QStringLiteral("new-secret"));
    s.OKClick();
    EXPECT_EQ(f.Data.Value("select client_secret from vrk_client where in_use = 'K'").toString(), QStringLiteral("new-secret"));
    EXPECT_EQ(f.Data.Value("select do_sync from vrk_client where in_use = 'K'").toString(), QStringLiteral("K"));
}

TEST(WebLink, ADownloadThatCannotBeSentIsReportedNotThrown)
{
    MainTestFixture f;
    f.InsertClient(QStringLiteral("26.1"));
    formMain->StartUp();
    formMain->vc_rest_base_url.clear();
    TMainWebSync sync(nullptr);  // its link replaces the test's while it lives
    EXPECT_NO_THROW(MainWebLink().DownloadEventData(100));
    EXPECT_NO_THROW(MainWebLink().DownloadCalendar(QStringLiteral("5")));
    EXPECT_TRUE(formMain->imgSyncExclamation->Visible());
    EXPECT_EQ(formMain->StatusPaneText(1), txt::WebNoConnection);
    EXPECT_EQ(formMain->fcstspnMainForm->Font()->Color(), clRed);
    EXPECT_TRUE(formMain->fcstspnMainForm->Font()->Style() & fsBold);
    formMain->SetWebStatus(true);
    EXPECT_TRUE(formMain->StatusPaneText(1).isEmpty());
    EXPECT_EQ(formMain->fcstspnMainForm->Font()->Color(), clWindowText);
    EXPECT_GE(f.Data.Messages("Error").size(), 2);
}

// The service goes away: the status pane says so from the same call on,
// while the web box follows its counts alone (a short queue that goes down
// keeps it green, its OK icon shown, and hides it); the worker's failure of
// every cycle is logged, each time, with no line of its own for the loss or
// the return.
TEST(WebLink, ALostConnectionShowsInThePaneAndEveryFailureIsLogged)
{
    OnlineMain l;
    TformMain& m = l.m;
    IWebSyncHost& host = l.host;
    const QString failure = txt::WebNoConnection + QStringLiteral(": Couldn't connect to server");
    for (int cycle = 0; cycle < 5; ++cycle) {
        host.SetWebStatus(false);
        host.DoMessage(failure, 3, false);
        m.refreshMessageCounts(0, 0);
        EXPECT_EQ(m.StatusPaneText(1), txt::WebNoConnection);
        EXPECT_EQ(m.fcstspnMainForm->Font()->Color(), clRed);
        EXPECT_FALSE(m.bWebAlert);
        EXPECT_EQ(m.gbWebTulospalvelu->CaptionColor(), RGB(0, 128, 0));
        EXPECT_TRUE(m.imgOKWeb->Visible());
        EXPECT_FALSE(m.imgWebExclamation->Visible());
        EXPECT_TRUE(m.lblWebMessage->Caption().isEmpty());
    }
    host.SetWebStatus(true);
    EXPECT_TRUE(m.StatusPaneText(1).isEmpty());
    EXPECT_EQ(m.fcstspnMainForm->Font()->Color(), clWindowText);
    l.ExpectLogged(failure, 5);
    l.ExpectLogged(QStringLiteral("Yhteys Web -tulospalveluun katkesi."), 0);
    l.ExpectLogged(QStringLiteral("Yhteys Web -tulospalveluun palautui."), 0);
}

// Rows of classes, clubs and persons stored by the worker arm the event
// tree's refresh, also while no event is being processed.
TEST(WebLink, DownloadedRowsArmTheEventTreeRefreshWithoutAProcessedEvent)
{
    LinkedMain l;
    ASSERT_EQ(formMain->nCurrentProcessedEvent, 0);
    l.host.RefreshMainTreeEvent();
    EXPECT_TRUE(formMain->TimerRefreshMainTreeEvent->Enabled());
}

// The list keeps every line of the run. The operator opens "Ilmoitukset"
// with a click on its tab and marks a word with a double click to copy it;
// messages that come meanwhile are added below and leave the mark as it was.
TEST(Settings, TheMessageListKeepsEveryLineAndTheOperatorsMark)
{
    MainTestFixture f;
    for (int i = 1; i <= 1200; ++i)
        do_message(false, QStringLiteral("viesti %1").arg(i), MSG_INFORMATION);
    TformSettings& s = *f.Settings;
    TMemo* list = s.rmxMessages;
    const TModalHook fixtureHook = SetModalHook(nullptr);
    QString marked;
    realinput::ShowModalWith(s, [&] {
        const TRect tab = s.pcSettings->TabRect(3);
        realinput::Click(s.pcSettings, QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
        ASSERT_TRUE(list->Showing());
        // a double click marks the word under the pointer
        realinput::Click(list, QPoint(60, list->Height() / 2), true);
        marked = list->SelText();
        ASSERT_FALSE(marked.isEmpty());
        for (int i = 1201; i <= 1300; ++i)
            do_message(false, QStringLiteral("viesti %1").arg(i), MSG_INFORMATION);
        EXPECT_EQ(list->SelText(), marked);
    });
    SetModalHook(fixtureHook);
    const QStringList lines = list->Lines();
    const int first = lines.indexOf(QRegularExpression(QStringLiteral(".*\\] viesti 1$")));
    ASSERT_GE(first, 0);
    ASSERT_LT(first + 1299, lines.size());
    for (int i = 1; i <= 1300; ++i)
        ASSERT_TRUE(lines[first + i - 1].endsWith(QStringLiteral("] viesti %1").arg(i)))
            << i << "\n" << lines.mid(first + i - 3, 5).join(QLatin1Char('\n')).toStdString();
}

// The secret emptied by the operator is refused with its own text, and the
// operator is taken back to it (the name and owner are the service's, shown
// read-only).
TEST(Settings, AnEmptiedSecretIsRefusedAndGetsTheFocus)
{
    MainTestFixture f;
    f.InsertClient(QStringLiteral("26.1"));
    formMain->StartUp();
    TformSettings& s = *f.Settings;
    s.LoadControls();
    TEdit* secret = s.lbledtClientSecret;
    ASSERT_FALSE(secret->Text().isEmpty());
    // The dialog is shown for real here: the fixture's answering of modal
    // windows steps aside while it is open.
    const TModalHook fixtureHook = SetModalHook(nullptr);
    bool stepsRan = false;
    realinput::ShowModalWith(s, [&] {
        stepsRan = true;
        realinput::ClickMiddle(secret);
        realinput::Key(secret, Qt::Key_End);
        for (int i = secret->Text().size(); i > 0; --i)
            realinput::Key(secret, Qt::Key_Backspace);
        EXPECT_TRUE(secret->Text().isEmpty());
        realinput::ClickMiddle(s.btnOK);
        EXPECT_FALSE(f.Boxes.isEmpty());
        if (!f.Boxes.isEmpty()) {
            EXPECT_EQ(f.Boxes.last(), txt::SettingsSecretRequired);
        }
        EXPECT_TRUE(s.Visible()) << "the dialog stays open";
        EXPECT_TRUE(secret->Focused());
    });
    SetModalHook(fixtureHook);
    EXPECT_TRUE(stepsRan);
}

// The operator's own clicks and keys: a check box ticked with the mouse and
// another with Space, a sound chosen with the keys, and "Testi" beside it,
// each in the file and in use before the dialog is closed.
// A choice the desk's file cannot take (a read-only folder, a full disk) is
// told in a box and the day log, holds for this run, and the desk goes on.
TEST(Settings, AChoiceTheFileCannotTakeIsToldAndHoldsForThisRun)
{
    MainTestFixture f;
    f.InsertClient(QStringLiteral("26.1"));
    formMain->StartUp();
    const QString ini = f.Data.Home.File(txt::DeviceIniName);
    QFile::remove(ini);
    ASSERT_TRUE(QDir(f.Data.Home.Path()).mkdir(txt::DeviceIniName));  // cannot be written, not even by root
    TformSettings& s = *f.Settings;
    formMain->vc_chip_read_successively = QStringLiteral("E");
    s.LoadControls();
    const int boxes = f.Boxes.size();
    s.chkReadSameChip->SetChecked(true);
    EXPECT_EQ(formMain->vc_chip_read_successively, QStringLiteral("K"));
    ASSERT_EQ(f.Boxes.size(), boxes + 1);
    EXPECT_TRUE(f.Boxes.last().startsWith(txt::IniWriteFailed)) << f.Boxes.last().toStdString();
    s.fccbReadDelay->SetItemIndex(7);
    s.fccbReadDelay->OnChange(s.fccbReadDelay);
    EXPECT_EQ(formMain->iChipReadDelay, 7);
    ASSERT_EQ(f.Boxes.size(), boxes + 2);
    EXPECT_TRUE(f.Boxes.last().startsWith(txt::IniWriteFailed));
}

TEST(Settings, ChoicesByMouseAndKeysAreWrittenAtOnceAndTestSounds)
{
    MainTestFixture f;
    f.InsertClient(QStringLiteral("26.1"));
    formMain->StartUp();
    const QString ini = f.Data.Home.File(txt::DeviceIniName);
    formMain->vc_chip_read_successively = QStringLiteral("E");
    formMain->vc_ui_test_new_run = QStringLiteral("E");
    formMain->iResultBoardSound2 = 0;
    QStringList sounds;
    SetSoundSink([&](const QString& Id) { sounds << Id; });
    TformSettings& s = *f.Settings;
    const TModalHook fixtureHook = SetModalHook(nullptr);
    auto page = [&](int Index) {
        const TRect tab = s.pcSettings->TabRect(Index);
        realinput::Click(s.pcSettings, QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
    };
    realinput::ShowModalWith(s, [&] {
        page(1);
        realinput::Click(s.chkReadSameChip, QPoint(8, s.chkReadSameChip->Height() / 2));
        EXPECT_EQ(formMain->vc_chip_read_successively, QStringLiteral("K"));
        EXPECT_EQ(ReadString_Ini(ini, "CHIP_READER", "READ_SUCCESSIVELY", ""), QStringLiteral("K"));
        page(2);
        // Tab order: the test box first on its page
        s.chkTestNewRun->SetFocus();
        realinput::Key(&s, Qt::Key_Space);
        EXPECT_EQ(ReadString_Ini(ini, "UI", "TEST", ""), QStringLiteral("K"));
        EXPECT_TRUE(formMain->actMainGridNewTest->Visible());
        s.fccbMPChip->SetFocus();
        for (int i = 0; i < 4; ++i)
            realinput::Key(&s, Qt::Key_Down);
        EXPECT_EQ(s.fccbMPChip->ItemIndex(), 4);
        EXPECT_EQ(formMain->iResultBoardSound2, 4);
        EXPECT_EQ(ReadInteger_Ini(ini, "CHIP_READER", "RESULT_BOARD_MP_CHIP_SOUND", 0), 4);
        realinput::ClickMiddle(s.btnTestMP);
        EXPECT_EQ(sounds, QStringList{SoundEventId(MB_ICONHAND)});
    });
    SetModalHook(fixtureHook);
    SetSoundSink(nullptr);
}

// The read delay "10" shown, "5" picked from the list with the mouse, then
// "1" typed: the delay written is 1, the key's own choice.
TEST(Settings, ADelayTypedAfterAMousePickIsTheOneWritten)
{
    MainTestFixture f;
    f.InsertClient(QStringLiteral("26.1"));
    formMain->StartUp();
    const QString ini = f.Data.Home.File(txt::DeviceIniName);
    formMain->iChipReadDelay = 10;
    TformSettings& s = *f.Settings;
    const TModalHook fixtureHook = SetModalHook(nullptr);
    realinput::ShowModalWith(s, [&] {
        const TRect tab = s.pcSettings->TabRect(1);
        realinput::Click(s.pcSettings, QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
        ASSERT_EQ(s.fccbReadDelay->Text(), QStringLiteral("10"));
        realinput::PickFromList(s.fccbReadDelay, 5);
        ASSERT_EQ(ReadInteger_Ini(ini, "CHIP_READER", "READ_DELAY", -1), 5);
        realinput::Type(&s, QStringLiteral("1"));
        EXPECT_EQ(s.fccbReadDelay->Text(), QStringLiteral("1"));
    });
    SetModalHook(fixtureHook);
    EXPECT_EQ(formMain->iChipReadDelay, 1);
    EXPECT_EQ(ReadInteger_Ini(ini, "CHIP_READER", "READ_DELAY", -1), 1);
}

// The read delay taken by the Down key or from the list with the mouse, then
// Backspace: the list shows the delay that stays written, and Backspace
// writes nothing.
TEST(Settings, ABackspaceAfterADelayIsTakenChangesNeitherTheShownNorTheWrittenDelay)
{
    MainTestFixture f;
    f.InsertClient(QStringLiteral("26.1"));
    formMain->StartUp();
    const QString ini = f.Data.Home.File(txt::DeviceIniName);
    formMain->iChipReadDelay = 9;
    TformSettings& s = *f.Settings;
    const TModalHook fixtureHook = SetModalHook(nullptr);
    realinput::ShowModalWith(s, [&] {
        const TRect tab = s.pcSettings->TabRect(1);
        realinput::Click(s.pcSettings, QPoint((tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2));
        s.fccbReadDelay->SetFocus();
        realinput::Key(&s, Qt::Key_Down);
        ASSERT_EQ(s.fccbReadDelay->Text(), QStringLiteral("10"));
        ASSERT_EQ(ReadInteger_Ini(ini, "CHIP_READER", "READ_DELAY", -1), 10);
        int writes = 0;
        const auto store = s.fccbReadDelay->OnChange;
        s.fccbReadDelay->OnChange = [&](TComponent* Sender) {
            ++writes;
            store(Sender);
        };
        realinput::Key(&s, Qt::Key_Backspace);
        EXPECT_EQ(s.fccbReadDelay->Text(), QStringLiteral("10"));
        EXPECT_EQ(s.fccbReadDelay->ItemIndex(), 10);
        EXPECT_EQ(formMain->iChipReadDelay, 10);
        EXPECT_EQ(ReadInteger_Ini(ini, "CHIP_READER", "READ_DELAY", -1), 10);
        EXPECT_EQ(writes, 0);

        realinput::PickFromList(s.fccbReadDelay, 5);
        ASSERT_EQ(ReadInteger_Ini(ini, "CHIP_READER", "READ_DELAY", -1), 5);
        writes = 0;
        realinput::Key(&s, Qt::Key_Backspace);
        EXPECT_EQ(s.fccbReadDelay->Text(), QStringLiteral("5"));
        EXPECT_EQ(s.fccbReadDelay->ItemIndex(), 5);
        EXPECT_EQ(writes, 0);
        s.fccbReadDelay->OnChange = store;
    });
    SetModalHook(fixtureHook);
    EXPECT_EQ(formMain->iChipReadDelay, 5);
    EXPECT_EQ(ReadInteger_Ini(ini, "CHIP_READER", "READ_DELAY", -1), 5);
}

// A download shows the hourglass while it runs and gives back the cursor it
// found, whatever the outcome (here no service at all).
TEST(WebLink, ADownloadGivesBackTheCursorItFound)
{
    LinkedMain l;
    formMain->vc_rest_base_url = QStringLiteral("https://127.0.0.1:1");
    for (const TCursor before : {crHandPoint, crDefault}) {
        Screen->SetCursor(before);
        MainWebLink().DownloadCalendar(QString());
        EXPECT_EQ(Screen->Cursor(), before);
        ASSERT_FALSE(l.f.Boxes.isEmpty());
        EXPECT_TRUE(l.f.Boxes.last().startsWith(QStringLiteral("Tapahtumien haku epäonnistui."))) << l.f.Boxes.last().toStdString();
    }
    Screen->SetCursor(crDefault);
}

// Rebuilding the web worker tells itself in the status pane while it lasts
// and leaves the pane empty afterwards.
TEST(WebLink, RebuildingTheWorkerLeavesThePaneEmpty)
{
    LinkedMain l;
    l.host.SetWebStatus(false);
    ASSERT_EQ(l.m.StatusPaneText(1), txt::WebNoConnection);
    ResetStopWebWorker(*l.sync.Worker);
    EXPECT_TRUE(l.m.StatusPaneText(1).isEmpty());
    StopWebWorker(*l.sync.Worker);
}
