// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

// How the emulator is started: where its link goes, where its state is kept, and
// the faults it plays for tests and benchmarks.
struct SimOptions
{
    QString portsDir;             // the folder of COMn links
    std::optional<int> comNumber; // none: the lowest free number
    QString stateFile;            // empty: the state lives only as long as the process

    int busyCount = 0; // busy answers before every real answer
    quint8 busyStatus = 21;
    std::optional<quint8> errorStatus; // answered instead of doing the request ...
    qint64 errorFrom = 1;              // ... from this request on (1 = the first)
    bool badChecksum = false;
    bool silent = false;
    bool shortAnswer = false;
    std::optional<int> splitPauseMs; // the answer goes out in two halves
    int delayMs = 0;                 // processing time before the answer
    int baud = 0;                    // simulated line speed; 0 = as fast as the terminal goes
    std::optional<int> lineSpeed;    // answers only when the client's line is set to it
    bool trace = false;
    std::optional<int> wrongPriceItem; // this goods item keeps its price plus one kopeck
    std::optional<int> wrongTextRow;   // text parameters of this row keep a changed first byte
};
