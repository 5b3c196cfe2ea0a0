#pragma once
// TWeftValue: the one value type the task framework moves between threads:
// a kind tag, eight data bytes for plain values and one counted reference
// for everything that needs memory of its own (texts, variants, extended
// floats, arrays, records, owned objects, exceptions). Copying never copies
// texts or array contents; holders are never changed after creation, so a
// copy may be handed to another thread freely. A single TWeftValue variable
// is not guarded: two threads must not write the same variable at once.
//
// TWeftValueContainer is the list of optionally named values behind the
// array kind and the task parameters.
//
// Kinds on this platform: strings are QString; wide strings std::u16string;
// ANSI strings std::string in UTF-8 (the system code page here); variants
// QVariant; extended floats long double; objects derive from TWeftObject;
// interfaces are std::shared_ptr<IInterface>; an exception is a
// std::exception_ptr held by the value (shared, like an owned object).

#include "platform/rtl/DateUtils.h"
#include "tasks/WeftBase.h"

#include <QString>
#include <QVariant>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

enum TWeftValueDataType : uint8_t {
    ovtNull,
    ovtBoolean,
    ovtInteger,
    ovtInt64,
    ovtDouble,
    ovtObject,
    ovtPointer,
    ovtDateTime,
    ovtException,
    ovtExtended,
    ovtString,
    ovtInterface,
    ovtVariant,
    ovtArray,
    ovtRecord,
    ovtOwnedObject,
    ovtWideString,
    ovtAnsiString
};

// Raised by the typed conversions (CastTo<T>); every other failure of the
// values raises Exception with the messages of the reads.
SORVEX_EXCEPTION_KIND(EWeftValueConv, Exception)

// The interface of a counted holder of one value: GetValue and SetValue,
// and the property Value.
template <class V>
class IWeftValueData : public IInterface {
public:
    virtual V GetValue() const = 0;
    virtual void SetValue(const V& value) = 0;
    V Value() const { return GetValue(); }
};
using IWeftStringData = IWeftValueData<QString>;
using IWeftWideStringData = IWeftValueData<std::u16string>;
using IWeftAnsiStringData = IWeftValueData<std::string>;
using IWeftVariantData = IWeftValueData<QVariant>;
using IWeftExtendedData = IWeftValueData<long double>;

// A holder of one value of a held kind. A tagged value never changes a
// holder it shares (every store makes a new one), so copies of a value on
// other threads stay independent; SetValue is for whoever owns a holder alone.
template <class V>
class TWeftHolder : public IWeftValueData<V> {
public:
    explicit TWeftHolder(V value) : FValue(std::move(value)) {}
    const V& Value() const { return FValue; }
    V GetValue() const override { return FValue; }
    void SetValue(const V& value) override { FValue = value; }

private:
    V FValue;
};
using TWeftStringData = TWeftHolder<QString>;
using TWeftWideStringData = TWeftHolder<std::u16string>;
using TWeftAnsiStringData = TWeftHolder<std::string>;
using TWeftVariantData = TWeftHolder<QVariant>;
using TWeftExtendedData = TWeftHolder<long double>;

// Holds an exception for the exception kind; Detach takes it out.
class TWeftExceptionData : public IInterface {
public:
    explicit TWeftExceptionData(std::exception_ptr e) : FValue(std::move(e)) {}
    const std::exception_ptr& Value() const { return FValue; }

private:
    std::exception_ptr FValue;
};

// Owns an object on behalf of the values that hold it: the object lives
// exactly as long as some copy holds the wrapper, unless it is detached.
class IWeftAutoDestroyObject : public IInterface {
public:
    virtual TWeftObject* GetValue() const = 0;
    // Gives the object up: it survives the wrapper.
    virtual TWeftObject* Detach() = 0;
    TWeftObject* Value() const { return GetValue(); }
};
using PWeftAutoDestroyObject = std::shared_ptr<IWeftAutoDestroyObject>;

class TWeftAutoDestroyObject : public IWeftAutoDestroyObject {
public:
    explicit TWeftAutoDestroyObject(TWeftObject* obj) : FValue(obj) {}
    ~TWeftAutoDestroyObject() override;
    TWeftObject* GetValue() const override { return FValue; }
    TWeftObject* Detach() override;

private:
    TWeftObject* FValue;
};
PWeftAutoDestroyObject CreateAutoDestroyObject(TWeftObject* obj);

using IInterfacePtr = std::shared_ptr<IInterface>;

// A date-time as a tagged value tells it from a double: TDateTime itself is
// a double in this program. Converts to and from TDateTime.
struct TWeftDateTime {
    TDateTime Value = 0;
    TWeftDateTime() = default;
    explicit TWeftDateTime(TDateTime value) : Value(value) {}
    operator TDateTime() const { return Value; }
};

namespace weft_detail {

template <class T>
concept CharType = std::is_same_v<std::remove_cv_t<T>, char> || std::is_same_v<std::remove_cv_t<T>, char16_t> ||
                   std::is_same_v<std::remove_cv_t<T>, wchar_t> || std::is_same_v<std::remove_cv_t<T>, char8_t> ||
                   std::is_same_v<std::remove_cv_t<T>, char32_t>;
// The integers a value takes in its integer or Int64 form.
template <class T>
concept Integer = std::integral<T> && !std::is_same_v<T, bool> && !CharType<T>;
// Pointers to data other than text.
template <class P>
concept DataPointee = (std::is_object_v<P> || std::is_void_v<P>) && !CharType<P>;
template <class I>
concept Interface = std::is_base_of_v<IInterface, I>;

}  // namespace weft_detail

class TWeftValueContainer;
struct TWeftVarRec;

class TWeftValue {
public:
    TWeftValue() = default;
    TWeftValue(const TWeftValue&) = default;
    TWeftValue& operator=(const TWeftValue&) = default;
    // A moved-from value is null. The moves, the plain stores and the
    // integer reads are inline: the parallel loops run them once per item.
    TWeftValue(TWeftValue&& other) noexcept
        : ovData(other.ovData), ovIntf(std::move(other.ovIntf)), ovType(other.ovType)
    {
        other.ovData = 0;
        other.ovType = ovtNull;
    }
    TWeftValue& operator=(TWeftValue&& other) noexcept
    {
        if (this != &other) {
            ovData = other.ovData;
            ovIntf = std::move(other.ovIntf);
            ovType = other.ovType;
            other.ovData = 0;
            other.ovIntf.reset();
            other.ovType = ovtNull;
        }
        return *this;
    }

    // Implicit conversions store the matching kind; an object given this
    // way is never owned. Integers of up to 32 bits (unsigned ones below 32)
    // take the integer kind, the others the Int64 kind; a character is a
    // one-character string; a pointer to a TWeftObject is an object, any
    // other pointer a pointer (const or not); any counted interface the
    // interface kind. A date-time is given as a TWeftDateTime.
    TWeftValue(bool value) { SetAsBoolean(value); }
    template <weft_detail::Integer I>
    TWeftValue(I value) { SetAsIntegral(value); }
    TWeftValue(char value) { SetAsString(QString(QLatin1Char(value))); }
    TWeftValue(QChar value) { SetAsString(QString(value)); }
    TWeftValue(double value) { SetAsDouble(value); }
    TWeftValue(TWeftDateTime value) { SetAsDateTime(value); }
    TWeftValue(long double value) { SetAsExtended(value); }
    TWeftValue(const QString& value) { SetAsString(value); }
    TWeftValue(const char* value) { SetAsString(QString::fromUtf8(value)); }
    TWeftValue(const std::u16string& value) { SetAsWideString(value); }
    TWeftValue(const std::string& value) { SetAsAnsiString(value); }
    TWeftValue(const QVariant& value) { SetAsVariant(value); }
    template <weft_detail::Interface I>
    TWeftValue(const std::shared_ptr<I>& value) { SetAsInterface(value); }
    template <weft_detail::DataPointee P>
    TWeftValue(P* value) { SetAsPointerOrObject(value); }
    TWeftValue(const std::exception_ptr& value) { SetAsException(value); }

    static TWeftValue FromDateTime(TDateTime value);
    // An array of unnamed entries, one per argument (see TWeftVarRec).
    static TWeftValue Create(std::initializer_list<TWeftVarRec> values);
    // An array from alternating names and values; a repeated name (letter
    // case ignored) replaces the earlier value, a trailing name is ignored.
    // The second argument is ignored.
    static TWeftValue CreateNamed(std::initializer_list<TWeftVarRec> values, bool cppDupConWorkaround = false);
    static TWeftValue Null() { return TWeftValue(); }

    void Clear()
    {
        ovData = 0;
        ovIntf.reset();
        ovType = ovtNull;
    }
    TWeftValueDataType DataType() const { return ovType; }
    // For containers that move values as raw bytes: RawData is the address
    // of the value's first byte (sizeof(TWeftValue) bytes in all). A byte
    // copy shares the source's holder reference; _AddRef takes one more on
    // it (kept until a _Release, or the destruction of a byte copy, drops
    // it), _Release drops one and leaves the bytes as they are, and
    // _ReleaseAndClear drops the value's own and zeroes its bytes. RawZero
    // zeroes the bytes without releasing anything, once they were moved
    // elsewhere; zero bytes are a null value. A value of a kind holding no
    // reference is left alone by the three reference calls.
    void* RawData() { return static_cast<void*>(this); }
    const void* RawData() const { return static_cast<const void*>(this); }
    void RawZero() { std::memset(RawData(), 0, sizeof(TWeftValue)); }
    void _AddRef();
    void _Release();
    void _ReleaseAndClear();
    // The held reference, for the holders' interfaces and tests.
    const IInterfacePtr& RawIntf() const { return ovIntf; }

    // Stores.
    void SetAsBoolean(bool value);
    void SetAsInteger(int32_t value) { SetPlain(ovtInteger, uint64_t(int64_t(value))); }
    void SetAsInt64(int64_t value) { SetPlain(ovtInt64, uint64_t(value)); }
    // Any integer: up to 32 bits (unsigned ones below 32) the integer kind,
    // otherwise Int64.
    template <weft_detail::Integer I>
    void SetAsIntegral(I value)
    {
        if constexpr (sizeof(I) < 4 || (sizeof(I) == 4 && std::is_signed_v<I>))
            SetAsInteger(int32_t(value));
        else
            SetAsInt64(int64_t(value));
    }
    void SetAsDouble(double value);
    void SetAsDateTime(TDateTime value);
    void SetAsObject(TWeftObject* value);
    void SetAsPointer(void* value);
    // A TWeftObject pointer as an object, any other as a pointer.
    template <weft_detail::DataPointee P>
    void SetAsPointerOrObject(P* value)
    {
        if constexpr (std::is_base_of_v<TWeftObject, std::remove_cv_t<P>>)
            SetAsObject(const_cast<TWeftObject*>(static_cast<const TWeftObject*>(value)));
        else
            SetAsPointer(const_cast<void*>(static_cast<const void*>(value)));
    }
    void SetAsException(std::exception_ptr value);
    void SetAsExtended(long double value);
    void SetAsString(const QString& value);
    void SetAsWideString(const std::u16string& value);
    void SetAsAnsiString(const std::string& value);
    void SetAsVariant(const QVariant& value);
    void SetAsInterface(const IInterfacePtr& value);
    void SetAsRecord(const PWeftAutoDestroyObject& value);
    // Takes ownership: the object is freed with the last copy of the value.
    void SetAsOwnedObject(TWeftObject* value);

    // Reads: TryCastToX leaves value untouched and returns false when the
    // kind does not convert; CastToX raises "TWeftValue cannot be converted
    // to ..."; CastToXDef returns the default then.
    bool TryCastToBoolean(bool& value) const;
    bool TryCastToInteger(int32_t& value) const;
    bool TryCastToCardinal(uint32_t& value) const;
    bool TryCastToInt64(int64_t& value) const
    {
        if (ovType != ovtInteger && ovType != ovtInt64)
            return TryCastToInt64Other(value);
        value = int64_t(ovData);
        return true;
    }
    bool TryCastToDouble(double& value) const;
    bool TryCastToExtended(long double& value) const;
    bool TryCastToDateTime(TDateTime& value) const;
    bool TryCastToString(QString& value) const;
    bool TryCastToWideString(std::u16string& value) const;
    bool TryCastToAnsiString(std::string& value) const;
    bool TryCastToVariant(QVariant& value) const;
    bool TryCastToInterface(IInterfacePtr& value) const;
    bool TryCastToObject(TWeftObject*& value) const;
    bool TryCastToException(std::exception_ptr& value) const;
    bool TryCastToPointer(void*& value) const;

    bool CastToBoolean() const;
    int32_t CastToInteger() const;
    int64_t CastToInt64() const
    {
        if (ovType != ovtInteger && ovType != ovtInt64)
            return CastToInt64Other();
        return int64_t(ovData);
    }
    double CastToDouble() const;
    long double CastToExtended() const;
    TDateTime CastToDateTime() const;
    QString CastToString() const;
    std::u16string CastToWideString() const;
    std::string CastToAnsiString() const;
    QVariant CastToVariant() const;
    IInterfacePtr CastToInterface() const;
    TWeftObject* CastToObject() const;
    std::exception_ptr CastToException() const;
    void* CastToPointer() const;
    PWeftAutoDestroyObject CastToRecord() const;

    bool CastToBooleanDef(bool def) const;
    int32_t CastToIntegerDef(int32_t def) const;
    uint32_t CastToCardinalDef(uint32_t def) const;
    int64_t CastToInt64Def(int64_t def) const;
    double CastToDoubleDef(double def) const;
    long double CastToExtendedDef(long double def) const;
    TDateTime CastToDateTimeDef(TDateTime def) const;
    QString CastToStringDef(const QString& def) const;
    std::u16string CastToWideStringDef(const std::u16string& def) const;
    std::string CastToAnsiStringDef(const std::string& def) const;
    QVariant CastToVariantDef(const QVariant& def) const;
    IInterfacePtr CastToInterfaceDef(const IInterfacePtr& def) const;
    TWeftObject* CastToObjectDef(TWeftObject* def) const;
    std::exception_ptr CastToExceptionDef(const std::exception_ptr& def) const;
    void* CastToPointerDef(void* def) const;

    // The raising casts as implicit conversions. An integer of up to 32 bits
    // reads as the integer cast (the low 32 bits), a wider one as the Int64
    // cast; an interface of any counted type as the interface cast, then
    // queried for that type; a date-time as a TWeftDateTime.
    operator bool() const { return CastToBoolean(); }
    template <weft_detail::Integer I>
    operator I() const
    {
        if constexpr (sizeof(I) <= 4)
            return I(CastToInteger());
        else
            return I(CastToInt64());
    }
    operator double() const { return CastToDouble(); }
    operator TWeftDateTime() const { return TWeftDateTime(CastToDateTime()); }
    operator long double() const { return CastToExtended(); }
    operator QString() const { return CastToString(); }
    operator std::u16string() const { return CastToWideString(); }
    operator std::string() const { return CastToAnsiString(); }
    template <weft_detail::Interface I>
    operator std::shared_ptr<I>() const
    {
        if constexpr (std::is_same_v<I, IInterface>)
            return CastToInterface();
        else
            return std::dynamic_pointer_cast<I>(CastToInterface());
    }
    operator TWeftObject*() const { return CastToObject(); }
    operator std::exception_ptr() const { return CastToException(); }
    operator void*() const { return CastToPointer(); }

    // The raising casts under their short names.
    bool AsBoolean() const { return CastToBoolean(); }
    int32_t AsInteger() const { return CastToInteger(); }
    int64_t AsInt64() const { return CastToInt64(); }
    double AsDouble() const { return CastToDouble(); }
    QString AsString() const { return CastToString(); }
    TWeftObject* AsObject() const { return CastToObject(); }

    // Takes the exception out of an exception-kind value (leaving it null)
    // so it can be raised again by its reader.
    std::exception_ptr DetachException();

    bool IsEmpty() const { return ovType == ovtNull; }
    bool IsBoolean() const { return ovType == ovtBoolean; }
    bool IsInteger() const { return ovType == ovtInteger || ovType == ovtInt64; }
    bool IsFloating() const { return ovType == ovtDouble || ovType == ovtExtended; }
    bool IsDateTime() const { return ovType == ovtDateTime; }
    bool IsObject() const { return ovType == ovtObject; }
    bool IsOwnedObject() const { return ovType == ovtOwnedObject; }
    bool IsPointer() const { return ovType == ovtPointer; }
    bool IsException() const { return ovType == ovtException; }
    bool IsString() const { return ovType == ovtString; }
    bool IsWideString() const { return ovType == ovtWideString; }
    bool IsAnsiString() const { return ovType == ovtAnsiString; }
    bool IsInterface() const { return ovType == ovtInterface; }
    bool IsVariant() const { return ovType == ovtVariant; }
    bool IsArray() const { return ovType == ovtArray; }
    bool IsRecord() const { return ovType == ovtRecord; }
    bool IsInterfacedType() const { return ovType >= ovtExtended; }

    // Arrays. A null value becomes an empty array on the first store; any
    // other non-array kind raises "TWeftValue does not contain an array".
    bool HasArrayItem(int idx) const;
    bool HasArrayItem(const QString& name) const;
    bool HasArrayItem(const char* name) const { return HasArrayItem(QString::fromUtf8(name)); }
    bool HasArrayItem(const TWeftValue& param) const;
    void SetAsArrayItem(const QString& name, const TWeftValue& value);
    void SetAsArrayItem(const char* name, const TWeftValue& value) { SetAsArrayItem(QString::fromUtf8(name), value); }
    void SetAsArrayItem(const TWeftValue& param, const TWeftValue& value);
    void SetAsArrayItemOV(const TWeftValue& param, const TWeftValue& value) { SetAsArrayItem(param, value); }
    // The array's container (still owned by the value); raises for other kinds.
    TWeftValueContainer& AsArray() const;

    // Compares as the integer cast or the string cast reads the value.
    bool operator==(int32_t other) const { return CastToInteger() == other; }
    bool operator==(const QString& other) const { return CastToString() == other; }
    bool operator==(const char* other) const { return CastToString() == QString::fromUtf8(other); }

    // A short text for diagnostics: "[4]7", "[S]text", "[B]T" ...
    QString LogValue() const;

    // Typed conversions. CastFrom: integers of up to 32 bits become the
    // integer kind (unsigned 32-bit ones the Int64 kind), 64-bit integers
    // Int64, enumerations the integer kind (Int64 when they do not fit), bool
    // Boolean, floats of every size Extended, TWeftDateTime DateTime,
    // characters and texts of every kind (QChar, char, QString, std::string,
    // std::u16string) String, QVariant Variant, std::vector, std::array and
    // C arrays an array of their elements converted in turn, TWeftObject
    // pointers Object, other pointers Pointer, shared_ptr<interface>
    // Interface, a TWeftValue itself; a method reference (member function
    // pointer, TMethod, TMethodOf) raises EWeftValueConv "TWeftValue:
    // CastFrom<%s> is broken!"; any other type becomes a record held in a
    // TWeftRecordWrapper<T>. CastTo reads those types back with the raising
    // cast of their kind (a text type reads every kind the string cast reads,
    // an integer type a boolean as 0 or 1; a std::array an array of its
    // size); an integer that does not fit raises EWeftValueConv "Value %d is
    // too big to fit into %s".
    template <class T>
    static TWeftValue CastFrom(const T& value);
    template <class T>
    T CastTo() const;
    // Wrap stores a copy of value as an owned TWeftRecordWrapper<T>; Unwrap
    // reads it back.
    template <class T>
    static TWeftValue Wrap(const T& value);
    template <class T>
    T Unwrap() const;

private:
    void SetPlain(TWeftValueDataType type, uint64_t data)
    {
        if (ovIntf)
            ovIntf.reset();
        ovData = data;
        ovType = type;
    }
    // The integer reads of the kinds other than the integers.
    bool TryCastToInt64Other(int64_t& value) const;
    int64_t CastToInt64Other() const;
    void SetHeld(TWeftValueDataType type, IInterfacePtr holder);
    template <class H>
    const H& Held() const { return static_cast<const H&>(*ovIntf); }
    template <class S>
    bool TryCastToText(TWeftValueDataType ownKind, S& value, S (QString::*convert)() const) const;
    TWeftValueContainer* Container() const;
    void EnsureArray();
    // Adds an unnamed entry, making a null value an array first.
    void AppendArrayItem(const TWeftValue& item);
    [[noreturn]] static void ConvError(const char* target);
    // The kinds whose ovIntf holds a counted reference: the interfaced kinds
    // and the exception kind, whose exception is held counted.
    bool HoldsReference() const { return (IsInterfacedType() || ovType == ovtException) && ovIntf; }

    uint64_t ovData = 0;
    IInterfacePtr ovIntf;
    TWeftValueDataType ovType = ovtNull;
};

// One argument of TWeftValue::Create / CreateNamed, carrying its own type:
// integers as the implicit conversion stores them (Integer, or Int64 for
// unsigned 32-bit and 64-bit ones), bool -> Boolean, char -> one-character
// String, float, double and long double -> Extended, const char* and QString
// -> String, std::string -> AnsiString, std::u16string -> WideString,
// QVariant -> Variant, interfaces -> Interface, TWeftObject pointers ->
// Object, other pointers -> Pointer, money (a type with Raw() in ten-thousandths) ->
// Extended. Wide characters and wide zero-terminated texts are refused
// ("TWeftValue.Create: invalid data type").
struct TWeftVarRec {
    TWeftValue Value;
    bool IsText = false;     // may serve as a name
    bool Invalid = false;    // refused as data and as a name

    template <weft_detail::Integer I>
    TWeftVarRec(I v) : Value(v) {}
    TWeftVarRec(bool v) : Value(v) {}
    TWeftVarRec(char v) : Value(QString(QLatin1Char(v))), IsText(true) {}
    TWeftVarRec(float v) : Value(static_cast<long double>(v)) {}
    TWeftVarRec(double v) : Value(static_cast<long double>(v)) {}
    TWeftVarRec(long double v) : Value(v) {}
    TWeftVarRec(const char* v) : Value(QString::fromUtf8(v)), IsText(true) {}
    TWeftVarRec(const QString& v) : Value(v), IsText(true) {}
    TWeftVarRec(const std::string& v) : Value(v), IsText(true) {}
    TWeftVarRec(const std::u16string& v) : Value(v), IsText(true) {}
    TWeftVarRec(const QVariant& v) : Value(v), IsText(true) {}
    template <weft_detail::Interface I>
    TWeftVarRec(const std::shared_ptr<I>& v) : Value(v) {}
    template <weft_detail::DataPointee P>
    TWeftVarRec(P* v) : Value(v) {}
    template <class M>
        requires requires(const M& m) { { m.Raw() } -> std::convertible_to<int64_t>; }
    TWeftVarRec(const M& money) : Value(static_cast<long double>(money.Raw()) / 10000.0L)
    {
    }
    TWeftVarRec(QChar) : Invalid(true) {}
    TWeftVarRec(char16_t) : Invalid(true) {}
    TWeftVarRec(const char16_t*) : Invalid(true) {}
    // The name a text argument gives.
    QString NameText() const;
};

// The list of optionally named values behind the array kind.
class TWeftValueContainer : public TWeftObject {
public:
    TWeftValueContainer() = default;

    // Adds an entry; a non-empty name that exists replaces that entry's
    // value. Raises "TWeftValueContainer: Locked" when locked.
    void Add(const TWeftValue& paramValue, const QString& paramName = QString());
    void Assign(const std::vector<TWeftValue>& parameters);
    // Alternating names and values.
    void AssignNamed(const std::vector<TWeftValue>& parameters);
    TWeftValue ByName(const QString& paramName) const;
    TWeftValue ByName(const QString& paramName, const TWeftValue& defValue) const;
    void Clear();
    int Count() const { return ovcCount; }
    bool Exists(const QString& paramName) const { return IndexOf(paramName) >= 0; }
    // Names match when the very same or equal with A-Z case ignored.
    int IndexOf(const QString& paramName) const;
    // Stores at idx, growing Count to idx + 1 (skipped entries stay null);
    // does not test the lock.
    void Insert(int paramIdx, const TWeftValue& value);
    bool IsLocked() const { return !ovcCanModify; }
    void Lock() { ovcCanModify = false; }

    TWeftValue GetItem(int paramIdx) const;
    TWeftValue GetItem(const QString& paramName) const;
    TWeftValue GetItem(const char* paramName) const { return GetItem(QString::fromUtf8(paramName)); }
    TWeftValue GetItem(const TWeftValue& param) const;
    void SetItem(int paramIdx, const TWeftValue& value);
    void SetItem(const QString& paramName, const TWeftValue& value);
    void SetItem(const char* paramName, const TWeftValue& value) { SetItem(QString::fromUtf8(paramName), value); }
    void SetItem(const TWeftValue& param, const TWeftValue& value);

    // The indexed property Item, by index, name or a tagged value (an integer
    // kind indexes, the string kind names): reading it is GetItem, assigning
    // to it SetItem. It is also the default property: c[2] = v stores.
    class TItemRef {
    public:
        TItemRef(TWeftValueContainer& owner, TWeftValue key) : FOwner(owner), FKey(std::move(key)) {}
        TWeftValue Value() const { return FOwner.GetItem(FKey); }
        operator TWeftValue() const { return Value(); }
        TItemRef& operator=(const TWeftValue& value)
        {
            FOwner.SetItem(FKey, value);
            return *this;
        }
        TItemRef& operator=(const TItemRef& other) { return *this = other.Value(); }

    private:
        TWeftValueContainer& FOwner;
        TWeftValue FKey;
    };
    TItemRef Item(int paramIdx) { return TItemRef(*this, paramIdx); }
    TItemRef Item(const QString& paramName) { return TItemRef(*this, paramName); }
    TItemRef Item(const char* paramName) { return TItemRef(*this, paramName); }
    TItemRef Item(const TWeftValue& param) { return TItemRef(*this, param); }
    TWeftValue Item(int paramIdx) const { return GetItem(paramIdx); }
    TWeftValue Item(const QString& paramName) const { return GetItem(paramName); }
    TWeftValue Item(const char* paramName) const { return GetItem(paramName); }
    TWeftValue Item(const TWeftValue& param) const { return GetItem(param); }
    TItemRef operator[](int paramIdx) { return Item(paramIdx); }
    TItemRef operator[](const QString& paramName) { return Item(paramName); }
    TItemRef operator[](const char* paramName) { return Item(paramName); }
    TItemRef operator[](const TWeftValue& param) { return Item(param); }
    TWeftValue operator[](int paramIdx) const { return GetItem(paramIdx); }
    TWeftValue operator[](const QString& paramName) const { return GetItem(paramName); }
    TWeftValue operator[](const char* paramName) const { return GetItem(paramName); }
    TWeftValue operator[](const TWeftValue& param) const { return GetItem(param); }
    QString Name(int paramIdx) const { return ovcNames.at(size_t(paramIdx)); }
    int Capacity() const { return int(ovcValues.size()); }

private:
    void Grow(int requiredIdx);

    bool ovcCanModify = true;
    int ovcCount = 0;
    std::vector<QString> ovcNames;
    std::vector<TWeftValue> ovcValues;
};

// A data source for the parallel loops: override both.
class TWeftValueEnumerator : public TWeftObject {
public:
    virtual TWeftValue GetCurrent() = 0;
    virtual bool MoveNext() = 0;
};

// Holds one value of T for the record kind and Wrap<T>.
template <class T>
class TWeftRecordWrapper : public TWeftObject {
public:
    explicit TWeftRecordWrapper(const T& value) : FValue(value) {}
    const T& GetRecord() const { return FValue; }
    void SetRecord(const T& value) { FValue = value; }

private:
    T FValue;
};

// --- Typed conversions ---------------------------------------------------------

namespace weft_detail {

template <class T>
QString OrdinalName()
{
    if constexpr (std::is_same_v<T, int32_t>)
        return QStringLiteral("Integer");
    else if constexpr (std::is_same_v<T, uint32_t>)
        return QStringLiteral("Cardinal");
    else if constexpr (std::is_same_v<T, int16_t>)
        return QStringLiteral("SmallInt");
    else if constexpr (std::is_same_v<T, uint16_t>)
        return QStringLiteral("Word");
    else if constexpr (std::is_same_v<T, int8_t>)
        return QStringLiteral("ShortInt");
    else if constexpr (std::is_same_v<T, uint8_t>)
        return QStringLiteral("Byte");
    else if constexpr (std::is_same_v<T, int64_t>)
        return QStringLiteral("Int64");
    else if constexpr (std::is_same_v<T, uint64_t>)
        return QStringLiteral("UInt64");
    else
        return WeftTypeName(typeid(T));
}

template <class T>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

template <class T>
struct IsStdArray : std::false_type {};
template <class E, size_t N>
struct IsStdArray<std::array<E, N>> : std::true_type {};

// Method references: a member function pointer, a TMethod or an event type.
template <class T>
struct IsMethodOf : std::false_type {};
template <class... Args>
struct IsMethodOf<TMethodOf<Args...>> : std::true_type {};
template <class T>
concept Method = std::is_member_function_pointer_v<T> || std::is_same_v<T, TMethod> || IsMethodOf<T>::value;

template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Element = T;
};

}  // namespace weft_detail

template <class T>
TWeftValue TWeftValue::CastFrom(const T& value)
{
    TWeftValue v;
    if constexpr (std::is_same_v<T, TWeftValue>) {
        v = value;
    } else if constexpr (std::is_enum_v<T>) {
        // A plain enumeration's underlying type is the compiler's choice
        // (unsigned int here): its values belong in the integer kind all the same.
        const auto n = std::underlying_type_t<T>(value);
        if (sizeof(T) <= 4 && std::in_range<int32_t>(n))
            v.SetAsInteger(int32_t(n));
        else
            v = CastFrom(n);
    } else if constexpr (std::is_same_v<T, bool>) {
        v.SetAsBoolean(value);
    } else if constexpr (std::is_same_v<T, char>) {
        v.SetAsString(QString(QLatin1Char(value)));
    } else if constexpr (std::is_same_v<T, QChar> || std::is_same_v<T, char16_t>) {
        v.SetAsString(QString(QChar(value)));
    } else if constexpr (weft_detail::Integer<T>) {
        v.SetAsIntegral(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        v.SetAsExtended(static_cast<long double>(value));
    } else if constexpr (std::is_same_v<T, TWeftDateTime>) {
        v.SetAsDateTime(value);
    } else if constexpr (std::is_same_v<T, QString>) {
        v.SetAsString(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        v.SetAsString(QString::fromStdString(value));
    } else if constexpr (std::is_same_v<T, std::u16string>) {
        v.SetAsString(QString::fromStdU16String(value));
    } else if constexpr (std::is_same_v<T, QVariant>) {
        v.SetAsVariant(value);
    } else if constexpr (weft_detail::Method<T>) {
        throw EWeftValueConv(QStringLiteral("TWeftValue: CastFrom<%1> is broken!").arg(WeftTypeName(typeid(T))));
    } else if constexpr (weft_detail::IsVector<T>::value || weft_detail::IsStdArray<T>::value ||
                         std::is_array_v<T>) {
        for (const auto& element : value)
            v.AppendArrayItem(CastFrom(element));
        if (v.IsEmpty())
            v.EnsureArray();
    } else if constexpr (std::is_pointer_v<T> && weft_detail::DataPointee<std::remove_pointer_t<T>>) {
        v.SetAsPointerOrObject(value);
    } else if constexpr (weft_detail::IsSharedPtr<T>::value) {
        v.SetAsInterface(std::static_pointer_cast<IInterface>(value));
    } else {
        v.SetAsRecord(CreateAutoDestroyObject(new TWeftRecordWrapper<T>(value)));
    }
    return v;
}

template <class T>
T TWeftValue::CastTo() const
{
    if constexpr (std::is_same_v<T, TWeftValue>) {
        return *this;
    } else if constexpr (std::is_enum_v<T>) {
        return T(CastTo<std::underlying_type_t<T>>());
    } else if constexpr (std::is_same_v<T, bool>) {
        return CastToBoolean();
    } else if constexpr (std::is_same_v<T, char> || std::is_same_v<T, QChar> || std::is_same_v<T, char16_t>) {
        const QString s = CastToString();
        if (s.size() != 1)
            throw EWeftValueConv(QStringLiteral("TWeftValue cannot be converted to %1").arg(WeftTypeName(typeid(T))));
        if constexpr (std::is_same_v<T, char>)
            return s[0].toLatin1();
        else
            return T(s[0].unicode());
    } else if constexpr (std::is_integral_v<T>) {
        // A boolean's data is 0 or 1; every other kind reads as the integer cast.
        const int64_t n = IsBoolean() ? int64_t(ovData) : CastToInt64();
        if constexpr (std::is_same_v<T, uint64_t>) {
            return uint64_t(n);
        } else {
            if (!std::in_range<T>(n))
                throw EWeftValueConv(QStringLiteral("Value %1 is too big to fit into %2")
                                         .arg(n)
                                         .arg(weft_detail::OrdinalName<T>()));
            return T(n);
        }
    } else if constexpr (std::is_same_v<T, long double>) {
        return CastToExtended();
    } else if constexpr (std::is_floating_point_v<T>) {
        return T(CastToDouble());
    } else if constexpr (std::is_same_v<T, TWeftDateTime>) {
        return TWeftDateTime(CastToDateTime());
    } else if constexpr (std::is_same_v<T, QString>) {
        return CastToString();
    } else if constexpr (std::is_same_v<T, std::string>) {
        return CastToAnsiString();
    } else if constexpr (std::is_same_v<T, std::u16string>) {
        return CastToWideString();
    } else if constexpr (std::is_same_v<T, QVariant>) {
        return CastToVariant();
    } else if constexpr (weft_detail::IsVector<T>::value) {
        T items;
        if (IsEmpty())
            return items;
        const TWeftValueContainer& c = AsArray();
        items.reserve(size_t(c.Count()));
        for (int i = 0; i < c.Count(); ++i)
            items.push_back(c.GetItem(i).template CastTo<typename T::value_type>());
        return items;
    } else if constexpr (weft_detail::IsStdArray<T>::value) {
        // A fixed-size array reads an array of exactly its size.
        T items{};
        const int count = IsEmpty() ? 0 : AsArray().Count();
        if (count != int(items.size()))
            throw EWeftValueConv(
                QStringLiteral("TWeftValue cannot be converted to %1").arg(WeftTypeName(typeid(T))));
        for (int i = 0; i < count; ++i)
            items[size_t(i)] = AsArray().GetItem(i).template CastTo<typename T::value_type>();
        return items;
    } else if constexpr (std::is_pointer_v<T> &&
                         std::is_base_of_v<TWeftObject, std::remove_cv_t<std::remove_pointer_t<T>>>) {
        return dynamic_cast<T>(CastToObject());
    } else if constexpr (std::is_pointer_v<T>) {
        return static_cast<T>(CastToPointer());
    } else if constexpr (weft_detail::IsSharedPtr<T>::value) {
        return std::dynamic_pointer_cast<typename weft_detail::IsSharedPtr<T>::Element>(CastToInterface());
    } else {
        const PWeftAutoDestroyObject rec = CastToRecord();
        auto* w = rec ? dynamic_cast<TWeftRecordWrapper<T>*>(rec->Value()) : nullptr;
        if (!w)
            throw EWeftValueConv(
                QStringLiteral("TWeftValue cannot be converted to %1").arg(WeftTypeName(typeid(T))));
        return w->GetRecord();
    }
}

template <class T>
TWeftValue TWeftValue::Wrap(const T& value)
{
    TWeftValue v;
    v.SetAsOwnedObject(new TWeftRecordWrapper<T>(value));
    return v;
}

template <class T>
T TWeftValue::Unwrap() const
{
    auto* w = dynamic_cast<TWeftRecordWrapper<T>*>(CastToObject());
    if (!w)
        throw EWeftValueConv(QStringLiteral("TWeftValue cannot be converted to %1").arg(WeftTypeName(typeid(T))));
    return w->GetRecord();
}
