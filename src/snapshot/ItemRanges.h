// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <optional>

// A set of goods item numbers as one line of text, runs written as ranges:
// "1-3,7,9-12". An empty set is an empty text.
namespace ItemRanges {

// The items from first to last.
QList<int> Span(int first, int last);

// items ascending, each once.
QString ToText(const QList<int>& items);
// The items ascending; nothing when the text is not such a line or names an
// item outside 1 to lastItem.
std::optional<QList<int>> FromText(const QString& text, int lastItem);

} // namespace ItemRanges
