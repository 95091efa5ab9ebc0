// The rules' steps on the screen that the table waits for: the dice, the
// token's walk, the way into and out of prison, the card's flight and the
// announcement overlay. Each waiting step has its duration beside it (ms,
// before the time scale).
#pragma once

#include "records.h"

#include <QCoroTask>
#include <QString>

namespace estatica {

class StepsPort {
public:
    virtual ~StepsPort() = default;

    static constexpr int kDiceRollMs = 2200;
    static constexpr int kTokenHopMs = 400;
    static constexpr int kToPrisonMs = 500;
    static constexpr int kOutOfPrisonMs = 400;
    static constexpr int kPrisonSlideMs = 400;
    static constexpr int kCardFlightMs = 2100;
    // The announcement overlay: fade in, drop, hold, fade out.
    static constexpr int kSoobFadeInMs = 300;
    static constexpr int kSoobCardFadeInMs = 100;
    static constexpr int kSoobDropMs = 500;
    static constexpr int kSoobHoldMs = 3900;
    static constexpr int kSoobTurnHoldMs = 750;
    static constexpr int kSoobFadeOutMs = 300;

    // One announcement as the overlay shows it.
    struct Announcement {
        TStatus kind = TStatus::Turn;
        QString title;
        QString text;
        int figureId = 0;   // whose token picture is shown
        int picture = 0;    // illustration 2..11 (0 and 1 are the two card faces)
        int cardNumber = 0; // 1..32 for a card, else 0
        bool operator==(const Announcement &) const = default;
    };
    static int announcementMs(TStatus kind)
    {
        const int fadeIn = kind == TStatus::Card ? kSoobCardFadeInMs : kSoobFadeInMs;
        const int hold = kind == TStatus::Turn ? kSoobTurnHoldMs : kSoobHoldMs;
        return fadeIn + kSoobDropMs + hold + kSoobFadeOutMs;
    }

    // The dice roll on screen and come to rest showing the two values.
    virtual QCoro::Task<> rollDice(TCube cube) = 0;
    // A walk: its start (no blink, no shadow), one hop to the next field, its end (shadow back).
    virtual void beginTokenWalk(int id) = 0;
    virtual QCoro::Task<> tokenHop(int id, int pos) = 0;
    virtual void endTokenWalk(int id) = 0;
    // Prison: the token moves into cell `cell` behind the bars, out of it onto field 10,
    // or slides left into cell `toCell` when the prisoners close up.
    virtual QCoro::Task<> moveTokenToPrison(int id, int cell) = 0;
    virtual QCoro::Task<> moveTokenOutOfPrison(int id, int cell) = 0;
    virtual QCoro::Task<> slidePrisonToken(int id, int toCell) = 0;
    // The card flies from field `fromPos` to the middle of the screen and spins.
    virtual QCoro::Task<> cardFlight(int cardNumber, int fromPos) = 0;
    // The announcement overlay from its fade-in to its fade-out.
    virtual QCoro::Task<> showAnnouncement(Announcement announcement) = 0;
};

} // namespace estatica
