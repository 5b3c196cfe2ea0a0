// The port component's life cycle and contract: opening errors, automatic
// open, reads on an empty ring, triggers kept over a reopen, a close and
// reopen from inside a handler, a deferred close, flow thresholds, the
// telephony mode, the port selection, and the users sharing the port as they
// register and take off users while they are told.

#include "devices/serial/SerComPort.h"
#include "devices/serial/SerComSelectForm.h"
#include "platform/ui/Forms.h"
#include "platform/ui/StdCtrls.h"
#include "devices/serial/SerErrors.h"
#include "devices/serial/SerWin32Dispatcher.h"
#include "platform/comm/Comm.h"
#include "platform/comm/CommPorts.h"
#include "platform/os/MessageWindow.h"
#include "tests/serial/FakeDispatcher.h"
#include "tests/serial/HandlerOwners.h"
#include "tests/serial/PortEventLoop.h"
#include "tests/support/PlainUser.h"
#include "tests/support/PtyPair.h"
#include "tests/support/TempProgramDir.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <unistd.h>

#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <memory>

TEST(ComPortLife, OpenWithoutAPortRaisesNoPortSelected)
{
    TSerComPort p(nullptr);
    p.SetPromptForPort(false);
    EXPECT_THROW(p.SetOpen(true), ENoPortSelected);
    EXPECT_FALSE(p.Open());
    p.SetPromptForPort(true);
    SetComSelectDialog(nullptr);
    QString shown;
    SetModalHook([&](TCustomForm* F) {
        shown = F->Caption();
        return static_cast<int>(mrCancel);
    });
    EXPECT_THROW(p.SetOpen(true), ENoPortSelected);
    EXPECT_EQ(p.PortState(), psClosed);
    EXPECT_EQ(shown, "Select Port");
    SetModalHook(nullptr);
}

TEST(ComPortLife, TheSelectionDialogListsThePortsAndOpensTheChosenOne)
{
    PtyPair pty;
    const int n = pty.NearNumber();
    ASSERT_GT(n, 0);
    ASSERT_LE(n, 50);
    QStringList listed;
    SetComSelectDialog(nullptr);
    SetModalHook([&](TCustomForm* F) {
        auto* form = dynamic_cast<TComSelectForm*>(F);
        listed = form->PortsComboBox->Items();
        form->PortsComboBox->SetItemIndex(static_cast<int>(listed.indexOf(QStringLiteral("COM%1").arg(n))));
        EXPECT_EQ(form->SelectedComNum(), n);
        return static_cast<int>(mrOk);
    });
    TSerComPort p(nullptr);
    p.SetOpen(true);
    SetModalHook(nullptr);
    EXPECT_TRUE(p.Open());
    EXPECT_EQ(p.ComNumber(), n);
    EXPECT_TRUE(listed.contains(QStringLiteral("COM%1").arg(n)));
    QStringList sorted = listed;
    std::sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
        return a.mid(3).toInt() < b.mid(3).toInt();
    });
    EXPECT_EQ(listed, sorted);
}

TEST(ComPortLife, TheSelectionDialogChoosesAnAvailablePort)
{
    PtyPair pty;
    const int n = pty.NearNumber();
    ASSERT_GT(n, 0);
    EXPECT_TRUE(IsPortAvailable(static_cast<uint32_t>(n)));
    EXPECT_FALSE(IsPortAvailable(0));
    QStringList offered;
    SetComSelectDialog([&](const QStringList& Ports) {
        offered = Ports;
        return n;
    });
    TSerComPort p(nullptr);
    p.SetOpen(true);
    EXPECT_TRUE(p.Open());
    EXPECT_EQ(p.ComNumber(), n);
    if (n <= 50) {
        EXPECT_TRUE(offered.contains(QStringLiteral("COM%1").arg(n)));
    }
    p.SetOpen(false);
    SetComSelectDialog([](const QStringList&) { return 0; });
    TSerComPort q(nullptr);
    EXPECT_THROW(q.SetOpen(true), ENoPortSelected);
    SetComSelectDialog(nullptr);
}

TEST(ComPortLife, MissingAndHeldPortsRaiseTheirErrors)
{
    TSerComPort p(nullptr);
    p.SetComPath(QStringLiteral("/dev/no-such-serial-port"));
    EXPECT_THROW(p.SetOpen(true), EBadId);
    EXPECT_EQ(p.PortState(), psClosed);

    PtyPair pty;
    TCommDevice other;
    ASSERT_TRUE(other.Open(pty.NearPath()));
    p.SetComPath(pty.NearPath());
    EXPECT_THROW(p.SetOpen(true), EAlreadyOpen);
    EXPECT_FALSE(p.Open());
    other.Close();
    p.SetOpen(true);
    EXPECT_TRUE(p.Open());
}

// The probe behind the selection dialog, under each of the layer's settings:
// the settings in force list a port another program holds; probing by
// opening does not.
TEST(ComPortLife, ThePortProbeFollowsItsSettings)
{
    EXPECT_TRUE(UseDispatcherForAvail);
    EXPECT_TRUE(ShowPortsInUse);
    PtyPair pty;
    const auto n = static_cast<uint32_t>(pty.NearNumber());
    struct TCase {
        bool ThroughDispatcher, PortsInUse, HeldAvailable;
    };
    for (const TCase& c : {TCase{true, true, true}, TCase{true, false, false}, TCase{false, true, true},
                           TCase{false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.ThroughDispatcher << c.PortsInUse);
        EXPECT_TRUE(IsPortAvailableWith(n, c.ThroughDispatcher, c.PortsInUse));
        TCommDevice other;
        ASSERT_TRUE(other.Open(pty.NearPath()));
        EXPECT_EQ(IsPortAvailableWith(n, c.ThroughDispatcher, c.PortsInUse), c.HeldAvailable);
        other.Close();
        EXPECT_FALSE(IsPortAvailableWith(0, c.ThroughDispatcher, c.PortsInUse));
    }
    EXPECT_TRUE(IsPortAvailable(n));
}

// OnPortOpen failing undoes the open: the caller gets the failure and a
// closed port, and the device is free for the next opening.
TEST(ComPortLife, AnOpenWhoseOnPortOpenFailsIsUndone)
{
    PtyPair pty;
    TSerComPort p(nullptr);
    p.SetComPath(pty.NearPath());
    p.OnPortOpen = [](TSerCustomComPort*) { throw Exception(QStringLiteral("not now")); };
    EXPECT_THROW(p.SetOpen(true), Exception);
    EXPECT_FALSE(p.Open());
    EXPECT_EQ(p.PortState(), psClosed);
    TCommDevice other;
    EXPECT_TRUE(other.Open(pty.NearPath()));
    other.Close();
    p.OnPortOpen = nullptr;
    p.SetOpen(true);
    EXPECT_TRUE(p.Open());
    p.SetOpen(false);
}

// A port whose driver refuses an escape function (as one without modem
// lines refuses DTR and RTS) opens and works: the escape's outcome is not
// reported to its caller, so neither DTR nor RTS fails.
TEST(ComPortLife, AnEscapeTheDeviceRefusesDoesNotFailTheLine)
{
    PtyPair pty;
    TSerComPort p(nullptr);
    p.SetComPath(pty.NearPath());
    p.SetOpen(true);
    TSerBaseDispatcher* d = p.Dispatcher();
    EXPECT_EQ(d->EscapeComFunction(99), 0);  // no such function: refused by the device
    EXPECT_NE(d->LastWinError(), 0u);
    p.SetOpen(false);
    // nor on a port whose device is gone
    TSerWin32Dispatcher closed(nullptr);
    EXPECT_EQ(closed.EscapeComFunction(SETDTR), 0);
    EXPECT_EQ(closed.SetDtr(true), 0);
    EXPECT_EQ(closed.SetRts(false), 0);
}

// Dumping a running trace or log writes what was recorded and leaves the
// recording running behind the property, which reads off: a later dump
// writes what came after.
TEST(ComPortLife, ADumpWritesTheRecordingAndRecordingGoesOn)
{
    TempProgramDir dir;
    PtyPair pty;
    TSerComPort p(nullptr);
    p.SetComPath(pty.NearPath());
    p.SetTraceName(dir.File("p.trc"));
    p.SetLogName(dir.File("p.log"));
    p.SetOpen(true);
    p.SetTracing(tlOn);
    p.SetLogging(tlOn);
    p.PutChar('A');
    p.SetTracing(tlDump);
    p.SetLogging(tlDump);
    EXPECT_EQ(p.Tracing(), tlOff);
    EXPECT_EQ(p.Logging(), tlOff);
    const auto text = [](const QString& Name) {
        QFile f(Name);
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    };
    EXPECT_EQ(text(dir.File("p.trc")).split("\r\n").value(1), "A");
    EXPECT_TRUE(text(dir.File("p.log")).contains("WriteCom"));
    p.PutChar('B');
    p.DumpTrace(dir.File("q.trc"), false);
    EXPECT_EQ(text(dir.File("q.trc")).split("\r\n").value(1), "B");
    p.DumpLog(dir.File("q.log"), false);
    EXPECT_TRUE(text(dir.File("q.log")).contains("WriteCom"));
    p.SetOpen(false);
}

// A port with no trigger event (a receipt printer's) has its own window
// registered and nobody to tell: each arrival is still announced, to nobody,
// and its data-available entry is in the dispatch log.
TEST(ComPortLife, APortWithoutATriggerEventLogsEachArrival)
{
    TempProgramDir dir;
    PtyPair pty;
    TSerComPort p(nullptr);
    p.SetComPath(pty.NearPath());
    p.SetOpen(true);
    p.SetLogging(tlOn);
    // A dump writes the entries logged since the last one.
    QStringList avail;
    const auto availEntries = [&] {
        p.DumpLog(dir.File("p.log"), false);
        QFile f(dir.File("p.log"));
        if (f.open(QIODevice::ReadOnly))
            for (const QString& l : QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n")))
                if (l.simplified().contains(QStringLiteral(" Trigger Avail ")))
                    avail << l.simplified();
        f.remove();
        return avail.size();
    };
    pty.WriteFar("ab");
    ASSERT_TRUE(PumpUntil([&] { return p.InBuffUsed() == 2 && availEntries() >= 1; }, 5000));
    pty.WriteFar("c");
    EXPECT_TRUE(PumpUntil([&] { return p.InBuffUsed() == 3 && availEntries() >= 2; }, 5000)) << avail.join('|').toStdString();
    EXPECT_TRUE(avail.last().endsWith(QStringLiteral("00000003"))) << avail.join('|').toStdString();
    p.SetOpen(false);
}

// A port loaded open whose device is missing ends its loading closed; the
// failure goes to the application's handler, not to the loading's caller.
TEST(ComPortLife, AFailedOpenAtTheEndOfLoadingGoesToTheApplicationsHandler)
{
    int argc = 0;
    TApplication app(argc, nullptr);
    QStringList told;
    app.OnException = [&](TComponent*, const Exception& E) { told << E.Message(); };
    TSerComPort p(nullptr);
    p.SetComPath(QStringLiteral("/dev/no-such-serial-port"));
    p.BeginLoading();
    p.SetOpen(true);
    EXPECT_NO_THROW(p.EndLoading());
    EXPECT_EQ(told, QStringList{QStringLiteral("ie_BadId - Specified comport doesn't exist")});
    EXPECT_FALSE(p.Open());
    EXPECT_EQ(p.PortState(), psClosed);
}

// Taking another port's settings closes an open port; its next use opens
// the port and line it took.
TEST(ComPortLife, AssignClosesAnOpenPortAndTakesTheOthersPort)
{
    PtyPair first;
    PtyPair second;
    TSerComPort p(nullptr);
    TSerComPort source(nullptr);
    p.SetComPath(first.NearPath());
    p.SetOpen(true);
    source.SetComPath(second.NearPath());
    source.SetBaud(9600);
    p.Assign(&source);
    EXPECT_FALSE(p.Open());
    EXPECT_EQ(p.PortState(), psClosed);
    EXPECT_EQ(p.Baud(), 9600);
    p.PutString(QByteArray("moved"));
    EXPECT_EQ(second.ReadFar(5, 3000), QByteArray("moved"));
}

// Every trigger event reads back what was set, so that calling code can
// chain a handler before its own or put the earlier one back; taking
// another port's settings takes its first five trigger handlers.
TEST(ComPortLife, TheTriggerEventsReadBackAndTheFirstFiveAreTaken)
{
    TSerComPort source(nullptr);
    QStringList heard;
    source.SetOnTrigger([&](TSerCustomComPort*, uint16_t, uint16_t, uint16_t) { heard << "Trigger"; });
    source.SetOnTriggerAvail([&](TSerCustomComPort*, uint16_t) { heard << "Avail"; });
    source.SetOnTriggerData([&](TSerCustomComPort*, uint16_t) { heard << "Data"; });
    source.SetOnTriggerStatus([&](TSerCustomComPort*, uint16_t) { heard << "Status"; });
    source.SetOnTriggerTimer([&](TSerCustomComPort*, uint16_t) { heard << "Timer"; });
    source.SetOnTriggerLineError([&](TSerCustomComPort*, uint16_t, bool) { heard << "LineError"; });
    source.SetOnTriggerModemStatus([&](TSerCustomComPort*) { heard << "ModemStatus"; });
    source.SetOnTriggerOutbuffFree([&](TSerCustomComPort*) { heard << "OutbuffFree"; });
    source.SetOnTriggerOutbuffUsed([&](TSerCustomComPort*) { heard << "OutbuffUsed"; });
    source.SetOnTriggerOutSent([&](TSerCustomComPort*) { heard << "OutSent"; });
    const auto callAll = [](TSerCustomComPort& P) {
        for (const auto& call : std::initializer_list<std::function<void()>>{
                 [&] { if (P.OnTrigger()) P.OnTrigger()(&P, 0, 0, 0); },
                 [&] { if (P.OnTriggerAvail()) P.OnTriggerAvail()(&P, 1); },
                 [&] { if (P.OnTriggerData()) P.OnTriggerData()(&P, 8); },
                 [&] { if (P.OnTriggerStatus()) P.OnTriggerStatus()(&P, 8); },
                 [&] { if (P.OnTriggerTimer()) P.OnTriggerTimer()(&P, 8); },
                 [&] { if (P.OnTriggerLineError()) P.OnTriggerLineError()(&P, 0, false); },
                 [&] { if (P.OnTriggerModemStatus()) P.OnTriggerModemStatus()(&P); },
                 [&] { if (P.OnTriggerOutbuffFree()) P.OnTriggerOutbuffFree()(&P); },
                 [&] { if (P.OnTriggerOutbuffUsed()) P.OnTriggerOutbuffUsed()(&P); },
                 [&] { if (P.OnTriggerOutSent()) P.OnTriggerOutSent()(&P); }})
            call();
    };
    callAll(source);
    EXPECT_EQ(heard, QStringList({"Trigger", "Avail", "Data", "Status", "Timer", "LineError", "ModemStatus", "OutbuffFree",
                                  "OutbuffUsed", "OutSent"}));

    // a handler chained before the one set
    const TTriggerDataEvent earlier = source.OnTriggerData();
    source.SetOnTriggerData([&, earlier](TSerCustomComPort* S, uint16_t H) {
        heard << "mine";
        earlier(S, H);
    });
    heard.clear();
    source.OnTriggerData()(&source, 8);
    EXPECT_EQ(heard, QStringList({"mine", "Data"}));
    source.SetOnTriggerData(earlier);

    TSerComPort p(nullptr);
    p.Assign(&source);
    heard.clear();
    callAll(p);
    EXPECT_EQ(heard, QStringList({"Trigger", "Avail", "Data", "Status", "Timer"}));
}

// Each cause of a failed open has its own text: no permission (with the
// remedy), not a serial device (a folder, a plain file, /dev/null), the
// device-layer failures with no errno text to borrow.
TEST(ComPortLife, OpenErrorsNameTheirCause)
{
    QTemporaryDir dir;
    QFile plain(dir.path() + "/plain");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (const QString& path : {dir.path(), plain.fileName(), QStringLiteral("/dev/null")}) {
        TSerComPort p(nullptr);
        p.SetComPath(path);
        try {
            p.SetOpen(true);
            ADD_FAILURE() << path.toStdString();
        } catch (const ENotSerialDevice& e) {
            EXPECT_EQ(e.Message(), "ie_NotSerial - the device is not a serial port");
        }
        EXPECT_EQ(p.PortState(), psClosed);
    }

    PtyPair pty;
    QFile::setPermissions(pty.NearPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (geteuid() != 0)
        QFile::setPermissions(pty.NearPath(), {});
    TPlainUser user(dir.path());
    TSerComPort p(nullptr);
    p.SetComPath(pty.NearPath());
    try {
        p.SetOpen(true);
        ADD_FAILURE() << "opened without permission";
    } catch (const ENoPermission& e) {
        EXPECT_TRUE(e.Message().contains("dialout")) << e.Message().toStdString();
    }
    EXPECT_FALSE(p.Open());
}

TEST(ComPortLife, TelephonyModeCannotOpen)
{
    PtyPair pty;
    TSerComPort p(nullptr);
    p.SetComPath(pty.NearPath());
    p.SetTapiMode(TTapiMode::tmOn);
    EXPECT_THROW(p.SetOpen(true), ENotOpenedByTapi);
    EXPECT_FALSE(p.Open());
    EXPECT_EQ(p.PortState(), psClosed);
}

TEST(ComPortLife, FirstWriteOpensUnderAutoOpenOnly)
{
    PtyPair pty;
    TSerComPort p(nullptr);
    p.SetComPath(pty.NearPath());
    p.SetAutoOpen(false);
    EXPECT_THROW(p.PutChar('a'), ECommNotOpen);
    p.SetAutoOpen(true);
    p.PutChar('a');
    EXPECT_TRUE(p.Open());
    EXPECT_EQ(pty.ReadFar(1, 2000), "a");
    EXPECT_THROW(p.GetChar(), EBufferIsEmpty);
    EXPECT_FALSE(p.CharReady());
}

// An empty string needs an open port as any write does; it sends nothing.
TEST(ComPortLife, AnEmptyWriteOpensUnderAutoOpenOnly)
{
    PtyPair pty;
    TSerComPort p(nullptr);
    p.SetComPath(pty.NearPath());
    p.SetAutoOpen(false);
    EXPECT_THROW(p.PutString(QByteArray()), ECommNotOpen);
    p.SetAutoOpen(true);
    p.PutString(QByteArray());
    EXPECT_TRUE(p.Open());
    EXPECT_EQ(p.OutBuffUsed(), 0);
}

// Moving an open port to another device keeps a running recording running
// and ends a paused one, as both are set again on the closed port.
TEST(ComPortLife, AMoveToAnotherPortEndsAPausedRecording)
{
    TempProgramDir dir;
    PtyPair a, b, c;
    TSerComPort p(nullptr);
    p.SetTraceName(dir.File("p.trc"));
    p.SetLogName(dir.File("p.log"));
    p.SetComPath(a.NearPath());
    p.SetOpen(true);
    p.SetTracing(tlOn);
    p.SetLogging(tlOn);
    p.SetTracing(tlPause);
    p.SetComPath(b.NearPath());
    EXPECT_EQ(p.Tracing(), tlOff);
    EXPECT_EQ(p.Logging(), tlOn);
    p.SetTracing(tlOn);
    p.SetComPath(c.NearPath());
    EXPECT_EQ(p.Tracing(), tlOn);
    p.SetOpen(false);
}

TEST(ComPortLife, ClosedPortReadsItsDefaults)
{
    TSerComPort p(nullptr);
    EXPECT_EQ(p.Version(), "v5.00");
    EXPECT_EQ(p.Baud(), 19200);
    EXPECT_EQ(p.InBuffFree(), 8192);
    EXPECT_EQ(p.OutBuffFree(), 4096);
    EXPECT_EQ(p.InBuffUsed(), 0);
    EXPECT_FALSE(p.DSR());
    EXPECT_EQ(p.TriggerLength(), 1);
    EXPECT_EQ(p.TraceName(), "DORV.TRC");
    p.SetTracing(tlDump);
    EXPECT_EQ(p.Tracing(), tlOff);
    // A port that sets its own line starts with none of the line's defaults.
    struct TOwnLinePort : TSerCustomComPort {
        TOwnLinePort() : TSerCustomComPort(nullptr, true) {}
    } own;
    EXPECT_EQ(own.Baud(), 0);
    EXPECT_EQ(own.DataBits(), 0);
    EXPECT_EQ(own.InSize(), 0);
    EXPECT_EQ(own.OutSize(), 0);
}

TEST(ComPortLife, FlowThresholdsAreDerivedFromTheInputSize)
{
    TSerComPort p(nullptr);
    p.SetHWFlowOptions(HWFlow(hwfUseRTS));
    EXPECT_EQ(p.BufferFull(), 3686);
    EXPECT_EQ(p.BufferResume(), 409);
    TSerComPort q(nullptr);
    q.SetSWFlowOptions(swfBoth);
    EXPECT_EQ(q.BufferFull(), 3072);
    EXPECT_EQ(q.BufferResume(), 1024);
    q.SetRS485Mode(true);
    q.SetHWFlowOptions(HWFlow(hwfRequireCTS));
    EXPECT_FALSE(q.RS485Mode());
}

// An open port in RS485 mode that is given the RTS handshake leaves RS485
// mode in its dispatcher too: the line gets the handshake, not RTS keyed
// around each transmission.
TEST(ComPortLife, TheRTSHandshakeTakesAnOpenPortOutOfRS485Mode)
{
    TSerComPort p(nullptr);
    FakeDispatcher* fake = nullptr;
    p.CustomDispatcher = [&fake](TSerCustomComPort* Owner) {
        fake = new FakeDispatcher(Owner);
        return fake;
    };
    p.SetComPath(QStringLiteral("fake"));
    p.SetRS485Mode(true);
    p.SetOpen(true);
    ASSERT_TRUE(p.Open());
    ASSERT_NE(fake, nullptr);
    // the DTR handshake leaves RS485's RTS keying alone
    p.SetHWFlowOptions(HWFlow(hwfUseDTR));
    EXPECT_TRUE(p.RS485Mode());
    EXPECT_EQ(fake->Dcb().Flags & dcb_RtsControlMask, dcb_RtsControlToggle);
    p.SetHWFlowOptions(HWFlow(hwfUseRTS));
    EXPECT_FALSE(p.RS485Mode());
    EXPECT_EQ(fake->Dcb().Flags & dcb_RtsControlMask, dcb_RtsControlHandshake);
    p.SetOpen(false);
}

TEST(ComPortLife, TriggersSurviveACloseAndAPortChange)
{
    PtyPair a, b;
    TSerComPort p(nullptr);
    p.SetComPath(a.NearPath());
    p.SetOnTriggerAvail([](TSerCustomComPort*, uint16_t) {});
    p.SetOpen(true);
    const uint16_t timer = p.AddTimerTrigger();
    p.SetOpen(false);
    p.SetOpen(true);
    EXPECT_EQ(p.Dispatcher()->LengthTrigger(), 1);
    EXPECT_NO_THROW(p.SetTimerTrigger(timer, 10, false));
    p.SetComPath(a.NearPath());  // the same value does nothing
    p.SetComPath(b.NearPath());
    EXPECT_TRUE(p.Open());
    EXPECT_EQ(p.Dispatcher()->DeviceName(), b.NearPath());
    EXPECT_NO_THROW(p.SetTimerTrigger(timer, 10, false));
    EXPECT_EQ(p.Dispatcher()->LengthTrigger(), 1);
    p.PutString(QByteArray("to b"));
    EXPECT_EQ(b.ReadFar(4, 2000), "to b");
}

// The hidden window's procedure in its window-procedure form: a notification
// sent with the port's number in the high word reaches the port's event; a
// message of no port is left alone.
TEST(ComPortLife, TheComWindowProcedureTurnsANotificationIntoTheEvent)
{
    PtyPair a;
    TSerComPort p(nullptr);
    p.SetComPath(a.NearPath());
    std::vector<uint16_t> counts;
    p.SetOnTriggerAvail([&counts](TSerCustomComPort*, uint16_t Count) { counts.push_back(Count); });
    EXPECT_TRUE(TSerCustomComPort::RegisterComWindow());
    EXPECT_STREQ(TSerCustomComPort::ComWindowClassName, "awComWindow");
    p.SetOpen(true);
    const LPARAM port = static_cast<LPARAM>(p.Dispatcher()->Handle()) * 65536;
    EXPECT_EQ(TSerCustomComPort::ComWindowProc(p.ComWindow(), MsgTriggerAvail, 7, port), 0);
    EXPECT_EQ(counts, std::vector<uint16_t>{7});
    TSerCustomComPort::ComWindowProc(p.ComWindow(), 0x0400, 7, port);
    TSerCustomComPort::ComWindowProc(p.ComWindow(), MsgTriggerAvail, 7, port + 65536 * 99);
    EXPECT_EQ(counts.size(), 1u);
}

TEST(ComPortLife, CloseAndReopenFromInsideTheHandler)
{
    PtyPair pty;
    TSerComPort p(nullptr);
    p.SetComPath(pty.NearPath());
    int calls = 0;
    QByteArray after;
    TSerBaseDispatcher* before = nullptr;
    p.SetOnTriggerAvail([&](TSerCustomComPort* P, uint16_t Count) {
        if (++calls == 1) {
            before = P->Dispatcher();
            P->SetOpen(false);
            P->SetOpen(true);
            return;
        }
        for (int i = 0; i < Count; ++i)
            after.append(static_cast<char>(P->GetChar()));
    });
    p.SetOpen(true);
    const HWND firstWindow = p.ComWindow();
    pty.WriteFar("gone");
    ASSERT_TRUE(PumpUntil([&] { return calls >= 1; }, 3000));
    EXPECT_TRUE(p.Open());
    EXPECT_EQ(p.PortState(), psOpen);
    EXPECT_NE(p.ComWindow(), firstWindow);
    EXPECT_NE(p.Dispatcher(), nullptr);
    (void)before;
    pty.WriteFar("kept");
    ASSERT_TRUE(PumpUntil([&] { return after.size() >= 4; }, 3000));
    EXPECT_EQ(after, "kept");
}

TEST(ComPortLife, ACloseWhileTheDispatcherIsBusyIsFinishedByTheWindow)
{
    PtyPair pty;
    TSerComPort p(nullptr);
    p.SetComPath(pty.NearPath());
    int opened = 0, closed = 0;
    p.OnPortOpen = [&](TSerCustomComPort*) { ++opened; };
    p.OnPortClose = [&](TSerCustomComPort*) { ++closed; };
    // OnTrigger hears of the window's closing message before the close is
    // finished, with no trigger handle and no data.
    int closingTold = 0, closingToldWhileOpen = 0;
    bool closingHadNoData = true;
    p.SetOnTrigger([&](TSerCustomComPort* P, uint16_t Msg, uint16_t Handle, uint16_t Data) {
        if (Msg != MsgPortClosing)
            return;
        ++closingTold;
        closingToldWhileOpen += P->Open() && P->PortState() == psShuttingDown;
        closingHadNoData = closingHadNoData && Handle == 0 && Data == 0;
    });
    p.SetOpen(true);
    p.PrepareWait();  // a string wait holds the dispatcher
    p.SetOpen(false);
    EXPECT_EQ(closed, 1);
    // The hidden window completes the close once the port's threads are gone.
    ASSERT_TRUE(PumpUntil([&] { return p.PortState() == psClosed; }, 5000));
    EXPECT_FALSE(p.Open());
    EXPECT_GE(closingTold, 1);
    EXPECT_EQ(closingToldWhileOpen, closingTold);
    EXPECT_TRUE(closingHadNoData);
    p.SetOpen(true);
    EXPECT_EQ(p.PortState(), psOpen);
    EXPECT_EQ(opened, 2);
    pty.WriteFar("x");
    EXPECT_TRUE(PumpUntil([&] { return p.CharReady(); }, 3000));
}

// A close asked for while a string wait reads the port, by the wait's byte
// handler or by a message the wait handles between bytes, ends the wait
// before its time-out; the port closes cleanly and opens again. (The wait
// used to go on reading the dispatcher the close had freed.)
TEST(ComPortLife, ACloseDuringAStringWaitEndsTheWait)
{
    enum class TCloser { OnWaitChar, PostedMessage };
    for (const TCloser closer : {TCloser::OnWaitChar, TCloser::PostedMessage}) {
        SCOPED_TRACE(closer == TCloser::OnWaitChar ? "OnWaitChar" : "posted message");
        PtyPair pty;
        TSerComPort p(nullptr);
        p.SetComPath(pty.NearPath());
        const UINT closeMsg = 0x0401;
        const HWND window = AllocateMessageWindow([&p, closeMsg](TMessage& m) {
            if (m.Msg == closeMsg)
                p.SetOpen(false);
        });
        QByteArray seen;
        p.OnWaitChar = [&](TSerCustomComPort* P, uint8_t C) {
            seen.append(static_cast<char>(C));
            if (seen.size() != 1)
                return;
            if (closer == TCloser::OnWaitChar)
                P->SetOpen(false);
            else
                PostMessage(window, closeMsg);
        };
        int closed = 0;
        p.OnPortClose = [&closed](TSerCustomComPort*) { ++closed; };
        p.SetOpen(true);
        pty.WriteFar("abc");
        QElapsedTimer clock;
        clock.start();
        const int timeoutTicks = 20 * 1000 / 55;
        EXPECT_EQ(p.WaitForMultiString(QStringLiteral("abcx|zz"), timeoutTicks, true, false, '|'), 0);
        EXPECT_LT(clock.elapsed(), 15000) << "the wait ran on to its time-out";
        EXPECT_TRUE(seen.startsWith("a")) << seen.toStdString();
        ASSERT_TRUE(PumpUntil([&] { return p.PortState() == psClosed; }, 5000));
        EXPECT_FALSE(p.Open());
        EXPECT_EQ(closed, 1);
        // the port is whole: opened again, it reads
        p.OnWaitChar = nullptr;
        p.SetOpen(true);
        pty.WriteFar("ok");
        EXPECT_TRUE(p.WaitForString(QStringLiteral("ok"), timeoutTicks, true, false));
        p.SetOpen(false);
        DeallocateMessageWindow(window);
    }
}

// A string wait begun while a close is still pending (asked for while a wait
// held the dispatcher, so the port's window finishes it later) finds nothing
// and ends at once, leaving the close to the window; the port closes cleanly
// and opens again. (The wait used to read on in the dispatcher the window's
// finishing of the close had freed.)
TEST(ComPortLife, AStringWaitBegunWhileACloseIsPendingEndsAtOnce)
{
    enum class TCloser { OnWaitChar, AfterPrepareWait };
    for (const TCloser closer : {TCloser::OnWaitChar, TCloser::AfterPrepareWait}) {
        SCOPED_TRACE(closer == TCloser::OnWaitChar ? "OnWaitChar" : "after PrepareWait");
        PtyPair pty;
        TSerComPort p(nullptr);
        p.SetComPath(pty.NearPath());
        const int timeoutTicks = 20 * 1000 / 55;
        bool waited = false;
        TPortState stateBefore = psOpen, stateAfter = psOpen;
        int inner = -1;
        qint64 innerMs = -1;
        // A busy window keeps a message of its own waiting ahead of the
        // close's message, so the one message the close handles is never its
        // own and the port's window has not yet finished it.
        bool busy = false;
        HWND ahead = 0;
        ahead = AllocateMessageWindow([&busy, &ahead](TMessage&) {
            if (busy)
                PostMessage(ahead, 0x0401);
        });
        auto closeAndWait = [&](TSerCustomComPort* P) {
            if (waited)
                return;
            waited = true;
            busy = true;
            PostMessage(ahead, 0x0401);
            P->SetOpen(false);
            busy = false;
            stateBefore = P->PortState();
            QElapsedTimer clock;
            clock.start();
            inner = P->WaitForMultiString(QStringLiteral("b|c"), timeoutTicks, true, false, '|');
            innerMs = clock.elapsed();
            stateAfter = P->PortState();
        };
        p.SetOpen(true);
        if (closer == TCloser::OnWaitChar) {
            p.OnWaitChar = [&](TSerCustomComPort* P, uint8_t) { closeAndWait(P); };
            pty.WriteFar("abc");
            EXPECT_EQ(p.WaitForMultiString(QStringLiteral("abcx|zz"), timeoutTicks, true, false, '|'), 0);
        } else {
            p.PrepareWait();
            closeAndWait(&p);
        }
        ASSERT_TRUE(waited);
        EXPECT_EQ(stateBefore, psShuttingDown);
        EXPECT_EQ(inner, 0);
        EXPECT_LT(innerMs, 2000) << "the wait ran on while the close was pending";
        EXPECT_EQ(stateAfter, psShuttingDown) << "the wait finished the close itself";
        ASSERT_TRUE(PumpUntil([&] { return p.PortState() == psClosed; }, 10000));
        EXPECT_FALSE(p.Open());
        // the port is whole: opened again, it reads
        p.OnWaitChar = nullptr;
        p.SetOpen(true);
        pty.WriteFar("ok");
        EXPECT_TRUE(p.WaitForString(QStringLiteral("ok"), timeoutTicks, true, false));
        p.SetOpen(false);
        DeallocateMessageWindow(ahead);
    }
}

// A string wait keeps the port's notifications off only while it runs: after
// a wait nested in another wait's byte handler, the port tells of the bytes
// that come next. (The inner wait used to leave its saved busy mark for the
// outer one to write back, and the port went deaf until reopened.)
TEST(ComPortLife, NotificationsComeBackAfterNestedStringWaits)
{
    PtyPair pty;
    TSerComPort p(nullptr);
    p.SetComPath(pty.NearPath());
    const int timeoutTicks = 20 * 1000 / 55;
    QByteArray heard;
    p.SetOnTriggerAvail([&](TSerCustomComPort* P, uint16_t Count) {
        for (int i = 0; i < Count; ++i)
            heard.append(static_cast<char>(P->GetChar()));
    });
    bool innerFound = false;
    p.OnWaitChar = [&](TSerCustomComPort* P, uint8_t C) {
        if (C == '<')
            innerFound = P->WaitForString(QStringLiteral("in"), timeoutTicks, true, false);
    };
    p.SetOpen(true);
    pty.WriteFar("<in>");
    EXPECT_TRUE(p.WaitForString(QStringLiteral(">"), timeoutTicks, true, false));
    EXPECT_TRUE(innerFound);
    p.OnWaitChar = nullptr;
    pty.WriteFar("later");
    EXPECT_TRUE(PumpUntil([&] { return heard.endsWith("later"); }, 5000)) << heard.toStdString();
    p.SetOpen(false);
}

namespace {

QStringList usersTold;

struct PortUser {
    QString Name;
    void Told(TSerCustomComPort*, bool Opening) { usersTold << Name + (Opening ? "+" : "-"); }
    void ToldEx(TSerCustomComPort*, TSerCallbackType Kind) { usersTold << Name + QString::number(Kind); }
};

void PlainPortUser(TSerCustomComPort*, bool Opening) { usersTold << (Opening ? "plain+" : "plain-"); }

}  // namespace

// A user that shares the port is taken off by naming its callback again:
// every entry with that callback goes, the extended entries of the same
// object and the other users stay.
TEST(ComPortLife, AUserIsTakenOffByItsCallback)
{
    PtyPair pty;
    TSerComPort p(nullptr);
    p.SetComPath(pty.NearPath());
    usersTold.clear();
    PortUser a{QStringLiteral("a")}, b{QStringLiteral("b")};
    int closureTold = 0;
    const TPortCallback closure([&closureTold](TSerCustomComPort*, bool) { ++closureTold; });
    p.RegisterUserCallback({&a, &PortUser::Told});
    p.RegisterUserCallback({&b, &PortUser::Told});
    p.RegisterUserCallback({&a, &PortUser::Told});
    p.RegisterUserCallbackEx({&a, &PortUser::ToldEx});
    p.RegisterUserCallback(&PlainPortUser);
    p.RegisterUserCallback(closure);
    p.RegisterUserCallback(closure);
    p.SetOpen(true);
    // from the last entry to the first
    EXPECT_EQ(usersTold, QStringList({"plain+", "a0", "a+", "b+", "a+"}));
    EXPECT_EQ(closureTold, 2);
    p.DeregisterUserCallback({&a, &PortUser::Told});
    p.DeregisterUserCallback(&PlainPortUser);
    p.DeregisterUserCallback(closure);
    usersTold.clear();
    p.SetOpen(false);
    EXPECT_EQ(usersTold, QStringList({"a1", "a2", "b-"}));
    EXPECT_EQ(closureTold, 2);
    p.DeregisterUserCallbackEx({&a, &PortUser::ToldEx});
    usersTold.clear();
    p.SetOpen(true);
    EXPECT_EQ(usersTold, QStringList({"b+"}));
}

namespace {

// Two users register a callback each, built the same way. The second takes
// its own off: the first goes on being told of the port opening and closing,
// and the second is told no more. Then the first takes its own off.
template <class... Args>
void EachUserTakesOffItsOwnCallback(void (TSerCustomComPort::*Add)(TSerHandler<Args...>),
                                    void (TSerCustomComPort::*Remove)(const TSerHandler<Args...>&))
{
    using Way = THandlerWay<Args...>;
    for (const Way& way : HandlerWays<Args...>()) {
        SCOPED_TRACE(way.Name);
        PtyPair pty;
        TSerComPort p(nullptr);
        p.SetComPath(pty.NearPath());
        typename Way::Owner first, second;
        const auto [firstOwn, firstName] = way.Make(first, 0);
        const auto [secondOwn, secondName] = way.Make(second, 1);
        (p.*Add)(firstOwn);
        (p.*Add)(secondOwn);
        p.SetOpen(true);
        ASSERT_EQ(p.PortState(), psOpen);
        EXPECT_GT(first.Told, 0);
        EXPECT_EQ(second.Told, first.Told);
        const int secondTold = second.Told;
        (p.*Remove)(secondName);
        int firstTold = first.Told;
        p.SetOpen(false);
        EXPECT_GT(first.Told, firstTold);
        EXPECT_EQ(second.Told, secondTold);
        (p.*Remove)(firstName);
        firstTold = first.Told;
        p.SetOpen(true);
        p.SetOpen(false);
        EXPECT_EQ(first.Told, firstTold);
        EXPECT_EQ(second.Told, secondTold);
    }
}

}  // namespace

TEST(ComPortLife, EachUserTakesOffItsOwnCallback)
{
    EachUserTakesOffItsOwnCallback(&TSerCustomComPort::RegisterUserCallback,
                                   &TSerCustomComPort::DeregisterUserCallback);
    EachUserTakesOffItsOwnCallback(&TSerCustomComPort::RegisterUserCallbackEx,
                                   &TSerCustomComPort::DeregisterUserCallbackEx);
}

namespace {

// A port on a pseudo-terminal that users share.
struct SharedPort {
    PtyPair Pty;
    TSerComPort Port{nullptr};
    SharedPort()
    {
        Port.SetComPath(Pty.NearPath());
        usersTold.clear();
    }
};

// Tells when the closure holding it is freed while that closure runs.
struct RunningClosure {
    static inline const RunningClosure* Running = nullptr;
    static inline bool FreedWhileRunning = false;
    ~RunningClosure()
    {
        if (Running == this)
            FreedWhileRunning = true;
    }
};

}  // namespace

// A user registered while the users are told is told from the next
// notification on, after the ones before it.
TEST(ComPortLife, AUserRegisteredWhileUsersAreToldIsToldFromTheNextNotification)
{
    SharedPort s;
    PortUser late{QStringLiteral("late")};
    bool added = false;
    s.Port.RegisterUserCallback([&](TSerCustomComPort* Port, bool Opening) {
        usersTold << (Opening ? "first+" : "first-");
        if (!added) {
            added = true;
            Port->RegisterUserCallback({&late, &PortUser::Told});
        }
    });
    s.Port.SetOpen(true);
    ASSERT_EQ(s.Port.PortState(), psOpen);
    EXPECT_EQ(usersTold, QStringList({"first+"}));
    usersTold.clear();
    s.Port.SetOpen(false);
    EXPECT_EQ(usersTold, QStringList({"late-", "first-"}));
    usersTold.clear();
    s.Port.SetOpen(true);
    EXPECT_EQ(usersTold, QStringList({"late+", "first+"}));
}

// A closure user that takes itself off when told the port closed goes on
// running on its own captures; it is told no more, the others still are.
TEST(ComPortLife, AUserTakingItselfOffWhenToldIsNotFreedWhileItRuns)
{
    SharedPort s;
    PortUser other{QStringLiteral("other")};
    TPortCallbackEx self;
    self = TPortCallbackEx([&self, watch = RunningClosure()](TSerCustomComPort* Port, TSerCallbackType Kind) {
        usersTold << "self" + QString::number(Kind);
        if (Kind != ctClosed)
            return;
        RunningClosure::Running = &watch;
        Port->DeregisterUserCallbackEx(self);
        RunningClosure::Running = nullptr;
    });
    RunningClosure::FreedWhileRunning = false;
    s.Port.RegisterUserCallbackEx(self);
    s.Port.RegisterUserCallbackEx({&other, &PortUser::ToldEx});
    s.Port.SetOpen(true);
    ASSERT_EQ(s.Port.PortState(), psOpen);
    usersTold.clear();
    s.Port.SetOpen(false);
    EXPECT_FALSE(RunningClosure::FreedWhileRunning);
    EXPECT_EQ(usersTold, QStringList({"other1", "self1", "other2", "self2"}));
    usersTold.clear();
    s.Port.SetOpen(true);
    EXPECT_EQ(usersTold, QStringList({"other0"}));
}

// A user that takes off another while the users are told the port closed:
// one not yet told is told no more, one already told is not told again, and
// nobody is told twice. "b" is a window sharing the port, told by message.
TEST(ComPortLife, AUserTakenOffByAnotherWhileUsersAreToldIsNotToldAgain)
{
    struct Case {
        QString Remover, Removed;
        QStringList Told;
    };
    const Case cases[] = {
        {"c", "a", {"c-", "b-"}},
        {"c", "b", {"c-", "a-"}},
        {"b", "a", {"c-", "b-"}},
        {"b", "c", {"c-", "b-", "a-"}},
        {"a", "b", {"c-", "b-", "a-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.Remover + " takes off " + c.Removed));
        SharedPort s;
        std::map<QString, TPortCallback> callbacks;
        HWND window = 0;
        auto told = [&](const QString& Name, bool Opening) {
            usersTold << Name + (Opening ? "+" : "-");
            if (Opening || Name != c.Remover)
                return;
            if (c.Removed == "b")
                s.Port.DeregisterUser(window);
            else
                s.Port.DeregisterUserCallback(callbacks.at(c.Removed));
        };
        for (const QString name : {"a", "c"})
            callbacks[name] = TPortCallback([&told, name](TSerCustomComPort*, bool Opening) { told(name, Opening); });
        window = AllocateMessageWindow([&told](TMessage& m) {
            if (m.Msg == MsgPortOpen || m.Msg == MsgPortClose)
                told("b", m.Msg == MsgPortOpen);
        });
        s.Port.RegisterUserCallback(callbacks.at("a"));
        s.Port.RegisterUser(window);
        s.Port.RegisterUserCallback(callbacks.at("c"));
        s.Port.SetOpen(true);
        EXPECT_EQ(usersTold, QStringList({"c+", "b+", "a+"}));
        usersTold.clear();
        s.Port.SetOpen(false);
        EXPECT_EQ(usersTold, c.Told);
        DeallocateMessageWindow(window);
    }
}

TEST(ComPortLife, StringWaitFindsTheText)
{
    PtyPair pty;
    TSerComPort p(nullptr);
    p.SetComPath(pty.NearPath());
    p.SetOpen(true);
    pty.WriteFar("noise OK\r\n");
    EXPECT_TRUE(p.WaitForString(QStringLiteral("ok"), 40, true, true));
    EXPECT_FALSE(p.WaitForString(QStringLiteral("never"), 3, true, false));
    pty.WriteFar("b");
    EXPECT_EQ(p.WaitForMultiString(QStringLiteral("a|b|c"), 40, true, false, '|'), 2);
    // The text is matched in the code page the port sends it in.
    pty.WriteFar("Tervehdys p\xE4\xE4tteelt\xE4 \x80");
    EXPECT_TRUE(p.WaitForString(QString::fromUtf8("päätteeltä €"), 40, true, false));
}
