#pragma once

// A pseudo-terminal pair for serial port tests: the test writes to and reads
// from the master; the slave is the "COMn" device (BENCHSCOPE_COMn) while
// the object lives.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

class PtyPeer
{
public:
    // port: 1 for COM1 ... 8 for COM8; 0 leaves the environment alone.
    explicit PtyPeer(int port = 1)
        : m_variable("BENCHSCOPE_COM" + QByteArray::number(port))
        , m_port(port)
    {
        m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_master < 0 || ::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
            return;
        if (const char *name = ::ptsname(m_master))
            m_slave = QString::fromLocal8Bit(name);
        if (m_port > 0) {
            m_hadPrevious = qEnvironmentVariableIsSet(m_variable.constData());
            m_previous = qgetenv(m_variable.constData());
            qputenv(m_variable.constData(), m_slave.toLocal8Bit());
        }
    }
    ~PtyPeer()
    {
        closeMaster();
        if (m_port > 0) {
            if (m_hadPrevious)
                qputenv(m_variable.constData(), m_previous);
            else
                qunsetenv(m_variable.constData());
        }
    }
    PtyPeer(const PtyPeer &) = delete;
    PtyPeer &operator=(const PtyPeer &) = delete;

    bool valid() const { return m_master >= 0 && !m_slave.isEmpty(); }
    const QString &slavePath() const { return m_slave; }
    int master() const { return m_master; }

    // Writes everything (the pty buffer is far larger than a test's lines).
    bool write(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(m_master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0) {
                done += n;
                continue;
            }
            pollfd p{m_master, POLLOUT, 0};
            if (::poll(&p, 1, 1000) <= 0)
                return false;
        }
        return true;
    }

    // The slave's terminal settings as the port set them.
    termios settings() const
    {
        termios t{};
        ::tcgetattr(m_master, &t);
        return t;
    }
    bool setSettings(const termios &t) { return ::tcsetattr(m_master, TCSANOW, &t) == 0; }

    // The peer hangs up: the slave's reads fail from now on.
    void closeMaster()
    {
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    QByteArray m_variable;
    int m_port;
    int m_master = -1;
    QString m_slave;
    bool m_hadPrevious = false;
    QByteArray m_previous;
};
