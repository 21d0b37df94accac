#pragma once
#include <QLockFile>
#include <QString>
#include <memory>

// One Corvena per user: a lock file in the user's private runtime directory
// (XDG_RUNTIME_DIR, or CORVENA_RUNTIME_DIR when set), never a predictable
// name in a shared folder. The lock is released when the object goes away,
// and a lock left by a crashed instance is taken over.
class SingleInstance {
public:
    SingleInstance();
    // True when this process holds the lock (no other instance runs).
    bool acquired() const { return acquired_; }
    QString lockPath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};
