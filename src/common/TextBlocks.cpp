// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/TextBlocks.h"

#include "common/MemoryPages.h"

namespace {

// Large enough for its pages to be made present in one call, small enough that
// a text kept from it holds little memory.
constexpr qsizetype kBlockCharacters = 64 * 1024;
// A longer text takes memory of its own rather than leave much of a block unused.
constexpr qsizetype kLongestShared = kBlockCharacters / 16;

} // namespace

char16_t* TextBlocks::place(qsizetype size)
{
    if (size <= 0 || size > kLongestShared)
        return nullptr;
    // Each text ends in a null character, as every QString's does.
    if (m_block.isNull() || m_used + size + 1 > m_block.size()) {
        m_block = QString(kBlockCharacters, Qt::Uninitialized);
        MemoryPages::MakePresent(m_block.constData(), sizeof(char16_t) * kBlockCharacters);
        m_used = 0;
    }
    // The block's own pointer: QString::data() would copy a block texts share.
    return m_block.data_ptr().data() + m_used;
}

// A QString may begin anywhere in its block (QString::prepend leaves room before
// the text too); each text holds a reference, so the block lives while any does.
QString TextBlocks::adopt(char16_t* characters, qsizetype size)
{
    characters[size] = u'\0';
    m_used += size + 1;
    QString::DataPointer& block = m_block.data_ptr();
    block.d_ptr()->ref();
    return QString(QString::DataPointer(block.d_ptr(), characters, size));
}
