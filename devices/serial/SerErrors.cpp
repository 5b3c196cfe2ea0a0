/*
 * Turns the serial layer's numeric result codes into message texts and thrown exceptions. Texts
 * come from a binary search of the layer's message table, with the comm layer's own error text as
 * the fallback, and ESerException builds its message the same way. RaiseSerError looks the code up
 * in a table of throwing lambdas that is built once from the header's two code lists.
 * CheckException calls RaiseSerError only for negative codes met outside component loading.
 */
#include "devices/serial/SerErrors.h"

#include "devices/serial/SerMessageTable.h"
#include "devices/serial/SerTypes.h"
#include "platform/comm/Comm.h"
#include "platform/rtl/Component.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

// Half-way rounds to the even neighbour, as the table's search always did.
int RoundHalfEven(double v)
{
    // std::nearbyint follows the current rounding mode, and the default mode gives this result:
    // 1.5 becomes 2 and 0.5 becomes 0. Either way, middle stays within low..high.
    return static_cast<int>(std::nearbyint(v));
}

using TRaiser = std::function<void(int)>;

const std::map<int, TRaiser>& Raisers()
{
    static const std::map<int, TRaiser> table = [] {
        std::map<int, TRaiser> m;
#define SER_RAISER(Code, Name, Group) m[Code] = [](int c) { throw Name(c); };
#define SER_RAISER_TAPI(Code, Name) m[Code] = [](int c) { throw Name(c); };
        SER_EXCEPTION_LEAVES(SER_RAISER)
        SER_TAPI_LEAVES(SER_RAISER_TAPI)
#undef SER_RAISER
#undef SER_RAISER_TAPI
        for (int c : {-6006, -6008, -6009})
            m[c] = [](int code) { throw EProtocol(code); };
        return m;
    }();
    return table;
}

}  // namespace

ESerException::ESerException(int Code, bool PassThru)
    : Exception(DorvLoadStr(MapCodeToStringID(Code)))
    , ErrorCode(Code)
{
    (void)PassThru;
}

ESerException::ESerException(const QString& Text)
    : Exception(Text)
{
}

ESerException ESerException::CreateUnknown(const QString& Text, bool PassThru)
{
    (void)PassThru;
    return ESerException(Text);
}

QString MessageNumberToString(int Code)
{
    // The search needs the table sorted ascending by the absolute value of MessageNumber. Codes
    // -2015 and 2015 find the same entry.
    const int key = std::abs(Code);
    int low = 0;
    int high = SerMessageCount - 1;
    while (low <= high) {
        const int middle = RoundHalfEven((low + high) / 2.0);
        const int at = std::abs(SerMessageNumberLookup[middle].MessageNumber);
        if (key == at)
            return QString::fromLatin1(SerMessageNumberLookup[middle].MessageString);
        if (key < at)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return QString();
}

QString DorvLoadStr(int Code)
{
    const QString s = MessageNumberToString(Code);
    if (!s.isEmpty())
        return s;
    // The port layer's numbers are its own, not errno values.
    return CommErrorText(static_cast<uint32_t>(std::abs(Code)));
}

QString PortErrorText(const QString& Path, int Code)
{
    const QString why = DorvLoadStr(Code);
    return Path + QStringLiteral(": ") + (why.isEmpty() ? QString() : why + QLatin1Char(' ')) + QLatin1Char('(')
           + QString::number(Code) + QLatin1Char(')');
}

int MessageTableSize()
{
    return SerMessageCount;
}

void RaiseSerError(int Code)
{
    const auto& raisers = Raisers();
    auto it = raisers.find(Code);
    if (it != raisers.end())
        it->second(Code);
    if (Code == ecOutOfMemory)
        throw EOutOfMemory(QStringLiteral("Out of memory"));
    // A code from -2 to -162 that is not in the table becomes an ESerInOutError carrying the
    // positive number, so -5 gives 5. Any other unlisted code ends as an unknown ESerException.
    if (Code <= -2 && Code >= -162)
        throw ESerInOutError(DorvLoadStr(-Code), -Code);
    throw ESerException::CreateUnknown(QStringLiteral("Dorv exception"));
}

int CheckException(const TComponent* Component, int Code)
{
    if (Code >= 0)
        return Code;
    if (Component && Component->Loading())
        return Code;
    RaiseSerError(Code);
}
