/*
 * Packs invoke requests into ordinary messages and reads them back. Each CreateMessage allocates a
 * request object and Pack stores it in a value under CWeftInternalMessageID; the matching
 * UnpackMessage finds it again through Carried and a checked cast, then copies its fields out. The
 * rest serves calls by name on published worker methods: the table is searched linearly,
 * ResolveWeftMethod rejects entries that cannot be called, and CallWeftMethod dispatches on the
 * recorded signature to the callable that Publish stored.
 */
#include "tasks/WeftInvoke.h"

QString WeftInternalMessageTypeName(TWeftInternalMessageType type)
{
    switch (type) {
    case imtStringMsg:
        return QStringLiteral("imtStringMsg");
    case imtAddressMsg:
        return QStringLiteral("imtAddressMsg");
    case imtFuncMsg:
        return QStringLiteral("imtFuncMsg");
    case imtAnonMsg:
        return QStringLiteral("imtAnonMsg");
    }
    // Reached for a value outside the four named kinds; for example, 9 gives "imt9".
    return QStringLiteral("imt%1").arg(int(type));
}

namespace {

TWeftMessage Pack(TWeftInternalMessage* obj)
{
    TWeftValue v;
    // The value takes the request as an owned object. Every CreateMessage passes a freshly
    // allocated request here and keeps no pointer to it.
    v.SetAsOwnedObject(obj);
    return TWeftMessage(CWeftInternalMessageID, std::move(v));
}

template <class T>
T& Expect(const TWeftMessage& msg)
{
    // The cast checks the exact request kind, so unpacking a string request as an address request
    // fails the assertion instead of reading the wrong fields. The reference points into the
    // message's object, so it is valid only while msg holds that object.
    auto* obj = dynamic_cast<T*>(TWeftInternalMessage::Carried(msg));
    WeftAssert(obj != nullptr, "TWeftInternalMessage: message carries another kind of request");
    return *obj;
}

}  // namespace

TWeftInternalMessage* TWeftInternalMessage::Carried(const TWeftMessage& msg)
{
    // Null when the carried object is not an internal request.
    return dynamic_cast<TWeftInternalMessage*>(msg.MsgData.CastToObject());
}

TWeftInternalMessageType TWeftInternalMessage::InternalType(const TWeftMessage& msg)
{
    WeftAssert(msg.MsgID == CWeftInternalMessageID, "TWeftInternalMessage.InternalType: not an internal message");
    TWeftInternalMessage* obj = Carried(msg);
    WeftAssert(obj != nullptr, "TWeftInternalMessage.InternalType: no request object");
    return obj->InternalMessageType();
}

TWeftMessage TWeftInternalStringMsg::CreateMessage(const QString& name, const TWeftValue& data)
{
    return Pack(new TWeftInternalStringMsg(name, data));
}

void TWeftInternalStringMsg::UnpackMessage(const TWeftMessage& msg, QString& name, TWeftValue& data)
{
    auto& m = Expect<TWeftInternalStringMsg>(msg);
    // Copies the fields out; the message keeps its own request.
    name = m.ismMsgName;
    data = m.ismMsgData;
}

TWeftMessage TWeftInternalAddressMsg::CreateMessage(void* method, const TWeftValue& data)
{
    return Pack(new TWeftInternalAddressMsg(method, data));
}

void TWeftInternalAddressMsg::UnpackMessage(const TWeftMessage& msg, void*& method, TWeftValue& data)
{
    auto& m = Expect<TWeftInternalAddressMsg>(msg);
    method = m.ismMsgMethod;
    data = m.ismMsgData;
}

TWeftMessage TWeftInternalAnonMsg::CreateMessage(const TWeftInvokeAnonProc& proc, const TWeftValue& data)
{
    return Pack(new TWeftInternalAnonMsg(proc, data));
}

void TWeftInternalAnonMsg::UnpackMessage(const TWeftMessage& msg, TWeftInvokeAnonProc& proc, TWeftValue& data)
{
    auto& m = Expect<TWeftInternalAnonMsg>(msg);
    proc = m.ismMsgProc;
    data = m.ismMsgData;
}

TWeftMessage TWeftInternalFuncMsg::CreateMessage(const TWeftTaskControlInvokeFunction& func)
{
    // Each overload fills exactly one of the three procedures and leaves the other two empty, so
    // whoever calls UnpackMessage tells the kind by which one is set.
    auto* m = new TWeftInternalFuncMsg;
    m->ifmFunc = func;
    return Pack(m);
}

TWeftMessage TWeftInternalFuncMsg::CreateMessage(const TWeftTaskControlInvokeFunctionEx& funcEx)
{
    auto* m = new TWeftInternalFuncMsg;
    m->ifmFuncEx = funcEx;
    return Pack(m);
}

TWeftMessage TWeftInternalFuncMsg::CreateMessage(const TWeftTaskInvokeFunction& taskFunc)
{
    auto* m = new TWeftInternalFuncMsg;
    m->ifmTaskFunc = taskFunc;
    return Pack(m);
}

void TWeftInternalFuncMsg::UnpackMessage(const TWeftMessage& msg, TWeftTaskControlInvokeFunction& func,
                                         TWeftTaskControlInvokeFunctionEx& funcEx, TWeftTaskInvokeFunction& taskFunc)
{
    auto& m = Expect<TWeftInternalFuncMsg>(msg);
    func = m.ifmFunc;
    funcEx = m.ifmFuncEx;
    taskFunc = m.ifmTaskFunc;
}

bool TWeftInternalFuncMsg::UnpackMessage(TWeftMessage& msg, TWeftTaskInvokeFunction& taskFunc)
{
    TWeftObject* obj = nullptr;
    // If either check fails, the function returns false before anything is changed.
    if (!msg.MsgData.TryCastToObject(obj))
        return false;
    auto* m = dynamic_cast<TWeftInternalFuncMsg*>(obj);
    if (!m)
        return false;
    // Only the task procedure is read, so a request made with one of the other overloads still
    // returns true, with an empty procedure.
    taskFunc = m->ifmTaskFunc;
    msg.MsgData.SetAsObject(nullptr);
    return true;
}

// --- Published methods -------------------------------------------------------------------

const TWeftPublishedMethod* TWeftMethodTable::Find(const QString& name) const
{
    // Linear search; when two entries share a name, the first one published wins.
    for (const TWeftPublishedMethod& m : FMethods)
        if (m.Name == name)
            return &m;
    return nullptr;
}

const TWeftPublishedMethod* TWeftMethodTable::FindByAddress(void* address) const
{
    for (const TWeftPublishedMethod& m : FMethods)
        if (m.Address == address)
            return &m;
    return nullptr;
}

QString DescriptionOfMethod(const TWeftMethodTable& table, const QString& methodName)
{
    // For example, a method Run with parameters Self of class TWorker and Value of type TWeftValue
    // and no result gives "procedure Run( Self: TWorker; Value: TWeftValue );". With result type
    // int and only Self it gives "function Run( Self: TWorker ): int;". An unknown name or an
    // address-only entry gives the fixed text.
    const TWeftPublishedMethod* m = table.Find(methodName);
    if (!m || !m->ExtendedInfo)
        return QStringLiteral("No rich RTTI");
    QStringList params;
    for (const TWeftMethodParam& p : m->Params)
        params << (p.IsVar ? QStringLiteral("var ") : QString()) + p.Name + QStringLiteral(": ") + p.TypeName;
    // Every published method uses the default calling convention.
    const QString returnInfo = m->ResultType + QStringLiteral(";");
    if (!m->ResultType.isEmpty())
        return QStringLiteral("function %1( %2 ): %3").arg(m->Name, params.join(QStringLiteral("; ")), returnInfo);
    return QStringLiteral("procedure %1( %2 )%3").arg(m->Name, params.join(QStringLiteral("; ")), returnInfo);
}

QString RTTIMethodsAsString(const TWeftMethodTable& table)
{
    QString s;
    for (const TWeftPublishedMethod& m : table.Methods())
        s += DescriptionOfMethod(table, m.Name) + QStringLiteral("\r\n");
    return s;
}

const TWeftPublishedMethod& ResolveWeftMethod(const TWeftMethodTable& table, const QString& name)
{
    // The checks run in this order, so an entry that fails several reports only the first. An
    // entry from PublishAddressOnly has an address but no information, so it gets the second
    // error; one with a result and an unsupported signature gets the result error.
    const TWeftPublishedMethod* m = table.Find(name);
    if (!m || !m->Address)
        throw Exception(QStringLiteral("TWeftTaskExecutor.DispatchMessage: Cannot find message method %1.%2")
                            .arg(table.ClassName(), name));
    if (!m->ExtendedInfo)
        throw Exception(QStringLiteral("TWeftTaskExecutor.DispatchMessage: Class %1 was published without the "
                                       "method information needed to call %2 by name")
                            .arg(table.ClassName(), name));
    if (!m->ResultType.isEmpty())
        throw Exception(QStringLiteral("TWeftTaskExecutor.DispatchMessage: Method %1.%2 must not return result")
                            .arg(table.ClassName(), name));
    if (m->Signature == itUnknown)
        throw Exception(QStringLiteral("TWeftTaskExecutor: Method %1.%2 has invalid signature. Only following "
                                       "signatures are supported: (Self), (Self, const TWeftValue), (Self, var "
                                       "TObject)")
                            .arg(table.ClassName(), name));
    return *m;
}

void CallWeftMethod(const TWeftMethodTable& table, const TWeftPublishedMethod& method, TWeftObject* self,
                    const TWeftValue& value)
{
    // Expects a method that passed ResolveWeftMethod, because Publish sets the matching callable
    // only for a method without a result.
    switch (method.Signature) {
    case itSelf:
        method.CallSelf(self);
        break;
    case itSelfAndWeftValue:
        method.CallValue(self, value);
        break;
    case itSelfAndObject: {
        // An empty value becomes null. The method's var parameter is this local, so an object it
        // assigns is not stored back into the value.
        TWeftObject* obj = value.IsEmpty() ? nullptr : value.CastToObject();
        method.CallObject(self, obj);
        break;
    }
    // Reached for itUnknown, which ResolveWeftMethod already rejects.
    default:
        throw Exception(QStringLiteral("TWeftTaskExecutor: Method %1.%2 has invalid signature. Only following "
                                       "signatures are supported: (Self), (Self, const TWeftValue), (Self, var "
                                       "TObject)")
                            .arg(table.ClassName(), method.Name));
    }
}
