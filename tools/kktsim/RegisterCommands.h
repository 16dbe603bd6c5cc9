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
    // wrongPriceItem: a goods item stored with a price one kopeck above the one
    // written, while the answer still says done, as a faulty register would.
    explicit RegisterCommands(RegisterState& state, int wrongPriceItem = 0);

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
    const int m_wrongPriceItem;
};
