#pragma once
// Owners of serial handlers, and the ways a caller builds the handler it
// registers and later names to take it off again. Each way is used by two
// owners alike, so a test can check that one owner's handler never stands
// for the other's.

#include "devices/serial/SerHandler.h"

#include <functional>
#include <utility>
#include <vector>

template <class... Args>
struct THandlerOwner {
    int Told = 0;
    void Notify(Args...) { ++Told; }
};

template <class... Args>
struct THandlerWay {
    using Handler = TSerHandler<Args...>;
    using Owner = THandlerOwner<Args...>;
    const char* Name;
    // For owner number Index (0 or 1): the handler it registers, and the
    // handler it names to take that one off.
    std::function<std::pair<Handler, Handler>(Owner&, int Index)> Make;
};

// The owners the plain functions tell, by owner number.
template <class... Args>
inline THandlerOwner<Args...>* PlainHandlerOwners[2] = {nullptr, nullptr};

template <int Index, class... Args>
void PlainHandler(Args...)
{
    ++PlainHandlerOwners<Args...>[Index]->Told;
}

template <class... Args>
std::vector<THandlerWay<Args...>> HandlerWays()
{
    using Way = THandlerWay<Args...>;
    using Handler = typename Way::Handler;
    using Owner = typename Way::Owner;
    return {
        Way{"the same capturing closure built by each owner",
            [](Owner& O, int) {
                const Handler Own([&O](Args...) { ++O.Told; });
                return std::pair{Own, Own};
            }},
        Way{"a std::function kept by each owner, named by a copy",
            [](Owner& O, int) {
                const std::function<void(Args...)> Call = [&O](Args...) { ++O.Told; };
                const Handler Own(Call);
                const Handler Copy = Own;
                return std::pair{Own, Copy};
            }},
        Way{"each owner's method, named again",
            [](Owner& O, int) { return std::pair{Handler(&O, &Owner::Notify), Handler(&O, &Owner::Notify)}; }},
        Way{"a closure bound to each owner, built again to name it",
            [](Owner& O, int) {
                auto Bound = [&O] { return Handler(&O, [&O](Args...) { ++O.Told; }); };
                return std::pair{Bound(), Bound()};
            }},
        Way{"a plain function for each owner, named again",
            [](Owner& O, int Index) {
                PlainHandlerOwners<Args...>[Index] = &O;
                auto* Proc = Index == 0 ? &PlainHandler<0, Args...> : &PlainHandler<1, Args...>;
                return std::pair{Handler(Proc), Handler(Proc)};
            }},
    };
}
