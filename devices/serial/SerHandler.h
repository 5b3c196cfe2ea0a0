#pragma once
// A handler the serial layer calls and can be told to forget again by naming
// the handler itself: a plain function, an object's method, or a closure.
// Two handlers are the same when the caller gave the same callback:
//   - a plain function by its address (a closure without captures is one);
//   - an object's method, TSerHandler(Object, &Class::Method), by the object
//     and the method;
//   - a closure bound to an object, TSerHandler(Object, closure), by the
//     object and the closure's own type (each lambda written in the source is
//     a type of its own), as an object's method is;
//   - any other closure (a capturing lambda, a std::function) by the handler
//     made from it: it gets an identity of its own when it is wrapped, and
//     the copies of that handler share it. The same lambda built for two
//     objects is two handlers, so one owner taking its handler off never
//     takes off another owner's.
// A copy is the same handler as the original.

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>

// A fresh identity for a closure wrapped without an object; never 0.
inline uint64_t NewSerHandlerIdentity()
{
    static std::atomic<uint64_t> Last{0};
    return ++Last;
}

template <class... Args>
class TSerHandler {
public:
    TSerHandler() = default;
    TSerHandler(std::nullptr_t) {}

    // A plain function (a closure without captures counts as one).
    TSerHandler(void (*Proc)(Args...)) : FCall(Proc), FCode(typeid(Proc))
    {
        if (!Proc)
            FCall = nullptr;
        std::memcpy(FCodeBytes.data(), &Proc, sizeof Proc);
    }

    // A closure with no object: this handler and its copies are the callback.
    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, TSerHandler> && std::is_invocable_v<std::decay_t<F>&, Args...>)
    TSerHandler(F&& Call) : TSerHandler(Unbound(std::forward<F>(Call)))
    {
    }

    // A closure bound to an object.
    template <class F>
        requires(std::is_invocable_v<std::decay_t<F>&, Args...>)
    TSerHandler(const void* Object, F&& Call)
        : FCall(std::forward<F>(Call)), FObject(Object), FCode(typeid(std::decay_t<F>))
    {
    }

    // An object's method.
    template <class T>
    TSerHandler(T* Object, void (T::*Method)(Args...))
        : FCall([Object, Method](Args... A) { (Object->*Method)(A...); }), FObject(Object), FCode(typeid(Method))
    {
        static_assert(sizeof Method <= sizeof FCodeBytes);
        std::memcpy(FCodeBytes.data(), &Method, sizeof Method);
    }

    void operator()(Args... A) const { FCall(A...); }
    explicit operator bool() const { return static_cast<bool>(FCall); }

    bool operator==(const TSerHandler& O) const
    {
        return FObject == O.FObject && FCode == O.FCode && FCodeBytes == O.FCodeBytes && FIdentity == O.FIdentity &&
               bool(FCall) == bool(O.FCall);
    }

private:
    struct TNone {};
    template <class F>
    static TSerHandler Unbound(F&& Call)
    {
        if constexpr (std::is_convertible_v<std::decay_t<F>, void (*)(Args...)>) {
            return TSerHandler(static_cast<void (*)(Args...)>(Call));
        } else {
            TSerHandler H(static_cast<const void*>(nullptr), std::forward<F>(Call));
            // An empty std::function is no callback: it equals every other empty handler.
            if (H.FCall)
                H.FIdentity = NewSerHandlerIdentity();
            return H;
        }
    }

    std::function<void(Args...)> FCall;
    const void* FObject = nullptr;
    std::type_index FCode = typeid(TNone);
    // The function's address or the method pointer; zero for a closure,
    // whose type or identity tells it.
    std::array<unsigned char, 2 * sizeof(void*)> FCodeBytes{};
    // Given to a closure wrapped without an object; 0 for the others.
    uint64_t FIdentity = 0;
};
