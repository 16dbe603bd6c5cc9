// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/KktPortError.h"

#include <QString>

// What a command's result byte means, in words for the technician. The codes
// 1, 2, 3 and 5 share their values with register statuses; the words name the
// likely cause, the code itself is always shown beside them.
namespace KktResultWords {

// A few words for a log line: "ККТ не отвечает", "контрольная сумма".
QString Meaning(quint8 result);
// The same meaning in English, for kktctl: "no answer", "the register stayed busy".
QString MeaningInEnglish(quint8 result);

// The second line of a failure message: what the code means and what to try.
// portError is why the port could not be opened; lack of rights is told as such.
QString Advice(quint8 result, const KktPortError& portError = {});

// Another program holds the port for its transfer; its process id when known.
QString PortBusy(qint64 ownerPid);

} // namespace KktResultWords
