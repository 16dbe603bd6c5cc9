// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>

class RegisterState;

// Statuses the emulator answers on its own.
namespace SimStatus {
inline constexpr quint8 Done = 0;
inline constexpr quint8 ItemOutOfRange = 10; // goods item number outside 1 .. 6000
inline constexpr quint8 BadMode = 11;        // mode other than write (0) or read (1)
inline constexpr quint8 BadRequest = 12;     // unknown command, wrong length, no end byte
} // namespace SimStatus

// Carries out the register's commands on its state and builds the answers. Every
// answer has the command's fixed length: header bytes 0x17 0x02 and the command
// code, the status at byte 3, the data, the end byte 0x19 and the checksum.
class RegisterCommands final
{
public:
    // Faults of a register that stores something else than it was sent while its
    // answer still says done: a goods item with a price one kopeck above the one
    // written, text parameters of a row with their first byte one code higher.
    struct StorageFaults
    {
        int wrongPriceItem = 0;
        int wrongTextRow = 0;
    };

    RegisterCommands(RegisterState& state, StorageFaults faults);

    // Carries out a request whose checksum is intact and returns the answer.
    QByteArray execute(QByteArrayView request);

    // The answer of a register that does not carry out the request (busy or an
    // error): the status and zero data, at the length of the command's answer.
    static QByteArray statusAnswer(QByteArrayView request, quint8 status);
    // The same answer cut to the status, the end byte and a checksum over them.
    static QByteArray shortened(QByteArrayView answer);

private:
    QByteArray linkCheck(QByteArrayView request) const;
    QByteArray textParam(QByteArrayView request);
    QByteArray goodsItem(QByteArrayView request);
    QByteArray clearGoods(QByteArrayView request);

    RegisterState& m_state;
    const StorageFaults m_faults;
};
