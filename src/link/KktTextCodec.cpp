// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/KktTextCodec.h"

#include <array>

namespace {

// Register byte of each Windows-1251 capital А (0xC0) to Я (0xDF).
constexpr std::array<quint8, 32> kCapitalToKkt = {
    0x61, 0x62, 0x77, 0x67, 0x64, 0x65, 0x76, 0x7A, // А Б В Г Д Е Ж З
    0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x70, // И Й К Л М Н О П
    0x72, 0x73, 0x74, 0x75, 0x66, 0x68, 0x63, 0x7E, // Р С Т У Ф Х Ц Ч
    0x7B, 0x7D, 0x5E, 0x79, 0x78, 0x7C, 0x60, 0x71, // Ш Щ Ъ Ы Ь Э Ю Я
};

// The inverse table for the register bytes 0x5E and 0x60 to 0x7E; 0 where no capital maps.
constexpr std::array<quint8, 0x80> kKktToCapital = [] {
    std::array<quint8, 0x80> table{};
    for (std::size_t i = 0; i < kCapitalToKkt.size(); ++i)
        table[kCapitalToKkt[i]] = static_cast<quint8>(0xC0 + i);
    return table;
}();

constexpr quint8 kBlank = 0x20;

} // namespace

namespace KktTextCodec {

QByteArray TextToKkt(QByteArrayView text)
{
    QByteArray result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<quint8>(c);
        if (byte < 0x20)
            continue;
        if (byte < 0x80)
            result.append(c);
        else if (byte >= 0xC0 && byte <= 0xDF)
            result.append(static_cast<char>(kCapitalToKkt[byte - 0xC0]));
        else
            result.append(static_cast<char>(kBlank));
    }
    return result;
}

QByteArray TextFromKkt(QByteArrayView text)
{
    QByteArray result;
    result.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<quint8>(c);
        if (byte == 0x00 || byte == 0x80)
            break;
        if (byte < 0x1A && byte != 0x0A && byte != 0x0D)
            continue;
        if (byte == 0x7F)
            result.append('N');
        else if (byte < 0x80 && kKktToCapital[byte] != 0)
            result.append(static_cast<char>(kKktToCapital[byte]));
        else
            result.append(c);
    }
    return result;
}

QByteArray RawTextFromKkt(QByteArrayView text)
{
    QByteArray result;
    result.reserve(text.size());
    for (const char c : text) {
        if (static_cast<quint8>(c) >= 0x20)
            result.append(c);
    }
    return result;
}

} // namespace KktTextCodec
