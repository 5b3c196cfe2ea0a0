/*
 * Implements a tagged value holding one of many kinds, plus the indexed and named container that
 * array values hold. Small kinds (boolean, numbers, pointers, unowned objects) live as bits in
 * ovData. Strings, variants, extended floats, exceptions, records, owned objects and arrays sit in
 * a shared holder in ovIntf. Owned objects and arrays also keep their raw address in ovData. The
 * TryCastTo readers decide which kinds convert to what, and the CastTo wrappers throw or fall back
 * to a default on top of them. The container keeps names and values in parallel vectors, matching
 * names without regard to ASCII case.
 */
#include "tasks/WeftValue.h"

#include "platform/rtl/StrUtils.h"

#include <bit>
#include <cstring>
#include <new>
#include <typeinfo>

TWeftAutoDestroyObject::~TWeftAutoDestroyObject()
{
    // The wrapper owns the object outright: destroying it deletes the object unless Detach took
    // the object out first.
    delete FValue;
}

TWeftObject* TWeftAutoDestroyObject::Detach()
{
    TWeftObject* obj = FValue;
    FValue = nullptr;
    return obj;
}

PWeftAutoDestroyObject CreateAutoDestroyObject(TWeftObject* obj)
{
    return std::make_shared<TWeftAutoDestroyObject>(obj);
}

// --- Construction and stores ---------------------------------------------------

TWeftValue TWeftValue::FromDateTime(TDateTime value)
{
    TWeftValue v;
    v.SetAsDateTime(value);
    return v;
}

void TWeftValue::SetHeld(TWeftValueDataType type, IInterfacePtr holder)
{
    ovIntf = std::move(holder);
    ovType = type;
}

void TWeftValue::SetAsBoolean(bool value)
{
    SetPlain(ovtBoolean, value ? 1 : 0);
}

void TWeftValue::SetAsDouble(double value)
{
    // The double's bits are stored unchanged and read back with bit_cast, so no precision is lost.
    SetPlain(ovtDouble, std::bit_cast<uint64_t>(value));
}

void TWeftValue::SetAsDateTime(TDateTime value)
{
    SetPlain(ovtDateTime, std::bit_cast<uint64_t>(value));
}

void TWeftValue::SetAsObject(TWeftObject* value)
{
    SetPlain(ovtObject, uint64_t(reinterpret_cast<uintptr_t>(value)));
}

void TWeftValue::SetAsPointer(void* value)
{
    SetPlain(ovtPointer, uint64_t(reinterpret_cast<uintptr_t>(value)));
}

void TWeftValue::SetAsException(std::exception_ptr value)
{
    // The plain payload is zeroed so that no bits left over from the previous kind stay next to
    // the exception holder.
    ovData = 0;
    SetHeld(ovtException, std::make_shared<TWeftExceptionData>(std::move(value)));
}

void TWeftValue::SetAsExtended(long double value)
{
    SetHeld(ovtExtended, std::make_shared<TWeftExtendedData>(value));
}

void TWeftValue::SetAsString(const QString& value)
{
    SetHeld(ovtString, std::make_shared<TWeftStringData>(value));
}

void TWeftValue::SetAsWideString(const std::u16string& value)
{
    SetHeld(ovtWideString, std::make_shared<TWeftWideStringData>(value));
}

void TWeftValue::SetAsAnsiString(const std::string& value)
{
    SetHeld(ovtAnsiString, std::make_shared<TWeftAnsiStringData>(value));
}

void TWeftValue::SetAsVariant(const QVariant& value)
{
    SetHeld(ovtVariant, std::make_shared<TWeftVariantData>(value));
}

void TWeftValue::SetAsInterface(const IInterfacePtr& value)
{
    SetHeld(ovtInterface, value);
}

void TWeftValue::SetAsRecord(const PWeftAutoDestroyObject& value)
{
    SetHeld(ovtRecord, value);
}

void TWeftValue::SetAsOwnedObject(TWeftObject* value)
{
    SetHeld(ovtOwnedObject, CreateAutoDestroyObject(value));
    // The holder deletes the object when its last reference goes away. ovData keeps the raw
    // address for the object and pointer reads, and those reads do not take ownership.
    ovData = uint64_t(reinterpret_cast<uintptr_t>(value));
}

// The holder reference is a pair of pointers (the holder and its count
// block), valid wherever its bytes are moved. A reference taken by hand is a
// copy of it left alive in a buffer; one dropped by hand is a byte copy of it
// destroyed, so the value's own bytes stay as they are.
static_assert(sizeof(IInterfacePtr) == 2 * sizeof(void*));

void TWeftValue::_AddRef()
{
    if (!HoldsReference())
        return;
    alignas(IInterfacePtr) unsigned char extra[sizeof(IInterfacePtr)];
    // The copy is built in a buffer that is never destroyed, so the holder's count rises by one
    // with nothing left to drop it.
    new (extra) IInterfacePtr(ovIntf);
}

void TWeftValue::_Release()
{
    if (!HoldsReference())
        return;
    alignas(IInterfacePtr) unsigned char bytes[sizeof(IInterfacePtr)];
    std::memcpy(bytes, static_cast<const void*>(&ovIntf), sizeof(bytes));
    std::destroy_at(std::launder(reinterpret_cast<IInterfacePtr*>(bytes)));
}

void TWeftValue::_ReleaseAndClear()
{
    // Only kinds that keep a holder are touched. Once the count is dropped the value is reset, so
    // its old holder bytes are not released a second time.
    if (!IsInterfacedType() && ovType != ovtException)
        return;
    _Release();
    RawZero();
}

std::exception_ptr TWeftValue::DetachException()
{
    std::exception_ptr e;
    // The exception is copied out before Clear drops the holder. Any other kind returns null and
    // is left unchanged.
    if (ovType == ovtException && ovIntf)
        e = Held<TWeftExceptionData>().Value();
    if (ovType == ovtException)
        Clear();
    return e;
}

// --- Reads -----------------------------------------------------------------------

void TWeftValue::ConvError(const char* target)
{
    throw Exception(QStringLiteral("TWeftValue cannot be converted to %1").arg(QString::fromUtf8(target)));
}

namespace {

bool VariantToInt(const QVariant& v, int32_t& out)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    if (ok)
        out = n;
    return ok;
}

}  // namespace

bool TWeftValue::TryCastToBoolean(bool& value) const
{
    if (ovType != ovtBoolean)
        return false;
    // Only the low byte counts, and no other kind converts to boolean.
    value = (ovData & 0xFF) != 0;
    return true;
}

bool TWeftValue::TryCastToInteger(int32_t& value) const
{
    switch (ovType) {
    case ovtNull: value = 0; return true;
    case ovtInteger:
    // Only the low 32 bits are kept: an int64 of 0x100000005 reads as 5.
    case ovtInt64: value = int32_t(uint32_t(ovData)); return true;
    // A variant converts only when QVariant::toInt reports success.
    case ovtVariant: return ovIntf && VariantToInt(Held<TWeftVariantData>().Value(), value);
    default: return false;
    }
}

bool TWeftValue::TryCastToCardinal(uint32_t& value) const
{
    int32_t v;
    if (!TryCastToInteger(v))
        return false;
    // The bits are reinterpreted without a range check: -1 reads as 4294967295.
    value = uint32_t(v);
    return true;
}

bool TWeftValue::TryCastToInt64Other(int64_t& value) const
{
    switch (ovType) {
    case ovtNull: value = 0; return true;
    // A variant goes through the 32-bit toInt, so variant values outside the int range fail here.
    case ovtVariant: {
        int32_t v;
        if (!ovIntf || !VariantToInt(Held<TWeftVariantData>().Value(), v))
            return false;
        value = v;
        return true;
    }
    default: return false;
    }
}

bool TWeftValue::TryCastToExtended(long double& value) const
{
    switch (ovType) {
    case ovtNull: value = 0; return true;
    case ovtInteger:
    case ovtInt64: value = static_cast<long double>(int64_t(ovData)); return true;
    case ovtDouble:
    // Date-times share the double's bit layout, so they read as their day-number double.
    case ovtDateTime: value = std::bit_cast<double>(ovData); return true;
    case ovtExtended:
        if (!ovIntf)
            return false;
        value = Held<TWeftExtendedData>().Value();
        return true;
    default: return false;
    }
}

bool TWeftValue::TryCastToDouble(double& value) const
{
    long double v;
    if (!TryCastToExtended(v))
        return false;
    value = double(v);
    return true;
}

bool TWeftValue::TryCastToDateTime(TDateTime& value) const
{
    // Integers are refused even though the double read would accept them, so only null, double,
    // date-time and extended values become dates.
    if (ovType == ovtInteger || ovType == ovtInt64)
        return false;
    return TryCastToDouble(value);
}

bool TWeftValue::TryCastToString(QString& value) const
{
    switch (ovType) {
    case ovtNull: value.clear(); return true;
    case ovtBoolean: value = (ovData & 0xFF) ? QStringLiteral("True") : QStringLiteral("False"); return true;
    case ovtInteger:
    case ovtInt64: value = QString::number(int64_t(ovData)); return true;
    case ovtDouble:
    case ovtDateTime:
    // Floating kinds are formatted from their double value, so an extended value is narrowed to
    // double before FloatToStr.
    case ovtExtended: {
        double d;
        if (!TryCastToDouble(d))
            return false;
        value = FloatToStr(d);
        return true;
    }
    case ovtString:
        if (!ovIntf)
            return false;
        value = Held<TWeftStringData>().Value();
        return true;
    case ovtVariant:
        if (!ovIntf)
            return false;
        value = Held<TWeftVariantData>().Value().toString();
        return true;
    case ovtWideString:
        if (!ovIntf)
            return false;
        value = QString::fromStdU16String(Held<TWeftWideStringData>().Value());
        return true;
    case ovtAnsiString:
        if (!ovIntf)
            return false;
        value = QString::fromStdString(Held<TWeftAnsiStringData>().Value());
        return true;
    default: return false;
    }
}

// The ANSI and wide reads: their own kind as held, everything else as the
// string read gives it, converted.
template <class S>
bool TWeftValue::TryCastToText(TWeftValueDataType ownKind, S& value, S (QString::*convert)() const) const
{
    // Reading a value of its own kind returns the stored text unchanged. Any other kind goes
    // through the string read first: an integer 42 becomes "42", then the target encoding.
    if (ovType == ownKind) {
        if (!ovIntf)
            return false;
        value = Held<TWeftHolder<S>>().Value();
        return true;
    }
    QString s;
    if (!TryCastToString(s))
        return false;
    value = (s.*convert)();
    return true;
}

bool TWeftValue::TryCastToAnsiString(std::string& value) const
{
    return TryCastToText(ovtAnsiString, value, &QString::toStdString);
}

bool TWeftValue::TryCastToWideString(std::u16string& value) const
{
    return TryCastToText(ovtWideString, value, &QString::toStdU16String);
}

bool TWeftValue::TryCastToVariant(QVariant& value) const
{
    // Only null and a held variant qualify; other kinds are not wrapped into a variant.
    if (ovType == ovtNull) {
        value = QVariant();
        return true;
    }
    if (ovType == ovtVariant && ovIntf) {
        value = Held<TWeftVariantData>().Value();
        return true;
    }
    return false;
}

bool TWeftValue::TryCastToInterface(IInterfacePtr& value) const
{
    if (ovType == ovtNull) {
        value.reset();
        return true;
    }
    // Only the interface kind qualifies; strings, records and other kinds that also keep a holder
    // are refused.
    if (ovType == ovtInterface) {
        value = ovIntf;
        return true;
    }
    return false;
}

bool TWeftValue::TryCastToObject(TWeftObject*& value) const
{
    switch (ovType) {
    case ovtNull: value = nullptr; return true;
    case ovtObject:
    // An owned object is returned as a bare pointer while the value keeps ownership, so the
    // pointer is valid only while some copy of the value is alive.
    case ovtOwnedObject: value = reinterpret_cast<TWeftObject*>(uintptr_t(ovData)); return true;
    default: return false;  // an exception is no TWeftObject here
    }
}

bool TWeftValue::TryCastToException(std::exception_ptr& value) const
{
    switch (ovType) {
    case ovtNull: value = nullptr; return true;
    case ovtException:
        value = ovIntf ? Held<TWeftExceptionData>().Value() : nullptr;
        return true;
    case ovtObject:
        // Objects are never exceptions here; an empty object reads as none.
        if (ovData != 0)
            return false;
        value = nullptr;
        return true;
    default: return false;
    }
}

bool TWeftValue::TryCastToPointer(void*& value) const
{
    switch (ovType) {
    case ovtNull: value = nullptr; return true;
    case ovtObject:
    case ovtPointer:
    case ovtOwnedObject: value = reinterpret_cast<void*>(uintptr_t(ovData)); return true;
    default: return false;
    }
}

// CastToX throws a conversion error naming the target type. CastToXDef returns def instead, and
// neither one changes the value.
#define WEFT_CAST(Type, Name, Target)                  \
    Type TWeftValue::CastTo##Name() const              \
    {                                                  \
        Type v{};                                      \
        if (!TryCastTo##Name(v))                       \
            ConvError(Target);                         \
        return v;                                      \
    }                                                  \
    Type TWeftValue::CastTo##Name##Def(Type def) const \
    {                                                  \
        Type v{};                                      \
        return TryCastTo##Name(v) ? v : def;           \
    }

#define WEFT_CAST_REF(Type, Name, Target)                     \
    Type TWeftValue::CastTo##Name() const                     \
    {                                                         \
        Type v{};                                             \
        if (!TryCastTo##Name(v))                              \
            ConvError(Target);                                \
        return v;                                             \
    }                                                         \
    Type TWeftValue::CastTo##Name##Def(const Type& def) const \
    {                                                         \
        Type v{};                                             \
        return TryCastTo##Name(v) ? v : def;                  \
    }

WEFT_CAST(bool, Boolean, "boolean")
WEFT_CAST(int32_t, Integer, "int64")
int64_t TWeftValue::CastToInt64Other() const
{
    int64_t v{};
    if (!TryCastToInt64Other(v))
        ConvError("int64");
    return v;
}

int64_t TWeftValue::CastToInt64Def(int64_t def) const
{
    int64_t v{};
    return TryCastToInt64(v) ? v : def;
}

WEFT_CAST(double, Double, "double")
WEFT_CAST(long double, Extended, "extended")
WEFT_CAST(TDateTime, DateTime, "TDateTime")
WEFT_CAST(TWeftObject*, Object, "object")
WEFT_CAST(void*, Pointer, "pointer")
WEFT_CAST_REF(QString, String, "string")
WEFT_CAST_REF(std::u16string, WideString, "WideString")
WEFT_CAST_REF(std::string, AnsiString, "AnsiString")
WEFT_CAST_REF(QVariant, Variant, "variant")
WEFT_CAST_REF(IInterfacePtr, Interface, "interface")
WEFT_CAST_REF(std::exception_ptr, Exception, "exception")

#undef WEFT_CAST
#undef WEFT_CAST_REF

uint32_t TWeftValue::CastToCardinalDef(uint32_t def) const
{
    uint32_t v;
    return TryCastToCardinal(v) ? v : def;
}

PWeftAutoDestroyObject TWeftValue::CastToRecord() const
{
    if (ovType != ovtRecord)
        ConvError("record");
    // The record holder is handed out as shared, so the record stays alive as long as either the
    // value or the caller holds it.
    return std::static_pointer_cast<IWeftAutoDestroyObject>(ovIntf);
}

// --- Arrays --------------------------------------------------------------------

TWeftValueContainer* TWeftValue::Container() const
{
    // The address in ovData is valid only while this value's holder is alive, so callers must not
    // keep the pointer past the value.
    if (ovType != ovtArray)
        throw Exception(QStringLiteral("TWeftValue does not contain an array"));
    return reinterpret_cast<TWeftValueContainer*>(uintptr_t(ovData));
}

TWeftValueContainer& TWeftValue::AsArray() const
{
    return *Container();
}

void TWeftValue::EnsureArray()
{
    // Only a null value becomes an empty array. A value of any other kind is left as it is, and
    // the Container call after it throws.
    if (ovType == ovtNull) {
        auto* c = new TWeftValueContainer();
        SetHeld(ovtArray, CreateAutoDestroyObject(c));
        ovData = uint64_t(reinterpret_cast<uintptr_t>(c));
    }
}

void TWeftValue::AppendArrayItem(const TWeftValue& item)
{
    EnsureArray();
    Container()->Add(item);
}

bool TWeftValue::HasArrayItem(int idx) const
{
    const int count = Container()->Count();
    // A negative index is never present. A value that is not an array throws instead of returning
    // false.
    return idx >= 0 && idx < count;
}

bool TWeftValue::HasArrayItem(const QString& name) const
{
    return Container()->Exists(name);
}

bool TWeftValue::HasArrayItem(const TWeftValue& param) const
{
    if (param.IsInteger())
        return HasArrayItem(param.CastToInteger());
    if (param.IsString())
        return HasArrayItem(param.CastToString());
    throw Exception(QStringLiteral("TWeftValue contains neither an integer, string nor array"));
}

void TWeftValue::SetAsArrayItem(const QString& name, const TWeftValue& value)
{
    EnsureArray();
    Container()->SetItem(name, value);
}

void TWeftValue::SetAsArrayItem(const TWeftValue& param, const TWeftValue& value)
{
    EnsureArray();
    Container()->SetItem(param, value);
}

TWeftValue TWeftValue::Create(std::initializer_list<TWeftVarRec> values)
{
    TWeftValue v;
    v.EnsureArray();
    TWeftValueContainer* c = v.Container();
    for (const TWeftVarRec& r : values) {
        // A bad entry throws partway through, and the array built so far is discarded with the
        // local value.
        if (r.Invalid)
            throw Exception(QStringLiteral("TWeftValue.Create: invalid data type"));
        c->Add(r.Value);
    }
    return v;
}

TWeftValue TWeftValue::CreateNamed(std::initializer_list<TWeftVarRec> values, bool)
{
    TWeftValue v;
    v.EnsureArray();
    TWeftValueContainer* c = v.Container();
    QString name;
    bool atName = true;
    // Entries alternate name, value: {"a", 1, "b", 2} gives items a=1 and b=2. A trailing name
    // with no value after it is ignored, and Add replaces the value of a repeated name.
    for (const TWeftVarRec& r : values) {
        if (atName) {
            if (!r.IsText || r.Invalid)
                throw Exception(QStringLiteral("TWeftValue.CreateNamed: invalid name type"));
            name = r.NameText();
        } else {
            if (r.Invalid)
                throw Exception(QStringLiteral("TWeftValue.CreateNamed: invalid data type"));
            c->Add(r.Value, name);
        }
        atName = !atName;
    }
    return v;
}

QString TWeftVarRec::NameText() const
{
    return Value.CastToString();
}

// --- Log text ----------------------------------------------------------------

namespace {

QString ExceptionClassName(const std::exception_ptr& e)
{
    if (!e)
        throw Exception(QStringLiteral("no exception"));
    try {
        // The exception has to be rethrown to learn its dynamic type. Anything not derived from
        // std::exception is reported as "unknown".
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return WeftTypeName(typeid(ex));
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

QString ObjectClassName(TWeftObject* obj)
{
    if (!obj)
        throw Exception(QStringLiteral("no object"));
    return obj->ClassName();
}

}  // namespace

QString TWeftValue::LogValue() const
{
    // Conversion failures in any branch, for example "no object" for an empty object, are
    // swallowed. They fall through to "!" plus the numeric kind, as does any kind missing from the
    // switch.
    try {
        switch (ovType) {
        case ovtNull: return QStringLiteral("[0]");
        case ovtBoolean: return QStringLiteral("[B]") + ((ovData & 0xFF) ? QLatin1Char('T') : QLatin1Char('F'));
        case ovtInteger: return QStringLiteral("[4]") + QString::number(int32_t(uint32_t(ovData)));
        case ovtInt64: return QStringLiteral("[8]") + QString::number(int64_t(ovData));
        case ovtDouble: return QStringLiteral("[D]") + CastToString();
        case ovtObject: return QStringLiteral("[O]") + ObjectClassName(CastToObject());
        case ovtPointer:
            // The raw address is printed as 16 upper-case hex digits, zero-padded.
            return QStringLiteral("[P]") + QStringLiteral("%1").arg(ovData, 16, 16, QLatin1Char('0')).toUpper();
        case ovtDateTime:
            return QStringLiteral("[T]") + FormatDateTime(QStringLiteral("yyyymmddhhnnsszzz"), CastToDateTime());
        case ovtException: return QStringLiteral("[E]") + ExceptionClassName(CastToException());
        case ovtExtended: return QStringLiteral("[X]") + CastToString();
        case ovtString: return QStringLiteral("[S]") + CastToString();
        case ovtInterface: return QStringLiteral("[I]");
        case ovtVariant: return QStringLiteral("[V]") + CastToString();
        case ovtArray: return QStringLiteral("[A]") + QString::number(Container()->Count());
        case ovtRecord: return QStringLiteral("[R]");
        case ovtOwnedObject: return QStringLiteral("[o]") + ObjectClassName(CastToObject());
        case ovtWideString: return QStringLiteral("[W]") + CastToString();
        case ovtAnsiString: return QStringLiteral("[N]") + CastToString();
        }
    } catch (...) {
    }
    return QStringLiteral("!") + QString::number(int(ovType));
}

// --- Container -----------------------------------------------------------------

namespace {

bool SameAsciiText(const QString& a, const QString& b)
{
    // Only a to z are folded to upper case, so "Name" matches "NAME" but letters outside ASCII
    // must match exactly.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x >= u'a' && x <= u'z')
            x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z')
            y = char16_t(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

}  // namespace

void TWeftValueContainer::Grow(int requiredIdx)
{
    // Capacity grows to twice plus one, or to the needed index if that is larger. From 0 for index
    // 0 it becomes 1; from 3 for index 10 it becomes 11, not 7.
    int newCap = 2 * Capacity() + 1;
    if (requiredIdx + 1 > newCap)
        newCap = requiredIdx + 1;
    // Names and values are resized together, so both vectors always have the same length.
    ovcNames.resize(size_t(newCap));
    ovcValues.resize(size_t(newCap));
}

int TWeftValueContainer::IndexOf(const QString& paramName) const
{
    for (int i = 0; i < ovcCount; ++i) {
        const QString& n = ovcNames[size_t(i)];
        // The first match wins. An empty name matches only an empty slot name, so looking up ""
        // finds the first unnamed item.
        if (n == paramName && n.isEmpty() == paramName.isEmpty())
            return i;
        if (!n.isEmpty() && !paramName.isEmpty() && SameAsciiText(n, paramName))
            return i;
    }
    return -1;
}

void TWeftValueContainer::Add(const TWeftValue& paramValue, const QString& paramName)
{
    if (!ovcCanModify)
        throw Exception(QStringLiteral("TWeftValueContainer: Locked"));
    // An unnamed add always appends. A named add whose name is already present overwrites that
    // value in place and keeps the slot and its original spelling.
    int idx = paramName.isEmpty() ? -1 : IndexOf(paramName);
    if (idx < 0) {
        idx = ovcCount;
        if (idx >= Capacity())
            Grow(idx);
        ++ovcCount;
        ovcNames[size_t(idx)] = paramName;
    }
    ovcValues[size_t(idx)] = paramValue;
}

void TWeftValueContainer::Assign(const std::vector<TWeftValue>& parameters)
{
    if (!ovcCanModify)
        throw Exception(QStringLiteral("TWeftValueContainer: Already locked"));
    // Clear empties the contents even if a later Add throws. The reserve only avoids reallocations
    // for the expected item count.
    Clear();
    ovcNames.reserve(parameters.size());
    ovcValues.reserve(parameters.size());
    for (const TWeftValue& v : parameters)
        Add(v);
}

void TWeftValueContainer::AssignNamed(const std::vector<TWeftValue>& parameters)
{
    if (!ovcCanModify)
        throw Exception(QStringLiteral("TWeftValueContainer.AssignNamed: Already locked"));
    // An odd count throws before Clear, so the existing contents survive.
    if (parameters.size() % 2 != 0)
        throw Exception(QStringLiteral("TWeftValueContainer.AssignNamed: Not a proper number of parameters"));
    Clear();
    ovcNames.reserve(parameters.size() / 2);
    ovcValues.reserve(parameters.size() / 2);
    // Even slots are names read through CastToString and odd slots are their values. A repeated
    // name overwrites the earlier value.
    for (size_t i = 0; i < parameters.size(); i += 2)
        Add(parameters[i + 1], parameters[i].CastToString());
}

TWeftValue TWeftValueContainer::ByName(const QString& paramName) const
{
    // A missing name yields an empty value rather than an error.
    return ByName(paramName, TWeftValue());
}

TWeftValue TWeftValueContainer::ByName(const QString& paramName, const TWeftValue& defValue) const
{
    const int idx = IndexOf(paramName);
    return idx >= 0 ? ovcValues[size_t(idx)] : defValue;
}

void TWeftValueContainer::Clear()
{
    // The vectors lose their size, so the next Add grows again from zero capacity. Unlike the
    // modifying calls, Clear does not check the lock.
    ovcNames.clear();
    ovcValues.clear();
    ovcCount = 0;
}

void TWeftValueContainer::Insert(int paramIdx, const TWeftValue& value)
{
    WeftAssert(paramIdx >= 0, "TWeftValueContainer.Insert: Negative index");
    if (paramIdx >= Capacity())
        Grow(paramIdx);
    // Writing past the end extends the count over the gap. With 2 items, Insert(5, v) gives count
    // 6, and slots 2 to 4 stay default-valued. The slot's name is not touched.
    if (paramIdx >= ovcCount)
        ovcCount = paramIdx + 1;
    ovcValues[size_t(paramIdx)] = value;
}

TWeftValue TWeftValueContainer::GetItem(int paramIdx) const
{
    WeftAssert(paramIdx >= 0 && paramIdx < ovcCount, "TWeftValueContainer.GetItem: Index out of range");
    return ovcValues[size_t(paramIdx)];
}

TWeftValue TWeftValueContainer::GetItem(const QString& paramName) const
{
    const int idx = IndexOf(paramName);
    if (idx < 0)
        throw Exception(QStringLiteral("TWeftValueContainer.GetItem: Parameter %1 does not exist").arg(paramName));
    return ovcValues[size_t(idx)];
}

TWeftValue TWeftValueContainer::GetItem(const TWeftValue& param) const
{
    // Integers index by position and strings by name. Any other kind of key, including an array,
    // is rejected.
    if (param.IsInteger())
        return GetItem(param.CastToInteger());
    if (param.IsString())
        return GetItem(param.CastToString());
    throw Exception(QStringLiteral("TWeftValueContainer.GetItem: Container can only be indexed by integer or string."));
}

void TWeftValueContainer::SetItem(int paramIdx, const TWeftValue& value)
{
    if (!ovcCanModify)
        throw Exception(QStringLiteral("TWeftValueContainer.SetItem: Container is locked"));
    Insert(paramIdx, value);
}

void TWeftValueContainer::SetItem(const QString& paramName, const TWeftValue& value)
{
    if (!ovcCanModify)
        throw Exception(QStringLiteral("TWeftValueContainer.SetItem: Container is locked"));
    // An unknown name is appended as a new named item, so setting by name never fails for a
    // missing name.
    int idx = IndexOf(paramName);
    if (idx < 0) {
        Add(value, paramName);
        return;
    }
    ovcValues[size_t(idx)] = value;
}

void TWeftValueContainer::SetItem(const TWeftValue& param, const TWeftValue& value)
{
    // The key value picks the positional or the named setter, and each of those does its own lock
    // check.
    if (param.IsInteger())
        SetItem(param.CastToInteger(), value);
    else if (param.IsString())
        SetItem(param.CastToString(), value);
    else
        throw Exception(
            QStringLiteral("TWeftValueContainer.SetItem: Container can only be indexed by integer or string."));
}
