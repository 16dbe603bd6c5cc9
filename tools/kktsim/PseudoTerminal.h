// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// A pseudo-terminal in raw mode whose slave side is reached through a COMn link.
// The emulator keeps its own descriptor of the slave open, so the master side
// never sees a hang-up when a client closes the port between commands.
class PseudoTerminal final
{
public:
    PseudoTerminal() = default;
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    // False with a reason when the terminal cannot be made.
    bool open(QString& error);
    // Links linkPath to the slave; fails (EEXIST) when the link already exists.
    bool createLink(const QString& linkPath, QString& error);
    // Removes the link, if it still points to this terminal.
    void removeLink();

    int masterDescriptor() const { return m_master; }
    const QString& slavePath() const { return m_slavePath; }
    const QString& linkPath() const { return m_linkPath; }

    // The speed in baud the client set on its side of the line; 0 when the
    // terminal does not say or it is not a standard speed.
    int lineSpeed() const;

    // Everything the client has written so far (the master is non-blocking).
    QByteArray readAvailable();
    // False when the bytes could not all be written.
    bool write(QByteArrayView bytes);

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_linkPath;
};
