// The animated operations of the board: each one changes the models to its end
// state, asks the QML board to animate it (a signal with a ticket) and can be
// awaited until the board reports that ticket's animation finished. Without a
// board shown, or when a board never reports, a wait ends after the
// operation's scaled duration on the clock (plus a grace when a board is
// shown), so the table never stalls on a frame that does not come.
#pragma once

#include "boardmodel.h"
#include "clock.h"
#include "playersmodel.h"
#include "posinfomodel.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <coroutine>
#include <functional>
#include <map>
#include <set>

class QTimer;

namespace estatica {

class Stage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(estatica::PlayersModel *players READ players WRITE setPlayers NOTIFY modelsChanged)
    Q_PROPERTY(estatica::BoardModel *board READ board WRITE setBoard NOTIFY modelsChanged)
    Q_PROPERTY(estatica::PosInfoModel *posInfo READ posInfo CONSTANT)
    // Multiplies every animation's duration (the table's --time-scale).
    Q_PROPERTY(double timeScale READ timeScale WRITE setTimeScale NOTIFY timeScaleChanged)
    // Frames per second the board asks for: 60, raised to 95 by the first walk.
    Q_PROPERTY(int frameRate READ frameRate NOTIFY frameRateChanged)
public:
    static constexpr int kWalkFrameRate = 95;
    // How long past its duration a shown animation may take before its wait ends anyway.
    static constexpr int kGraceMs = 2000;

    explicit Stage(QObject *parent = nullptr);
    ~Stage() override;

    PlayersModel *players() const { return m_players; }
    void setPlayers(PlayersModel *players);
    BoardModel *board() const { return m_board; }
    void setBoard(BoardModel *board);
    PosInfoModel *posInfo() { return &m_posInfo; }
    double timeScale() const { return m_timeScale; }
    void setTimeScale(double scale);
    int frameRate() const { return m_frameRate; }
    // The clock that bounds the waits; without one a wait ends only with its animation.
    void setClock(Clock *clock) { m_clock = clock; }

    // A design duration scaled by the time scale, as every animation of the board uses it.
    Q_INVOKABLE int ms(int designMs) const;

    // The operations. Each returns its ticket (> 0).
    Q_INVOKABLE int rollDice(int one, int two);
    Q_INVOKABLE void beginWalk(int id);
    Q_INVOKABLE int hop(int id, int pos);
    Q_INVOKABLE void endWalk(int id);
    Q_INVOKABLE int toPrison(int id, int cell);
    Q_INVOKABLE int outOfPrison(int id);
    Q_INVOKABLE int prisonSlide(int id, int toCell);
    Q_INVOKABLE int cardFlight(int cardNumber, int fromPos);
    Q_INVOKABLE int announce(int kind, const QString &title, const QString &text, int figureId,
                             int picture, int cardNumber);
    Q_INVOKABLE int showWinner(int winnerId);
    Q_INVOKABLE void closeWinner();
    // The information panel: the model is filled first; `slide` false only refreshes it.
    Q_INVOKABLE int showPosInfo(int pos, bool slide);
    Q_INVOKABLE void fadeOutPosInfo(int designMs = kPosInfoFadeMs);
    // Back to its resting opacity where it stands, without the slide.
    Q_INVOKABLE void fadeInPosInfo(int designMs);
    Q_INVOKABLE void hidePosInfo();
    Q_INVOKABLE void placePosInfo(int pos);
    Q_INVOKABLE void restoreStatistics();

    // The board that animates the operations; its window gets the walk's frame rate.
    Q_INVOKABLE void attach(QObject *board);
    Q_INVOKABLE void done(int ticket);
    Q_INVOKABLE bool isDone(int ticket) const;
    bool shown() const { return !m_view.isNull(); }

    // Completes when the ticket's animation has finished: at once when it has, after the
    // scaled duration when no board is shown.
    QCoro::Task<> wait(int ticket, int designMs);

    // Durations of the operations that the presentation's constants do not name.
    static constexpr int kWalkHalfMs = 200;
    static constexpr int kPosInfoFadeMs = 500;
    static constexpr int kCardGrowMs = 1500;
    static constexpr int kCardDimMs = 500;
    static constexpr int kSplashFadeMs = 1000;
    static constexpr int kBlinkMs = 700;

Q_SIGNALS:
    void modelsChanged();
    void timeScaleChanged();
    void frameRateChanged();
    // To the board: the token is about to move (its place on screen is the animation's start).
    void tokenLeaving(int id);
    void diceRolling(int ticket, int one, int two);
    void tokenHopping(int ticket, int id, int pos);
    void tokenToPrison(int ticket, int id, int cell);
    void tokenOutOfPrison(int ticket, int id);
    void tokenPrisonSlide(int ticket, int id, int toCell);
    void cardFlying(int ticket, int cardNumber, int fromPos);
    void announcing(int ticket, int kind, const QString &title, const QString &text,
                    int figureImageId, int picture, int cardNumber);
    void winnerShowing(int ticket, int figureImageId);
    void winnerClosing();
    void posInfoShowing(int ticket, int pos, bool slide);
    void posInfoFadingOut(int designMs);
    void posInfoFadingIn(int designMs);
    void posInfoHiding();
    void posInfoPlacing(int pos);
    void statisticsRestoring();
    // A ticket's animation has finished.
    void finished(int ticket);

private:
    struct Awaiter;
    int issue();
    // The token's place on screen is noted, the model moved, a ticket issued.
    int moveToken(int id, const std::function<void(PlayersModel &)> &apply);
    int figureOf(int id) const;
    void resumeWaiter(int ticket);

    QPointer<PlayersModel> m_players;
    QPointer<BoardModel> m_board;
    PosInfoModel m_posInfo;
    QPointer<QObject> m_view;
    Clock *m_clock = nullptr;
    double m_timeScale = 1.0;
    int m_frameRate = 60;
    QTimer *m_frameTimer = nullptr;
    int m_last = 0;
    std::set<int> m_pending;
    std::map<int, std::coroutine_handle<>> m_waiters;
    std::map<int, Clock::TimerId> m_fallbacks;
};

} // namespace estatica
