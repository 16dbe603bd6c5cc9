// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/KktResultWords.h"

#include "common/SystemErrorText.h"
#include "link/KktLink.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool isBusyStatus(quint8 result)
{
    return result >= 20 && result <= 22;
}

} // namespace

namespace KktResultWords {

QString Meaning(quint8 result)
{
    if (isBusyStatus(result))
        return u"занята"_s;
    switch (result) {
    case KktResult::Done:
        return u"выполнено"_s;
    case KktResult::PortFailed:
        return u"порт не открыт"_s;
    case KktResult::NoAnswer:
        return u"ККТ не отвечает"_s;
    case KktResult::BadChecksum:
        return u"контрольная сумма"_s;
    case KktResult::BadNumber:
        return u"число не преобразуется"_s;
    default:
        return u"ошибка ККТ"_s;
    }
}

QString Advice(quint8 result, const KktPortError& portError)
{
    if (isBusyStatus(result))
        return u"ККТ оставалась занятой после десяти попыток: подождите и повторите."_s;
    switch (result) {
    case KktResult::Done:
        return {};
    case KktResult::PortFailed:
        if (portError.Busy)
            return PortBusy(portError.BusyOwnerPid);
        if (!portError.AccessProblem.isEmpty())
            return portError.AccessProblem;
        return portError.SystemReason.isEmpty()
                   ? u"Порт не открылся: его нет, он занят другой программой или нет доступа."_s
                   : u"Порт не открылся (%1): его нет, он занят другой программой или нет доступа."_s
                         .arg(RussianSystemReason(portError.SystemReason));
    case KktResult::NoAnswer:
        return u"ККТ не ответила вовремя: проверьте кабель, скорость и номер ККТ."_s;
    case KktResult::BadChecksum:
        return u"Ответ ККТ повреждён (контрольная сумма): проверьте кабель и скорость, повторите."_s;
    case KktResult::BadNumber:
        return u"Штрихкод или цена не преобразуются в число для ККТ: исправьте ячейку."_s;
    default:
        return u"ККТ отказала с кодом %1: смотрите коды ошибок в описании ККТ."_s.arg(result);
    }
}

QString PortBusy(qint64 ownerPid)
{
    const QString busy = u"Порт занят другой программой"_s;
    return ownerPid > 0 ? busy + u" (процесс %1)."_s.arg(ownerPid) : busy + u'.';
}

} // namespace KktResultWords
