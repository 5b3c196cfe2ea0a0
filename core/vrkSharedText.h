#pragma once
// A text that two threads read and write (the web access token: the main
// window's downloads and the web worker both log in, and a failed pass
// empties it). It reads and assigns as a QString; every access takes its
// lock. Share makes two holders one value, so the worker's session and the
// main window's state hold the same token whichever of them lives longer.

#include <QString>
#include <memory>
#include <mutex>

class TSharedText {
public:
    TSharedText() : F(std::make_shared<TCell>()) {}
    TSharedText(const TSharedText&) = delete;
    TSharedText& operator=(const TSharedText&) = delete;

    TSharedText& operator=(const QString& V)
    {
        Set(V);
        return *this;
    }
    operator QString() const { return Get(); }
    QString Get() const
    {
        std::lock_guard<std::mutex> G(F->Lock);
        return F->Value;
    }
    void Set(const QString& V)
    {
        std::lock_guard<std::mutex> G(F->Lock);
        F->Value = V;
    }
    bool isEmpty() const { return Get().isEmpty(); }
    void clear() { Set(QString()); }

    // From now on this holder reads and writes Other's value (set up before
    // a second thread uses either).
    void Share(const TSharedText& Other) { F = Other.F; }

private:
    struct TCell {
        std::mutex Lock;
        QString Value;
    };
    std::shared_ptr<TCell> F;
};
