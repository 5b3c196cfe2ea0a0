/*
 * Wraps a Linux serial or pseudo-terminal device behind a Win32-style comm interface: errno values
 * become Win32-style codes kept in FLastError, settings blocks are turned into termios flags, and
 * Read, Write and WaitCommEvent block through poll. Each blocking call notes a per-kind generation
 * counter when it starts. CancelIo, PurgeComm and SetCommMask bump that counter and write to the
 * matching eventfd, so the poll wakes and the call returns -2 as aborted. WaitCommEvent,
 * ClearCommError, GetCommModemStatus and Open share snapshots of the modem lines and error
 * counters under FStateLock. Calls made before Open, or after Close, fail with an invalid handle.
 */
#include "platform/comm/Comm.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

// Errors not listed here map to a general failure; for example ETIMEDOUT gives ERROR_GEN_FAILURE_.
// EWOULDBLOCK sits with EBUSY because a lock that another holder keeps means the device is in use.
uint32_t CommErrorFromErrno(int Errno)
{
    switch (Errno) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return ERROR_FILE_NOT_FOUND_;
    // Not a terminal: a folder, a plain file, /dev/null.
    case ENOTTY:
    case EISDIR:
        return ERROR_BAD_DEVICE_;
    case EACCES:
    case EPERM:
        return ERROR_PRIVILEGE_NOT_HELD_;
    case EBUSY:
    case EWOULDBLOCK:
        return ERROR_ACCESS_DENIED_;
    case EBADF:
        return ERROR_INVALID_HANDLE_;
    case EINVAL:
        return ERROR_INVALID_PARAMETER_;
    case EIO:
    case EPIPE:
        return ERROR_DEVICE_NOT_CONNECTED_;
    default:
        return ERROR_GEN_FAILURE_;
    }
}

// Codes not listed, 0 among them, give an empty string.
QString CommErrorText(uint32_t Code)
{
    switch (Code) {
    case ERROR_FILE_NOT_FOUND_: return QStringLiteral("The system cannot find the device.");
    case ERROR_ACCESS_DENIED_: return QStringLiteral("The device is in use by another program.");
    case ERROR_INVALID_HANDLE_: return QStringLiteral("The device handle is not valid.");
    case ERROR_GEN_FAILURE_: return QStringLiteral("The device does not work.");
    case ERROR_INVALID_PARAMETER_: return QStringLiteral("The device refused a setting.");
    case ERROR_INSUFFICIENT_BUFFER_: return QStringLiteral("The data area is too small.");
    case ERROR_OPERATION_ABORTED_: return QStringLiteral("The operation was cancelled.");
    case ERROR_DEVICE_NOT_CONNECTED_: return QStringLiteral("The device is not connected.");
    case ERROR_BAD_DEVICE_: return QStringLiteral("The device is not a serial port.");
    case ERROR_PRIVILEGE_NOT_HELD_: return QStringLiteral("No permission to use the device.");
    default: return QString();
    }
}

namespace {

// Up to half a second (in 10 ms steps) for a lock another program took only
// to look at the device.
constexpr int kLockLookTries = 50;

struct BaudEntry {
    uint32_t Rate;
    speed_t Code;
};

// Both lookups below search this table in a straight line, one from the numeric rate and one from
// the termios speed code.
const BaudEntry kBauds[] = {
    {50, B50}, {75, B75}, {110, B110}, {134, B134}, {150, B150}, {200, B200}, {300, B300},
    {600, B600}, {1200, B1200}, {1800, B1800}, {2400, B2400}, {4800, B4800}, {9600, B9600},
    {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400},
    {460800, B460800}, {500000, B500000}, {576000, B576000}, {921600, B921600},
    {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000}, {2000000, B2000000},
    {2500000, B2500000}, {3000000, B3000000}, {3500000, B3500000}, {4000000, B4000000},
};

// Only an exact listed rate matches. 14400, for example, is not in the table, so SetCommState
// fails with an invalid parameter.
bool BaudCode(uint32_t Rate, speed_t& Code)
{
    for (const auto& e : kBauds)
        if (e.Rate == Rate) {
            Code = e.Code;
            return true;
        }
    return false;
}

// A speed code missing from the table, B0 for example, is reported as 9600.
uint32_t BaudRate(speed_t Code)
{
    for (const auto& e : kBauds)
        if (e.Code == Code)
            return e.Rate;
    return 9600;
}

// Adding 1 to the eventfd counter makes any poll on it readable. A negative descriptor, left when
// eventfd creation failed, is skipped.
void Wake(int Fd)
{
    if (Fd >= 0) {
        uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(Fd, &one, sizeof one);
    }
}

// Reading the eventfd resets its counter to zero, so later polls do not wake again for the same
// cancel. Because the descriptor is non-blocking, reading an empty counter fails at once instead
// of hanging.
void Drain(int Fd)
{
    uint64_t v;
    [[maybe_unused]] ssize_t n = ::read(Fd, &v, sizeof v);
}

}  // namespace


// There is one eventfd per kind of blocking call, so cancelling a read does not wake a write. A
// failed eventfd stays -1, and poll ignores negative descriptors.
TCommDevice::TCommDevice()
{
    FCancelRead = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    FCancelWrite = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    FCancelEvent = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

TCommDevice::~TCommDevice()
{
    // Close runs first because its CancelIo still writes to the eventfds.
    Close();
    for (int fd : {FCancelRead, FCancelWrite, FCancelEvent})
        if (fd >= 0)
            ::close(fd);
}

// Returning false lets callers write "return Fail(...)" in one step.
bool TCommDevice::Fail(int Errno)
{
    FLastError = CommErrorFromErrno(Errno);
    return false;
}

// A second Open on an open device fails as access denied. O_NONBLOCK keeps the open from waiting
// for carrier and leaves all waiting to poll; O_NOCTTY keeps the device from becoming the
// controlling terminal.
bool TCommDevice::Open(const QString& Path)
{
    if (FFd >= 0)
        return Fail(EBUSY);
    const QByteArray path = QFile::encodeName(Path);
    int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Fail(errno);
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) {
        int e = errno;
        ::close(fd);
        // A device that refuses terminal attributes is reported as "not a serial port", except for
        // EIO, which still means not connected.
        return Fail(e == EIO ? EIO : ENOTTY);  // EINVAL and the like: not a terminal either
    }
    // Another holder of the device, in this process or another, keeps it: an
    // advisory lock for programs that cooperate, the terminal's exclusive mode
    // for those that do not. A lock held only for a moment is another program
    // looking whether the device is free (a desk looking for its reader does
    // so once a second at the terminals its name leads to): the open waits it
    // out instead of refusing a free device as "already open".
    int locked = flock(fd, LOCK_EX | LOCK_NB);
    // The loop retries every 10 ms, at most 50 times, while the lock is held elsewhere.
    for (int tries = 0; locked != 0 && errno == EWOULDBLOCK && tries < kLockLookTries; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        locked = flock(fd, LOCK_EX | LOCK_NB);
    }
    if (locked != 0) {
        int e = errno;
        ::close(fd);
        // A lock still held after the retries gives access denied through EBUSY; any other error
        // is passed on unchanged.
        return Fail(e == EWOULDBLOCK ? EBUSY : e);
    }
    // Exclusive mode makes later opens by others fail; its result is not checked.
    ioctl(fd, TIOCEXCL);

    // Raw mode with VMIN and VTIME at 0 makes read return at once with whatever is buffered, which
    // leaves poll to do the waiting.
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &tio);
    // What the device sent before the open is kept: a card put on a reader
    // just before its port is opened (its link pointed at it, its adapter
    // plugged back) is a read like any other.

    FFd = fd;
    FPath = Path;
    // FPty is set for a pty master or for any path that resolves under /dev/pts. PurgeComm,
    // EscapeCommFunction and GetCommModemStatus then accept what a pty cannot do.
    int ptyNumber = 0;
    // (also under another name: a link made by socat, or a stable name
    // pointing at the simulator's terminal)
    FPty = ioctl(fd, TIOCGPTN, &ptyNumber) == 0 || QFileInfo(Path).canonicalFilePath().startsWith(QLatin1String("/dev/pts/"));
    // A fresh settings block carries only the device's current speed, so GetCommState before any
    // SetCommState reports the real rate.
    FDcb = TDCB();
    FDcb.BaudRate = BaudRate(cfgetospeed(&tio));
    // With a zero mask, WaitCommEvent reports nothing until SetCommMask is called.
    FMask = 0;
    {
        // These are baseline snapshots. Lines already up at open, and errors counted before it,
        // never show up as events. With FHaveCounts false, ReadErrorCounts only records the
        // counts.
        std::lock_guard<std::mutex> g(FStateLock);
        FPendingErrors = 0;
        bool ok = false;
        FLastModem = ReadModemLines(ok);
        FHaveModem = ok;
        uint32_t dummy = 0;
        FHaveCounts = false;
        ReadErrorCounts(dummy);
        FPendingErrors = 0;
    }
    FLastError = 0;
    return true;
}

bool TCommDevice::Close()
{
    if (FFd < 0)
        return Fail(EBADF);
    // Blocked calls on other threads are woken before the descriptor goes away.
    CancelIo();
    flock(FFd, LOCK_UN);
    ioctl(FFd, TIOCNXCL);
    int r = ::close(FFd);
    // The device counts as closed even when close itself fails.
    FFd = -1;
    if (r != 0)
        return Fail(errno);
    return true;
}

// Only the sizes are stored; the kernel's buffers are left as they are.
bool TCommDevice::SetupComm(uint32_t InQueue, uint32_t OutQueue)
{
    if (FFd < 0)
        return Fail(EBADF);
    FInQueue = InQueue;
    FOutQueue = OutQueue;
    return true;
}

bool TCommDevice::GetCommState(TDCB& Dcb)
{
    if (FFd < 0)
        return Fail(EBADF);
    termios tio{};
    if (tcgetattr(FFd, &tio) != 0)
        return Fail(errno);
    Dcb = FDcb;
    Dcb.BaudRate = BaudRate(cfgetospeed(&tio));
    if (FDcb.BaudRate != 0 && BaudRate(cfgetospeed(&tio)) == FDcb.BaudRate)
        Dcb.BaudRate = FDcb.BaudRate;
    return true;
}

// Everything is checked before the device is touched: the rate must be in the table, ByteSize 5 to
// 8, and parity and stop bits within range. ByteSize 9, for example, fails and leaves termios
// unchanged.
bool TCommDevice::SetCommState(const TDCB& Dcb)
{
    if (FFd < 0)
        return Fail(EBADF);
    termios tio{};
    if (tcgetattr(FFd, &tio) != 0)
        return Fail(errno);
    speed_t code;
    if (!BaudCode(Dcb.BaudRate, code))
        return Fail(EINVAL);
    if (Dcb.ByteSize < 5 || Dcb.ByteSize > 8 || Dcb.Parity > SPACEPARITY || Dcb.StopBits > TWOSTOPBITS)
        return Fail(EINVAL);
    cfsetispeed(&tio, code);
    cfsetospeed(&tio, code);
    // Every field set below is cleared first, so settings from before do not linger.
    tio.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    // The size is picked by index: ByteSize 8 gives index 3, which is CS8.
    tio.c_cflag |= sizes[Dcb.ByteSize - 5] | CLOCAL | CREAD;
    switch (Dcb.Parity) {
    case ODDPARITY: tio.c_cflag |= PARENB | PARODD; break;
    case EVENPARITY: tio.c_cflag |= PARENB; break;
    // CMSPAR makes the parity bit fixed: with PARODD it is always 1 (mark), without it always 0
    // (space).
    case MARKPARITY: tio.c_cflag |= PARENB | CMSPAR | PARODD; break;
    case SPACEPARITY: tio.c_cflag |= PARENB | CMSPAR; break;
    default: break;
    }
    // One and a half stop bits exist only with five data bits, where the UART
    // gives them for the two-stop-bit setting.
    if (Dcb.StopBits != ONESTOPBIT)
        tio.c_cflag |= CSTOPB;
    // Linux couples CTS output flow and RTS input handshake in one flag.
    if ((Dcb.Flags & dcb_OutxCtsFlow) || (Dcb.Flags & dcb_RtsControlMask) == dcb_RtsControlHandshake)
        tio.c_cflag |= CRTSCTS;
    tio.c_iflag &= ~(INPCK | PARMRK | IGNPAR | IXON | IXOFF | IXANY | ISTRIP);
    if (Dcb.Flags & dcb_Parity)
        tio.c_iflag |= INPCK;
    else
        tio.c_iflag |= IGNPAR;
    if (Dcb.Flags & dcb_OutX)
        tio.c_iflag |= IXON;
    if (Dcb.Flags & dcb_InX)
        tio.c_iflag |= IXOFF;
    // The start and stop characters are stored even when software flow control is off.
    tio.c_cc[VSTART] = static_cast<cc_t>(Dcb.XonChar);
    tio.c_cc[VSTOP] = static_cast<cc_t>(Dcb.XoffChar);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(FFd, TCSANOW, &tio) != 0)
        return Fail(errno);
    // The block is saved only after termios accepted it, so a failure keeps the previous one.
    FDcb = Dcb;
    // The DTR and RTS control fields set the lines as the block is applied.
    const uint32_t dtr = Dcb.Flags & dcb_DtrControlMask;
    if (dtr == dcb_DtrControlEnable || dtr == dcb_DtrControlHandshake)
        EscapeCommFunction(SETDTR);
    else
        EscapeCommFunction(CLRDTR);
    // Any other RTS mode leaves the line as it is; toggle mode is handed to the kernel's RS-485
    // mode below.
    const uint32_t rts = Dcb.Flags & dcb_RtsControlMask;
    if (rts == dcb_RtsControlEnable || rts == dcb_RtsControlHandshake)
        EscapeCommFunction(SETRTS);
    else if (rts == dcb_RtsControlDisable)
        EscapeCommFunction(CLRRTS);
    SetRS485(rts == dcb_RtsControlToggle);
    FLastError = 0;
    return true;
}

// The stored timeouts are copied even when the device is closed; the call then returns false
// without recording an error.
bool TCommDevice::GetCommTimeouts(TCommTimeouts& T) const
{
    T = FTimeouts;
    return FFd >= 0;
}

bool TCommDevice::SetCommTimeouts(const TCommTimeouts& T)
{
    if (FFd < 0)
        return Fail(EBADF);
    // The timeouts are only stored here; Read and Write take their timeouts as arguments.
    FTimeouts = T;
    return true;
}

bool TCommDevice::SetCommMask(uint32_t Mask)
{
    if (FFd < 0)
        return Fail(EBADF);
    FMask = Mask;
    // Bumping the event generation and waking makes a WaitCommEvent already in progress return -2
    // instead of waiting on under the old mask.
    FGenEvent.fetch_add(1);
    Wake(FCancelEvent);
    return true;
}

// Polls the device together with one cancel eventfd and repeats with the full timeout after EINTR.
// A cancel that fired is drained, so the next wait does not wake at once. Returns poll's count,
// with the device's revents in Revents.
int TCommDevice::WaitFd(short Events, int TimeoutMs, short& Revents, int CancelFd)
{
    pollfd p[2] = {{FFd, Events, 0}, {CancelFd, POLLIN, 0}};
    int r;
    do {
        r = ::poll(p, 2, TimeoutMs);
    } while (r < 0 && errno == EINTR);
    if (r < 0)
        return -1;
    if (p[1].revents & POLLIN)
        Drain(CancelFd);
    Revents = p[0].revents;
    return r;
}

// Kernel modem bits become MS_ flags; only the input lines are reported. Ok is false when the
// device is closed or the ioctl fails.
uint32_t TCommDevice::ReadModemLines(bool& Ok)
{
    int bits = 0;
    Ok = FFd >= 0 && ioctl(FFd, TIOCMGET, &bits) == 0;
    if (!Ok)
        return 0;
    uint32_t ms = 0;
    if (bits & TIOCM_CTS)
        ms |= MS_CTS_ON;
    if (bits & TIOCM_DSR)
        ms |= MS_DSR_ON;
    if (bits & TIOCM_RNG)
        ms |= MS_RING_ON;
    if (bits & TIOCM_CAR)
        ms |= MS_RLSD_ON;
    return ms;
}

// The kernel keeps running counters, and a change since the last snapshot sets the matching bit.
// For example, a frame count that was 3 and is now 5 sets CE_FRAME. The bits are ORed into Errors
// and into FPendingErrors. The caller holds FStateLock. Returns false where the driver has no
// counters, leaving Errors as it was.
bool TCommDevice::ReadErrorCounts(uint32_t& Errors)
{
    serial_icounter_struct ic{};
    if (FFd < 0 || ioctl(FFd, TIOCGICOUNT, &ic) != 0)
        return false;
    const int now[5] = {ic.buf_overrun, ic.overrun, ic.parity, ic.frame, ic.brk};
    static const uint32_t bits[5] = {CE_RXOVER, CE_OVERRUN, CE_RXPARITY, CE_FRAME, CE_BREAK};
    if (FHaveCounts)
        for (int i = 0; i < 5; ++i)
            if (now[i] != FCounts[i])
                Errors |= bits[i];
    std::copy(now, now + 5, FCounts);
    FHaveCounts = true;
    FPendingErrors |= Errors;
    return true;
}

// Returns 1 with events, 0 on timeout, -1 on failure or hang-up, and -2 when aborted. Line and
// counter changes do not wake poll, so the state is checked again every 20 ms slice. Polling with
// no events lets only hang-up, error or a cancel end a slice early.
int TCommDevice::WaitCommEvent(uint32_t& Events, int TimeoutMs)
{
    Events = 0;
    if (FFd < 0) {
        Fail(EBADF);
        return -1;
    }
    auto& gen = FGenEvent;
    const uint64_t start = gen.load();
    const int slice = 20;
    int waited = 0;
    for (;;) {
        const uint32_t mask = FMask.load();
        uint32_t ev = 0;
        {
            std::lock_guard<std::mutex> g(FStateLock);
            // Line changes are found against the last snapshot. For example, CTS|DSR before and
            // DSR now gives EV_CTS. Ring gives EV_RING when it rises and EV_RING_TE when it falls.
            if (mask & (EV_CTS | EV_DSR | EV_RLSD | EV_RING | EV_RING_TE)) {
                bool ok = false;
                uint32_t ms = ReadModemLines(ok);
                if (ok && FHaveModem) {
                    uint32_t changed = ms ^ FLastModem;
                    if (changed & MS_CTS_ON)
                        ev |= EV_CTS;
                    if (changed & MS_DSR_ON)
                        ev |= EV_DSR;
                    if (changed & MS_RLSD_ON)
                        ev |= EV_RLSD;
                    if ((changed & MS_RING_ON) && (ms & MS_RING_ON))
                        ev |= EV_RING;
                    if ((changed & MS_RING_ON) && !(ms & MS_RING_ON))
                        ev |= EV_RING_TE;
                }
                // The first successful read only sets the baseline and reports no change.
                if (ok) {
                    FLastModem = ms;
                    FHaveModem = true;
                }
            }
            // Errors seen here also stay pending for ClearCommError.
            if (mask & (EV_ERR | EV_BREAK)) {
                uint32_t errs = 0;
                ReadErrorCounts(errs);
                if (errs & CE_BREAK)
                    ev |= EV_BREAK;
                if (errs & (CE_RXOVER | CE_OVERRUN | CE_RXPARITY | CE_FRAME))
                    ev |= EV_ERR;
            }
        }
        // EV_RXCHAR is reported on every call for as long as unread data waits, unlike the edge
        // events above.
        if (mask & EV_RXCHAR) {
            int n = 0;
            if (ioctl(FFd, FIONREAD, &n) == 0 && n > 0)
                ev |= EV_RXCHAR;
        }
        // Changes outside the mask are dropped once they are in the snapshot. With only EV_CTS
        // masked, for example, a DSR change is lost.
        ev &= mask;
        if (ev) {
            Events = ev;
            return 1;
        }
        if (gen.load() != start) {
            // The abandon may be the very close that the device's going
            // away set off on another thread: the loss is told first.
            if (HungUp())
                return -1;
            FLastError = ERROR_OPERATION_ABORTED_;
            return -2;
        }
        // A negative TimeoutMs waits with no limit. waited adds up slice lengths, not clock time;
        // TimeoutMs 50, for example, waits 20, 20 and 10 ms, then returns 0.
        int wait = slice;
        if (TimeoutMs >= 0) {
            if (waited >= TimeoutMs)
                return 0;
            wait = std::min(slice, TimeoutMs - waited);
        }
        short rev = 0;
        int r = WaitFd(0, wait, rev, FCancelEvent);
        if (r < 0 || (rev & (POLLHUP | POLLERR | POLLNVAL))) {
            Fail(r < 0 ? errno : (rev & POLLNVAL) ? EBADF : EIO);
            return -1;
        }
        waited += wait;
    }
}

// Returns the bytes read, 0 when nothing came, -1 on failure or hang-up, and -2 when aborted. A
// wake that reads nothing gets one more try with no wait.
int TCommDevice::Read(void* Buffer, int Count, int TimeoutMs)
{
    if (FFd < 0) {
        Fail(EBADF);
        return -1;
    }
    if (Count <= 0)
        return 0;
    auto& gen = FGenRead;
    const uint64_t start = gen.load();
    // In raw mode without a minimum count a read of an empty line gives 0, as
    // a hang-up does; poll tells them apart.
    for (int pass = 0;; ++pass) {
        short rev = 0;
        int r = WaitFd(POLLIN, pass == 0 ? TimeoutMs : 0, rev, FCancelRead);
        if (r < 0 && errno != EINTR) {
            Fail(errno);
            return -1;
        }
        // The generation is checked before reading, so a cancel wins even when data came in at the
        // same moment.
        if (gen.load() != start) {
            if (HungUp())
                return -1;
            FLastError = ERROR_OPERATION_ABORTED_;
            return -2;
        }
        if (rev & POLLNVAL) {
            Fail(EBADF);
            return -1;
        }
        if (rev & (POLLIN | POLLHUP | POLLERR)) {
            ssize_t n = ::read(FFd, Buffer, static_cast<size_t>(Count));
            if (n > 0)
                return static_cast<int>(n);
            // A hang-up with no data is a failure, not 0, so the caller sees that the device is
            // gone.
            if (rev & (POLLHUP | POLLERR)) {
                Fail(EIO);
                return -1;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) {
                Fail(errno);
                return -1;
            }
        }
        if (pass > 0 || !(rev & POLLIN))
            return 0;
    }
}

// Loops until every byte is written. When the kernel buffer is full, it waits up to SliceMs for
// room and then tries again, so only a cancel or an error ends it early. After an abort, Written
// holds the part already sent.
int TCommDevice::Write(const void* Buffer, int Count, int& Written, int SliceMs)
{
    Written = 0;
    if (FFd < 0) {
        Fail(EBADF);
        return -1;
    }
    auto& gen = FGenWrite;
    const uint64_t start = gen.load();
    const char* p = static_cast<const char*>(Buffer);
    while (Written < Count) {
        if (gen.load() != start) {
            FLastError = ERROR_OPERATION_ABORTED_;
            return -2;
        }
        ssize_t n = ::write(FFd, p + Written, static_cast<size_t>(Count - Written));
        if (n > 0) {
            Written += static_cast<int>(n);
            FBytesWritten += static_cast<uint64_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            Fail(errno);
            return -1;
        }
        short rev = 0;
        int r = WaitFd(POLLOUT, SliceMs, rev, FCancelWrite);
        if (r < 0) {
            Fail(errno);
            return -1;
        }
        if (rev & (POLLHUP | POLLERR | POLLNVAL)) {
            Fail((rev & POLLNVAL) ? EBADF : EIO);
            return -1;
        }
    }
    return Written;
}

void TCommDevice::CancelIo()
{
    // All counters are bumped before any wake, so a woken call always sees the change.
    FGenRead.fetch_add(1);
    FGenWrite.fetch_add(1);
    FGenEvent.fetch_add(1);
    Wake(FCancelRead);
    Wake(FCancelWrite);
    Wake(FCancelEvent);
}

// A zero-timeout poll; HUP or ERR records the device as not connected.
bool TCommDevice::HungUp()
{
    if (FFd < 0)
        return false;
    pollfd p{FFd, 0, 0};
    int r;
    do {
        r = ::poll(&p, 1, 0);
    } while (r < 0 && errno == EINTR);
    if (r <= 0 || !(p.revents & (POLLHUP | POLLERR)))
        return false;
    Fail(EIO);
    return true;
}

bool TCommDevice::PurgeComm(uint32_t Flags)
{
    if (FFd < 0)
        return Fail(EBADF);
    // The abort flags cancel blocked calls, and the clear flags flush the kernel queues.
    if (Flags & PURGE_TXABORT) {
        FGenWrite.fetch_add(1);
        Wake(FCancelWrite);
    }
    if (Flags & PURGE_RXABORT) {
        FGenRead.fetch_add(1);
        Wake(FCancelRead);
    }
    // A pseudo-terminal keeps no output queue of its own (its driver counts
    // none): what was written is already in the far end's input, as bytes
    // sent on a line are in the device. Flushing its output would take them
    // back from the far end's input, which no line can do.
    if (FPty)
        Flags &= ~PURGE_TXCLEAR;
    // On a pty with both clear flags set, only the input is flushed.
    int r = 0;
    if ((Flags & PURGE_TXCLEAR) && (Flags & PURGE_RXCLEAR))
        r = tcflush(FFd, TCIOFLUSH);
    else if (Flags & PURGE_TXCLEAR)
        r = tcflush(FFd, TCOFLUSH);
    else if (Flags & PURGE_RXCLEAR)
        r = tcflush(FFd, TCIFLUSH);
    if (r != 0)
        return Fail(errno);
    return true;
}

// Reports the errors since the last call: fresh counter changes plus those WaitCommEvent found,
// then clears them. A queue size the driver cannot give counts as 0.
bool TCommDevice::ClearCommError(uint32_t& Errors, TComStat* Stat)
{
    Errors = 0;
    if (FFd < 0)
        return Fail(EBADF);
    {
        std::lock_guard<std::mutex> g(FStateLock);
        uint32_t fresh = 0;
        ReadErrorCounts(fresh);
        Errors = FPendingErrors;
        FPendingErrors = 0;
    }
    if (Stat) {
        int in = 0, out = 0;
        if (ioctl(FFd, FIONREAD, &in) != 0)
            in = 0;
        if (ioctl(FFd, TIOCOUTQ, &out) != 0)
            out = 0;
        Stat->Flags = 0;
        Stat->cbInQue = static_cast<uint32_t>(std::max(in, 0));
        Stat->cbOutQue = static_cast<uint32_t>(std::max(out, 0));
    }
    return true;
}

// An unknown function fails as an invalid parameter. SETXOFF and SETXON send the stop and start
// characters.
bool TCommDevice::EscapeCommFunction(int Function)
{
    if (FFd < 0)
        return Fail(EBADF);
    int bits = 0;
    int r = 0;
    switch (Function) {
    case SETDTR: bits = TIOCM_DTR; r = ioctl(FFd, TIOCMBIS, &bits); break;
    case CLRDTR: bits = TIOCM_DTR; r = ioctl(FFd, TIOCMBIC, &bits); break;
    case SETRTS: bits = TIOCM_RTS; r = ioctl(FFd, TIOCMBIS, &bits); break;
    case CLRRTS: bits = TIOCM_RTS; r = ioctl(FFd, TIOCMBIC, &bits); break;
    case SETBREAK: r = ioctl(FFd, TIOCSBRK); break;
    case CLRBREAK: r = ioctl(FFd, TIOCCBRK); break;
    case SETXOFF: r = tcflow(FFd, TCIOFF); break;
    case SETXON: r = tcflow(FFd, TCION); break;
    default: return Fail(EINVAL);
    }
    if (r != 0) {
        // A pseudo-terminal has no modem lines and no break: nothing to set.
        if (FPty && (errno == ENOTTY || errno == EINVAL))
            return true;
        return Fail(errno);
    }
    return true;
}

bool TCommDevice::GetCommModemStatus(uint32_t& ModemStat)
{
    ModemStat = 0;
    if (FFd < 0)
        return Fail(EBADF);
    std::lock_guard<std::mutex> g(FStateLock);
    bool ok = false;
    ModemStat = ReadModemLines(ok);
    // A pty that cannot read lines reports a status of 0 as success.
    if (!ok && !FPty)
        return Fail(errno);
    return true;
}

bool TCommDevice::DrainOutput()
{
    if (FFd < 0)
        return Fail(EBADF);
    if (tcdrain(FFd) != 0)
        return Fail(errno);
    return true;
}

// Gives 0 when the device is closed or the driver cannot report the queue.
int TCommDevice::OutQueue() const
{
    int out = 0;
    if (FFd < 0 || ioctl(FFd, TIOCOUTQ, &out) != 0)
        return 0;
    return std::max(out, 0);
}

// On a driver without RS-485 support, turning it off succeeds and turning it on fails. Turning it
// on keeps the driver's other flags and raises RTS while sending.
bool TCommDevice::SetRS485(bool On)
{
    if (FFd < 0)
        return Fail(EBADF);
    serial_rs485 rs{};
    if (ioctl(FFd, TIOCGRS485, &rs) != 0)
        return !On ? true : Fail(errno);
    if (On)
        rs.flags |= SER_RS485_ENABLED | SER_RS485_RTS_ON_SEND;
    else
        rs.flags &= ~SER_RS485_ENABLED;
    if (ioctl(FFd, TIOCSRS485, &rs) != 0)
        return Fail(errno);
    return true;
}
