/*
 * Implements the mutex-guarded queue of owned buffers that reading threads fill and a consumer
 * drains in order. Push adds a buffer, counts its Size and signals the event that WaitForBuffer
 * sleeps on. A consumer borrows the front buffer with Peek, which marks it InUse, and either gives
 * it back with Release or removes it with Pop. Clear skips buffers marked InUse, so a pointer
 * handed out by Peek stays valid. ReadData chains these calls to copy bytes across consecutive
 * data blocks.
 */
#include "devices/serial/SerIOQueue.h"

#include "platform/rtl/Exception.h"

#include <algorithm>
#include <cstring>
#include <new>

using enum TDispatchType;
using enum TDispatchSubType;

TDataBuffer::TDataBuffer(int32_t ASize)
    : TIOBuffer(ASize)
{
    try {
        Data = QByteArray(ASize, '\0');
    } catch (const std::bad_alloc&) {
        // std::bad_alloc from the QByteArray allocation is turned into the framework's
        // EOutOfMemory, so callers see the same exception family as the rest of the layer.
        throw EOutOfMemory(QStringLiteral("Insufficient memory to allocate I/O buffer."));
    }
}

TIOQueue::TIOQueue()
    : FEvent(CreateEvent(false, false))
{
}

TIOQueue::~TIOQueue()
{
    std::lock_guard<std::mutex> g(FLock);
    FList.clear();
}

void TIOQueue::Push(std::unique_ptr<TIOBuffer> Buffer)
{
    {
        std::lock_guard<std::mutex> g(FLock);
        // Status entries have Size 0, so only data and log buffers change the byte count.
        FBytesQueued += Buffer->Size;
        FList.push_back(std::move(Buffer));
    }
    // The event is set after the lock is dropped. A WaitForBuffer that found the list empty just
    // before this push still wakes.
    SetEvent(FEvent);
}

TIOBuffer* TIOQueue::Peek()
{
    std::lock_guard<std::mutex> g(FLock);
    // A front buffer already held returns null, so two consumers never hold the same buffer at
    // once.
    if (FList.empty() || FList.front()->InUse)
        return nullptr;
    FList.front()->InUse = true;
    return FList.front().get();
}

void TIOQueue::Release(TIOBuffer* Buffer)
{
    std::lock_guard<std::mutex> g(FLock);
    if (Buffer)
        Buffer->InUse = false;
}

std::unique_ptr<TIOBuffer> TIOQueue::Pop()
{
    std::lock_guard<std::mutex> g(FLock);
    if (FList.empty())
        return nullptr;
    std::unique_ptr<TIOBuffer> b = std::move(FList.front());
    FList.pop_front();
    // Pop does not check InUse; ReadData relies on that to remove the block it is currently
    // holding.
    FBytesQueued -= b->Size;
    b->InUse = false;
    return b;
}

void TIOQueue::Clear()
{
    std::lock_guard<std::mutex> g(FLock);
    for (auto it = FList.begin(); it != FList.end();) {
        // In-use buffers are kept and stay in the byte count until their holder pops them.
        if ((*it)->InUse) {
            ++it;
        } else {
            FBytesQueued -= (*it)->Size;
            it = FList.erase(it);
        }
    }
}

void TIOQueue::WaitForBuffer(uint32_t Ms)
{
    {
        std::lock_guard<std::mutex> g(FLock);
        if (!FList.empty())
            return;
    }
    WaitForSingleObject(FEvent, Ms);
}

void TIOQueue::Wake()
{
    SetEvent(FEvent);
}

int32_t TIOQueue::BytesQueued() const
{
    std::lock_guard<std::mutex> g(FLock);
    return FBytesQueued;
}

int TIOQueue::Count() const
{
    std::lock_guard<std::mutex> g(FLock);
    return static_cast<int>(FList.size());
}

int TIOQueue::FirstDataUnread()
{
    TIOBuffer* b = Peek();
    if (!b)
        return 0;
    int n = 0;
    if (auto* d = dynamic_cast<TDataBuffer*>(b))
        n = d->BytesUsed - d->BytesRead;
    Release(b);
    return n;
}

int TIOQueue::ReadData(uint8_t* Buffer, int Length)
{
    int copied = 0;
    while (copied < Length) {
        TIOBuffer* b = Peek();
        if (!b)
            break;
        auto* d = dynamic_cast<TDataBuffer*>(b);
        if (!d) {
            Release(b);
            break;
        }
        // For example, with Length 10, copied 0, and a block holding 6 used and 2 read bytes, n is
        // 4 and the block becomes exhausted.
        const int n = std::min(Length - copied, d->BytesUsed - d->BytesRead);
        std::memcpy(Buffer + copied, d->Data.constData() + d->BytesRead, static_cast<size_t>(n));
        d->BytesRead += n;
        copied += n;
        // BytesQueued drops by the block's whole Size only when the block is popped here, not as
        // bytes are read from it.
        if (d->BytesRead >= d->BytesUsed)
            Pop();
        else
            Release(b);
    }
    return copied;
}
