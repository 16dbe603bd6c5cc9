// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

// The register answers a status of 20, 21 or 22 while it is busy with work of
// its own; the command is then sent again, up to a number of attempts in all.
namespace KktBusyRule {

inline constexpr quint8 FirstStatus = 20;
inline constexpr quint8 LastStatus = 22;
inline constexpr int Attempts = 10;

// The attempts as the texts for people spell them: "ten times", "после десяти попыток".
inline constexpr char16_t AttemptsInEnglish[] = u"ten";
inline constexpr char16_t AttemptsInRussianGenitive[] = u"десяти";

constexpr bool IsBusy(quint8 status)
{
    return status >= FirstStatus && status <= LastStatus;
}

} // namespace KktBusyRule
