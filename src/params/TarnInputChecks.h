// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>
#include <optional>

// The checks of what the parameter editor's boxes hold before it acts on them:
// the range of rows a transfer goes through and the goods item to go to.
namespace TarnInputChecks {

enum class RangeBox
{
    From,
    To,
};

struct RangeRefusal
{
    // Empty when the range is refused silently: a box that holds no number.
    QString Message;
    // The box the user is sent back to; none for a silent refusal.
    std::optional<RangeBox> AtFault;
};

// Nothing for a range 1 <= from <= to <= maximum.
std::optional<RangeRefusal> CheckRange(QStringView from, QStringView to, int maximum);

// Nothing when the box names a goods item, 1 to GoodsSchema::kItemCount; otherwise what to say.
std::optional<QString> CheckGoodsItem(QStringView text);

} // namespace TarnInputChecks
