// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/KktLink.h"
#include "params/TransferTracker.h"
#include "params/TransferVerification.h"

#include <QString>
#include <functional>
#include <vector>

// The texts a long register transfer shows the user, the same in every frame.
namespace TransferMessages {

// "12 из 600", and once the time left is known ", осталось 1:05".
QString Position(const TransferTracker::Position& position);
// "Прервано: записано n из m" and "Прервано: прочитано n из m".
QString Stopped(KktMode mode, int rowsDone, int rowsTotal);
// "Продолжить с n?"
QString ContinueQuestion(int next);
// "Записано и проверено: n".
QString Verified(int rows);
// The differences, one a line (tab, row, column, written, read), at most
// ListedDifferences of them.
QString Differences(const QString& tabName,
                    const std::vector<TransferVerification::Difference>& differences,
                    const std::function<QString(int column)>& columnHeading);
inline constexpr std::size_t ListedDifferences = 20;

} // namespace TransferMessages
