// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Texts made by the thousand, as a whole file's values are, laid side by side in
// large blocks that they share: each would otherwise take an allocation of its
// own and, in a fresh process, new pages that the system hands out one fault at
// a time. A text is an ordinary QString: it keeps its block alive, and changing
// it gives it memory of its own.
class TextBlocks final
{
public:
    TextBlocks() = default;
    // A copy starts a block of its own: two owners placing texts in one block
    // would place them over each other.
    TextBlocks(const TextBlocks&) {}
    TextBlocks& operator=(const TextBlocks&)
    {
        m_block.clear();
        return *this;
    }
    TextBlocks(TextBlocks&&) = default;
    TextBlocks& operator=(TextBlocks&&) = default;

    // A text of size characters that write(char16_t* characters) fills in.
    template <typename Write>
    QString Make(qsizetype size, Write&& write)
    {
        char16_t* const characters = place(size);
        if (characters == nullptr) {
            QString text(size, Qt::Uninitialized);
            write(reinterpret_cast<char16_t*>(text.data()));
            return text;
        }
        write(characters);
        return adopt(characters, size);
    }

private:
    // Room for the text in the current block, or in a new one; none for an
    // empty text or one too long to share a block.
    char16_t* place(qsizetype size);
    QString adopt(char16_t* characters, qsizetype size);

    QString m_block; // owns the block while texts are made in it
    qsizetype m_used = 0;
};
