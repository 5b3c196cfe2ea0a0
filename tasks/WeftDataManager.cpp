/*
 * Cuts one source into packages for the workers' local queues, picks each package's size, lets
 * idle workers steal, and passes ordered results on in source order. A worker's
 * TWeftLocalQueueImpl drains its package. When the package is empty, the queue asks the manager's
 * GetNext, which refills it from the provider or, when order is not kept, splits another
 * registered queue's package. With dmoPreserveOrder, each package's results go into the active
 * buffer of the worker's two-buffer set, which registers its position range. BufferFull then
 * writes full buffers to the output collection in position order and frees them. The queue list
 * and the range map are each guarded by a mutex of the manager.
 */
#include "tasks/WeftDataManager.h"

#include "tasks/OsWin32.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Rate used when no time elapsed, and the cap on every measured rate, so that the rate times 10 in
// NextPackageEstimate stays far below INT32_MAX.
constexpr int32_t CMaxRate = INT32_MAX / 10;
// The geometric packet sizes are 9^i for i below this bound.
constexpr int CMaxPacketSizes = 20;
// Size limit for fast sources when results must keep their order, so one buffer does not hold a
// huge package.
constexpr int32_t COrderedLimit = 10240;

// Every package the providers here create derives from TWeftDataPackageBase; the assert catches
// any other class before its generation or range is touched.
TWeftDataPackageBase& BaseOf(TWeftDataPackage& package)
{
    auto* base = dynamic_cast<TWeftDataPackageBase*>(&package);
    WeftAssert(base != nullptr, "TWeftDataManager: wrong package class");
    return *base;
}

}  // namespace

// --- Integer packages -------------------------------------------------------------------

void TWeftIntegerDataPackage::Fill(int64_t low, int64_t high, int32_t step, const TWeftPositionRange& range)
{
    // The lock keeps a thief's Split from reading a half-written step or high.
    std::lock_guard lock(idpLock);
    idpStep = step;
    idpSign = step > 0 ? 1 : -1;
    idpStepAbs = step > 0 ? step : -step;
    idpFirst = low;
    idpHigh = high;
    // Multiplying by the sign turns a falling range into a rising one: for step -2, low 10 and
    // high 4, the check low*sign <= highSign reads -10 <= -4.
    idpHighSign = high * idpSign;
    dpbRange = range;
    // idpLow is published last, with release, after the other fields are set.
    idpLow.store(low, std::memory_order_release);
}

// Returns false for a never-filled package, whose step is still 0.
bool TWeftIntegerDataPackage::Take(int64_t& v)
{
    if (idpStep == 0)
        return false;
    // Cheap check first so an empty package is not driven further and further.
    if (idpLow.load(std::memory_order_relaxed) * idpSign > idpHighSign)
        return false;
    // One value per atomic add: a thief splitting the package sees every
    // value the owner has not taken yet.
    v = idpLow.fetch_add(idpStep, std::memory_order_acq_rel);
    // The add may have run past high when the owner and a thief race. With low 6 and high 6, one
    // caller gets 6 and the other gets 7, which fails this check.
    return v * idpSign <= idpHighSign;
}

// Other packages yield one-item blocks: first equals last, and step is 1.
bool TWeftDataPackage::GetNextBlock(int64_t& first, int64_t& last, int32_t& step)
{
    TWeftValue value;
    if (!GetNext(value))
        return false;
    first = last = value.CastToInt64();
    step = 1;
    return true;
}

bool TWeftIntegerDataPackage::GetNextBlock(int64_t& first, int64_t& last, int32_t& step)
{
    if (idpStep == 0)
        return false;
    const int64_t low = idpLow.load(std::memory_order_relaxed);
    if (low * idpSign > idpHighSign)
        return false;
    // A run of values with one atomic add: at most a sixteenth of what is
    // left (and 64), so a thief still finds nearly all of it.
    const int64_t left = (idpHighSign - low * idpSign) / idpStepAbs + 1;
    const int64_t batch = std::clamp<int64_t>(left / 16, 1, 64);
    first = idpLow.fetch_add(batch * idpStep, std::memory_order_acq_rel);
    if (first * idpSign > idpHighSign)
        return false;
    // A concurrent take may have moved low, so the run is cut at high. For first 98, high 100 and
    // batch 6, got is min(6, 3) = 3 and last is 100.
    const int64_t got = std::min(batch, (idpHighSign - first * idpSign) / idpStepAbs + 1);
    last = first + (got - 1) * idpStep;
    step = idpStep;
    return true;
}

bool TWeftIntegerDataPackage::GetNext(TWeftValue& value)
{
    int64_t v;
    if (!Take(v))
        return false;
    value.SetAsInt64(v);
    return true;
}

bool TWeftIntegerDataPackage::GetNext(int64_t& position, TWeftValue& value)
{
    int64_t v;
    if (!Take(v))
        return false;
    // The position is the range start plus the value's index from the first value. For idpFirst
    // 10, step 2 and v 14, that is First + 2. A stolen package has an empty range, so its
    // positions count from 0.
    position = dpbRange.First + (v - idpFirst) / idpStep;
    value.SetAsInt64(v);
    return true;
}

// The thief gets the lower part of what is left, and the owner keeps taking from above it.
bool TWeftIntegerDataPackage::Split(TWeftDataPackage& package)
{
    auto* thief = dynamic_cast<TWeftIntegerDataPackage*>(&package);
    WeftAssert(thief != nullptr, "TWeftIntegerDataPackage.Split: wrong package class");
    int64_t low, k;
    int32_t step;
    {
        std::lock_guard lock(idpLock);
        if (idpStep == 0)
            return false;
        step = idpStep;
        low = idpLow.load(std::memory_order_acquire);
        do {
            if (low * idpSign > idpHighSign)
                return false;
            // The lower half, rounded up; never more than what is left,
            // because the exchange fails when a take moved the low value.
            k = ((idpHigh - low) * idpSign / 2 + 1) / idpStepAbs;
            if (k <= 0)
                return false;
        } while (!idpLow.compare_exchange_weak(low, low + k * step, std::memory_order_acq_rel));
    }
    // Outside this package's lock: the thief's package has a lock of its
    // own, and two package locks are never held together.
    thief->Fill(low, low + (k - 1) * step, step, TWeftPositionRange::Empty());
    return true;
}

// --- Enumerator packages --------------------------------------------------------------------

void TWeftValueEnumeratorDataPackage::Add(const TWeftValue& value)
{
    // The count is raised after the enqueue, so a splitter never counts an item that is not in the
    // queue yet.
    vedpDataQueue.Enqueue(value);
    vedpApproxCount.fetch_add(1, std::memory_order_release);
}

bool TWeftValueEnumeratorDataPackage::GetNext(TWeftValue& value)
{
    if (!vedpDataQueue.TryDequeue(value))
        return false;
    vedpApproxCount.fetch_sub(1, std::memory_order_relaxed);
    return true;
}

bool TWeftValueEnumeratorDataPackage::GetNext(int64_t& position, TWeftValue& value)
{
    if (!GetNext(value))
        return false;
    // Positions run on from the start given to Prepare, one per item taken.
    position = vedpPosition++;
    return true;
}

// Called on an empty package before it is refilled: the count restarts at 0, and the request is
// capped at CSizeLimit.
int TWeftValueEnumeratorDataPackage::Prepare(int dataCount, int64_t position)
{
    vedpApproxCount.store(0, std::memory_order_relaxed);
    vedpPosition = position;
    return std::min(dataCount, CSizeLimit);
}

bool TWeftValueEnumeratorDataPackage::Split(TWeftDataPackage& package)
{
    auto* thief = dynamic_cast<TWeftValueEnumeratorDataPackage*>(&package);
    WeftAssert(thief != nullptr, "TWeftValueEnumeratorDataPackage.Split: wrong package class");
    // Half the approximate count, rounded down: 7 items give the thief 3. A count of 1 gives 0, so
    // the split fails.
    const int n = thief->Prepare(vedpApproxCount.load(std::memory_order_acquire) / 2, 0);
    thief->dpbRange = TWeftPositionRange::Empty();
    int moved = 0;
    TWeftValue value;
    // Items move one at a time through GetNext, so the owner may take from the queue at the same
    // time.
    while (moved < n && GetNext(value)) {
        thief->Add(value);
        ++moved;
    }
    return moved > 0;
}

// --- Integer range provider -----------------------------------------------------------------

int64_t TWeftIntegerRangeProvider::CountOf(int64_t low, int64_t high, int64_t step)
{
    // For low 1, high 10 and step 3, the count is (10 + 3 - 1) / 3 = 4 (1, 4, 7, 10). For low 10,
    // high 1 and step -3, it is (10 - 1 + 3) / 3 = 4. An empty range gives 0 or less, which is
    // clamped to 0.
    const int64_t n = step > 0 ? (high + step - low) / step : (low - high - step) / -step;
    return n > 0 ? n : 0;
}

TWeftIntegerRangeProvider::TWeftIntegerRangeProvider(int32_t low, int32_t high, int32_t step)
    : irpHigh(high), irpLow(low), irpStep(step)
{
    // Checked before CountOf divides by the step.
    WeftAssert(step != 0, "TWeftIntegerRangeProvider: step must not be 0");
    irpCount.store(CountOf(low, high, step));
}

int64_t TWeftIntegerRangeProvider::Count()
{
    // The count of values not yet handed out; it shrinks as GetPackage cuts packages.
    return irpCount.load(std::memory_order_acquire);
}

std::unique_ptr<TWeftDataPackage> TWeftIntegerRangeProvider::CreateDataPackage()
{
    return std::make_unique<TWeftIntegerDataPackage>();
}

bool TWeftIntegerRangeProvider::GetPackage(int32_t dataCount, TWeftDataPackage& package)
{
    WeftAssert(dataCount >= 0, "TWeftIntegerRangeProvider.GetPackage: negative data count");
    auto* pkg = dynamic_cast<TWeftIntegerDataPackage*>(&package);
    WeftAssert(pkg != nullptr, "TWeftIntegerRangeProvider.GetPackage: wrong package class");
    // The lock-free check lets workers skip the lock once the range is drained. The count is read
    // again under the lock, because another worker may have taken the rest.
    if (irpCount.load(std::memory_order_acquire) < 1 || dataCount == 0)
        return false;
    std::lock_guard lock(irpLock);
    const int64_t count = irpCount.load(std::memory_order_relaxed);
    if (count < 1)
        return false;
    // For low 1, high 10, step 1 and dataCount 4: the package gets 1..4 at positions 0..3, irpLow
    // becomes 5, and the count drops to 6.
    const int64_t n = std::min<int64_t>(dataCount, count);
    const int64_t last = irpLow + (n - 1) * irpStep;
    pkg->Fill(irpLow, last, irpStep, TWeftPositionRange{irpPosition, irpPosition + n - 1});
    irpPosition += n;
    irpLow = last + irpStep;
    irpCount.store(CountOf(irpLow, irpHigh, irpStep), std::memory_order_release);
    return true;
}

int32_t TWeftIntegerRangeProvider::GetPackageSizeLimit()
{
    // InitializePacketSizes asks for the limit only when spcFast is absent, and this provider
    // reports spcFast.
    throw Exception(QStringLiteral("No limit for TWeftIntegerRangeProvider packages"));
}

// --- Value enumerator provider -----------------------------------------

TWeftValueEnumeratorProvider::TWeftValueEnumeratorProvider(PWeftValueEnumerator source)
    : vepEnumerator(std::move(source))
{
}

int64_t TWeftValueEnumeratorProvider::Count()
{
    throw Exception(QStringLiteral("IWeftValueEnumerable cannot be counted"));
}

std::unique_ptr<TWeftDataPackage> TWeftValueEnumeratorProvider::CreateDataPackage()
{
    return std::make_unique<TWeftValueEnumeratorDataPackage>();
}

bool TWeftValueEnumeratorProvider::GetPackage(int32_t dataCount, TWeftDataPackage& package)
{
    WeftAssert(dataCount >= 0, "TWeftValueEnumeratorProvider.GetPackage: negative data count");
    auto* pkg = dynamic_cast<TWeftValueEnumeratorDataPackage*>(&package);
    WeftAssert(pkg != nullptr, "TWeftValueEnumeratorProvider.GetPackage: wrong package class");
    // The enumerator is taken from by several workers at once (a blocking
    // collection's is safe so); only positions need the takes of one package
    // to be contiguous.
    std::unique_lock lock(vepEnumLock, std::defer_lock);
    // Without positions, the takes of several workers may interleave; with them, the lock keeps
    // each package's items a contiguous run of positions.
    if (spbStorePositions)
        lock.lock();
    const int n = pkg->Prepare(dataCount, vepPosition);
    int taken = 0;
    TWeftValue value;
    // Only the first take blocks, so a package never waits for more items once it holds one.
    while (taken < n && vepEnumerator->TryTake(value, taken == 0 ? INFINITE : 0)) {
        pkg->Add(value);
        ++taken;
    }
    if (spbStorePositions && taken > 0) {
        pkg->dpbRange = TWeftPositionRange{vepPosition, vepPosition + taken - 1};
        // vepPosition advances only when positions are stored.
        vepPosition += taken;
    }
    return taken > 0;
}

// --- Enumerator provider --------------------------------------------------------------------

TWeftEnumeratorProvider::TWeftEnumeratorProvider(PEnumerator enumerator) : epEnumeratorIntf(std::move(enumerator))
{
}

TWeftEnumeratorProvider::TWeftEnumeratorProvider(TWeftValueEnumerator* enumerator) : epEnumeratorObj(enumerator)
{
}

bool TWeftEnumeratorProvider::MoveNext(TWeftValue& value)
{
    // When the value enumerator is set, it is used, and the plain enumerator is not touched.
    if (epEnumeratorObj) {
        if (!epEnumeratorObj->MoveNext())
            return false;
        value = epEnumeratorObj->GetCurrent();
        return true;
    }
    if (!epEnumeratorIntf->MoveNext())
        return false;
    value.SetAsObject(epEnumeratorIntf->GetCurrent());
    return true;
}

int64_t TWeftEnumeratorProvider::Count()
{
    throw Exception(QStringLiteral("IEnumerable cannot be counted"));
}

std::unique_ptr<TWeftDataPackage> TWeftEnumeratorProvider::CreateDataPackage()
{
    return std::make_unique<TWeftValueEnumeratorDataPackage>();
}

bool TWeftEnumeratorProvider::GetPackage(int32_t dataCount, TWeftDataPackage& package)
{
    WeftAssert(dataCount >= 0, "TWeftEnumeratorProvider.GetPackage: negative data count");
    auto* pkg = dynamic_cast<TWeftValueEnumeratorDataPackage*>(&package);
    WeftAssert(pkg != nullptr, "TWeftEnumeratorProvider.GetPackage: wrong package class");
    // Always locked, because neither enumerator kind may be advanced by two threads at once.
    std::lock_guard lock(epEnumLock);
    const int n = pkg->Prepare(dataCount, epPosition);
    int taken = 0;
    TWeftValue value;
    while (taken < n && MoveNext(value)) {
        pkg->Add(value);
        ++taken;
    }
    if (spbStorePositions && taken > 0)
        pkg->dpbRange = TWeftPositionRange{epPosition, epPosition + taken - 1};
    // Unlike the value enumerator provider, the position advances even when positions are not
    // stored.
    epPosition += taken;
    return taken > 0;
}

// --- Output buffers ---------------------------------------------------------------------------

class TWeftOutputBufferImpl final : public TWeftOutputBuffer {
public:
    void Submit(const TWeftValue& value, int64_t position) override
    {
        // Set while a full buffer waits for the output, so no result can be added to a handed-over
        // buffer.
        if (obiFull.load(std::memory_order_acquire))
            throw ECollectionCompleted(QStringLiteral("Adding to completed collection"));
        // Positions must not go backwards; gaps are allowed. Only the values are stored, in submit
        // order.
        if (position < obiNextPosition)
            throw EAssertionFailed(QStringLiteral("%1 < %2").arg(position).arg(obiNextPosition));
        obiNextPosition = position + 1;
        obiBuffer.push_back(value);
    }
    // Starts a new package in this buffer and registers it with the manager under the range's
    // first position.
    void SetRange(const TWeftPositionRange& range)
    {
        obiRange = range;
        obiNextPosition = range.First;
        obiHasData = true;
        obiDataManager_ref->RegisterRange(this);
    }

    TWeftBaseDataManager* obiDataManager_ref = nullptr;
    TWeftOutputBufferSet* obiSet = nullptr;
    std::vector<TWeftValue> obiBuffer;
    // Free buffers are what Activate waits for; a buffer is freed again only once its contents
    // have reached the output.
    bool obiFree = true;  // guarded by the set's lock
    // Set by BufferFull under the manager's range lock and cleared there when the buffer is
    // flushed.
    std::atomic<bool> obiFull{false};
    bool obiHasData = false;  // owner worker only
    int64_t obiNextPosition = 0;
    TWeftPositionRange obiRange;
};

// Two buffers per worker: one collects the current package's results while
// the other may still wait for earlier packages to reach the output.
class TWeftOutputBufferSet final : public TWeftOutputBuffer {
public:
    explicit TWeftOutputBufferSet(TWeftBaseDataManager* manager)
    {
        // Both buffers report to the same manager and to this set; Activate then makes buffer 0
        // the active one.
        for (auto& b : obsBuffers) {
            b.obiDataManager_ref = manager;
            b.obiSet = this;
        }
        Activate();
    }
    // Between MarkFull and the next Activate there is no active buffer.
    void Submit(const TWeftValue& value, int64_t position) override { obsActiveBuffer_ref->Submit(value, position); }
    // Waits until one of the buffers is free and makes it the active one.
    void Activate()
    {
        std::unique_lock lock(obsShareLock);
        // Blocks while both buffers still wait for earlier ranges to be flushed.
        obsFreed.wait(lock, [this] { return obsBuffers[0].obiFree || obsBuffers[1].obiFree; });
        obsActiveIndex = obsBuffers[0].obiFree ? 0 : 1;
        obsActiveBuffer_ref = &obsBuffers[obsActiveIndex];
        obsActiveBuffer_ref->obiFree = false;
    }
    // The active buffer is done: a buffer holding data goes to the manager,
    // an unused one returns to service at once.
    void MarkFull()
    {
        TWeftOutputBufferImpl* b = obsActiveBuffer_ref;
        if (!b)
            return;
        obsActiveBuffer_ref = nullptr;
        if (b->obiHasData) {
            b->obiHasData = false;
            // The buffer stays taken until BufferFull has flushed it and calls MakeFree.
            b->obiDataManager_ref->BufferFull(b);
        } else {
            MakeFree(b);
        }
    }
    void MakeFree(TWeftOutputBufferImpl* b)
    {
        {
            std::lock_guard lock(obsShareLock);
            b->obiFree = true;
        }
        // Notified after the lock is released, so woken waiters do not block on it at once.
        obsFreed.notify_all();
    }
    TWeftOutputBufferImpl* Active() { return obsActiveBuffer_ref; }

private:
    TWeftOutputBufferImpl* obsActiveBuffer_ref = nullptr;
    std::mutex obsShareLock;
    std::condition_variable obsFreed;
    TWeftOutputBufferImpl obsBuffers[2];
    int obsActiveIndex = 0;
};

// --- Local queues -----------------------------------------------------------------------------

class TWeftLocalQueueImpl final : public TWeftLocalQueue {
public:
    TWeftLocalQueueImpl(TWeftBaseDataManager* manager, std::unique_ptr<TWeftDataPackage> package)
        : lqiDataManager_ref(manager), lqiDataPackage(std::move(package))
    {
        // The package records the queue that owns it.
        BaseOf(*lqiDataPackage).dpbQueue = this;
    }
    // Leaving the manager's list under its queue lock means no steal can be splitting this package
    // once the members are destroyed.
    ~TWeftLocalQueueImpl() override { lqiDataManager_ref->RemoveQueue(this); }

    void AssociateBuffer(TWeftOutputBuffer* buffer) override
    {
        lqiBufferSet = dynamic_cast<TWeftOutputBufferSet*>(buffer);
        // A null buffer is allowed and makes the queue unordered.
        WeftAssert(buffer == nullptr || lqiBufferSet != nullptr, "TWeftLocalQueue.AssociateBuffer: not a buffer set");
    }
    bool GetNext(TWeftValue& value) override
    {
        if (lqiDataPackage->GetNext(value))
            return true;
        // Unordered queues only: a refill here would not move results into a new buffer.
        WeftAssert(lqiBufferSet == nullptr, "TWeftLocalQueue.GetNext: ordered queue needs positions");
        // A thief may empty a freshly filled package; ask again then.
        while (lqiDataManager_ref->GetNext(*lqiDataPackage)) {
            if (lqiDataPackage->GetNext(value))
                return true;
        }
        return false;
    }
    bool GetNext(int64_t& position, TWeftValue& value) override
    {
        if (lqiDataPackage->GetNext(position, value))
            return true;
        WeftAssert(lqiBufferSet != nullptr, "TWeftLocalQueue.GetNext: no output buffer");
        // The finished package's buffer is handed on, and a free buffer is made active before the
        // refill, so its range can be set.
        lqiBufferSet->MarkFull();
        lqiBufferSet->Activate();
        while (lqiDataManager_ref->GetNext(*lqiDataPackage)) {
            if (lqiDataPackage->GetNext(position, value)) {
                // The new active buffer takes the refilled package's position range, and its
                // results are checked against it.
                lqiBufferSet->Active()->SetRange(BaseOf(*lqiDataPackage).dpbRange);
                return true;
            }
        }
        return false;
    }
    bool GetNextBlock(int64_t& first, int64_t& last, int32_t& step) override
    {
        if (lqiDataPackage->GetNextBlock(first, last, step))
            return true;
        WeftAssert(lqiBufferSet == nullptr, "TWeftLocalQueue.GetNext: ordered queue needs positions");
        while (lqiDataManager_ref->GetNext(*lqiDataPackage)) {
            if (lqiDataPackage->GetNextBlock(first, last, step))
                return true;
        }
        return false;
    }
    bool Split(TWeftDataPackage& package) override { return lqiDataPackage->Split(package); }
    // Used by StealPackage to skip the thief's own package.
    TWeftDataPackage& Package() { return *lqiDataPackage; }

private:
    TWeftOutputBufferSet* lqiBufferSet = nullptr;
    TWeftBaseDataManager* lqiDataManager_ref;
    std::unique_ptr<TWeftDataPackage> lqiDataPackage;
};

// --- Data managers ------------------------------------------------------------------------------

TWeftBaseDataManager::TWeftBaseDataManager(TWeftSourceProvider& sourceProvider, int numWorkers,
                                           TWeftDataManagerOptions options)
    : dmNumWorkers(numWorkers), dmOptions(options), dmSourceProvider_ref(&sourceProvider)
{
    WeftAssert(numWorkers > 0, "TWeftDataManager: at least one worker is needed");
    // Positions are stored only when order is kept, and only by providers derived from
    // TWeftSourceProviderBase.
    if (auto* base = dynamic_cast<TWeftSourceProviderBase*>(&sourceProvider))
        base->spbStorePositions = (options & dmoPreserveOrder) != 0;
    InitializePacketSizes();
}

TWeftBaseDataManager::~TWeftBaseDataManager() = default;

void TWeftBaseDataManager::InitializePacketSizes()
{
    const TWeftSourceProviderCapabilities caps = dmSourceProvider_ref->GetCapabilities();
    const bool countable = (caps & spcCountable) != 0;
    const bool fast = (caps & spcFast) != 0;
    const bool ordered = (dmOptions & dmoPreserveOrder) != 0;
    // One package per worker, when the count is known and either there is a single worker or the
    // source is fast and unordered. For 1000 items and 8 workers, the share is 125. A count of 0
    // is clamped to 1.
    if (countable && (dmNumWorkers == 1 || (fast && !ordered))) {
        const int64_t count = dmSourceProvider_ref->Count();
        const int64_t share = (count + dmNumWorkers - 1) / dmNumWorkers;
        dmPacketSizes = {int32_t(std::clamp<int64_t>(share, 1, INT32_MAX))};
        return;
    }
    // Other sources get growing sizes 9^i (1, 9, 81, 729, 6561, ...), up to the limit. A limit of
    // 10240 keeps five sizes; INT32_MAX keeps ten.
    const int64_t limit = fast ? (ordered ? COrderedLimit : INT32_MAX) : dmSourceProvider_ref->GetPackageSizeLimit();
    for (int i = 0; i < CMaxPacketSizes; ++i) {
        const double size = std::round(std::exp(2.0 * i * std::log(3.0)));
        if (size > double(limit))
            break;
        dmPacketSizes.push_back(int32_t(size));
    }
    // A limit below 1 would leave the list empty, so 1 is kept.
    if (dmPacketSizes.empty())
        dmPacketSizes.push_back(1);
}

int32_t TWeftBaseDataManager::PacketSize(uint32_t generation) const
{
    // Generations beyond the list reuse the last size: with five sizes, generation 7 gets 6561.
    return dmPacketSizes[std::min<size_t>(generation, dmPacketSizes.size() - 1)];
}

std::unique_ptr<TWeftLocalQueue> TWeftBaseDataManager::CreateLocalQueue()
{
    // The package comes from the provider, so its class matches what the provider's GetPackage
    // casts to.
    auto queue = std::make_unique<TWeftLocalQueueImpl>(this, dmSourceProvider_ref->CreateDataPackage());
    std::lock_guard lock(dmQueueLock);
    // Registered so that StealPackage can find it.
    dmQueueList.push_back(queue.get());
    return queue;
}

void TWeftBaseDataManager::RemoveQueue(TWeftLocalQueueImpl* queue)
{
    std::lock_guard lock(dmQueueLock);
    std::erase(dmQueueList, queue);
}

bool TWeftBaseDataManager::GetNext(TWeftDataPackage& package)
{
    TWeftDataPackageBase& base = BaseOf(package);
    // Stealing is tried only when the provider has nothing left. Either way the generation grows,
    // so the next package is larger.
    const bool ok = GetNextFromProvider(package, base.dpbGeneration) || StealPackage(package);
    if (ok)
        ++base.dpbGeneration;
    return ok;
}

bool TWeftBaseDataManager::StealPackage(TWeftDataPackage& package)
{
    // Stolen parts carry an empty position range, so they cannot be used when order is kept.
    if (dmOptions & dmoPreserveOrder)
        return false;
    std::lock_guard lock(dmQueueLock);
    const size_t n = dmQueueList.size();
    for (size_t i = 0; i < n; ++i) {
        // Victims are tried round-robin, starting after the last successful victim, so thefts are
        // spread over the queues.
        const size_t idx = (dmStealIdx + i) % n;
        TWeftLocalQueueImpl* victim = dmQueueList[idx];
        if (&victim->Package() == &package)
            continue;
        // Split runs under the queue lock, so the victim's queue cannot be destroyed meanwhile.
        if (victim->Split(package)) {
            dmStealIdx = (idx + 1) % n;
            return true;
        }
    }
    return false;
}

TWeftOutputBuffer* TWeftBaseDataManager::AllocateOutputBuffer()
{
    // SetOutput must come first, since full buffers are written to that collection.
    WeftAssert(dmOutputIntf != nullptr, "TWeftDataManager.AllocateOutputBuffer: no output set");
    auto set = std::make_unique<TWeftOutputBufferSet>(this);
    TWeftOutputBufferSet* result = set.get();
    std::lock_guard lock(dmUnusedBuffersLock);
    // The set is kept until the manager is destroyed.
    dmUnusedBuffers.push_back(std::move(set));
    return result;
}

void TWeftBaseDataManager::ReleaseOutputBuffer(TWeftOutputBuffer* buffer)
{
    // The set stays with the manager: its buffers may still wait for
    // earlier ranges to reach the output.
    if (auto* set = dynamic_cast<TWeftOutputBufferSet*>(buffer))
        set->MarkFull();
}

void TWeftBaseDataManager::SetOutput(const PWeftBlockingCollection& queue)
{
    dmOutputIntf = queue;
}

void TWeftBaseDataManager::RegisterRange(TWeftOutputBufferImpl* buffer)
{
    std::lock_guard lock(dmBufferRangeLock);
    // The map is ordered by first position, so begin() is always the lowest pending range.
    const bool inserted = dmBufferRangeList.emplace(buffer->obiRange.First, buffer).second;
    WeftAssert(inserted, "TWeftDataManager: duplicate output range");
}

void TWeftBaseDataManager::BufferFull(TWeftOutputBufferImpl* buffer)
{
    std::vector<TWeftOutputBufferImpl*> freed;
    {
        std::lock_guard lock(dmBufferRangeLock);
        // Marked under the range lock, so the flush loop cannot miss this buffer.
        buffer->obiFull.store(true, std::memory_order_release);
        while (!dmBufferRangeList.empty()) {
            auto first = dmBufferRangeList.begin();
            TWeftOutputBufferImpl* b = first->second;
            // Example: the next position is 0 and range 10..19 is full but waits. When range 0..9
            // fills, both are flushed, and the next position becomes 20.
            if (first->first != dmNextPosition || !b->obiFull.load(std::memory_order_acquire))
                break;
            dmBufferRangeList.erase(first);
            dmNextPosition = b->obiRange.Last + 1;
            for (TWeftValue& v : b->obiBuffer)
                dmOutputIntf->Add(v);
            b->obiBuffer.clear();
            b->obiFull.store(false, std::memory_order_release);
            freed.push_back(b);
        }
    }
    // Sets are freed after the range lock is released, so a set's lock is never taken while the
    // range lock is held.
    for (TWeftOutputBufferImpl* b : freed)
        b->obiSet->MakeFree(b);
}

bool TWeftCountableDataManager::GetNextFromProvider(TWeftDataPackage& package, uint32_t generation)
{
    // The size depends only on how often this package was refilled.
    return Provider().GetPackage(PacketSize(generation), package);
}

TWeftHeuristicDataManager::TWeftHeuristicDataManager(TWeftSourceProvider& sourceProvider, int numWorkers,
                                                     TWeftDataManagerOptions options)
    : TWeftBaseDataManager(sourceProvider, numWorkers, options), hdmEstimatedPackageSize(PacketSizes().back())
{
}

int32_t TWeftHeuristicDataManager::NextPackageEstimate(int32_t estimate, int32_t count, int64_t elapsed_ms)
{
    // No measurable time counts as the highest rate. Example: estimate 81 and 81 items in 3 ms
    // give rate 27, so next = 60.75 + 67.5 = 128.25, which rounds to 128.
    const double rate = elapsed_ms <= 0 ? double(CMaxRate)
                                        : std::min(std::nearbyint(double(count) / double(elapsed_ms)), double(CMaxRate));
    // A quarter of the way toward what the source delivers in 10 ms;
    // halves go to the even neighbour.
    const double next = std::nearbyint(estimate / 4.0 * 3.0 + rate / 4.0 * 10.0);
    return int32_t(std::clamp(next, 1.0, double(INT32_MAX)));
}

bool TWeftHeuristicDataManager::GetNextFromProvider(TWeftDataPackage& package, uint32_t generation)
{
    // The smaller of the generation size and the estimate, so a slow source keeps its packages
    // small.
    const int32_t count = std::min(PacketSize(generation), hdmEstimatedPackageSize.load(std::memory_order_relaxed));
    const int64_t start = OsTimeGetTime64();
    const bool ok = Provider().GetPackage(count, package);
    // The estimate is updated only after a package was delivered; the time of a failed take is not
    // used.
    if (ok)
        hdmEstimatedPackageSize.store(NextPackageEstimate(hdmEstimatedPackageSize.load(std::memory_order_relaxed),
                                                          count, OsTimeGetTime64() - start),
                                      std::memory_order_relaxed);
    return ok;
}

// --- Creation ----------------------------------------------------------------------------------

std::unique_ptr<TWeftSourceProvider> CreateSourceProvider(int32_t low, int32_t high, int32_t step)
{
    // Returns an integer range provider.
    return std::make_unique<TWeftIntegerRangeProvider>(low, high, step);
}

std::unique_ptr<TWeftSourceProvider> CreateSourceProvider(const PWeftBlockingCollection& source)
{
    // A blocking collection is read through its value enumerator.
    return CreateSourceProvider(source->GetEnumerator());
}

std::unique_ptr<TWeftSourceProvider> CreateSourceProvider(const PWeftValueEnumerator& source)
{
    return std::make_unique<TWeftValueEnumeratorProvider>(source);
}

std::unique_ptr<TWeftSourceProvider> CreateSourceProvider(TWeftValueEnumerator* enumerator)
{
    return std::make_unique<TWeftEnumeratorProvider>(enumerator);
}

std::unique_ptr<TWeftSourceProvider> CreateSourceProvider(const PEnumerator& enumerator)
{
    return std::make_unique<TWeftEnumeratorProvider>(enumerator);
}

std::unique_ptr<TWeftDataManager> CreateDataManager(TWeftSourceProvider& sourceProvider, int numWorkers,
                                                    TWeftDataManagerOptions options)
{
    // Only a countable provider can have its package sizes fixed in advance from Count.
    if (sourceProvider.GetCapabilities() & spcCountable)
        return std::make_unique<TWeftCountableDataManager>(sourceProvider, numWorkers, options);
    return std::make_unique<TWeftHeuristicDataManager>(sourceProvider, numWorkers, options);
}
