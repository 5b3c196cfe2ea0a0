/*
 * Shared building blocks for the task framework. An executable keeps one of a procedure, method or
 * delegate under a kind tag that every typed read checks; message ids carry an integer, text,
 * pointer or procedure under a type tag. A counter supports an atomic bounded take. The integer
 * set stores a trimmed bit vector, builds its sorted member list lazily, and fires its change
 * handler only when the 64-bit mask differs before and after an edit. A lock-guarded value
 * signalled by an event, an interface dictionary and per-thread names complete the set.
 */
#include "tasks/WeftCommon.h"

#include <algorithm>
#include <pthread.h>

TWeftAlignedInt64 WeftUID(0);

// --- Executable --------------------------------------------------------------

QString WeftExecutableKindName(TWeftExecutableKind kind)
{
    // A kind outside the listed ones prints as its number.
    switch (kind) {
    case oekNull: return QStringLiteral("oekNull");
    case oekProcedure: return QStringLiteral("oekProcedure");
    case oekMethod: return QStringLiteral("oekMethod");
    case oekDelegate: return QStringLiteral("oekDelegate");
    }
    return QString::number(int(kind));
}

void TWeftExecutable::SetProc(TWeftProcedure value)
{
    oeProcedure = value;
    // A null procedure makes the executable null; the stored pointer is still overwritten.
    oeKind = value ? oekProcedure : oekNull;
}

void TWeftExecutable::SetMethod(const TMethod& value)
{
    // A method needs both code and object; if either is missing the kind becomes null and the
    // previously stored method stays in place.
    if (value.Code && value.Data) {
        oeMethod = value;
        oeKind = oekMethod;
    } else {
        oeKind = oekNull;
    }
}

void TWeftExecutable::SetDelegate(const TWeftDelegate& value)
{
    // An empty delegate turns the executable null.
    if (value) {
        AnonCopy(oeDelegate, value);
        oeKind = oekDelegate;
    } else {
        oeKind = oekNull;
    }
}

void TWeftExecutable::CheckKind(TWeftExecutableKind expected) const
{
    if (oeKind != expected)
        throw Exception(QStringLiteral("TWeftExecutable: Wrong kind of executable %1, expected %2")
                            .arg(WeftExecutableKindName(oeKind), WeftExecutableKindName(expected)));
}

TWeftProcedure TWeftExecutable::GetProc() const
{
    CheckKind(oekProcedure);
    return oeProcedure;
}

TMethod TWeftExecutable::GetMethod() const
{
    CheckKind(oekMethod);
    return oeMethod;
}

const TWeftDelegate& TWeftExecutable::GetDelegate() const
{
    CheckKind(oekDelegate);
    return oeDelegate;
}

void TWeftExecutable::Execute() const
{
    // A null executable does nothing when run.
    switch (oeKind) {
    case oekNull: break;
    case oekProcedure: oeProcedure(); break;
    case oekMethod: InvokeMethod<>(oeMethod); break;
    case oekDelegate: oeDelegate(); break;
    }
}

// --- Message id ----------------------------------------------------------------

TWeftMessageID::TWeftMessageID(const QString& value) : omidMessageType(mitString)
{
    // A private copy, not shared with the caller's text.
    omidString = QString(value.constData(), value.size());
}

TWeftMessageID TWeftMessageID::Create(const std::function<void(int32_t)>& anon)
{
    TWeftMessageID id;
    id.omidAnon = anon;
    id.omidMessageType = mitAnon;
    return id;
}

int32_t TWeftMessageID::AsInteger() const
{
    WeftAssert(omidMessageType == mitInteger, "TWeftMessageID: not an integer message id");
    return omidInteger;
}

QString TWeftMessageID::AsText() const
{
    WeftAssert(omidMessageType == mitString, "TWeftMessageID: not a string message id");
    return omidString;
}

void* TWeftMessageID::AsPointer() const
{
    WeftAssert(omidMessageType == mitPointer, "TWeftMessageID: not a pointer message id");
    return omidPointer;
}

const std::function<void(int32_t)>& TWeftMessageID::AsAnon() const
{
    WeftAssert(omidMessageType == mitAnon, "TWeftMessageID: not a procedure message id");
    return omidAnon;
}

QString WeftPointerText(const void* pointer)
{
    // Sixteen upper-case hex digits, zero-padded, e.g. 0x1A0 becomes "00000000000001A0".
    return QStringLiteral("%1").arg(quintptr(pointer), 16, 16, QLatin1Char('0')).toUpper();
}

QString TWeftMessageID::AsString() const
{
    switch (omidMessageType) {
    case mitInteger: return QString::number(omidInteger);
    case mitString: return omidString;
    case mitPointer:
        return WeftPointerText(omidPointer);
    // A procedure id has no text form, so it falls through to the raise below, as does any
    // unlisted type.
    case mitAnon: break;
    }
    throw Exception(QStringLiteral("TWeftMessageID.AsString: Unexpected message type %1").arg(int(omidMessageType)));
}

// --- Counter ---------------------------------------------------------------------

namespace {

class TWeftCounterImpl final : public IWeftCounter {
public:
    explicit TWeftCounterImpl(int32_t value) : ocValue(value) {}
    int32_t GetValue() const override { return ocValue.Value(); }
    void SetValue(int32_t value) override { ocValue.SetValue(value); }
    int32_t Increment() override { return ocValue.Increment(); }
    int32_t Decrement() override { return ocValue.Decrement(); }
    int32_t Take(int32_t count) override
    {
        // Takes at most count from a positive value and retries when another thread changes it in
        // between, e.g. value 5, count 3 leaves 2 and returns 3; value 2, count 3 leaves 0 and
        // returns 2; a value of zero or less returns 0 untouched.
        for (;;) {
            const int32_t current = ocValue.Value();
            if (current <= 0)
                return 0;
            const int32_t next = std::max(current - count, 0);
            if (ocValue.CAS(current, next))
                return current - next;
        }
    }

private:
    TWeftAlignedInt32 ocValue;
};

}  // namespace

PWeftCounter CreateCounter(int32_t initialValue)
{
    return std::make_shared<TWeftCounterImpl>(initialValue);
}

// --- Integer set -------------------------------------------------------------------

TWeftIntegerSet::TWeftIntegerSet(const IWeftIntegerSet& value) : IWeftIntegerSet()
{
    Assign(value);
}

void TWeftIntegerSet::CheckIndex(int32_t n) const
{
    // The upper bound is checked before the sign; either failure raises EListError.
    if (n >= int32_t(FBits.size()))
        RaiseIndexError();
    CheckNotNegative(n);
}

void TWeftIntegerSet::CheckNotNegative(int32_t n)
{
    if (n < 0)
        RaiseIndexError();
}

void TWeftIntegerSet::RaiseIndexError()
{
    throw EListError(QStringLiteral("Bits index out of range"));
}

void TWeftIntegerSet::Changed()
{
    // Any change drops the cached member list so Members rebuilds it on the next read.
    FHasValueCopy = false;
    FValueCopy.clear();
    if (FOnChange)
        FOnChange(*this);
}

const std::vector<int32_t>& TWeftIntegerSet::Members() const
{
    // Rebuilt from the bits in ascending order only after a change, so repeated Count and GetItem
    // calls reuse it.
    if (!FHasValueCopy) {
        FValueCopy.clear();
        for (size_t i = 0; i < FBits.size(); ++i)
            if (FBits[i])
                FValueCopy.push_back(int32_t(i));
        FHasValueCopy = true;
    }
    return FValueCopy;
}

std::vector<int32_t> TWeftIntegerSet::GetAsIntArray() const
{
    return Members();
}

void TWeftIntegerSet::SetAsIntArray(const std::vector<int32_t>& value)
{
    const uint64_t before = GetAsMask();
    int32_t top = 0;
    // Every value is checked before anything changes, so a negative one raises with the set
    // intact.
    for (int32_t n : value) {
        CheckNotNegative(n);
        top = std::max(top, n + 1);
    }
    // Sized to the largest member plus one, e.g. {3, 0} gives four bits; an empty array still
    // leaves one false bit, so FBits is never empty.
    FBits.assign(size_t(std::max(top, 1)), false);
    for (int32_t n : value)
        FBits[size_t(n)] = true;
    FHasValueCopy = false;
    if (GetAsMask() != before)
        Changed();
}

void TWeftIntegerSet::SetAsBits(const std::vector<bool>& value)
{
    const uint64_t before = GetAsMask();
    size_t top = 0;
    // Trailing false bits are trimmed, e.g. {true, false, true, false} keeps three bits.
    for (size_t i = 0; i < value.size(); ++i)
        if (value[i])
            top = i + 1;
    FBits.assign(value.begin(), value.begin() + std::ptrdiff_t(top));
    if (FBits.empty())
        FBits.assign(1, false);
    FHasValueCopy = false;
    if (GetAsMask() != before)
        Changed();
}

uint64_t TWeftIntegerSet::GetAsMask() const
{
    // A set with more than 64 bit positions cannot be expressed as a mask, and the setters compare
    // masks, so they raise too.
    if (FBits.size() > 64)
        throw Exception(QStringLiteral("Cannot convert %1 elements to a 8-byte mask").arg(FBits.size()));
    uint64_t m = 0;
    for (size_t i = 0; i < FBits.size(); ++i)
        if (FBits[i])
            m |= uint64_t(1) << i;
    return m;
}

void TWeftIntegerSet::SetAsMask(uint64_t value)
{
    const uint64_t before = GetAsMask();
    FBits.assign(64, false);
    for (size_t i = 0; i < 64; ++i)
        FBits[i] = (value >> i) & 1;
    // With bit 63 clear the vector is trimmed to the highest set bit (0b101 keeps three bits, zero
    // keeps one); with it set all 64 stay.
    if (!(value >> 63)) {
        size_t top = 0;
        for (size_t i = 0; i < 64; ++i)
            if (FBits[i])
                top = i + 1;
        FBits.resize(std::max<size_t>(top, 1));
    }
    FHasValueCopy = false;
    if (GetAsMask() != before)
        Changed();
}

int32_t TWeftIntegerSet::GetItem(int idx) const
{
    const auto& m = Members();
    // Indexes the ascending member list, e.g. in {2, 5} item 1 is 5.
    WeftAssert(idx >= 0 && idx < int(m.size()), "TWeftIntegerSet.GetItem: Index out of range");
    return m[size_t(idx)];
}

bool TWeftIntegerSet::Add(int32_t n)
{
    CheckNotNegative(n);
    // Grows the vector to hold n; the return is whether n was already present, and the change
    // handler runs only when it was not.
    if (size_t(n) >= FBits.size())
        FBits.resize(size_t(n) + 1, false);
    const bool was = FBits[size_t(n)];
    FBits[size_t(n)] = true;
    if (!was)
        Changed();
    return was;
}

void TWeftIntegerSet::Assign(const IWeftIntegerSet& other)
{
    // Assigning a set to itself is a no-op, with no change notification.
    if (&other == this)
        return;
    const uint64_t before = GetAsMask();
    FBits = other.GetAsBits();
    FHasValueCopy = false;
    if (GetAsMask() != before)
        Changed();
}

bool TWeftIntegerSet::Contains(int32_t n) const
{
    CheckNotNegative(n);
    // Numbers beyond the stored bits are simply absent; only negatives raise.
    return size_t(n) < FBits.size() && FBits[size_t(n)];
}

int TWeftIntegerSet::Count() const
{
    return int(Members().size());
}

bool TWeftIntegerSet::IsEmpty() const
{
    // Scans the bits directly rather than building the member list.
    return std::find(FBits.begin(), FBits.end(), true) == FBits.end();
}

bool TWeftIntegerSet::Remove(int32_t n)
{
    // Unlike Contains, a number beyond the stored bits raises instead of returning false.
    CheckIndex(n);
    const bool was = FBits[size_t(n)];
    FBits[size_t(n)] = false;
    if (was)
        Changed();
    return was;
}

// --- Dictionary --------------------------------------------------------------------

IInterfacePtr TWeftInterfaceDictionary::ValueOf(int64_t key) const
{
    auto it = FDictionary.find(key);
    // A missing key gives a null interface.
    return it == FDictionary.end() ? nullptr : it->second;
}

PWeftInterfaceDictionary CreateInterfaceDictionary()
{
    return std::make_shared<TWeftInterfaceDictionary>();
}

// --- Waitable value ------------------------------------------------------------------

TWeftValue TWeftWaitableValue::GetValue() const
{
    std::lock_guard lock(FLock);
    return FValue;
}

void TWeftWaitableValue::Signal(const TWeftValue& data)
{
    {
        std::lock_guard lock(FLock);
        FValue = data;
    }
    // The event is set after the lock is released, so a woken waiter's GetValue does not block on
    // the signaller.
    SetEvent(FEvent);
}

// --- Utilities -------------------------------------------------------------------------

namespace {
thread_local QString tThreadName;
}

void SetThreadName(const QString& name)
{
    // A deep copy: the thread-local name must not share its text with strings
    // other threads hold and free.
    // Pooled threads are named again for every task, mostly with the same
    // name: compare before copying.
    const QStringView view = QStringView(name).left(255);
    // Renaming to the same name returns early with no copy or system call.
    if (view == QStringView(tThreadName))
        return;
    const QString n(view.data(), view.size());
    // Linux allows thread names of 15 bytes plus the terminator, so the text is cut to 15
    // characters and then to 15 UTF-8 bytes.
    tThreadName = n;
    ::pthread_setname_np(::pthread_self(), n.left(15).toUtf8().left(15).constData());
}

QString CurrentThreadName()
{
    return tThreadName;
}

std::string StrPasA(const char* text)
{
    // A null pointer yields an empty string.
    return text ? std::string(text) : std::string();
}
