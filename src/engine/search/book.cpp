// The opening book: five positions, each with candidate moves of fixed probability.
#include "engine/search/book.h"

#include <array>
#include <mutex>
#include <random>
#include <span>
#include <string_view>

#include "board/hashing.h"

namespace engine {

namespace {

struct book {
    std::string_view moveString;
    double cumProb;  // this entry's probability plus all before it; the last entry holds 1
};

constexpr book book1[] = {
    {"e2e4", 0.453553204876015}, {"d2d4", 0.813463558818806},
    {"g1f3", 0.914760730193953}, {"c2c4", 0.983936572909622},
    {"g2g3", 0.991233576308922}, {"b2b3", 0.995181745445865},
    {"f2f4", 0.997537459350582}, {"b1c3", 0.998920313142342},
    {"b2b4", 0.99968983407228},  {"e2e3", 1},
};
constexpr book book2_e4[] = {
    {"c7c5", 0.496175492911704},
    {"e7e5", 0.748085124236388},
    {"e7e6", 0.875791582500706},
    {"c7c6", 0.962144765744024},
    {"d7d6", 1},
};
constexpr book book2_d4[] = {
    {"g8f6", 0.632025786061726},
    {"d7d5", 0.898424256105768},
    {"e7e6", 0.941291347570897},
    {"f7f5", 0.970652062799751},
    {"d7d6", 1},
};
constexpr book book2_nf3[] = {
    {"g8f6", 0.491844262609376},
    {"d7d5", 0.800953228168928},
    {"c7c5", 0.923856778042777},
    {"g7g6", 0.974282778242165},
    {"f7f5", 1},
};
constexpr book book2_c4[] = {
    {"g8f6", 0.321587788873736},
    {"e7e5", 0.604092390672872},
    {"e7e6", 0.776429003871015},
    {"c7c5", 0.90614775903084},
    {"c7c6", 1},
};

// The hash of a book position, from its FEN placement and the side to move, with all four castling
// rights and the en-passant target the move generator leaves after a double step ("-" for none).
// Computed from the key tables, so the book follows them if they ever change; it mirrors
// ComputeHash, and the tests hold the two together.
constexpr uint64_t bookPositionHash(std::string_view placement, board::SideType toMove,
                                    std::string_view epSquare) {
    uint64_t h = 0;
    int rank = 7, file = 0;
    for (char ch : placement) {
        if (ch == '/') {
            --rank;
            file = 0;
        } else if (ch >= '1' && ch <= '8') {
            file += ch - '0';
        } else {
            h ^= board::pieceKey(uint8_t(ch), rank * 8 + file);
            ++file;
        }
    }
    if (epSquare != "-") h ^= board::epKey(epSquare[1] - '1', epSquare[0] - 'a');
    h ^= board::hashCastling[board::ALL_CASTLING_RIGHTS];
    h ^= toMove == board::BLACK ? board::hashBLACK : board::hashWHITE;
    return h;
}

struct bookPosition {
    uint64_t hash;
    std::span<const book> moves;
};

constexpr std::array<bookPosition, 5> bookPositions = {{
    {bookPositionHash("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR", board::WHITE, "-"), book1},
    {bookPositionHash("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR", board::BLACK, "e3"),
     book2_e4},
    {bookPositionHash("rnbqkbnr/pppppppp/8/8/3P4/8/PPP1PPPP/RNBQKBNR", board::BLACK, "d3"),
     book2_d4},
    {bookPositionHash("rnbqkbnr/pppppppp/8/8/8/5N2/PPPPPPPP/RNBQKB1R", board::BLACK, "-"),
     book2_nf3},
    {bookPositionHash("rnbqkbnr/pppppppp/8/8/2P5/8/PP1PPPPP/RNBQKBNR", board::BLACK, "c3"),
     book2_c4},
}};

constexpr bool tablesAreWellFormed() {
    for (const auto& pos : bookPositions) {
        double previous = 0;
        for (const auto& entry : pos.moves) {
            if (!(entry.cumProb > previous)) return false;
            previous = entry.cumProb;
        }
        // A draw is below 1, so a last entry of exactly 1 always catches it.
        if (previous != 1) return false;
    }
    for (size_t i = 0; i < bookPositions.size(); ++i)
        for (size_t j = i + 1; j < bookPositions.size(); ++j)
            if (bookPositions[i].hash == bookPositions[j].hash) return false;
    return true;
}
static_assert(tablesAreWellFormed());

// The platform seeds the book's generator, so every run plays its own openings. The evaluation's
// noise has a source of its own; this one is drawn at most once per search.
struct bookRandom {
    std::mutex mu;
    std::mt19937_64 gen;
    uint64_t draws = 0;

    bookRandom() {
        std::random_device device;
        std::seed_seq seeds{device(), device(), device(), device()};
        gen.seed(seeds);
    }
};

bookRandom& bookSource() {
    static bookRandom source;
    return source;
}

// Uniform in [0, 1): 53 random bits, exact in a double.
double drawUniform() {
    bookRandom& source = bookSource();
    std::lock_guard<std::mutex> lock(source.mu);
    ++source.draws;
    return double(source.gen() >> 11) * 0x1.0p-53;
}

}  // namespace

std::string getBookMove(const board::Board& brd) {
    // 1. The stored hash is not trusted: the book recomputes it from the board.
    const uint64_t currentHash = board::ComputeHash(brd);
    const bookPosition* selectedBook = nullptr;
    for (const auto& pos : bookPositions)
        if (pos.hash == currentHash) selectedBook = &pos;
    if (selectedBook == nullptr) return "";

    // 2. Entry j is chosen when r lies above the previous cumulative probability and not above its
    // own.
    const double r = drawUniform();
    std::string bookMove;
    for (const auto& entry : selectedBook->moves) {
        if (r <= entry.cumProb) {
            bookMove = entry.moveString;
            break;
        }
    }
    return bookMove;
}

uint64_t bookDrawCount() {
    bookRandom& source = bookSource();
    std::lock_guard<std::mutex> lock(source.mu);
    return source.draws;
}

}  // namespace engine
