// The checkmate puzzles of the test data, solved by the search as the checkmate mode runs it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <vector>

#include "engine/search/search.h"
#include "engine/search/stopsignal.h"
#include "searchsupport.h"

namespace puzzletest {

struct Puzzle {
    std::string fen;
    int mateIn = 0;
    std::vector<std::string> solutions;
};

// Lines of the form "FEN; mate N; solutions MOVE ...".
inline std::vector<Puzzle> ReadPuzzles() {
    std::vector<Puzzle> puzzles;
    std::ifstream in(std::string(KOVRA_TEST_DATA_DIR) + "/mates.epd");
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        std::stringstream parts(line);
        for (std::string field; std::getline(parts, field, ';');) {
            while (!field.empty() && field.front() == ' ') field.erase(0, 1);
            while (!field.empty() && (field.back() == ' ' || field.back() == '\r'))
                field.pop_back();
            fields.push_back(field);
        }
        if (fields.size() < 3) continue;
        Puzzle p;
        p.fen = fields[0];
        std::stringstream mate(fields[1]);
        std::string word;
        mate >> word >> p.mateIn;
        std::stringstream solutions(fields[2]);
        solutions >> word;
        for (std::string move; solutions >> move;) p.solutions.push_back(move);
        puzzles.push_back(p);
    }
    return puzzles;
}

// Searches the puzzle as the checkmate mode does (untimed, ending at the first mate
// score) and checks the last two lines it would print: the mate score and the mating
// move. No earlier line may claim a mate.
inline void ExpectSolved(const Puzzle& p, std::chrono::milliseconds patience) {
    SCOPED_TRACE(p.fen);
    const board::Board brd = searchtest::ReadFEN(p.fen);
    searchtest::Collector heard;
    engine::StopSignal stop;
    stop.Listen();
    auto done = std::async(std::launch::async, [&] {
        engine::Search search;
        search.Run(brd, engine::Limits{.infinite = true, .stopAtAnyMate = true},
                   heard.Listen(brd.toMove), &stop);
    });
    if (done.wait_for(patience) != std::future_status::ready) {
        stop.Request();
        done.wait();
        FAIL() << "no mate found in time";
    }
    const std::vector<std::string> lines = heard.Lines();
    ASSERT_GE(lines.size(), 2u);
    const std::string& info = lines[lines.size() - 2];
    EXPECT_NE(info.find(" score mate " + std::to_string(p.mateIn) + " "), std::string::npos)
        << info;
    for (size_t i = 0; i + 2 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].find(" score mate "), std::string::npos) << lines[i];
    }
    const std::string& best = lines.back();
    ASSERT_TRUE(best.starts_with("bestmove ")) << best;
    const std::string move = best.substr(9);
    EXPECT_NE(std::find(p.solutions.begin(), p.solutions.end(), move), p.solutions.end()) << move;
    EXPECT_TRUE(info.ends_with(" pv " + move)) << info;
}

}  // namespace puzzletest
