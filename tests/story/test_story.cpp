// The story of a game: the events the engines tell, the worth by round and the
// counters of a scripted game, the awards, and the statistics' section of the
// saved game.
#include "dealingsengine.h"
#include "gamestats.h"
#include "rulesfixture.h"
#include "savefile.h"
#include "storybook.h"

namespace estatica::test {
namespace {

// The engines are handed book where they expect a link, so what they send passes through the story
// before it reaches the recording link. Members are built in the order declared and the later ones
// take the earlier ones as arguments, so st, clock and link have to stay above book, and eng above
// deal.
class Story : public ::testing::Test {
protected:
    GameState st;
    VirtualClock clock;
    RecordingLink link;
    StoryBook book{link, st};
    RecordingPresentation pres{clock};
    Dice dice{12345};
    RulesEngine eng{st, book, pres, clock, dice};
    DealingsEngine deal{st, book, pres, clock, dice, eng};

    void startGame(int players)
    {
        seatFixturePlayers(st, players);
        run(eng.StartGame());
        run(deal.StartGame());
    }
    // Runs one engine step to its end and then checks the whole state, so a step that leaves it
    // inconsistent is reported at that step. The 60000 is wall time in ms; the waits themselves
    // pass on the virtual clock. A failed ASSERT leaves just this helper, and the test that called
    // it goes on.
    void run(QCoro::Task<> task)
    {
        ASSERT_TRUE(runTask(std::move(task), clock, 60000));
        const QStringList broken = checkConsistency(st);
        EXPECT_TRUE(broken.isEmpty()) << broken.join(QStringLiteral("; ")).toStdString();
    }
    // A finished task may leave waits pending on the clock; this steps the clock from one due wait
    // to the next until none is left, so that later checks see their effects.
    void settle()
    {
        ASSERT_TRUE(waitUntil([this] { return clock.pending() == 0; }, 60000, &clock));
    }
    // Scripts one throw, so the token's target is known beforehand: 1 and 2 from the start field
    // lead to field 3.
    void throwDice(int id, int a, int b)
    {
        dice.script({TCube{a, b}});
        run(eng.Brosok(id, QStringLiteral("Peredv")));
        settle();
    }
    void endTurn(int id)
    {
        run(eng.EndTurn(id));
        settle();
    }
    // The offer's text is sent with a UTF-8 byte order mark in front. Its lines are a key and a
    // value: "m|200" offers 200 in money, "x|3" offers field 3.
    void offer(int id, const char *text)
    {
        run(deal.ObmenPred(id, "\xEF\xBB\xBF" + QByteArray(text)));
    }
    QList<qint32> worth(int id) const { return book.stats().of(id).worth; }
    // The separator is part of the prefix, so "Auktion" does not pick up "AuktionPobeda", nor
    // "Dolg" the "DolgOplachen" events.
    QStringList told(const QString &kind) const
    {
        QStringList out;
        for (const QString &e : link.story)
            if (e.startsWith(kind + QLatin1Char('|')))
                out << e;
        return out;
    }
};

// Purchase, rent, auction, trade, prison and two bankruptcies to the end of the game.
TEST_F(Story, AScriptedGameCountsWorthByRoundAndEveryCounter)
{
    startGame(3);
    EXPECT_EQ(worth(1), (QList<qint32>{1500}));

    throwDice(1, 1, 2); // Улица Тургенева, 130
    run(deal.BuyNedv(QStringLiteral("130")));
    endTurn(1);
    // The same throw lands player 2 on field 3, now owned: player 1 goes from 1370 to 1383 in
    // cash, player 2 from 1500 to 1487.
    throwDice(2, 1, 2); // rent 13 to Аня
    endTurn(2);
    throwDice(3, 2, 3); // Южный вокзал, 200: to auction, Аня wins at 150
    run(deal.Auktion(3, QStringLiteral("5")));
    // The bid of 150 stands against two zero bids, which leaves player 1 with 1383 - 150 = 1233.
    run(deal.Stavka(1, QStringLiteral("150")));
    run(deal.Stavka(2, QStringLiteral("0")));
    run(deal.Stavka(3, QStringLiteral("0")));
    settle();
    EXPECT_EQ(st.pos(5).SobstvennikId, 1);
    // The turn passes from the last player back to the first, and with that the round's worth is
    // added to the chart.
    endTurn(3);
    // A round is over: 1233 cash + 130 + 200.
    EXPECT_EQ(worth(1), (QList<qint32>{1500, 1563}));
    // The 63 that player 1 gained are 13 of rent and 50 from the auction, as the station counts at
    // its 200 and not at the 150 paid. Player 2 is down by the rent alone.
    EXPECT_EQ(worth(2), (QList<qint32>{1500, 1487}));
    EXPECT_EQ(worth(3), (QList<qint32>{1500, 1500}));

    // Аня gives the street for 200: a gain of 70 for her.
    run(deal.ObmenQuestion(1, QStringLiteral("2")));
    run(deal.ObmenAnsver(2, QStringLiteral("1")));
    // One side gives field 3 and no money, the other 200 and no field. The owner is checked after
    // both sides have agreed.
    offer(1, "m|0\r\nx|3");
    offer(2, "m|200");
    run(deal.ObmenAtHandsYes(1));
    run(deal.ObmenAtHandsYes(2));
    settle();
    EXPECT_EQ(st.pos(3).SobstvennikId, 2);
    throwDice(1, 4, 5);
    endTurn(1);
    run(eng.Bankrot(2));
    settle();
    // CurrentPlayer holds values of its own, so the position is set in both places. From 24 a
    // throw of 2 and 4 leads to field 30.
    st.player(3).Position = 24;
    st.CurrentPlayer.Position = 24;
    throwDice(3, 2, 4); // the prison field
    EXPECT_TRUE(st.player(3).Prison);
    endTurn(3);
    throwDice(1, 1, 2);
    endTurn(1); // Вера's turn in the cell
    run(eng.Bankrot(3));
    // The results checked from here on exist just for a finished game, so the test stops if the
    // second bankruptcy did not end it.
    ASSERT_TRUE(st.GameOver);
    EXPECT_FALSE(book.resultsShown()); // the winner screen first
    settle();

    // The four entries are the start, two completed rounds and the end of the game. Player 1's
    // third is 1233 + 200 from the trade + 200 for the station = 1633. A bankrupt player gets 0
    // and stays in the chart, so the three lists keep the same length.
    EXPECT_EQ(worth(1), (QList<qint32>{1500, 1563, 1633, 1633}));
    EXPECT_EQ(worth(2), (QList<qint32>{1500, 1487, 0, 0}));
    EXPECT_EQ(worth(3), (QList<qint32>{1500, 1500, 1500, 0}));
    const PlayerStats &a = book.stats().of(1);
    const PlayerStats &b = book.stats().of(2);
    const PlayerStats &c = book.stats().of(3);
    // The best trade is 200 received - 130 given = 70. For player 2 the same trade is a loss of
    // 70, which leaves the figure at 0. The extra parentheses keep the macro from splitting its
    // arguments at the commas inside the braces.
    EXPECT_EQ((std::array{a.rentIn, a.rentOut, a.purchases, a.auctionsWon, a.trades, a.bestTrade}),
              (std::array{13, 0, 1, 1, 1, 70}));
    EXPECT_EQ((std::array{b.rentIn, b.rentOut, b.trades, b.bestTrade}), (std::array{0, 13, 1, 0}));
    EXPECT_EQ(c.prisonTurns, 1);

    EXPECT_EQ(told("Pokupka"), QStringList{QString::fromUtf8("Pokupka|1|3|130|Улица Тургенева")});
    EXPECT_EQ(told("Renta"), QStringList{QString::fromUtf8("Renta|2|1|13|3|Улица Тургенева")});
    EXPECT_EQ(told("Auktion"), QStringList{QString::fromUtf8("Auktion|3|5|Южный вокзал")});
    EXPECT_EQ(told("AuktionPobeda"),
              QStringList{QString::fromUtf8("AuktionPobeda|1|5|150|Южный вокзал")});
    // The money is what the first side pays, so -200 means that the second side paid 200. The two
    // lists of fields follow, then the two lists of names; the second side gave no field, so its
    // places are empty.
    EXPECT_EQ(told("Obmen"), QStringList{QString::fromUtf8("Obmen|1|2|-200|3||Улица Тургенева|")});
    EXPECT_EQ(told("Tyurma"), QStringList{"Tyurma|3"});
    EXPECT_EQ(told("Bankrot"), (QStringList{"Bankrot|2", "Bankrot|3"}));
    EXPECT_EQ(told("Pobeda"), QStringList{"Pobeda|1"});
    EXPECT_EQ(told("Brosok").first(), QString::fromUtf8("Brosok|1|1|2|3|Улица Тургенева"));

    // The winner screen has closed: the results went out before the game's end, and stay shown.
    EXPECT_TRUE(book.resultsShown());
    const QStringList lines = link.lines();
    const qsizetype end = lines.indexOf("MenuVisible=true");
    ASSERT_GE(end, 0);
    EXPECT_LT(lines.indexOf("Itogi|1=1|1633|13|0|1|0|1|1|0"), end);
    EXPECT_LT(lines.indexOf("ItogiGrafik|2=1500,1487,0,0"), end);
    EXPECT_GE(lines.indexOf(QString::fromUtf8("ItogiNagrada=1|Главный рантье|13$ ренты")), 0);
    EXPECT_EQ(book.ranking().first().toMap().value("name").toString(), QString::fromUtf8("Аня"));
    // The bankrupt players keep their lines in the chart.
    EXPECT_EQ(book.series().size(), 3);
    // A new game set up takes the panel away.
    book.SendMess(QStringLiteral("NewGame"), QStringLiteral("Start"));
    EXPECT_FALSE(book.resultsShown());
}

TEST_F(Story, TheLastThreeEventsAreShownNewestFirst)
{
    startGame(2);
    throwDice(1, 1, 2);
    run(deal.BuyNedv(QStringLiteral("130")));
    // Were this throw told, it would take one of the three places and push the purchase out of the
    // list below.
    throwDice(1, 0, 0); // no throw left: nothing told
    run(deal.InZalog(1, QStringLiteral("3")));
    run(deal.OutZalog(1, QStringLiteral("3")));
    // Four events have been told by now. The first, the throw that led to the street, has dropped
    // out. The mortgage pays 65, half of the price of 130.
    EXPECT_EQ(book.recent(),
              (QStringList{QString::fromUtf8("Аня: выкуп «Улица Тургенева» за 72$"),
                           QString::fromUtf8("Аня: залог «Улица Тургенева», +65$"),
                           QString::fromUtf8("Аня: покупка «Улица Тургенева» за 130$")}));
}

TEST_F(Story, AFieldWithoutANameIsToldByItsKind)
{
    startGame(2);
    throwDice(1, 4, 6);
    // Field 10 has no name on the fixture's board, so the event's last part is the name of its
    // kind instead of an empty text.
    EXPECT_EQ(told("Brosok"), QStringList{QString::fromUtf8("Brosok|1|4|6|10|Тюрьма")});
}

// A rent the payer cannot meet is a debt first, and rent once the debt is paid; another debt
// of the same two players is no rent.
TEST_F(Story, ARentOwedCountsWhenItIsPaid)
{
    startGame(2);
    // The owner is set directly, with no purchase, and without buildings the rent is the 13 of the
    // scripted game.
    st.pos(3).SobstvennikId = 1;
    st.pos(3).TekLevel = 0;
    throwDice(1, 2, 3); // Южный вокзал, not bought: the turn may end
    endTurn(1);
    // With 5 in hand the rent of 13 cannot be paid. The current player's own values have to change
    // along with the list's.
    st.player(2).Money = 5;
    st.CurrentPlayer.Money = 5;
    throwDice(2, 1, 2);
    EXPECT_EQ(told("Dolg"), QStringList{QString::fromUtf8("Dolg|2|1|13")});
    EXPECT_TRUE(told("Renta").isEmpty());
    st.player(2).Money = 100;
    st.CurrentPlayer.Money = 100;
    run(eng.OplataDolga(2, QStringLiteral("1|13")));
    EXPECT_EQ(told("Renta"), QStringList{QString::fromUtf8("Renta|2|1|13|3|Улица Тургенева")});
    // This payment has the same two players and the same sum, but the rent owed was settled by the
    // first one. It is therefore told as a paid debt and adds nothing to the rent: the counters
    // below stay at 13, not 26.
    run(eng.OplataDolga(2, QStringLiteral("1|13")));
    EXPECT_EQ(told("Renta").size(), 1);
    EXPECT_EQ(told("DolgOplachen").size(), 2);
    EXPECT_EQ(book.stats().of(1).rentIn, 13);
    EXPECT_EQ(book.stats().of(2).rentOut, 13);
}

TEST(StoryLine, EveryKindReadsAsAShortLine)
{
    // Ids other than 1 and 2 read as the bank. The debt case expects "банку", a form this function
    // does not give, so storyLine has to word a debt to id 0 itself.
    const auto name = [](int id) {
        return id == 1   ? QString::fromUtf8("Аня")
               : id == 2 ? QString::fromUtf8("Боря")
                         : QString::fromUtf8("Банк");
    };
    // The cases pick the branches of the wording: field -1 is a throw that stays in prison, level
    // 5 is a hotel, and a trade's -200 appears as 200 on the second side. The fine of 50 is not in
    // its event, so the line supplies it.
    const std::pair<const char *, const char *> cases[] = {
        {"Brosok|1|3|4|7|Шанс", "Аня: бросок 3 + 4 → Шанс"},
        {"Brosok|1|3|4|-1|", "Аня: бросок 3 + 4, остаётся в тюрьме"},
        {"Renta|1|2|24|3|Улица", "Аня → Боря: рента 24$ за «Улица»"},
        {"Nalog|1|200", "Аня: налог 200$"},
        {"Karta|1|5|Аня получает 100$", "Аня: карточка — Аня получает 100$"},
        {"IzTyurmy|1|Shtraf", "Аня: выход из тюрьмы за 50$"},
        {"Dom|1|3|5|50|Улица", "Аня: отель на «Улица», 50$"},
        {"Obmen|1|2|-200|3||Улица|", "Обмен: Аня — Улица; Боря — 200$"},
        {"Dolg|1|0|50", "Аня: долг 50$ банку"},
        {"AuktionBezPobeditelya|5|Вокзал", "Аукцион «Вокзал» без победителя"},
        {"Sohranenie|Вечер", "Игра сохранена: Вечер"},
        {"Nevedomo|1", ""},
    };
    for (const auto &[value, line] : cases) {
        SCOPED_TRACE(value);
        const auto e = parseStoryEvent(QString::fromUtf8(value));
        // An unknown kind still has to parse; it is storyLine that answers it with an empty text.
        ASSERT_TRUE(e);
        EXPECT_EQ(storyLine(*e, name), QString::fromUtf8(line));
    }
    EXPECT_FALSE(parseStoryEvent(QString()));
}

TEST(StoryTell, TextsStayOneField)
{
    RecordingLink link;
    // A separator or a line break inside a text would shift the fields that follow, so "|" becomes
    // "/" and the break a space. In a list ";" separates the items, so there it is ";" that
    // becomes "/".
    tellStory(link, QStringLiteral("Karta"), {QStringLiteral("1"), QStringLiteral("a|b\nc")});
    EXPECT_EQ(link.story, QStringList{"Karta|1|a/b c"});
    EXPECT_EQ(storyList({QStringLiteral("x;y"), QStringLiteral("z")}), QStringLiteral("x/y;z"));
}

TEST(Awards, EachGoesToTheHighestFigureAndNoneForNothing)
{
    struct Case {
        const char *what;
        std::function<void(GameStats &)> stage;
        QList<Award> expected;
    };
    const auto s = [](const char *t) { return QString::fromUtf8(t); };
    const Case cases[] = {
        {"nothing earned: no award", [](GameStats &) {}, {}},
        {"rent with grouped thousands",
         [](GameStats &g) {
             g.of(1).rentIn = 500;
             // The expected text has a no-break space between the thousands and the rest, so a
             // plain space would not compare equal.
             g.of(2).rentIn = 2340;
         },
         {{s("Главный рантье"), 2, s("2\u00A0340$ ренты")}}},
        {"a tie goes to the lower id",
         [](GameStats &g) {
             g.of(2).buildings = 4;
             g.of(3).buildings = 4;
         },
         {{s("Строитель"), 2, s("4 постройки")}}},
        {"at most five, in their order",
         [](GameStats &g) {
             // Six figures compete for five places, and the purchases, last in order, get none.
             // The values rise from 1 to 6 so that an order by size would give another list.
             g.of(1).rentIn = 1;
             g.of(2).bestTrade = 2;
             g.of(3).buildings = 3;
             g.of(1).prisonTurns = 4;
             g.of(2).auctionsWon = 5;
             g.of(3).purchases = 6;
         },
         {{s("Главный рантье"), 1, s("1$ ренты")},
          {s("Самая выгодная сделка"), 2, s("+2$")},
          {s("Строитель"), 3, s("3 постройки")},
          {s("Дольше всех в тюрьме"), 1, s("4 хода в тюрьме")},
          {s("Мастер аукционов"), 2, s("5 аукционов")}}},
        {"a losing trade is no award", [](GameStats &g) { g.of(1).bestTrade = -10; }, {}},
        {"eleven to fourteen take the many form",
         [](GameStats &g) { g.of(1).prisonTurns = 12; },
         {{s("Дольше всех в тюрьме"), 1, s("12 ходов в тюрьме")}}},
        {"one takes the one form, and so does 21",
         [](GameStats &g) {
             // The ending follows the last digit, so 21 reads like 1, while 11 to 14 are the
             // exception tested above.
             g.of(1).auctionsWon = 1;
             g.of(2).purchases = 21;
         },
         {{s("Мастер аукционов"), 1, s("1 аукцион")}, {s("Скупщик"), 2, s("21 покупка")}}},
        {"players beyond the count are not looked at",
         [](GameStats &g) { g.of(4).purchases = 9; },
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GameStats g;
        c.stage(g);
        // The count of 3 is what leaves the purchases of player 4 out in the last case.
        EXPECT_EQ(chooseAwards(g, 3), c.expected);
    }
}

TEST(StatsSection, SavedAfterThePositionsAndReadBack)
{
    GameState state;
    state.reset();
    fillFixtureBoard(state);
    state.PlayersCount = 2;
    for (int i = 1; i <= 2; ++i) {
        state.player(i).id = i;
        state.player(i).name = QStringLiteral("P%1").arg(i);
        state.player(i).inGame = true;
        state.player(i).Money = 1500;
    }
    state.StatusGameStart = true;
    state.CurrentPlayer = state.player(1);
    GameStats stats;
    stats.of(1) = {13, 0, 1, 2, 1, 1, 0, 70, {1500, 1563, 1633}};
    stats.of(2) = {0, 13, 0, 0, 0, 1, 3, 0, {1500, 1487, 0}};

    SavedGame game = snapshotGame(state, false, false);
    // The section is a heading followed by one line for each player, in the order of their ids;
    // the malformed lists below are put together from these lines.
    game.sections = encodeStatsSection(stats, 2);
    // A section of another name follows, to show that it survives the round trip and that the
    // statistics end where it begins.
    game.sections << QStringLiteral("[OtherSection]") << QStringLiteral("x=1");
    const auto parsed = parseSavedGame(encodeSavedGame(game));
    ASSERT_TRUE(std::holds_alternative<SavedGame>(parsed));
    const SavedGame &back = std::get<SavedGame>(parsed);
    EXPECT_EQ(back.sections, game.sections);
    EXPECT_EQ(parseStatsSection(back.sections, 2), stats);

    // Malformed sections are no statistics: the game then counts from the loaded state.
    const QStringList good = encodeStatsSection(stats, 2);
    // In turn: no section at all, a player missing, the players in the wrong order, a letter for a
    // count, a negative count, and a worth that is no number.
    for (const QStringList &bad :
         {QStringList{}, QStringList{kStatsSection, good[1]},
          QStringList{kStatsSection, good[2], good[1]},
          QStringList{kStatsSection, "|1|x|0|0|0|0|0|0|0|1500|", good[2]},
          QStringList{kStatsSection, "|1|-5|0|0|0|0|0|0|0|1500|", good[2]},
          QStringList{kStatsSection, "|1|0|0|0|0|0|0|0|0|1500,y|", good[2]}}) {
        SCOPED_TRACE(bad.join(QLatin1Char('/')).toStdString());
        EXPECT_FALSE(parseStatsSection(bad, 2));
    }
    // Text after the positions that opens no section is no part of the game; a section
    // after it is still found.
    QByteArray bytes = encodeSavedGame(snapshotGame(state, false, false)) + "stray\r\n\r\n";
    const auto stray = parseSavedGame(bytes);
    ASSERT_TRUE(std::holds_alternative<SavedGame>(stray));
    EXPECT_TRUE(std::get<SavedGame>(stray).sections.isEmpty());
    // The stray text stays in the bytes, so the section now comes after it.
    bytes += (good.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    const auto later = parseSavedGame(bytes);
    ASSERT_TRUE(std::holds_alternative<SavedGame>(later));
    EXPECT_EQ(parseStatsSection(std::get<SavedGame>(later).sections, 2), stats);
}

TEST_F(Story, ALoadedGameContinuesItsChart)
{
    startGame(2);
    GameStats saved;
    saved.of(1).worth = {1500, 1400};
    saved.of(2).worth = {1500, 1600};
    saved.of(1).rentIn = 40;
    // Loading replaces what the running game has counted so far, including the worth noted at its
    // start.
    book.loaded(encodeStatsSection(saved, 2));
    EXPECT_EQ(book.stats(), saved);
    throwDice(1, 1, 2);
    endTurn(1);
    throwDice(2, 1, 2);
    endTurn(2); // back to Аня: the round's worth follows the loaded ones
    // The new round is the third entry. Its value comes from the state of the running game and not
    // from the loaded figures, so just the first two are compared.
    EXPECT_EQ(worth(1).size(), 3);
    EXPECT_EQ(worth(1).mid(0, 2), (QList<qint32>{1500, 1400}));
    // Without a section the count starts from the loaded state.
    book.loaded({});
    EXPECT_EQ(worth(1), QList<qint32>{playerWorth(st, 1)});
    EXPECT_EQ(book.stats().of(1).rentIn, 0);
}

} // namespace
} // namespace estatica::test
