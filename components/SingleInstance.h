#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;

namespace velmora::components {

// One running copy per settings file: a desk's register, or a back office, runs once for the settings it
// was started with, while another desk on the same machine with settings of its own runs beside it. The
// guard is a lock file named after the settings file's canonical path (in the temporary folder), held
// while the copy runs; the copy that holds it listens for a second start, which asks it to come forward.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // `program` names the guard's files ("velmora-tillo"); `settingsPath` may name a file not written yet.
    SingleInstance(const QString& program, const QString& settingsPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another copy runs with the same settings file.
    bool anotherRuns() const { return m_another; }
    // True when that copy was reached and asked to come to the front.
    bool askedToRaise() const { return m_raised; }
    // The settings file the guard is named after, as the message to the user shows it.
    const QString& settingsFile() const { return m_settingsFile; }

    // The exit status of a second start.
    static constexpr int AlreadyRunning = 3;
    // Says that `program` already runs with these settings, on the standard error and, unless the running
    // copy came to the front, in a message box; returns AlreadyRunning.
    int refuseSecondStart(const QString& program) const;

    // The name of the guard's files for a program and a settings file: the same for every spelling of the
    // file's path (relative, through links), different for two files.
    static QString keyFor(const QString& program, const QString& settingsPath);

signals:
    void raiseRequested();

private:
    QString m_settingsFile;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    bool m_another = false;
    bool m_raised = false;
};

} // namespace velmora::components
