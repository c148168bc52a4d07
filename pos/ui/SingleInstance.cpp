#include "pos/ui/SingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace velmora::pos {

SingleInstance::SingleInstance(const QString& name, QObject* parent) : QObject(parent) {
    const QString key = name + "-" + QString::number(getuid());
    QLocalSocket probe;
    probe.connectToServer(key);
    if (probe.waitForConnected(500)) {
        probe.write("raise");
        probe.waitForBytesWritten(500);
        m_another = true;
        return;
    }
    // No copy answers: a socket left by a copy that crashed is taken over.
    QLocalServer::removeServer(key);
    m_server = new QLocalServer(this);
    m_server->listen(key);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection())
            s->deleteLater();
        emit raiseRequested();
    });
}

} // namespace velmora::pos
