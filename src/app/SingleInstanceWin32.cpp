#include <windows.h>

#include "app/SingleInstance.h"
#include "config/Utf16.h"

namespace volten {

InstanceLockPlace InstanceLockFor() {
    // The name without a namespace is the session's own on every Windows that
    // has sessions; "Local\" says so, and the UTF-16 of the name is the one
    // an ANSI call with it in code page 936 makes, so older copies of the
    // program see this one and the other way round.
    return {std::string("Local\\") + kInstanceName};
}

SingleInstance::SingleInstance(InstanceLockPlace place) : place_(std::move(place)) {}

SingleInstance::~SingleInstance() {
    Release();
}

bool SingleInstance::Held() const {
    return mutex_ != nullptr;
}

SingleInstance::Lock SingleInstance::TryAcquire() {
    if (Held()) return Lock::kAcquired;
    // No security attributes: the handle is not inherited, so programs the
    // user opens from here do not keep the lock after this copy has ended.
    HANDLE mutex = CreateMutexW(nullptr, TRUE, Utf8ToUtf16(place_.mutexName).c_str());
    if (!mutex) return Lock::kUnavailable;  // another kind of object, or not this user's to open
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return Lock::kBusy;
    }
    mutex_ = mutex;
    return Lock::kAcquired;
}

void SingleInstance::Release() {
    if (!mutex_) return;
    ReleaseMutex(static_cast<HANDLE>(mutex_));
    CloseHandle(static_cast<HANDLE>(mutex_));
    mutex_ = nullptr;
}

}  // namespace volten
