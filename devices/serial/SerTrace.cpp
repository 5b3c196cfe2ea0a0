// The byte trace and the dispatch log of a dispatcher.

#include "devices/serial/SerDispatcher.h"
#include "devices/serial/SerErrors.h"

#include "platform/os/OsTypes.h"

#include <QDateTime>
#include <QFile>
#include <cerrno>
#include <sys/utsname.h>

using enum TDispatchType;
using enum TDispatchSubType;

namespace {

// Upper bound on the ring size InitTracing accepts when it allocates; a larger request fails with
// ecBadArgument and nothing is allocated.
constexpr uint32_t kMaxTraceEntries = 4000000;
// Every line in the trace and log files ends in CR LF, whatever the platform.
const char* const kEol = "\r\n";

// The file's result code for an open failure, as the layer's table numbers it.
int FileResult(const QFile& F)
{
    // The QFile error becomes a positive code that callers negate, so an open failure returns -3
    // when errno is ENOENT and -5 for a permission failure; any error not listed falls to 2.
    switch (F.error()) {
    case QFileDevice::NoError: return 0;
    case QFileDevice::PermissionsError: return 5;
    case QFileDevice::OpenError: return errno == ENOENT ? 3 : (errno == EACCES ? 5 : 2);
    case QFileDevice::WriteError: return 101;
    default: return 2;
    }
}

// Append mode is used only when asked for and the file already exists; otherwise the file is
// truncated, so a dump replaces earlier contents and an append to a missing file starts a new one.
bool OpenText(QFile& F, bool Append)
{
    const bool exists = F.exists();
    return F.open(Append && exists ? (QIODevice::WriteOnly | QIODevice::Append)
                                   : (QIODevice::WriteOnly | QIODevice::Truncate));
}

// Writes one byte as the trace and the log show it, wrapping lines.
void WriteByte(QByteArray& Out, int& Column, uint8_t C, bool InHex, bool AllHex, int WrapAt, const QByteArray& Indent)
{
    // There are three renderings. With AllHex every byte is "[XX]" in two upper-case hex digits.
    // With InHex the printable range starts at '!', so a space also shows as "[20]". Otherwise
    // space through '~' appear literally and anything else in decimal, so 13 becomes "[13]".
    QByteArray text;
    if (AllHex)
        text = "[" + QByteArray::number(C, 16).toUpper().rightJustified(2, '0') + "]";
    else if (C >= (InHex ? '!' : ' ') && C <= '~')
        text = QByteArray(1, static_cast<char>(C));
    else if (InHex)
        text = "[" + QByteArray::number(C, 16).toUpper().rightJustified(2, '0') + "]";
    else
        text = "[" + QByteArray::number(C) + "]";
    // Column counts the characters on the current output line. When the token would pass WrapAt, a
    // line break and Indent go first and Column restarts at the indent plus the token: at column
    // 77 with WrapAt 78, "[0D]" would reach 81, so it starts a new line and Column becomes 4 with
    // an empty indent.
    Column += static_cast<int>(text.size());
    if (Column > WrapAt) {
        Out += kEol;
        Out += Indent;
        Column = static_cast<int>(Indent.size() + text.size());
    }
    Out += text;
}

QString SystemName()
{
    // The running kernel's name and release from uname, cut to 80 characters for the log header,
    // or "Unknown" when uname fails.
    utsname u{};
    if (uname(&u) != 0)
        return QStringLiteral("Unknown");
    return (QString::fromLocal8Bit(u.sysname) + QLatin1Char(' ') + QString::fromLocal8Bit(u.release)).left(80);
}

}  // namespace

// ---------------------------------------------------------------------------
// Trace

int TSerBaseDispatcher::InitTracing(uint32_t NumEntries)
{
    // When a ring already exists it is only emptied and NumEntries is ignored, so a new size needs
    // AbortTracing first.
    TSerLock g(DataSection);
    if (!TraceQueue.empty()) {
        TraceIndex = 0;
        TraceWrapped = false;
    } else {
        if (NumEntries > kMaxTraceEntries)
            return ecBadArgument;
        // A request of 0 still allocates one slot, which keeps TraceMax non-zero for the wrap test
        // in AddTraceEntry.
        TraceQueue.assign(std::max<uint32_t>(NumEntries, 1), TTraceRecord());
        TraceMax = static_cast<uint32_t>(TraceQueue.size());
        TraceIndex = 0;
        TraceWrapped = false;
    }
    TracingOn = true;
    return ecOK;
}

void TSerBaseDispatcher::ClearTracing()
{
    TSerLock g(DataSection);
    // The allocated ring and TracingOn stay as they are; only the write position and the wrap flag
    // reset, so later dumps see no entries.
    TraceIndex = 0;
    TraceWrapped = false;
}

void TSerBaseDispatcher::AbortTracing()
{
    TSerLock g(DataSection);
    TracingOn = false;
    // Swapping with an empty vector releases the ring's memory, which clear() would keep.
    std::vector<TTraceRecord>().swap(TraceQueue);
    TraceMax = 0;
    TraceIndex = 0;
    TraceWrapped = false;
}

void TSerBaseDispatcher::StartTracing()
{
    TSerLock g(DataSection);
    // Starting is refused while no ring exists; only InitTracing allocates one.
    if (!TraceQueue.empty())
        TracingOn = true;
}

void TSerBaseDispatcher::StopTracing()
{
    TSerLock g(DataSection);
    TracingOn = false;
}

void TSerBaseDispatcher::AddTraceEntry(char CurEntry, uint8_t CurCh)
{
    TSerLock g(DataSection);
    if (TraceQueue.empty())
        return;
    // TraceIndex is the next slot to write and, once TraceWrapped is set, also the oldest entry,
    // which this write overwrites. With TraceMax 3, the third entry sends TraceIndex back to 0 and
    // sets TraceWrapped.
    TraceQueue[TraceIndex] = {CurEntry, CurCh};
    if (++TraceIndex >= TraceMax) {
        TraceIndex = 0;
        TraceWrapped = true;
    }
}

static int WriteTrace(TSerBaseDispatcher& D, const std::vector<TTraceRecord>& Ring, uint32_t Index, bool Wrapped,
                      const QString& FName, bool InHex, bool AllHex, bool Append)
{
    (void)D;
    QFile f(FName);
    if (!OpenText(f, Append))
        return -FileResult(f);
    QByteArray out;
    int column = 0;
    char last = 0;
    // Output runs oldest first: a wrapped ring of size 4 with Index 1 is read as slots 1, 2, 3, 0,
    // and an unwrapped one as slots 0 to Index-1.
    const uint32_t count = Wrapped ? static_cast<uint32_t>(Ring.size()) : Index;
    const uint32_t start = Wrapped ? Index : 0;
    for (uint32_t i = 0; i < count; ++i) {
        const TTraceRecord& r = Ring[(start + i) % Ring.size()];
        // Consecutive bytes of one event type share a group under a "Receive:", "Transmit:" or
        // "Special-<type>:" heading; a change of type ends the group with a blank line and
        // restarts the column count.
        if (i == 0 || r.EventType != last) {
            if (i != 0) {
                out += kEol;
                out += kEol;
            }
            if (r.EventType == 'R')
                out += "Receive: ";
            else if (r.EventType == 'T')
                out += "Transmit: ";
            else
                out += QByteArray("Special-") + r.EventType + ": ";
            out += kEol;
            column = 0;
            last = r.EventType;
        }
        // Trace lines wrap at 78 columns with no indent.
        WriteByte(out, column, r.C, InHex, AllHex, 78, QByteArray());
    }
    out += kEol;
    // A short write gives -101, the negated write-error code that FileResult also uses.
    const bool ok = f.write(out) == out.size();
    f.close();
    return ok ? 0 : -101;
}

int TSerBaseDispatcher::DumpTrace(const QString& FName, bool InHex, bool AllHex)
{
    TSerLock g(DataSection);
    // An empty ring writes no file at all and returns success.
    if (TraceQueue.empty() || (!TraceWrapped && TraceIndex == 0))
        return ecOK;
    const int r = WriteTrace(*this, TraceQueue, TraceIndex, TraceWrapped, FName, InHex, AllHex, false);
    // This is read before AbortTracing zeroes TraceMax, so the ring can be reallocated at its
    // former size.
    const uint32_t size = TraceMax;
    // An open failure leaves tracing aborted with the ring freed. After a successful dump or a
    // short write, the ring is recreated empty and tracing is switched on again.
    if (r != 0 && r != -101) {
        AbortTracing();
        return r;
    }
    AbortTracing();
    InitTracing(size);
    return r;
}

int TSerBaseDispatcher::AppendTrace(const QString& FName, bool InHex, bool AllHex)
{
    TSerLock g(DataSection);
    if (TraceQueue.empty() || (!TraceWrapped && TraceIndex == 0))
        return ecOK;
    const int r = WriteTrace(*this, TraceQueue, TraceIndex, TraceWrapped, FName, InHex, AllHex, true);
    const uint32_t size = TraceMax;
    // The outcome matches DumpTrace, except that an existing file is extended rather than
    // replaced.
    AbortTracing();
    if (r != 0 && r != -101)
        return r;
    InitTracing(size);
    return r;
}

// ---------------------------------------------------------------------------
// Dispatch log

void TSerBaseDispatcher::InitDispatchLogging(uint32_t QueueSize)
{
    // The queue is emptied on every init. QueueSize limits the bytes queued, not the entries, and
    // 0 means no limit.
    DLoggingQueue.Clear();
    DLoggingMax = QueueSize;
    DLoggingOn = true;
}

void TSerBaseDispatcher::ClearDispatchLogging()
{
    // Queued entries are dropped; whether logging is on does not change.
    DLoggingQueue.Clear();
}

void TSerBaseDispatcher::AbortDispatchLogging()
{
    DLoggingOn = false;
    DLoggingQueue.Clear();
}

void TSerBaseDispatcher::StartDispatchLogging()
{
    DLoggingOn = true;
}

void TSerBaseDispatcher::StopDispatchLogging()
{
    DLoggingOn = false;
}

void TSerBaseDispatcher::AddDispatchEntry(TDispatchType DT, TDispatchSubType DST, uint32_t Data,
                                          const QByteArray& Buffer)
{
    if (!DLoggingOn)
        return;
    // The oldest entries are popped until the queued bytes are within DLoggingMax. The check runs
    // before the new entry is pushed, so the queue can stay one entry over the limit until the
    // next call.
    while (DLoggingMax != 0 && static_cast<uint32_t>(DLoggingQueue.BytesQueued()) > DLoggingMax)
        DLoggingQueue.Pop();
    // Entry times are milliseconds since TimeBase, truncated to 32 bits.
    const uint32_t time = static_cast<uint32_t>(OsMonotonicMs() - TimeBase);
    DLoggingQueue.Push(std::make_unique<TLogBuffer>(DT, DST, time, Data, Buffer));
}

void TSerBaseDispatcher::AddStringToLog(const QByteArray& S)
{
    // User strings are logged as dtUser with no subtype and zero data.
    AddDispatchEntry(dtUser, dstNone, 0, S);
}

static int WriteDispatchLog(TIOQueue& Queue, const QString& Device, const QString& FName, bool InHex, bool AllHex,
                            bool Append)
{
    QFile f(FName);
    if (!OpenText(f, Append))
        return -FileResult(f);
    QByteArray out;
    // The header lines and one line per entry are built in memory first, so a single write decides
    // success.
    out += QByteArray("DORV v5.00") + kEol;
    out += QByteArray("Compiler : GCC " __VERSION__) + kEol;
    out += "Operating System : " + SystemName().toLocal8Bit() + kEol;
    out += "Device: " + Device.toLocal8Bit() + kEol;
    out += "Date/time: " + QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yy, hh:mm:ss")).toLatin1() + kEol;
    out += MessageNumberToString(15501).toLatin1() + kEol;
    out += MessageNumberToString(15502).toLatin1() + kEol;
    static const char* const statusKinds[] = {"(Not active)", "(Modem status)", "(Line status)",
                                              "(Output buffer free)", "(Output buffer used)", "(Output sent)"};
    // Pop empties the queue as it goes, so a dump or append also clears the in-memory log whether
    // or not the write succeeds. Entries that are not TLogBuffer are dropped silently.
    while (std::unique_ptr<TIOBuffer> b = Queue.Pop()) {
        auto* e = dynamic_cast<TLogBuffer*>(b.get());
        if (!e)
            continue;
        // The millisecond time gets a decimal point before its last three digits: 12345 becomes
        // "0012.345" and 5 becomes "0000.005".
        QByteArray time = QByteArray::number(e->drTime).rightJustified(7, '0');
        time.insert(time.size() - 3, '.');
        const QByteArray type = MessageNumberToString(15001 + static_cast<int>(e->drType)).toLatin1();
        const QByteArray sub = e->drSubType == dstNone ? QByteArray() : MessageNumberToString(15100 + static_cast<int>(e->drSubType)).toLatin1();
        // Fixed columns of 8, 8, 12 and 8 characters, each followed by two spaces, put the buffer
        // text at column 44, which matches the 44-space indent used when buffer bytes wrap.
        QByteArray line = time.rightJustified(8) + "  " + type.leftJustified(8) + "  " + sub.leftJustified(12) + "  "
                          + QByteArray::number(e->drData, 16).rightJustified(8, '0') + "  ";
        if (!e->drBuffer.isEmpty()) {
            // For status-trigger alloc and dispose entries, the buffer holds the status kind as
            // one byte, shown as a name; values above 5 show nothing.
            if ((e->drType == dtTriggerAlloc || e->drType == dtTriggerDispose) && e->drSubType == dstStatusTrigger) {
                const int k = static_cast<uint8_t>(e->drBuffer[0]);
                line += (k >= 0 && k <= 5) ? statusKinds[k] : "";
            } else {
                int column = static_cast<int>(line.size());
                for (char c : e->drBuffer) {
                    // User strings stay readable under AllHex, because they are written in the
                    // plain decimal form instead of all hex.
                    if (AllHex && e->drType == dtUser)
                        WriteByte(line, column, static_cast<uint8_t>(c), false, false, 79, QByteArray(44, ' '));
                    else
                        WriteByte(line, column, static_cast<uint8_t>(c), InHex, AllHex, 79, QByteArray(44, ' '));
                }
            }
        } else if (e->drSubType == dstModemStatus) {
            // Each set bit among the low eight data bits adds the message for that bit; the result
            // is trimmed and enclosed in parentheses.
            QString names;
            for (int bit = 0; bit < 8; ++bit)
                if (e->drData & (1u << bit))
                    names += MessageNumberToString(15601 + bit);
            line += "(" + names.trimmed().toLatin1() + ")";
        } else if (e->drType == dtTelnet) {
            // Telnet option codes up to 42 are looked up in the message table; larger ones show as
            // empty brackets.
            const QString option = e->drData <= 42 ? MessageNumberToString(15700 + static_cast<int>(e->drData)) : QString();
            line += "[" + option.toLatin1() + "]";
        }
        out += line + kEol;
    }
    const bool ok = f.write(out) == out.size();
    f.close();
    return ok ? 0 : -101;
}

int TSerBaseDispatcher::DumpDispatchLog(const QString& FName, bool InHex, bool AllHex)
{
    TSerLock g(DataSection);
    // Nothing is written, not even the header, when the queue is empty.
    if (DLoggingQueue.Count() == 0)
        return ecOK;
    return WriteDispatchLog(DLoggingQueue, FDeviceName, FName, InHex, AllHex, false);
}

int TSerBaseDispatcher::AppendDispatchLog(const QString& FName, bool InHex, bool AllHex)
{
    TSerLock g(DataSection);
    if (DLoggingQueue.Count() == 0)
        return ecOK;
    return WriteDispatchLog(DLoggingQueue, FDeviceName, FName, InHex, AllHex, true);
}
