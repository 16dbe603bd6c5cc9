// SPDX-License-Identifier: GPL-3.0-or-later
#include "scanner/ScanCodeBuffer.h"

#include "common/Windows1251.h"

namespace {

// Gathers received bytes until a carriage return and decodes them as Windows-1251 text if their
// count fits.
constexpr char kCarriageReturn = '\r';

} // namespace

std::optional<QString> ScanCodeBuffer::Add(char byte)
{
    if (byte == kCarriageReturn) {
        QString code = GetScanCode();
        m_fillCount = 0;
        // A code of the wrong length is still returned, as an empty text; nullopt means that no
        // code has ended yet.
        return code;
    }
    if (m_fillCount < kCapacity)
        m_bytes[m_fillCount++] = byte;
    return std::nullopt;
}

QString ScanCodeBuffer::GetScanCode() const
{
    if (m_fillCount != 8 && m_fillCount != 13)
        return {};
    return Windows1251::decode(QByteArrayView(m_bytes.data(), m_fillCount));
}
