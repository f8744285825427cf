#pragma once
// The QA replay script: one command a line, '#' starts a comment.
//   tap X Y | press NAME | wait SECONDS | rest | board N*25 | store int|float|text KEY VALUE
//   snapshot | screenshot PATH | quit
// Extra lines are collected by prefix handlers (e.g. "ads ...") registered by the runner.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct ScriptCommand {
    enum class eKind { Tap, Press, Wait, Rest, Board, Store, Snapshot, Screenshot, Quit, Extension };
    eKind kind = eKind::Quit;
    int line = 0;
    int x = 0, y = 0;                 // tap
    std::string name;                 // press NAME, store KEY, screenshot PATH, extension word
    double seconds = 0;               // wait
    std::vector<int> cells;           // board: 25 shown numbers, rows top to bottom
    std::vector<bool> coins;          // board: coin marks
    std::string storeType, value;     // store
    int storeInt = 0;                 // store int: the parsed value
    float storeFloat = 0;             // store float: the parsed value
    std::vector<std::string> words;   // extension: the whole line split
};

struct ScriptError {
    int line = 0;
    std::string reason;
};

// Longest script and script line the parser takes; anything longer is refused, not truncated.
inline constexpr size_t k_MaxScriptBytes = size_t{4} << 20;
inline constexpr size_t k_MaxScriptLineBytes = 4096;

// Parses the whole text. Lines starting with one of i_ExtensionWords become Extension commands.
std::optional<std::vector<ScriptCommand>> parseScript(const std::string& i_Text, const std::vector<std::string>& i_ExtensionWords,
                                                      ScriptError& o_Error);

}  // namespace app
