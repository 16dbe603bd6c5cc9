// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <array>
#include <optional>

// The code being received from the scanner. A carriage return ends a code; every
// other byte, a line feed too, is part of it. Bytes beyond the buffer's 128 are
// dropped, so such a code comes out empty.
class ScanCodeBuffer final
{
public:
    static constexpr qsizetype kCapacity = 128;

    // Takes one received byte; at a carriage return hands back the code it ends
    // (GetScanCode) and starts the next one.
    std::optional<QString> Add(char byte);

    // The code received so far when it has the length of an EAN-8 or EAN-13 code
    // (8 or 13 characters, one per byte), else an empty text. The characters
    // themselves are not checked.
    QString GetScanCode() const;

private:
    std::array<char, kCapacity> m_bytes{};
    qsizetype m_fillCount = 0;
};
