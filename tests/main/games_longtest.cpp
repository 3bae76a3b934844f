// Complete games against Debian's stockfish on the clock, the way a tournament
// manager runs them: at a short time control with increment, and at bullet clocks
// with little or no increment, where KOVRA must never lose on time. A second stockfish is the
// referee: it lists the legal moves and tells checkmate from stalemate; this
// file applies the fifty-move and threefold rules and a move cap.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/search/timecontrol.h"
#include "support/process.h"
#include "ucisession.h"

namespace {

using namespace ucitest;

const std::string STOCKFISH = "/usr/games/stockfish";

// The time on each clock at the start and the increment per move.
struct TimeControl {
    double startMs;
    double incrementMs;
};

constexpr int PLY_CAP = 200;  // a game this long is scored a draw
// A clock is out when it is this far below zero, as a tournament manager's time margin allows
// on a loaded machine: this box is shared, and a stall of the whole system is nobody's move.
// A budget beyond what the clock affords overdraws it by tens of ms every move and passes
// the margin within a game.
constexpr double TIME_MARGIN_MS = 250;

std::string joined(const std::vector<std::string>& moves) {
    std::string s;
    for (const auto& m : moves) s += " " + m;
    return s;
}

std::string positionLine(const std::vector<std::string>& moves) {
    return moves.empty() ? "position startpos" : "position startpos moves" + joined(moves);
}

// Stockfish over UCI: as opponent (weakened) and as referee.
class Stockfish {
public:
    explicit Stockfish(bool weakened) : process_(STOCKFISH, {}) {
        send("uci");
        EXPECT_TRUE(process_.ReadUntil("uciok", 10s).has_value());
        if (weakened) {
            send("setoption name UCI_LimitStrength value true");
            send("setoption name UCI_Elo value 1350");
        }
        sync();
    }

    void NewGame() {
        send("ucinewgame");
        sync();
    }

    // Its move on the clocks given, or "" when it gives none in time.
    std::string Move(const std::vector<std::string>& moves, double wtime, double btime,
                     double increment) {
        send(positionLine(moves));
        char go[160];
        std::snprintf(go, sizeof go, "go wtime %.0f btime %.0f winc %.0f binc %.0f", wtime, btime,
                      increment, increment);
        send(go);
        auto line = process_.ReadUntil("bestmove ", 60s);
        if (!line) return "";
        std::string move = line->substr(9);
        return move.substr(0, move.find(' '));
    }

    struct Verdict {
        std::vector<std::string> legal;
        bool inCheck = false;
        std::string fen;
    };

    // The legal moves, the check and the FEN of the position after `moves`.
    Verdict Examine(const std::vector<std::string>& moves) {
        Verdict v;
        send(positionLine(moves));
        send("go perft 1");
        std::vector<std::string> seen;
        EXPECT_TRUE(process_.ReadUntil("Nodes searched:", 10s, &seen).has_value());
        for (const auto& l : seen) {
            size_t colon = l.find(": ");
            if (colon >= 4 && colon <= 5 && l.rfind("Nodes", 0) != 0)
                v.legal.push_back(l.substr(0, colon));
        }
        send("d");
        seen.clear();
        EXPECT_TRUE(process_.ReadUntil("Checkers:", 10s, &seen).has_value());
        for (const auto& l : seen)
            if (l.rfind("Fen: ", 0) == 0) v.fen = l.substr(5);
        v.inCheck = !seen.empty() && seen.back().find_first_not_of(' ', 9) != std::string::npos;
        return v;
    }

private:
    void send(const std::string& line) { EXPECT_TRUE(process_.SendLine(line)) << line; }
    void sync() {
        send("isready");
        EXPECT_TRUE(process_.ReadUntil("readyok", 10s).has_value());
    }

    testsupport::Process process_;
};

struct MoveRecord {
    int ply;
    double usedMs;
    double budgetMs;
};

struct GameResult {
    std::string ending;
    std::vector<std::string> moves;
    std::vector<MoveRecord> ours;
    double ourClockMs = 0;   // left at the end
    double ourLowestMs = 0;  // the least left after any of our moves
};

// The position's key for the repetition rule: placement, side, castling, en passant.
std::string repetitionKey(const std::string& fen) {
    size_t cut = fen.size();
    int blanks = 0;
    for (size_t i = 0; i < fen.size(); ++i)
        if (fen[i] == ' ' && ++blanks == 4) cut = i;
    return fen.substr(0, cut);
}

int halfMoveClock(const std::string& fen) {
    size_t last = fen.rfind(' ');
    size_t before = fen.rfind(' ', last - 1);
    return std::stoi(fen.substr(before + 1, last - before - 1));
}

// Plays one game; any illegal move, missing answer or time forfeit of ours
// fails the test.
GameResult playGame(Session& kovra, Stockfish& opponent, Stockfish& referee,
                    const std::vector<std::string>& opening, bool kovraWhite,
                    const TimeControl& tc) {
    GameResult game;
    game.moves = opening;
    double clock[2] = {tc.startMs, tc.startMs};  // white, black
    game.ourLowestMs = tc.startMs;
    std::map<std::string, int> seen;
    kovra.Send("ucinewgame");
    EXPECT_TRUE(kovra.Sync().has_value());
    opponent.NewGame();
    for (;;) {
        // 1. The referee's view of the position: game over, or the legal moves.
        Stockfish::Verdict v = referee.Examine(game.moves);
        const bool white = game.moves.size() % 2 == 0;
        const char* side = white ? "white" : "black";
        if (v.legal.empty()) {
            game.ending = v.inCheck ? std::string(side) + " is checkmated" : "stalemate";
            break;
        }
        if (++seen[repetitionKey(v.fen)] >= 3) {
            game.ending = "draw by threefold repetition";
            break;
        }
        if (halfMoveClock(v.fen) >= 100) {
            game.ending = "draw by the fifty-move rule";
            break;
        }
        if (int(game.moves.size()) >= PLY_CAP) {
            game.ending = "draw by the move cap";
            break;
        }
        // 2. The side to move answers on its clock.
        const bool ours = white == kovraWhite;
        double& myClock = clock[white ? 0 : 1];
        std::string move;
        auto start = Clock::now();
        if (ours) {
            char go[160];
            std::snprintf(go, sizeof go, "go wtime %.0f btime %.0f winc %.0f binc %.0f", clock[0],
                          clock[1], tc.incrementMs, tc.incrementMs);
            kovra.Send(positionLine(game.moves));
            kovra.Send(go);
            move = kovra.BestMove(60s);
        } else {
            move = opponent.Move(game.moves, clock[0], clock[1], tc.incrementMs);
        }
        const double used = MsSince(start);
        if (ours) {
            // The budget as the engine works it out from the same "go" line.
            engine::Limits limits;
            limits.wtime = float(clock[0]);
            limits.btime = float(clock[1]);
            limits.winc = limits.binc = float(tc.incrementMs);
            const double budget =
                engine::MaxMoveTime(white ? board::WHITE : board::BLACK, limits).count();
            game.ours.push_back({int(game.moves.size()) + 1, used, budget});
        }
        myClock -= used;
        if (ours) game.ourLowestMs = std::min(game.ourLowestMs, myClock);
        if (myClock < -TIME_MARGIN_MS) {
            if (ours) ADD_FAILURE() << "KOVRA lost on time at ply " << game.moves.size() + 1;
            game.ending = std::string(side) + " lost on time";
            break;
        }
        myClock += tc.incrementMs;
        // 3. Only a legal move counts.
        if (std::find(v.legal.begin(), v.legal.end(), move) == v.legal.end()) {
            if (ours) ADD_FAILURE() << "KOVRA played '" << move << "' after" << joined(game.moves);
            game.ending = std::string(side) + " played an illegal move " + move;
            break;
        }
        game.moves.push_back(move);
    }
    game.ourClockMs = clock[kovraWhite ? 0 : 1];
    return game;
}

const std::vector<std::vector<std::string>> OPENINGS = {
    {},
    {"e2e4", "c7c5", "g1f3", "d7d6"},
    {"d2d4", "g8f6", "c2c4", "e7e6"},
    {"c2c4", "e7e5", "b1c3", "g8f6", "g2g3"},
};

// One game from each opening, KOVRA white in the first and then alternately; stops at the
// first failure. Prints every move's time and budget and each game's ending and clocks.
void playGames(const TimeControl& tc) {
    Session kovra;
    kovra.Send("uci");
    ASSERT_TRUE(kovra.Process().ReadUntil("uciok", 10s).has_value());
    Stockfish opponent(true);
    Stockfish referee(false);
    for (size_t g = 0; g < OPENINGS.size(); ++g) {
        const bool kovraWhite = g % 2 == 0;
        SCOPED_TRACE("game " + std::to_string(g + 1));
        GameResult game = playGame(kovra, opponent, referee, OPENINGS[g], kovraWhite, tc);
        double worst = -1e9, total = 0, budget = 0;
        for (const auto& r : game.ours) {
            std::printf("  game %zu ply %3d: %6.0f ms used of a %6.1f ms budget\n", g + 1, r.ply,
                        r.usedMs, r.budgetMs);
            worst = std::max(worst, r.usedMs - r.budgetMs);
            total += r.usedMs;
            budget += r.budgetMs;
        }
        std::printf(
            "game %zu at %.0f+%.0f ms, KOVRA %s: %s after %zu plies; KOVRA used %.0f ms of %.0f ms "
            "budgeted over %zu moves, worst overrun %.0f ms; its clock %.0f ms at the end, "
            "%.0f ms at the lowest\n  moves:%s\n",
            g + 1, tc.startMs, tc.incrementMs, kovraWhite ? "white" : "black", game.ending.c_str(),
            game.moves.size(), total, budget, game.ours.size(), worst, game.ourClockMs,
            game.ourLowestMs, joined(game.moves).c_str());
        std::fflush(stdout);
        if (testing::Test::HasFailure()) break;
    }
    kovra.Send("quit");
    EXPECT_EQ(kovra.Process().Wait(10s), std::optional<int>(0));
}

TEST(Games, KovraPlaysCompleteLegalGamesOnTheClockAgainstStockfish) {
#ifdef KOVRA_CROSS_BUILD
    GTEST_SKIP() << "the games are played by the native build, beside Debian's stockfish";
#endif
    ASSERT_TRUE(std::filesystem::exists(STOCKFISH)) << "install Debian's stockfish package";
    playGames({8000, 100});
}

TEST(Games, KovraNeverLosesOnTimeAtBulletClocks) {
#ifdef KOVRA_CROSS_BUILD
    GTEST_SKIP() << "the games are played by the native build, beside Debian's stockfish";
#endif
    ASSERT_TRUE(std::filesystem::exists(STOCKFISH)) << "install Debian's stockfish package";
    // Short enough that the usual share of the clock would overdraw it within a game.
    for (const TimeControl tc : {TimeControl{1000, 10}, TimeControl{2000, 0}}) {
        SCOPED_TRACE(std::to_string(int(tc.startMs)) + "+" + std::to_string(int(tc.incrementMs)));
        playGames(tc);
        if (testing::Test::HasFailure()) break;
    }
}

}  // namespace
