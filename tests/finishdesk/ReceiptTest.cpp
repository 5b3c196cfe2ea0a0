// Receipt bytes against golden files, and the receipt through the printer's
// serial port.

#include "app/vrkMainForm.h"
#include "core/vrkDoMessage.h"
#include "data/vrkDataModule.h"
#include "devices/vrkEmitReader.h"
#include "devices/serial/SerComPort.h"
#include "devices/vrkReceiptPrinter.h"
#include "platform/ui/StdCtrls.h"
#include "resources/FinishDeskTexts.h"
#include "resources/SafeguardTexts.h"
#include "tests/finishdesk/FinishDeskFixture.h"
#include "tests/serial/PortEventLoop.h"
#include "tests/support/PtyPair.h"
#include "tests/support/RealInput.h"
#include "tests/support/TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

// Compares with the golden file; a missing file is written (and the test
// fails, so that a person looks at it before it is committed).
void ExpectGolden(const QByteArray& Bytes, const char* Name)
{
    const QString path = QStringLiteral(SORVEX_GOLDEN_DIR "/") + QLatin1String(Name);
    QFile f(path);
    if (!f.exists()) {
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
        FAIL() << "golden file written: " << path.toStdString();
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(Bytes.toHex(' ').toStdString(), f.readAll().toHex(' ').toStdString()) << Name;
}

// The type 1 stream without its size and underline commands.
QByteArray WithoutSizeCommands(QByteArray B)
{
    for (const QByteArray& cmd : {QByteArray("\x1d\x21\x01", 3), QByteArray("\x1d\x21\x00", 3),
                                  QByteArray("\x1b\x2d\x49", 3), QByteArray("\x1b\x2d\x48", 3)})
        B.replace(cmd, QByteArray());
    return B;
}

// An EPR-3 printer on Port, as the device form and the settings give it.
void UsePrinter(TFormEmitReader* Reader, const QString& Port)
{
    Reader->cbbTulostinCom->SetItems({Port});
    Reader->cbbTulostinCom->SetItemIndex(0);
    formMain->n_chip_printer_com = Port;
    formMain->n_chip_printer_type = 1;
}

// Receipts of a run asked for one after another, more than the terminal
// holds, so that the rest waits in the printer's port; how many.
int QueueReceipts(TReceiptPrinter* Printer, int64_t Id)
{
    const int count = 100;
    for (int i = 0; i < count; ++i)
        Printer->printBadge(Id);
    EXPECT_GT(Printer->SerComPort1->Dispatcher()->OutputNotSent(), 0) << "all went at once";
    return count;
}

// The printer at the far end of its terminal, taking a few bytes at a time
// until Count bytes came, or until nothing more came for 3 seconds once
// Printed is asked for.
class TSlowPrinter {
public:
    TSlowPrinter(PtyPair& Pty, int Count)
        : FThread([this, &Pty, Count] {
              QElapsedTimer idle;
              idle.start();
              while (FPrinted.size() < Count) {
                  const QByteArray got = Pty.ReadFar(64, 10);
                  if (!got.isEmpty())
                      idle.restart();
                  else if (FAsked && idle.elapsed() > 3000)
                      break;
                  FPrinted += got;
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {
    }
    ~TSlowPrinter()
    {
        if (FThread.joinable())
            Printed();
    }
    // What the printer got, once it has stopped.
    QByteArray Printed()
    {
        FAsked = true;
        if (FThread.joinable())
            FThread.join();
        return FPrinted;
    }

private:
    QByteArray FPrinted;
    std::atomic<bool> FAsked{false};
    std::thread FThread;
};

// Today's day log as written, records of several lines whole.
QString DayLog()
{
    QFile f(DayLogFileName(QDate::currentDate()));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace

TEST_F(FinishDesk, ReceiptBytesOfACleanReadAndAMispunch)
{
    const int64_t clean = StoreRead(CleanEmit(QStringLiteral("12345")));
    const QByteArray epr3 = TReceiptPrinter::ReceiptBytes(clean, 1);
    ExpectGolden(epr3, "receipt_clean_epr3.bin");
    // the Woosim gets the same bytes without size and underline commands
    EXPECT_EQ(TReceiptPrinter::ReceiptBytes(clean, 2), WithoutSizeCommands(epr3));
    // the MTR2 gets nothing
    EXPECT_TRUE(TReceiptPrinter::ReceiptBytes(clean, 0).isEmpty());

    // control 33 missed: its number is printed without the reverse commands
    const int64_t mispunch = StoreRead(Emit(QStringLiteral("54321"), {{0, 0}, {31, 600}, {32, 1200}, {100, 2400}, {250, 2700}}));
    ExpectGolden(TReceiptPrinter::ReceiptBytes(mispunch, 1), "receipt_mispunch_epr3.bin");
}

TEST_F(FinishDesk, ReceiptSendsFinnishLettersInCodePage437)
{
    Db.Exec(QStringLiteral("INSERT INTO VRK_CLUB (CLUB_ID, EVENT_SERIES_ID, CLUB_NAME, CLUB_ABBR) VALUES (502, 1, 'Åbo Öjä', 'ÅÖ');"
                           "INSERT INTO VRK_PERSON (PERSON_ID, EVENT_SERIES_ID, PERSON_NAME, CLUB_ID, CONTROL_CARD) "
                           "VALUES (1009, 1, 'Mäkelä Åsa', 502, '066666');"));
    const int64_t id = StoreRead(CleanEmit(QStringLiteral("66666")));
    const QByteArray bytes = TReceiptPrinter::ReceiptBytes(id, 2);
    ExpectGolden(bytes, "receipt_letters_woosim.bin");
    EXPECT_TRUE(bytes.contains(QByteArray("M\x84kel\x84 \x8fsa, \x8f" "bo \x99j\x84")));
    EXPECT_EQ(TReceiptPrinter::convert_ASCII(QStringLiteral("äöåÄÖÅ")), QByteArray("\x84\x94\x86\x8e\x99\x8f"));
    EXPECT_EQ(TReceiptPrinter::LeftPad(QStringLiteral("abc"), QLatin1Char(' '), 5), "abc  ");
    EXPECT_EQ(TReceiptPrinter::LeftPad(QStringLiteral("abcdef"), QLatin1Char(' '), 5), "abcdef");
}

TEST_F(FinishDesk, PrintBadgeSendsTheReceiptToThePrintersPort)
{
    const int64_t id = StoreRead(CleanEmit(QStringLiteral("12345")));
    PtyPair pty;
    UsePrinter(Reader, pty.NearPath());
    const QByteArray want = TReceiptPrinter::ReceiptBytes(id, 1);
    // (as the finish dialog and the results grid ask the main window)
    formMain->printBadge(id);
    EXPECT_EQ(pty.ReadFar(want.size(), 5000).toHex(' ').toStdString(), want.toHex(' ').toStdString());
    ASSERT_EQ(formMain->SerComPort1(), Printer->SerComPort1);
    EXPECT_EQ(formMain->SerComPort1()->ComPath(), pty.NearPath());

    // type 0: the port is set and closed, nothing is sent
    formMain->n_chip_printer_type = 0;
    formMain->printBadge(id);
    EXPECT_FALSE(formMain->SerComPort1()->Open());
    EXPECT_TRUE(pty.ReadFar(1, 300).isEmpty());
    EXPECT_TRUE(Boxes.empty());

    // a printer port that cannot be opened: the message, and the desk goes on
    formMain->n_chip_printer_type = 1;
    formMain->n_chip_printer_com = QStringLiteral("/dev/ttyUSB-none");
    Printer->printBadge(id);
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes.back().Text, fdtxt::ReceiptFailed);
}

TEST_F(FinishDesk, AReceiptStillOnItsWayIsNotCutShortByTheNext)
{
    // At 9600 baud a receipt takes most of a second on the line; the next
    // runner's receipt may be asked for before it has gone.
    const int64_t id = StoreRead(CleanEmit(QStringLiteral("12345")));
    PtyPair pty;
    UsePrinter(Reader, pty.NearPath());
    const QByteArray want = TReceiptPrinter::ReceiptBytes(id, 1);
    Printer->printBadge(id);
    Printer->printBadge(id);
    EXPECT_EQ(pty.ReadFar(2 * want.size(), 5000).toHex(' ').toStdString(), (want + want).toHex(' ').toStdString());
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(FinishDesk, APrinterPulledAndPluggedBackGetsTheNextReceipt)
{
    // The printer's port by a name of its own, as a USB adapter's device
    // name that comes back when it is plugged in again.
    const int64_t id = StoreRead(CleanEmit(QStringLiteral("12345")));
    QTemporaryDir dir;
    const QString port = dir.filePath(QStringLiteral("tulostin"));
    auto pty = std::make_unique<PtyPair>();
    ASSERT_TRUE(QFile::link(pty->NearPath(), port));
    UsePrinter(Reader, port);
    const QByteArray want = TReceiptPrinter::ReceiptBytes(id, 1);
    Printer->printBadge(id);
    ASSERT_EQ(pty->ReadFar(want.size(), 5000).size(), want.size());

    pty->CloseFar();
    ASSERT_TRUE(PumpUntil([&] { return !Printer->SerComPort1->Working(); }, 5000));
    ASSERT_TRUE(QFile::remove(port));
    pty = std::make_unique<PtyPair>();
    ASSERT_TRUE(QFile::link(pty->NearPath(), port));
    Printer->printBadge(id);
    EXPECT_EQ(pty->ReadFar(want.size(), 5000).toHex(' ').toStdString(), want.toHex(' ').toStdString());
}

// Receipts asked for one after another wait in the printer's port while the
// printer takes them slowly; the next receipt fails in its header rows. Its
// failure closes the port, and every byte of the receipts before it still
// reaches the printer.
TEST_F(FinishDesk, AFailedReceiptDoesNotCutTheReceiptsBeforeIt)
{
    const int64_t id = StoreRead(CleanEmit(QStringLiteral("12345")));
    PtyPair pty;
    UsePrinter(Reader, pty.NearPath());
    const QByteArray want = TReceiptPrinter::ReceiptBytes(id, 1);
    const int before = QueueReceipts(Printer, id);
    ASSERT_TRUE(Boxes.empty()) << BoxTexts().join(QLatin1Char('|')).toStdString();

    // From now on the printer takes a few bytes at a time, until nothing
    // more comes after the failed receipt.
    TSlowPrinter printer(pty, before * want.size());
    formMain->vcUILanguageCode = QStringLiteral("FIN");  // the header rows cannot be read
    Printer->printBadge(id);
    formMain->vcUILanguageCode = QStringLiteral("FI");
    const QByteArray printed = printer.Printed();

    EXPECT_FALSE(Printer->SerComPort1->Open()) << "the printer's port was left open";
    EXPECT_EQ(BoxTexts(), QStringList{fdtxt::ReceiptFailed});
    ASSERT_EQ(printed.size(), before * want.size()) << "the receipts before the failed one were cut";
    EXPECT_EQ(printed, want.repeated(before));
}

// Receipts asked for one after another wait in the printer's port while the
// printer takes them slowly; the operator picks another printer port in
// "Laitteet", or the type "MTR2" (which gets nothing) and a receipt is asked
// for. Every byte of the receipts still reaches the printer they were
// printed for; a receipt after the port chosen anew goes to that port.
TEST_F(FinishDesk, ReceiptsOnTheirWayAreNotCutByAPrinterChosenAnew)
{
    const int64_t id = StoreRead(CleanEmit(QStringLiteral("12345")));
    const QByteArray want = TReceiptPrinter::ReceiptBytes(id, 1);
    for (bool port : {true, false}) {
        SCOPED_TRACE(port ? "another port chosen" : "type MTR2 chosen, a receipt asked for");
        Boxes.clear();
        PtyPair pty;
        PtyPair other;
        UsePrinter(Reader, pty.NearPath());
        Reader->cbbTulostinCom->SetItems({pty.NearPath(), other.NearPath()});
        Reader->cbbTulostinCom->SetItemIndex(0);
        Reader->cbbTulostin->SetItemIndex(1);
        const int before = QueueReceipts(Printer, id);
        ASSERT_TRUE(Boxes.empty()) << BoxTexts().join(QLatin1Char('|')).toStdString();

        TSlowPrinter printer(pty, before * want.size());
        Reader->Show();
        if (port) {
            realinput::PickFromList(Reader->cbbTulostinCom, 1);
            ASSERT_EQ(formMain->n_chip_printer_com, other.NearPath());
        } else {
            realinput::PickFromList(Reader->cbbTulostin, 0);
            ASSERT_EQ(formMain->n_chip_printer_type, 0);
            Printer->printBadge(id);
        }
        Reader->Hide();
        const QByteArray printed = printer.Printed();
        EXPECT_EQ(printed.size(), before * want.size()) << "the receipts on their way were cut";
        EXPECT_TRUE(printed == want.repeated(before));
        EXPECT_TRUE(Boxes.empty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
        if (port) {
            Printer->printBadge(id);
            EXPECT_EQ(other.ReadFar(want.size(), 5000).toHex(' ').toStdString(), want.toHex(' ').toStdString());
            EXPECT_TRUE(pty.ReadFar(1, 300).isEmpty());
        } else {
            EXPECT_FALSE(Printer->SerComPort1->Open());
        }
    }
}

// The printer's name of its own pointed at another printer while its port is
// open (socat started again and its link set to the new terminal, the old
// terminal still there and now a stranger's): the next receipt goes where the
// name leads, once that is a printer by the rule of a printer come back (a
// terminal another program has open is not), and never to the old terminal.
TEST_F(FinishDesk, APrinterNamePointedAtAnotherPrinterSendsTheNextReceiptThere)
{
    const int64_t id = StoreRead(CleanEmit(QStringLiteral("12345")));
    QTemporaryDir dir;
    const QString port = dir.filePath(QStringLiteral("tulostin"));
    PtyPair first;
    ASSERT_TRUE(QFile::link(first.NearPath(), port));
    UsePrinter(Reader, port);
    const QByteArray want = TReceiptPrinter::ReceiptBytes(id, 1);
    Printer->printBadge(id);
    ASSERT_EQ(first.ReadFar(want.size(), 5000).size(), want.size());
    ASSERT_TRUE(Printer->SerComPort1->Working());

    // pointed at a terminal another program has open: no receipt goes there
    PtyPair held;
    QProcess other;
    other.setStandardInputFile(held.NearPath());
    other.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    ASSERT_TRUE(other.waitForStarted(5000));
    ASSERT_TRUE(QFile::remove(port));
    ASSERT_TRUE(QFile::link(held.NearPath(), port));
    Printer->printBadge(id);
    ASSERT_FALSE(Boxes.empty());
    EXPECT_EQ(Boxes.back().Text, fdtxt::ReceiptFailed);
    EXPECT_TRUE(held.ReadFar(1, 300).isEmpty());
    other.kill();
    other.waitForFinished(5000);

    // pointed at a printer of its own
    PtyPair second;
    ASSERT_TRUE(QFile::remove(port));
    ASSERT_TRUE(QFile::link(second.NearPath(), port));
    const size_t boxes = Boxes.size();
    Printer->printBadge(id);
    EXPECT_EQ(second.ReadFar(want.size(), 5000).toHex(' ').toStdString(), want.toHex(' ').toStdString());
    EXPECT_TRUE(first.ReadFar(1, 300).isEmpty()) << "a receipt went to the printer's old terminal";
    EXPECT_TRUE(held.ReadFar(1, 300).isEmpty());
    EXPECT_EQ(Boxes.size(), boxes);
}

// The desk's connection lost while the receipt's split rows are committed
// (the engine shut the attachment down, as an administrator or a server
// restart does): the data module attaches again and reads the split rows
// once more, and the receipt holds each of them once.
TEST_F(FinishDesk, AReceiptReadAgainAfterALostConnectionPrintsItsSplitRowsOnce)
{
    const int64_t id = StoreRead(CleanEmit(QStringLiteral("12345")));
    PtyPair pty;
    UsePrinter(Reader, pty.NearPath());
    const QByteArray want = TReceiptPrinter::ReceiptBytes(id, 1);
    // A commit of the attachment named in CUT_AT_COMMIT takes its time (at
    // most 10 s), long enough to be cut off from another attachment; it says
    // when it has begun.
    Db.Exec(QStringLiteral("create table CUT_AT_COMMIT (ATT bigint); create sequence CUT_AT_COMMIT_BEGUN;"));
    Db.Exec(QStringLiteral("SET TERM ^ ;\n"
                           "create trigger CUT_AT_COMMIT_WAIT on transaction commit as\n"
                           "declare t0 timestamp;\n"
                           "declare begun bigint;\n"
                           "begin\n"
                           "  if (exists(select 1 from CUT_AT_COMMIT where ATT = current_connection)) then\n"
                           "  begin\n"
                           "    begun = gen_id(CUT_AT_COMMIT_BEGUN, 1);\n"
                           "    t0 = cast('NOW' as timestamp);\n"
                           "    while (datediff(millisecond from t0 to cast('NOW' as timestamp)) < 10000) do\n"
                           "      t0 = t0;\n"
                           "  end\n"
                           "end^\n"
                           "SET TERM ; ^\n"));
    const QString desk = Value(QStringLiteral("select current_connection from rdb$database")).toString();
    const QString path = Db.Db.Path();
    RowOnOwnConnection(path, QStringLiteral("execute block returns (n integer) as begin "
                                            "insert into CUT_AT_COMMIT values (%1); n = row_count; suspend; end")
                                 .arg(desk));
    std::atomic<bool> cut{false};
    std::thread cutter([&] {
        try {
            QElapsedTimer clock;
            clock.start();
            while (clock.elapsed() < 15000) {
                if (RowOnOwnConnection(path, QStringLiteral("select gen_id(CUT_AT_COMMIT_BEGUN, 0) from rdb$database"))
                        .value(0)
                        .toInt()
                    > 0) {
                    RowOnOwnConnection(path, QStringLiteral("execute block returns (n integer) as begin "
                                                            "delete from mon$attachments where mon$attachment_id = %1; "
                                                            "n = row_count; suspend; end")
                                                 .arg(desk));
                    cut = true;
                    return;
                }
                QThread::msleep(20);
            }
        } catch (const std::exception&) {
        }
    });
    Printer->printBadge(id);
    cutter.join();
    ASSERT_TRUE(cut);
    ASSERT_TRUE(Db.LogLines().join(QLatin1Char('\n')).contains(txt::DbReconnected.arg(QStringLiteral("printBadge.printSplitTimes"))))
        << Db.LogLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(pty.ReadFar(want.size(), 5000).toHex(' ').toStdString(), want.toHex(' ').toStdString());
    EXPECT_TRUE(pty.ReadFar(1, 500).isEmpty());
    EXPECT_TRUE(Boxes.empty()) << BoxTexts().join(QLatin1Char('|')).toStdString();
}

// A receipt that fails (its split rows cannot be read, its port cannot be
// opened) closes the printer's port, logs the failure under the receipt's
// name with no box, and only then shows and logs the receipt failure box; the
// desk goes on and the printer gets nothing of that receipt.
TEST_F(FinishDesk, AFailedReceiptClosesThePortIsLoggedAndThenShown)
{
    const int64_t id = StoreRead(CleanEmit(QStringLiteral("12345")));
    PtyPair pty;
    UsePrinter(Reader, pty.NearPath());
    const QByteArray want = TReceiptPrinter::ReceiptBytes(id, 1);
    const QString failedBox = QStringLiteral(";Error;X;") + fdtxt::ReceiptFailed;
    struct TCase {
        const char* Name;
        std::function<void()> Break;
        // the record the failure's own reader logs before the receipt's, if any
        QString OwnLog;
        std::function<void()> Mend = [] {};
    };
    const TCase cases[] = {
        {"port not there",
         [&] { formMain->n_chip_printer_com = pty.NearPath() + QStringLiteral("-none"); },
         QString()},
        {"header rows unreadable",
         // a language code longer than the database's texts are kept by
         [&] { formMain->vcUILanguageCode = QStringLiteral("FIN"); },
         QStringLiteral(";Error;;getChipPrint.OTHERS: "),
         [&] { formMain->vcUILanguageCode = QStringLiteral("FI"); }},
        // (last: the run's receipt stays unreadable)
        {"split rows unreadable",
         [&] {
             // a control code longer than the receipt's procedure holds
             Db.Exec(QStringLiteral("UPDATE VRK_RESULTS_SPLITS SET CONTROL_CODE = -2000000000 "
                                    "WHERE RESULTS_CLASS_ID = %1 AND PUNCH_TYPE = 'R'")
                         .arg(id),
                     true);
         },
         QStringLiteral(";Error;;printBadge.printSplitTimes.OTHERS: Poikkeus: ")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // a receipt before leaves the printer's port open
        formMain->n_chip_printer_com = pty.NearPath();
        Printer->printBadge(id);
        ASSERT_EQ(pty.ReadFar(want.size(), 5000).size(), want.size());
        ASSERT_TRUE(Printer->SerComPort1->Open());
        Boxes.clear();
        const qsizetype logBefore = DayLog().size();

        c.Break();
        Printer->printBadge(id);

        EXPECT_FALSE(Printer->SerComPort1->Open()) << "the printer's port was left open";
        ASSERT_EQ(BoxTexts(), QStringList{fdtxt::ReceiptFailed});
        EXPECT_TRUE(Boxes.back().Flags & MB_ICONERROR);
        const QString log = DayLog().mid(logBefore);
        const QString othersLog = QStringLiteral(";Error;;printBadge.OTHERS: Poikkeus: ");
        const qsizetype others = log.indexOf(othersLog);
        const qsizetype box = log.indexOf(failedBox);
        ASSERT_GE(others, 0) << log.toStdString();
        EXPECT_GT(box, others) << "the box before the log:\n" << log.toStdString();
        EXPECT_EQ(log.count(failedBox), 1) << log.toStdString();
        const QString error = log.mid(others + othersLog.size()).section(QStringLiteral("\r\n"), 0, 0);
        EXPECT_FALSE(error.isEmpty()) << log.toStdString();
        if (!c.OwnLog.isEmpty()) {
            // the same error, logged first by the reading that failed
            const qsizetype own = log.indexOf(c.OwnLog + error + QStringLiteral("\r\n"));
            EXPECT_GE(own, 0) << log.toStdString();
            EXPECT_LT(own, others) << log.toStdString();
        }
        EXPECT_TRUE(pty.ReadFar(1, 300).isEmpty()) << "a failed receipt reached the printer";
        c.Mend();
    }
}
