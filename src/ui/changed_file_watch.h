#pragma once
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

class MainWindow;

// The file last loaded into the buffer, watched on disk: when it changes,
// the window asks whether to load it again, once nothing runs, and loads it
// as the open button does when the user says yes. A file replaced whole (as
// editors and toolchains save) is watched on under its name.
class ChangedFileWatch : public QObject {
    Q_OBJECT
public:
    explicit ChangedFileWatch(MainWindow& window);

    // The file watched ("" before any load).
    const QString& watched() const { return path_; }

    // Writes settle this long before the question is asked: a file written
    // in pieces is offered once.
    static constexpr int kSettleMs = 300;

private:
    void watch(const QString& path);
    void changed(const QString& path);
    void offer();

    MainWindow& window_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
    QString path_;
    bool asking_ = false;
};
