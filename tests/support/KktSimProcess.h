// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs the register emulator kktsim for a test, on a real pseudo-terminal:
//
//     KktSimProcess sim(QStringLiteral(KKT_BIN_DIR));
//     QVERIFY2(sim.start({u"--busy"_s, u"1"_s}), qPrintable(sim.errorString()));
//     SerialPortTransport transport(sim.programDir());
//     KktConnection connection;
//     connection.PortName = sim.comName();          // "COM<n>", found in programDir/ports
//     ... run commands ...
//     QCOMPARE(sim.rxFrames().size(), 2);            // the requests kktsim received
//     QVERIFY(sim.stop());
//
// Code that takes the program folder from the executable (the main window) sees
// no link of ours there: give it linkPath() as the port name, a device path.
// Each object has its own temporary program folder, so tests may run in parallel;
// start() may follow stop() (to restart with a --state file, for example).
// kktsim always runs with --trace; its stderr goes to a file that the frame lists
// read afresh on every call. A request kktsim answered is in the trace before its
// answer left, so it can be checked as soon as the command returns; when no answer
// comes, wait with QTRY_COMPARE.
class KktSimProcess final
{
public:
    // binDir: the folder that holds kktsim (KKT_BIN_DIR in tests).
    explicit KktSimProcess(QString binDir);
    // Stops kktsim if it still runs.
    ~KktSimProcess();
    KktSimProcess(const KktSimProcess&) = delete;
    KktSimProcess& operator=(const KktSimProcess&) = delete;

    // Starts kktsim with these options besides --ports-dir, --com and --trace (for
    // example the faults: {"--silent"}) and waits for its READY line. False, with
    // errorString(), when it did not come up.
    bool start(const QStringList& options = {});
    // Stops kktsim with SIGTERM. True when it exited with status 0 and removed its link.
    bool stop();
    bool isRunning() const;

    QString comName() const;    // "COM<n>"
    QString programDir() const; // the temporary program folder: give it to SerialPortTransport
    QString linkPath() const;   // programDir/ports/COM<n>, a device path for the port name
    QString errorString() const { return m_error; }

    QStringList traceLines() const;
    QList<QByteArray> rxFrames() const; // every request received, a bad checksum too
    QList<QByteArray> txFrames() const; // every answer sent

private:
    QList<QByteArray> framesWithPrefix(const QString& prefix) const;
    QString tracePath() const;

    QString m_binDir;
    QTemporaryDir m_programDir;
    QProcess m_process;
    int m_comNumber = 0;
    QString m_error;
};
