#pragma once
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

// One Corvena per user: a lock file in the user's private runtime directory
// (see runtime_dir.h), never a predictable name in a shared folder. The lock
// is released when the object goes away, and a lock left by a crashed
// instance is taken over.
//
// The instance that holds the lock listens on a local socket beside it; a
// second start asks it through that socket to bring its window to the front.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    // True when this process holds the lock (no other instance runs).
    bool acquired() const { return acquired_; }
    QString lockPath() const { return path_; }
    QString socketPath() const;

    // Holder: what a second start's request runs (bring the window forward).
    void setOnShowRequested(std::function<void()> action) { onShowRequested_ = std::move(action); }
    // Second start: asks the running instance to show itself. True when the
    // request was delivered within `milliseconds`.
    bool askRunningToShow(int milliseconds = 2000) const;

private:
    void listen();

    QString path_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> onShowRequested_;
    bool acquired_ = false;
};

class QWidget;
// The notice of a second start: Corvena is already running and its window
// was brought to the front. Modal; returns when the user closed it.
void ShowAlreadyRunningNotice(QWidget* parent = nullptr);
