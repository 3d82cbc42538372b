// Every text that kadrelo prints, as Shift_JIS bytes. Each literal has its
// text beside it; a test converts every literal and compares it with that text.
#pragma once

#include <array>
#include <string_view>

namespace kadrelo::messages {

// clang-format off
// "\nkadreloアナライザー\n\n"
inline constexpr const char TITLE[] = "\nkadrelo\x83" "A\x83i\x83\x89\x83" "C\x83U\x81[\n\n";
// "usage: kadrelo 問題file名\n"
inline constexpr const char USAGE[] = "usage: kadrelo \x96\xe2\x91\xe8" "file\x96\xbc\n";
// "問題ファイル <%s> がありません。\n"
inline constexpr const char FILE_NOT_FOUND[] = "\x96\xe2\x91\xe8\x83t\x83@\x83" "C\x83\x8b <%s> \x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81" "B\n";
// "ファイルの内容が異常です。"
inline constexpr const char INVALID_CONTENT[] = "\x83t\x83@\x83" "C\x83\x8b\x82\xcc\x93\xe0\x97" "e\x82\xaa\x88\xd9\x8f\xed\x82\xc5\x82\xb7\x81" "B";
// "現在 %d-%d を調べています。"
inline constexpr const char EXAMINING[] = "\x8c\xbb\x8d\xdd %d-%d \x82\xf0\x92\xb2\x82\xd7\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81" "B";
// "---> 評価点 %d\n"
inline constexpr const char VALUE[] = "---> \x95]\x89\xbf\x93_ %d\n";
// "着手できる場所がありません。\n"
inline constexpr const char NO_LEGAL_MOVE[] = "\x92\x85\x8e\xe8\x82\xc5\x82\xab\x82\xe9\x8f\xea\x8f\x8a\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81" "B\n";
// "黒は成功しました。"
inline constexpr const char SUCCESS[] = "\x8d\x95\x82\xcd\x90\xac\x8c\xf7\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81" "B";
// "無条件です。\n"
inline constexpr const char UNCONDITIONAL[] = "\x96\xb3\x8f\xf0\x8c\x8f\x82\xc5\x82\xb7\x81" "B\n";
// "劫の可能性あり。減点 %d\n"
inline constexpr const char KO_DEDUCTION[] = "\x8d\x85\x82\xcc\x89\xc2\x94\x5c\x90\xab\x82\xa0\x82\xe8\x81" "B\x8c\xb8\x93_ %d\n";
// "解答は %d-%d です。\n"
inline constexpr const char ANSWER[] = "\x89\xf0\x93\x9a\x82\xcd %d-%d \x82\xc5\x82\xb7\x81" "B\n";
// "黒は失敗しました。\n"
inline constexpr const char FAILURE[] = "\x8d\x95\x82\xcd\x8e\xb8\x94s\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x81" "B\n";
// "同型反復無勝負の恐れがあります。\n"
inline constexpr const char REPETITION[] = "\x93\xaf\x8c^\x94\xbd\x95\x9c\x96\xb3\x8f\x9f\x95\x89\x82\xcc\x8b\xb0\x82\xea\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7\x81" "B\n";
// clang-format on

struct Message {
    std::string_view name;
    const char* sjis;
    std::string_view utf8;
};

// The table the encoding test walks.
inline constexpr std::array ALL = {
    Message{"TITLE", TITLE, "\nkadreloアナライザー\n\n"},
    Message{"USAGE", USAGE, "usage: kadrelo 問題file名\n"},
    Message{"FILE_NOT_FOUND", FILE_NOT_FOUND, "問題ファイル <%s> がありません。\n"},
    Message{"INVALID_CONTENT", INVALID_CONTENT, "ファイルの内容が異常です。"},
    Message{"EXAMINING", EXAMINING, "現在 %d-%d を調べています。"},
    Message{"VALUE", VALUE, "---> 評価点 %d\n"},
    Message{"NO_LEGAL_MOVE", NO_LEGAL_MOVE, "着手できる場所がありません。\n"},
    Message{"SUCCESS", SUCCESS, "黒は成功しました。"},
    Message{"UNCONDITIONAL", UNCONDITIONAL, "無条件です。\n"},
    Message{"KO_DEDUCTION", KO_DEDUCTION, "劫の可能性あり。減点 %d\n"},
    Message{"ANSWER", ANSWER, "解答は %d-%d です。\n"},
    Message{"FAILURE", FAILURE, "黒は失敗しました。\n"},
    Message{"REPETITION", REPETITION, "同型反復無勝負の恐れがあります。\n"},
};

}  // namespace kadrelo::messages
