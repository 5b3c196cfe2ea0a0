/*
 * Supplies Windows-style system calls on Linux: a millisecond clock and timeout tests, and 64-bit
 * interlocked operations on plain variables. It also keeps a record of hidden message windows and
 * reads and writes affinity masks through the scheduler, /proc and /sys. Process memory and time
 * figures are parsed from /proc, libraries are cached after dlopen, and stubs report
 * ERROR_NOT_SUPPORTED. Failures come back as false results, with the reason set through
 * SetLastError. Mutexes guard the window set and the library cache, atomics hold the process
 * affinity mask and its change count, and each thread keeps its own change count.
 */
#include "tasks/OsWin32.h"

#include "platform/rtl/Exception.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStringList>
#include <cstdio>
#include <dlfcn.h>
#include <mutex>
#include <sched.h>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>

// --- Clock -----------------------------------------------------------------

int64_t OsTimeGetTime64()
{
    return int64_t(OsMonotonicMs());
}

int64_t OsElapsedTime64(int64_t startTime)
{
    return OsTimeGetTime64() - startTime;
}

// A timeout of 0 counts as already elapsed and INFINITE as never; otherwise the elapsed time must
// exceed it strictly.
bool OsHasElapsed64(int64_t startTime, DWORD timeout)
{
    if (timeout == 0)
        return true;
    if (timeout == INFINITE)
        return false;
    return OsElapsedTime64(startTime) > int64_t(timeout);
}

// A midTime below startTime is taken as wrapped at 32 bits: 5 after a start of 2^32 - 10 gives 5 +
// 2^32 - (2^32 - 10) = 15.
int64_t OsElapsedSince(int64_t midTime, int64_t startTime)
{
    if (midTime < startTime)
        midTime += int64_t(1) << 32;
    return midTime - startTime;
}

// --- Interlocked -----------------------------------------------------------

int64_t OsInterlockedIncrement64(int64_t& addend)
{
    // Increment and decrement return the new value; ExchangeAdd returns the value before the
    // addition.
    return std::atomic_ref<int64_t>(addend).fetch_add(1) + 1;
}

int64_t OsInterlockedDecrement64(int64_t& addend)
{
    return std::atomic_ref<int64_t>(addend).fetch_sub(1) - 1;
}

int64_t OsInterlockedExchangeAdd64(int64_t& addend, int64_t value)
{
    return std::atomic_ref<int64_t>(addend).fetch_add(value);
}

int64_t OsInterlockedCompareExchange64(int64_t& destination, int64_t exchange, int64_t comparand)
{
    // compare_exchange_strong copies the current value into comparand when it fails and leaves it
    // equal to the old value when it succeeds. So the old value is returned either way, and the
    // caller compares it with its comparand to see whether the swap happened.
    std::atomic_ref<int64_t>(destination).compare_exchange_strong(comparand, exchange);
    return comparand;
}

// --- Hidden windows --------------------------------------------------------

namespace {

// The windows made here; a window whose thread ended is gone from the
// platform and is dropped from the set when next counted.
std::mutex gWndHandlerLock;
std::unordered_set<HWND> gWndHandlers;

}  // namespace

bool OsDebuggerPresent()
{
    // A nonzero TracerPid means a tracer is attached; an unreadable file or a missing line counts
    // as no debugger.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toLongLong() != 0;
    return false;
}

void OsOutputDebugString(const QString& text)
{
    // Text reaches stderr only while a tracer is attached, and it is flushed at once.
    if (!OsDebuggerPresent())
        return;
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

QString OsSysErrorMessage(DWORD code)
{
    // Known codes get fixed texts; any other code gives "System error N.".
    switch (code) {
    case ERROR_TOO_MANY_HANDLES:
        return QStringLiteral("The system cannot open the file.");
    case ERROR_INVALID_HANDLE:
        return QStringLiteral("The handle is invalid.");
    case ERROR_NOT_SUPPORTED:
        return QStringLiteral("The request is not supported.");
    case ERROR_INVALID_PARAMETER:
        return QStringLiteral("The parameter is incorrect.");
    case ERROR_INSUFFICIENT_BUFFER:
        return QStringLiteral("The data area passed to a system call is too small.");
    case ERROR_NOT_OWNER:
        return QStringLiteral("Attempt to release mutex not owned by caller.");
    case ERROR_TOO_MANY_POSTS:
        return QStringLiteral("Too many posts were made to a semaphore.");
    case ERROR_INVALID_WINDOW_HANDLE:
        return QStringLiteral("Invalid window handle.");
    case ERROR_TIMEOUT:
        return QStringLiteral("This operation returned because the timeout period expired.");
    default:
        return QStringLiteral("System error %1.").arg(code);
    }
}

// The last two arguments are ignored. Each window made is recorded so OsHiddenWindowCount can
// report it.
HWND OsAllocateHWnd(TWndMethod wndProcMethod, DWORD, HWND)
{
    const HWND wnd = AllocateMessageWindow(std::move(wndProcMethod));
    if (wnd == 0)
        throw Exception(
            QStringLiteral("Unable to create OsWin32 hidden window. %1").arg(OsSysErrorMessage(GetLastError())));
    std::lock_guard lock(gWndHandlerLock);
    gWndHandlers.insert(wnd);
    return wnd;
}

void OsDeallocateHWnd(HWND wnd)
{
    // A 0 handle is ignored; otherwise the window is destroyed before it leaves the set.
    if (wnd == 0)
        return;
    DeallocateMessageWindow(wnd);
    std::lock_guard lock(gWndHandlerLock);
    gWndHandlers.erase(wnd);
}

int OsHiddenWindowCount()
{
    std::lock_guard lock(gWndHandlerLock);
    // Windows that IsMessageWindow no longer recognises are pruned under the lock, so the count
    // covers live windows only.
    std::erase_if(gWndHandlers, [](HWND w) { return !IsMessageWindow(w); });
    return int(gWndHandlers.size());
}

bool OsHiddenWindowClassRegistered()
{
    // True while at least one live hidden window exists.
    return OsHiddenWindowCount() > 0;
}

// --- Handles, waits, threads -----------------------------------------------

void OsCloseHandleAndNull(THandle& handle)
{
    handle.reset();
}

DWORD OsWaitForTwoObjects(const THandle& obj0, const THandle& obj1, bool waitAll, DWORD timeout_ms)
{
    // Both handles are copied into one array so the wait covers the pair; waitAll chooses all
    // versus any.
    const THandle h[2] = {obj0, obj1};
    return WaitForMultipleObjects(h, waitAll, timeout_ms);
}

void OsYield()
{
    std::this_thread::yield();
}

// --- Affinity --------------------------------------------------------------

namespace {

// Bit i of a mask is written as character i of these 64: bits 0, 1 and 3 give "013", and bit 10
// gives "A".
const QString kAffinityAlphabet =
    QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz@$");

// Only CPUs 0 to 63 fit a mask; higher CPUs in the set are dropped.
TOsAffinityMask MaskOf(const cpu_set_t& set)
{
    TOsAffinityMask m = 0;
    for (int i = 0; i < 64; ++i)
        if (CPU_ISSET(i, &set))
            m |= TOsAffinityMask(1) << i;
    return m;
}

cpu_set_t SetOf(TOsAffinityMask m)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int i = 0; i < 64; ++i)
        if (m & (TOsAffinityMask(1) << i))
            CPU_SET(i, &set);
    return set;
}

}  // namespace

QString OsAffinityMaskToString(TOsAffinityMask mask)
{
    QString s;
    for (int i = 0; i < 64; ++i)
        if (mask & (TOsAffinityMask(1) << i))
            s += kAffinityAlphabet[i];
    return s;
}

// Characters outside the alphabet are skipped, and matching is case-sensitive, so "a" and "A" are
// different CPUs.
TOsAffinityMask OsStringToAffinityMask(const QString& text)
{
    TOsAffinityMask m = 0;
    for (QChar c : text) {
        const qsizetype i = kAffinityAlphabet.indexOf(c);
        if (i >= 0)
            m |= TOsAffinityMask(1) << i;
    }
    return m;
}

// Turns "0-1,3" into bits 0, 1 and 3 (0xB). A part that is not a number, is negative, or has last
// < first is skipped, and CPUs from 64 on are dropped.
TOsAffinityMask OsParseCpuList(const QString& text)
{
    TOsAffinityMask mask = 0;
    for (const QString& part : text.trimmed().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList range = part.trimmed().split(QLatin1Char('-'));
        bool ok1 = false;
        bool ok2 = true;
        const int first = range.value(0).toInt(&ok1);
        const int last = range.size() > 1 ? range.value(1).toInt(&ok2) : first;
        if (!ok1 || !ok2 || first < 0 || last < first)
            continue;
        for (int i = first; i <= last && i < 64; ++i)
            mask |= TOsAffinityMask(1) << i;
    }
    return mask;
}

TOsAffinityMask OsGetSystemAffinityMask()
{
    // The same source as the environment's system affinity, so a gap in
    // the online processors ("0-1,3") is not filled with an offline one.
    QFile file(QStringLiteral("/sys/devices/system/cpu/online"));
    if (file.open(QIODevice::ReadOnly))
        if (const TOsAffinityMask online = OsParseCpuList(QString::fromLatin1(file.readAll())))
            return online;
    // In the fallback, n online processors give the low n bits (4 gives 0xF). 64 or more give all
    // bits, which avoids a shift by 64; a failed query gives CPU 0 alone.
    const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
    if (n <= 0)
        return 1;
    return n >= 64 ? ~TOsAffinityMask(0) : (TOsAffinityMask(1) << n) - 1;
}

namespace {

TOsAffinityMask InitialProcessMask()
{
    // Reads the mask the program started with; on failure only CPU 0 is assumed.
    cpu_set_t set;
    if (::sched_getaffinity(::getpid(), sizeof set, &set) != 0)
        return 1;
    return MaskOf(set);
}

// Linux has thread masks only; the process's is the one last set for all
// threads (at start: the mask the program was started with).
std::atomic<TOsAffinityMask> gProcessAffinityMask{InitialProcessMask()};
// Setting the process's mask changes every thread's.
std::atomic<uint32_t> gProcessAffinityChanges{0};

// Moves every thread of the process onto the set; threads that end
// meanwhile are skipped.
void SetAffinityOfAllThreads(const cpu_set_t& set)
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    const QStringList tids = tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // When no thread ids are listed, only the calling thread is moved.
    if (tids.isEmpty())
        ::sched_setaffinity(0, sizeof set, &set);
    for (const QString& tid : tids)
        ::sched_setaffinity(pid_t(tid.toInt()), sizeof set, &set);
}

}  // namespace

TOsAffinityMask OsGetProcessAffinityMask()
{
    return gProcessAffinityMask.load();
}

TOsAffinityMask OsGetThreadAffinityMask()
{
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return MaskOf(set);
}

QString OsGetSystemAffinity()
{
    return OsAffinityMaskToString(OsGetSystemAffinityMask());
}

QString OsGetProcessAffinity()
{
    return OsAffinityMaskToString(OsGetProcessAffinityMask());
}

QString OsGetThreadAffinity()
{
    return OsAffinityMaskToString(OsGetThreadAffinityMask());
}

QString OsSetProcessAffinity(const QString& text)
{
    // The mask is limited to online CPUs; when nothing remains, the current mask is returned
    // unchanged. Otherwise the mask is stored and applied to every thread, and the shared counter
    // is bumped so every thread's OsThreadAffinityChanges moves.
    const TOsAffinityMask mask = OsValidateProcessAffinityMask(OsStringToAffinityMask(text));
    if (mask == 0)
        return OsGetProcessAffinity();
    gProcessAffinityMask.store(mask);
    SetAffinityOfAllThreads(SetOf(mask));
    gProcessAffinityChanges.fetch_add(1);
    return OsGetProcessAffinity();
}

QString OsSetThreadAffinity(const QString& text)
{
    // Returns the mask the scheduler reports afterwards, showing what was really applied.
    OsSetThreadAffinityMask(OsStringToAffinityMask(text));
    return OsGetThreadAffinity();
}

namespace {
thread_local uint32_t tThreadAffinityChanges = 0;
}  // namespace

void OsSetThreadAffinityMask(TOsAffinityMask mask)
{
    // The mask is first limited to the process mask, so a thread stays within the process's CPUs.
    const cpu_set_t set = SetOf(OsValidateThreadAffinityMask(mask));
    ::sched_setaffinity(0, sizeof set, &set);
    ++tThreadAffinityChanges;
}

void OsNoteThreadAffinityChanged()
{
    // Lets code that changed the thread's CPUs by other means still move the change count.
    ++tThreadAffinityChanges;
}

uint32_t OsThreadAffinityChanges()
{
    // Sum of this thread's own changes and the process-wide ones. A thread can keep this value and
    // compare it later to tell whether its mask may have changed.
    return tThreadAffinityChanges + gProcessAffinityChanges.load();
}

TOsAffinityMask OsValidateProcessAffinityMask(TOsAffinityMask mask)
{
    return mask & OsGetSystemAffinityMask();
}

TOsAffinityMask OsValidateThreadAffinityMask(TOsAffinityMask mask)
{
    return mask & OsGetProcessAffinityMask();
}

// --- Process figures -------------------------------------------------------

namespace {

QString ProcDir(TOsProcess process)
{
    // Process 0 stands for the calling process.
    return process == 0 ? QStringLiteral("/proc/self") : QStringLiteral("/proc/%1").arg(process);
}

bool ReadProcFile(const QString& path, QByteArray& out)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    out = f.readAll();  // /proc files report size 0: read to the end
    return true;
}

// The fields of /proc/<pid>/stat after the command name (field 3 first).
bool StatFields(TOsProcess process, QList<QByteArray>& fields)
{
    QByteArray stat;
    if (!ReadProcFile(ProcDir(process) + QStringLiteral("/stat"), stat))
        return false;
    // The command name sits in parentheses and may hold spaces or ')', so the split starts after
    // the last ')' and its following space. Field n of the file then lands at index n - 3.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return false;
    fields = stat.mid(close + 2).trimmed().split(' ');
    // More than 20 fields guarantees indexes up to 19, the highest one read.
    return fields.size() > 20;
}

// Boot time in seconds since the epoch.
bool BootTime(int64_t& btime)
{
    QByteArray stat;
    if (!ReadProcFile(QStringLiteral("/proc/stat"), stat))
        return false;
    // A missing "btime " line or a bad number gives false.
    for (const QByteArray& line : stat.split('\n'))
        if (line.startsWith("btime ")) {
            bool ok = false;
            btime = line.mid(6).trimmed().toLongLong(&ok);
            return ok;
        }
    return false;
}

constexpr uint64_t kFileTimeEpochDiff = 116444736000000000ull;  // 1601 -> 1970 in 100 ns

}  // namespace

bool OsGetProcessMemoryInfo(TOsProcess process, TOsProcessMemoryCounters& counters, DWORD cb)
{
    // A cb below the structure's size fails with ERROR_INSUFFICIENT_BUFFER; an unreadable status
    // file fails with ERROR_INVALID_HANDLE.
    if (cb < sizeof(TOsProcessMemoryCounters)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    QByteArray status;
    if (!ReadProcFile(ProcDir(process) + QStringLiteral("/status"), status)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // Finds the line starting with key, strips the " kB" unit and converts to bytes: "VmRSS: 2048
    // kB" gives 2097152. A missing key gives 0.
    auto kb = [&](const char* key) -> size_t {
        for (const QByteArray& line : status.split('\n'))
            if (line.startsWith(key)) {
                QByteArray v = line.mid(qsizetype(strlen(key))).trimmed();
                v.chop(v.endsWith(" kB") ? 3 : 0);
                return size_t(v.trimmed().toULongLong()) * 1024u;
            }
        return 0;
    };
    counters.WorkingSetSize = kb("VmRSS:");
    counters.PeakWorkingSetSize = kb("VmHWM:");
    counters.PagefileUsage = kb("VmData:");
    counters.PeakPagefileUsage = kb("VmPeak:");
    QList<QByteArray> f;
    // The page fault count is minor plus major faults; if stat cannot be read, the field keeps
    // what the caller set.
    if (StatFields(process, f))  // minflt is field 10, majflt 12
        counters.PageFaultCount = DWORD(f[7].toULongLong() + f[9].toULongLong());
    return true;
}

bool OsGetProcessMemory(TOsProcess process, TOsProcessMemoryCounters& counters)
{
    // Zeroing first leaves every figure that is not read at 0.
    counters = TOsProcessMemoryCounters();
    counters.cb = sizeof(TOsProcessMemoryCounters);
    return OsGetProcessMemoryInfo(process, counters, counters.cb);
}

bool OsGetProcessMemory(TOsProcessMemoryCounters& counters)
{
    return OsGetProcessMemory(0, counters);
}

bool OsGetProcessTimes(TOsProcess process, TDateTime& creationTime, TDateTime& exitTime, int64_t& userTime,
                       int64_t& kernelTime)
{
    QList<QByteArray> f;
    int64_t btime = 0;
    if (!StatFields(process, f) || !BootTime(btime))
        return false;
    const long ticks = ::sysconf(_SC_CLK_TCK);
    if (ticks <= 0)
        return false;
    // utime, stime and starttime are fields 14, 15 and 22, in clock ticks.
    const uint64_t utime = f[11].toULongLong(), stime = f[12].toULongLong(), start = f[19].toULongLong();
    // Converts clock ticks to 100 ns units: at 100 ticks per second one tick is 100000 units, so a
    // start 250 ticks after boot adds 25000000.
    const uint64_t ticks100ns = 10000000u / uint64_t(ticks);
    // Creation time is boot time plus the start offset, both in 100 ns units counted from 1601.
    const uint64_t created = kFileTimeEpochDiff + uint64_t(btime) * 10000000u + start * ticks100ns;
    if (!OsFileTimeToDateTime(created, creationTime))
        return false;
    exitTime = 0;  // a process we can read has not ended
    userTime = OsFileTimeToMicroSeconds(utime * ticks100ns);
    kernelTime = OsFileTimeToMicroSeconds(stime * ticks100ns);
    return true;
}

bool OsGetProcessTimes(TDateTime& creationTime, int64_t& userTime, int64_t& kernelTime)
{
    // Our own process: getrusage gives finer user and kernel times.
    TDateTime exitTime;
    if (!OsGetProcessTimes(0, creationTime, exitTime, userTime, kernelTime))
        return false;
    rusage ru;
    // If getrusage fails, the tick-based times from /proc stay.
    if (::getrusage(RUSAGE_SELF, &ru) == 0) {
        userTime = int64_t(ru.ru_utime.tv_sec) * 1000000 + ru.ru_utime.tv_usec;
        kernelTime = int64_t(ru.ru_stime.tv_sec) * 1000000 + ru.ru_stime.tv_usec;
    }
    return true;
}

bool OsFileTimeToDateTime(uint64_t fileTime, TDateTime& dateTime)
{
    // Days from 1601-01-01 to 1899-12-30.
    constexpr double kDays1601To1899 = 109205.0;
    if (fileTime >= 0x8000000000000000ull)  // as the system's conversion refuses it
        return false;
    // TDateTime counts days from 1899-12-30, and 864000000000 is the number of 100 ns units in a
    // day (86400 s × 10^7). So a fileTime of exactly 109205 days gives 0.0.
    dateTime = double(fileTime) / 864000000000.0 - kDays1601To1899;
    return true;
}

int64_t OsFileTimeToMicroSeconds(uint64_t fileTime)
{
    // Converts 100 ns units to microseconds, truncating.
    return int64_t(fileTime / 10u);
}

uint64_t OsDateTimeToFileTime(TDateTime dateTime)
{
    // Inverse of OsFileTimeToDateTime; adding 0.5 rounds to the nearest 100 ns unit instead of
    // truncating.
    return uint64_t((dateTime + 109205.0) * 864000000000.0 + 0.5);
}

// --- Libraries -------------------------------------------------------------

namespace {

struct TLibraryCache {
    std::mutex Lock;  // first loads may race from two threads
    QStringList Names;
    QList<void*> Handles;
};

TLibraryCache& Libraries()
{
    static TLibraryCache c;
    return c;
}

void NotSupported()
{
    SetLastError(ERROR_NOT_SUPPORTED);
}

}  // namespace

TOsModule OsLoadLibrary(const QString& libFileName)
{
    TLibraryCache& c = Libraries();
    std::lock_guard lock(c.Lock);
    // Names match case-insensitively. A cached name whose handle OsUnloadLibrary closed is
    // reopened in its own entry. A failed first load is not cached, so a later call tries again.
    for (qsizetype i = 0; i < c.Names.size(); ++i)
        if (c.Names[i].compare(libFileName, Qt::CaseInsensitive) == 0) {
            if (!c.Handles[i])
                c.Handles[i] = ::dlopen(libFileName.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
            return c.Handles[i];
        }
    void* h = ::dlopen(libFileName.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (h) {
        c.Names.append(libFileName);
        c.Handles.append(h);
    }
    return h;
}

void* OsGetProcAddress(const QString& libFileName, const QString& procName)
{
    void* h = OsLoadLibrary(libFileName);
    // Gives nullptr when the library cannot be loaded or lacks the symbol.
    return h ? ::dlsym(h, procName.toLatin1().constData()) : nullptr;
}

void OsUnloadLibrary()
{
    TLibraryCache& c = Libraries();
    std::lock_guard lock(c.Lock);
    // Closes every cached handle but keeps the names, so a later OsLoadLibrary reopens into the
    // same entry.
    for (void*& h : c.Handles)
        if (h) {
            ::dlclose(h);
            h = nullptr;
        }
}

bool OsGetLogicalProcessorInformation(void*, DWORD*)
{
    // Each of these stubs sets ERROR_NOT_SUPPORTED and reports failure.
    NotSupported();
    return false;
}

bool OsGetLogicalProcessorInformationEx(int, void*, DWORD*)
{
    NotSupported();
    return false;
}

bool OsGetThreadGroupAffinity(void*, void*)
{
    NotSupported();
    return false;
}

bool OsSetThreadGroupAffinity(void*, const void*, void*)
{
    NotSupported();
    return false;
}

UINT OsGetSystemFirmwareTable(DWORD, DWORD, void*, DWORD)
{
    NotSupported();
    return 0;
}

bool OsGetNumaHighestNodeNumber(unsigned long*)
{
    NotSupported();
    return false;
}

bool OsGetNumaProximityNodeEx(unsigned long, uint16_t*)
{
    NotSupported();
    return false;
}

bool OsGetLogicalProcessorInfo(std::vector<TOsLogicalProcessorInfo>& info)
{
    DWORD size = 0;
    // Follows the usual two-call pattern: query the size, resize on ERROR_INSUFFICIENT_BUFFER,
    // then fill. With the stub above, the first call fails with ERROR_NOT_SUPPORTED, so info ends
    // empty and false is returned.
    bool ok = OsGetLogicalProcessorInformation(nullptr, &size);
    if (!ok && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        // size is in bytes; dividing by the record size gives the record count.
        info.resize(size / sizeof(TOsLogicalProcessorInfo));
        ok = OsGetLogicalProcessorInformation(info.data(), &size);
    }
    if (!ok)
        info.clear();
    return ok;
}
