// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/KktResultWords.h"

#include "common/SystemErrorText.h"
#include "link/KktBusyRule.h"
#include "link/KktLink.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Each result's meaning: in Russian for the window and the log, in English for
// kktctl's output, which scripts may read.
struct ResultMeaning
{
    // Both point to string literals, which live as long as the program and end in a zero, as
    // fromUtf16 needs when it gets no length.
    const char16_t* russian;
    const char16_t* english;
};

constexpr ResultMeaning meaningOf(quint8 result)
{
    // Tested before the switch, where 20 to 22 would otherwise fall to the default and read as a
    // register error.
    if (KktBusyRule::IsBusy(result))
        return {u"занята", u"the register stayed busy"};
    switch (result) {
    case KktResult::Done:
        return {u"выполнено", u"done"};
    case KktResult::PortFailed:
        return {u"порт не открыт", u"the port could not be opened or set up"};
    case KktResult::NoAnswer:
        return {u"ККТ не отвечает", u"no answer"};
    case KktResult::BadChecksum:
        return {u"контрольная сумма", u"the answer's checksum is wrong"};
    case KktResult::BadNumber:
        return {u"число не преобразуется", u"a number does not convert"};
    default:
        return {u"ошибка ККТ", u"the register's error status"};
    }
}

} // namespace

namespace KktResultWords {

QString Meaning(quint8 result)
{
    return QString::fromUtf16(meaningOf(result).russian);
}

QString MeaningInEnglish(quint8 result)
{
    return QString::fromUtf16(meaningOf(result).english);
}

QString Advice(quint8 result, const KktPortError& portError)
{
    // The number of attempts comes as a word from KktBusyRule, so that word has to change together
    // with the Attempts constant.
    if (KktBusyRule::IsBusy(result))
        return u"ККТ оставалась занятой после %1 попыток: подождите и повторите."_s.arg(
            KktBusyRule::AttemptsInRussianGenitive);
    switch (result) {
    case KktResult::Done:
        return {};
    case KktResult::PortFailed:
        // The most exact reason wins: another program's hold, then missing rights, then the
        // system's reason. PortError() leaves both texts empty when the port is busy, so testing
        // them first would gain nothing.
        if (portError.Busy)
            return PortBusy(portError.BusyOwnerPid);
        if (!portError.AccessProblem.isEmpty())
            return portError.AccessProblem;
        // Without a system reason the sentence is used without its brackets, which would otherwise
        // be empty.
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
        // The register's status is shown in decimal for lookup in its manual.
        return u"ККТ отказала с кодом %1: смотрите коды ошибок в описании ККТ."_s.arg(result);
    }
}

QString PortBusy(qint64 ownerPid)
{
    const QString busy = u"Порт занят другой программой"_s;
    // An owner of 0 or below counts as unknown and gives the plain sentence; 4312 adds the process
    // number in brackets before the full stop.
    return ownerPid > 0 ? busy + u" (процесс %1)."_s.arg(ownerPid) : busy + u'.';
}

} // namespace KktResultWords
