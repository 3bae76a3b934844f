// The checkmate puzzles of the test data, solved through the engine's command line.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"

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

// Runs "kovra checkmate fen FEN" and checks its last two lines: the mate score and
// the mating move. No earlier line may claim a mate.
inline void ExpectSolved(const Puzzle& p, std::chrono::milliseconds patience) {
    SCOPED_TRACE(p.fen);
    const testsupport::RunResult r =
        testsupport::Run(KOVRA_BINARY, {"checkmate", "fen", p.fen}, "", patience);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    const std::vector<std::string> lines = testsupport::Lines(r.out);
    ASSERT_GE(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], "KOVRA v.20250709_1400 by Quellmar");
    const std::string& info = lines[lines.size() - 2];
    EXPECT_NE(info.find(" score mate " + std::to_string(p.mateIn) + " "), std::string::npos)
        << info;
    for (size_t i = 1; i + 2 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].find(" score mate "), std::string::npos) << lines[i];
    }
    const std::string& best = lines.back();
    ASSERT_TRUE(best.starts_with("bestmove ")) << best;
    const std::string move = best.substr(9);
    EXPECT_NE(std::find(p.solutions.begin(), p.solutions.end(), move), p.solutions.end()) << move;
    EXPECT_TRUE(info.ends_with(" pv " + move)) << info;
}

}  // namespace puzzletest
