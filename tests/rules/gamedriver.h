// Plays whole games against the engine as the controllers would: throws,
// answers the utility, card and debt requests, buys what it may afford and
// builds on every street it owns (straight on the state, standing in for the
// dealings), and declares bankruptcy when a balance stays negative at the end
// of a turn. Used by the whole-game test and the benchmark.
#pragma once

#include "boardfile.h"
#include "gamestate.h"
#include "ownership.h"
#include "recordinglink.h"
#include "rulesengine.h"

#include <QCoroTask>
#include <functional>

namespace estatica::test {

// The shipped board with `players` registered players "P1", "P2", ... whose lobby countdown has
// just run out. False when the board file cannot be read.
inline bool registerOnShippedBoard(GameState &st, int players)
{
    st.reset();
    if (NedvijLoading(st, QString::fromLocal8Bit(qgetenv("ESTATICA_DATA_DIR"))))
        return false;
    st.PlayersCount = players;
    for (int i = 1; i <= players; ++i) {
        st.player(i).id = i;
        st.player(i).name = QStringLiteral("P%1").arg(i);
        st.player(i).inGame = true;
    }
    st.StatusGameStart = true;
    return true;
}

class GameDriver {
public:
    GameDriver(GameState &st, RulesEngine &eng, RecordingLink &link)
        : m_st(st), m_eng(eng), m_link(link)
    {
    }

    // Called after every handled message (the tests check the state there).
    std::function<void()> afterStep;
    int messagesHandled = 0;
    int turns = 0;

    QCoro::Task<> playGame(int maxTurns)
    {
        while (!m_st.GameOver && turns < maxTurns) {
            co_await playTurn();
            ++turns;
        }
    }

    QCoro::Task<> playTurn()
    {
        const int id = m_st.CurrentPlayer.id;
        m_mark = m_link.sent.size();
        if (m_st.CurrentPlayer.Prison) {
            if (m_st.CurrentPlayer.CardOutPrison > 0) {
                auto t = m_eng.GoOutOfPrison(id, QStringLiteral("card"));
                co_await std::move(t);
                stepDone();
            } else if (m_st.CurrentPlayer.Money > 400 && m_st.CurrentPlayer.PrisonCount >= 2) {
                auto t = m_eng.GoOutOfPrison(id, QStringLiteral("50"));
                co_await std::move(t);
                stepDone();
            } else {
                auto t = m_eng.Brosok(id, QStringLiteral("Prison"));
                co_await std::move(t);
                stepDone();
            }
            co_await settle();
        }
        for (int guard = 0; guard < 4 && !m_st.GameOver && m_st.CurrentPlayer.id == id &&
                            m_st.player(id).brosok && !m_st.CurrentPlayer.Prison;
             ++guard) {
            {
                auto t = m_eng.Brosok(id, QStringLiteral("Peredv"));
                co_await std::move(t);
                stepDone();
            }
            co_await settle();
        }
        if (m_st.GameOver || m_st.CurrentPlayer.id != id)
            co_return;
        build(id);
        if (m_st.CurrentPlayer.Money < 0) {
            auto t = m_eng.Bankrot(id);
            co_await std::move(t);
            stepDone();
        } else {
            auto t = m_eng.EndTurn(id);
            co_await std::move(t);
            stepDone();
        }
    }

private:
    void stepDone()
    {
        ++messagesHandled;
        if (afterStep)
            afterStep();
    }

    // Answers every request sent since the last answer, until none is left.
    QCoro::Task<> settle()
    {
        while (m_mark < m_link.sent.size() && !m_st.GameOver) {
            const SentMessage m = m_link.sent[m_mark++];
            // "Word|who|…": the word and the number after the first bar (0 without one).
            const QStringView title(m.title);
            const qsizetype bar = title.indexOf(u'|');
            const QStringView word = bar < 0 ? title : title.left(bar);
            const qsizetype next = bar < 0 ? -1 : title.indexOf(u'|', bar + 1);
            const int who =
                bar < 0 ? 0 : title.mid(bar + 1, next < 0 ? -1 : next - bar - 1).toInt();
            if (word == u"RentaJkh") {
                {
                    auto t = m_eng.Brosok(who, QStringLiteral("Renta"));
                    co_await std::move(t);
                    stepDone();
                }
            } else if (word == u"YouChose") {
                if (who % 2) {
                    auto t = m_eng.Shtraf();
                    co_await std::move(t);
                    stepDone();
                } else {
                    auto t = m_eng.Shance();
                    co_await std::move(t);
                    stepDone();
                }
            } else if (word == u"Oplata") {
                {
                    auto t = m_eng.OplataDolga(who, m.value);
                    co_await std::move(t);
                    stepDone();
                }
            } else if (word == u"NedvijBuy") {
                buy(who);
            }
        }
    }

    void buy(int id)
    {
        const int pos = m_st.CurrentPlayer.Position;
        TNedv &n = m_st.pos(pos);
        if (n.SobstvennikId != 0 || m_st.CurrentPlayer.Money < n.Cost + 100)
            return;
        m_eng.MoneyCash(-n.Cost, id);
        n.SobstvennikId = id;
        if (n.typeNedv == kStreet) {
            n.TekLevel = 0;
            CheckKvartal(m_st, pos, id);
        } else {
            CountPredpr(m_st, n.typeNedv, id);
        }
    }

    void build(int id)
    {
        for (int pos = 0; pos < kBoardSize; ++pos) {
            TNedv &n = m_st.pos(pos);
            if (n.typeNedv != kStreet || n.SobstvennikId != id || n.TekLevel >= 5 ||
                m_st.CurrentPlayer.Money < n.CostHome + 300)
                continue;
            m_eng.MoneyCash(-n.CostHome, id);
            ++n.TekLevel;
        }
    }

    GameState &m_st;
    RulesEngine &m_eng;
    RecordingLink &m_link;
    qsizetype m_mark = 0;
};

} // namespace estatica::test
