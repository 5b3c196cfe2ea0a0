/*
 * Keeps the process's callback registries as lists of (object, code) pairs behind a
 * multiple-reader lock. Add and Remove take the write lock, while Count, Notify and Filter walk
 * the list under the read lock through ForEach. A non-null object marks a method, rebuilt from the
 * pair at call time; a null object marks a plain procedure.
 */
#include "tasks/WeftHooks.h"

#include <algorithm>

void TProcMethodList::Add(void* object, void* code)
{
    pmlLock.EnterWriteLock();
    // There is no duplicate check, so a pair added twice is called twice and needs two Removes.
    pmlList.push_back({object, code});
    pmlLock.ExitWriteLock();
}

void TProcMethodList::Remove(void* object, void* code)
{
    pmlLock.EnterWriteLock();
    auto it = std::find_if(pmlList.begin(), pmlList.end(),
                           [&](const TEntry& e) { return e.Object == object && e.Code == code; });
    if (it != pmlList.end())
        pmlList.erase(it);
    pmlLock.ExitWriteLock();
}

int TProcMethodList::Count()
{
    int n = 0;
    // Counts under the read lock, so the result is a snapshot that a concurrent Add or Remove can
    // change at once.
    ForEach([&](void*, void*) {
        ++n;
        return true;
    });
    return n;
}

void TThreadNotifications::Notify(TThreadNotificationType notifyType, const QString& threadName)
{
    tnList.ForEach([&](void* object, void* code) {
        if (object)
            TThreadNotificationMeth{TMethod{code, object}}(notifyType, threadName);
        else
            reinterpret_cast<TThreadNotificationProc>(code)(notifyType, threadName);
        return true;
    });
}

void TPoolNotifications::Notify(TPoolNotificationType notifyType, const std::shared_ptr<IWeftThreadPool>& pool)
{
    pnList.ForEach([&](void* object, void* code) {
        if (object)
            TPoolNotificationMeth{TMethod{code, object}}(notifyType, pool);
        else
            reinterpret_cast<TPoolNotificationProc>(code)(notifyType, pool);
        return true;
    });
}

void TExceptionFilters::Filter(std::exception_ptr& exception)
{
    bool continueProcessing = true;
    efList.ForEach([&](void* object, void* code) {
        if (object)
            TExceptionFilterMeth{TMethod{code, object}}(exception, continueProcessing);
        else
            reinterpret_cast<TExceptionFilterProc>(code)(exception, continueProcessing);
        // Returning the shared flag stops ForEach as soon as one filter clears it, so the filters
        // after that one never see the exception.
        return continueProcessing;
    });
}

// Made on first use and never destroyed, so threads that end during the
// process's own shutdown still find them.
TThreadNotifications& GThreadNotifications()
{
    static auto* g = new TThreadNotifications;
    return *g;
}

TPoolNotifications& GPoolNotifications()
{
    static auto* g = new TPoolNotifications;
    return *g;
}

TExceptionFilters& GExceptionFilters()
{
    static auto* g = new TExceptionFilters;
    return *g;
}

void SendThreadNotifications(TThreadNotificationType notifyType, const QString& threadName)
{
    GThreadNotifications().Notify(notifyType, threadName);
}

void SendPoolNotifications(TPoolNotificationType notifyType, const std::shared_ptr<IWeftThreadPool>& pool)
{
    GPoolNotifications().Notify(notifyType, pool);
}

void FilterException(std::exception_ptr& exception)
{
    GExceptionFilters().Filter(exception);
}
