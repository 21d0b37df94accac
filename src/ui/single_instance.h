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
// second start asks it through that socket to bring its window to the front,
// and to load the file named on its own command line. What comes over the
// socket is taken as untrusted: one short line, and a file only as an
// absolute path to a regular file; anything else is dropped.
class SingleInstance {
public:
    SingleInstance();
    ~SingleInstance();
    // True when this process holds the lock (no other instance runs).
    bool acquired() const { return acquired_; }
    QString lockPath() const { return path_; }
    QString socketPath() const;

    // The longest path a second start hands over, in UTF-8 bytes.
    static constexpr qsizetype kMaxPathBytes = 4096;

    // Holder: what a second start's request runs (bring the window forward).
    void setOnShowRequested(std::function<void()> action) { onShowRequested_ = std::move(action); }
    // Holder: what a second start's file runs (bring the window forward and
    // load the file); it gets an absolute path to a regular file.
    void setOnOpenRequested(std::function<void(const QString&)> action) { onOpenRequested_ = std::move(action); }
    // Second start: asks the running instance to show itself. True when the
    // request was delivered within `milliseconds`.
    bool askRunningToShow(int milliseconds = 2000) const;
    // Second start: asks the running instance to show itself and load the
    // file at `path`, which must pass AcceptableHandOver. True when the
    // request was delivered.
    bool askRunningToOpen(const QString& path, int milliseconds = 2000) const;

private:
    void listen();
    void handleRequest(const QByteArray& line);
    bool send(const QByteArray& request, int milliseconds) const;

    QString path_;
    std::unique_ptr<QLockFile> lock_;
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> onShowRequested_;
    std::function<void(const QString&)> onOpenRequested_;
    bool acquired_ = false;
};

// Whether a file may be handed over to the running instance: an absolute
// path, no longer than SingleInstance::kMaxPathBytes and without a line
// break, to a regular file.
bool AcceptableHandOver(const QString& path);

class QWidget;
// The notice of a second start: Corvena is already running and its window
// was brought to the front. Modal; returns when the user closed it.
void ShowAlreadyRunningNotice(QWidget* parent = nullptr);

// A second start: the running instance is asked to come to the front and,
// with `file` (an absolute path; "" for none), to load that file; the notice
// then says so, or why the file was not handed over.
void HandOverToRunningInstance(const SingleInstance& instance, const QString& file);
