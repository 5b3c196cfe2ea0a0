#pragma once
// How a room below finds the current instance of a window above it without
// knowing the window: the window tells once (a function returning its global,
// null while there is none), and the room asks through its narrow interface T.

template <class T>
class TCurrentInstance {
public:
    using TSource = T* (*)();
    static T* Get() { return FSource ? FSource() : nullptr; }
    static void SetSource(TSource Source) { FSource = Source; }

private:
    static inline TSource FSource = nullptr;
};
