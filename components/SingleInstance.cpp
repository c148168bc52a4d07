#include "components/SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QMessageBox>
#include <QStandardPaths>

namespace velmora::components {

namespace {

// The file's path with links and "." resolved; a file not written yet by its absolute, cleaned path.
QString canonical(const QString& path) {
    const QFileInfo file(path);
    const QString resolved = file.canonicalFilePath();
    return resolved.isEmpty() ? QDir::cleanPath(file.absoluteFilePath()) : resolved;
}

} // namespace

QString SingleInstance::keyFor(const QString& program, const QString& settingsPath) {
    const QByteArray digest =
        QCryptographicHash::hash(canonical(settingsPath).toUtf8(), QCryptographicHash::Sha256);
    return program + "-" + QString::fromLatin1(digest.toHex().left(20));
}

SingleInstance::SingleInstance(const QString& program, const QString& settingsPath, QObject* parent)
    : QObject(parent), m_settingsFile(canonical(settingsPath)) {
    const QString key = keyFor(program, settingsPath);
    const QDir temporary(QStandardPaths::writableLocation(QStandardPaths::TempLocation));
    m_lock = std::make_unique<QLockFile>(temporary.filePath(key + ".lock"));
    // Held for as long as the copy runs: never taken over for its age, only when its process is gone.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        // A socket left by a copy that crashed is taken over.
        QLocalServer::removeServer(key);
        m_server = new QLocalServer(this);
        m_server->listen(key);
        connect(m_server, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* s = m_server->nextPendingConnection())
                s->deleteLater();
            emit raiseRequested();
        });
        return;
    }
    m_another = true;
    QLocalSocket probe;
    probe.connectToServer(key);
    if (probe.waitForConnected(1000)) {
        probe.write("raise");
        m_raised = probe.waitForBytesWritten(1000);
    }
}

SingleInstance::~SingleInstance() = default;

int SingleInstance::refuseSecondStart(const QString& program) const {
    const QString text = QString("%1 вече работи с настройките %2.").arg(program, m_settingsFile);
    qWarning("%s", qUtf8Printable(text));
    if (!m_raised) QMessageBox::warning(nullptr, program, text);
    return AlreadyRunning;
}

} // namespace velmora::components
