// The FEN reader and the starting position: the only way a position enters the engine.
#include <array>
#include <cstdlib>
#include <string_view>

#include "board/attacks.h"
#include "board/decimal.h"
#include "board/fen.h"
#include "board/hashing.h"
#include "board/piecesets.h"
#include "kovralog/log.h"

namespace board {

namespace {

constexpr std::string_view startingFEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr int fenFields = 6;
constexpr int maxPawns = 8;
constexpr int maxMen = 16;
constexpr int64_t maxHalfMoveClock = 255;
constexpr int64_t maxMoveNumber = 65535;

FenResult parseError() { return {std::nullopt, FEN_PARSE_ERROR}; }
FenResult invalidPosition() { return {std::nullopt, FEN_INVALID_POSITION}; }

struct PieceCounts {
    int whiteKings = 0, whitePawns = 0, blackKings = 0, blackPawns = 0;
    int whiteMen = 0, blackMen = 0;
};

// Field 1, rank 8 first. False on any form error; the grid and counts are filled as read.
bool readPlacement(std::string_view field, Board& brd, PieceCounts& counts) {
    int rank = 7, file = 0;
    for (char c : field) {
        if (c == '/') {
            if (file != 8) return false;  // the rank must be complete
            --rank;
            file = 0;
            continue;
        }
        if (rank < 0 || rank > 7 || file < 0 || file > 7) return false;  // ninth square or rank
        switch (c) {
            case 'P':
            case 'R':
            case 'N':
            case 'B':
            case 'Q':
            case 'K':
                counts.whiteKings += c == 'K';
                counts.whitePawns += c == 'P';
                ++counts.whiteMen;
                brd.grid[rank][file++] = uint8_t(c);
                break;
            case 'p':
            case 'r':
            case 'n':
            case 'b':
            case 'q':
            case 'k':
                counts.blackKings += c == 'k';
                counts.blackPawns += c == 'p';
                ++counts.blackMen;
                brd.grid[rank][file++] = uint8_t(c);
                break;
            case '1':
            case '2':
            case '3':
            case '4':
            case '5':
            case '6':
            case '7':
            case '8':
                file += c - '0';
                if (file > 8) return false;
                break;
            default:
                return false;
        }
    }
    return rank == 0 && file == 8;
}

// Field 3: "-", or each of KQkq at most once, in any order; empty grants nothing.
bool readCastling(std::string_view field, Board& brd) {
    if (field == "-") return true;
    for (char c : field) {
        CastlingRightType right = 0;
        switch (c) {
            case 'K':
                right = WKS;
                break;
            case 'Q':
                right = WQS;
                break;
            case 'k':
                right = BKS;
                break;
            case 'q':
                right = BQS;
                break;
            default:
                return false;
        }
        if (brd.castlingRights & right) return false;
        brd.castlingRights |= right;
    }
    return true;
}

// Field 4: "-" or a square; whether it fits the pieces is the generator's concern.
bool readEnPassant(std::string_view field, Board& brd) {
    if (field == "-") {
        brd.enPassantTargetRank = -1;
        brd.enPassantTargetFile = -1;
        return true;
    }
    if (field.size() != 2 || field[0] < 'a' || field[0] > 'h' || field[1] < '1' || field[1] > '8')
        return false;
    brd.enPassantTargetRank = int8_t(field[1] - '1');
    brd.enPassantTargetFile = int8_t(field[0] - 'a');
    return true;
}

}  // namespace

FenResult FromFEN(std::string_view fen) {
    // 1. Every field starts at zero: empty grid, no rights, nothing castled.
    Board brd{};

    // 2. Exactly six fields split at every single space; two spaces make an empty field.
    std::array<std::string_view, fenFields> fields;
    int count = 0;
    for (size_t start = 0;;) {
        const size_t space = fen.find(' ', start);
        const std::string_view field = fen.substr(start, space - start);
        if (count == fenFields) return parseError();
        fields[count++] = field;
        if (space == std::string_view::npos) break;
        start = space + 1;
    }
    if (count != fenFields) return parseError();

    // 3. Placement, with the counts the position tests need.
    PieceCounts counts;
    if (!readPlacement(fields[0], brd, counts)) return parseError();
    SetPiecesFromGrid(brd);

    // 4.-6. One king a side, at most eight pawns and sixteen men a side.
    if (counts.whiteKings != 1 || counts.blackKings != 1) return invalidPosition();
    if (counts.whitePawns > maxPawns || counts.blackPawns > maxPawns) return invalidPosition();
    if (counts.whiteMen > maxMen || counts.blackMen > maxMen) return invalidPosition();

    // 7. Kings may not touch.
    const auto [whiteRank, whiteFile] = FindKing(brd, WHITE);
    const auto [blackRank, blackFile] = FindKing(brd, BLACK);
    if (std::abs(whiteRank - blackRank) <= 1 && std::abs(whiteFile - blackFile) <= 1)
        return invalidPosition();

    // 8. Side to move.
    if (fields[1] == "w")
        brd.toMove = WHITE;
    else if (fields[1] == "b")
        brd.toMove = BLACK;
    else
        return parseError();

    // 9. The side that is not to move may not be in check: its king could be taken.
    if (brd.toMove == WHITE ? IsAttacked(brd, BLACK, blackRank, blackFile)
                            : IsAttacked(brd, WHITE, whiteRank, whiteFile))
        return invalidPosition();

    // 10.-13. Castling rights, en-passant target and the two clocks.
    if (!readCastling(fields[2], brd)) return parseError();
    if (!readEnPassant(fields[3], brd)) return parseError();
    const auto halfMoves = readDecimal(fields[4]);
    if (!halfMoves || *halfMoves < 0 || *halfMoves > maxHalfMoveClock) return parseError();
    brd.halfMoveClock = uint8_t(*halfMoves);
    const auto moveNumber = readDecimal(fields[5]);
    if (!moveNumber || *moveNumber < 0 || *moveNumber > maxMoveNumber) return parseError();
    brd.moveNumber = uint16_t(*moveNumber == 0 ? 1 : *moveNumber);

    // 14. A board from outside has no history.
    brd.parent = nullptr;
    brd.lastMove = NaMInt;
    brd.lastMoveKind = MOVETYPE_UNKNOWN;
    brd.hash = ComputeHash(brd);
    return {brd, {}};
}

Board FromStartingPosition() {
    FenResult result = FromFEN(startingFEN);
    if (!result.board) kovralog::Panic("cannot parse starting position");
    return *result.board;
}

}  // namespace board
