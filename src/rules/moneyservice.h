// What the rules engine offers the other engines of a game: the one writer of
// balances, the "NextTurnOk" rule and the announcement overlay. The dealings
// engine reaches them through this interface, so each stays in one place.
#pragma once

#include "records.h"

#include <QCoroTask>

namespace estatica {

class MoneyService {
public:
    virtual ~MoneyService() = default;
    // Adds `sum` to player `id`, asks for the count on screen and sends "Money|". False
    // (nothing done) for an id that is not a registered player or a balance leaving 32 bits.
    virtual bool MoneyCash(qint32 sum, int id) = 0;
    // "NextTurnOk" for the current player when no double is pending and its balance is not
    // negative.
    virtual void nextTurnOkRule() = 0;
    // Announces an event and applies its consequence; returns when both are done.
    virtual QCoro::Task<> Soob(TStatus stat, int NumberCard) = 0;
};

} // namespace estatica
