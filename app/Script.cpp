/*
 * Turns the text of a replay script into a list of commands whose numbers are already parsed and
 * range-checked. parseScript works line by line: it cuts off the comment, splits the rest into
 * words, picks a branch by the first word and appends one ScriptCommand. The first bad line ends
 * the parse with its number and a reason, and no partial list is returned.
 */
#include "app/Script.h"

#include "app/TextNumbers.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace app {

namespace {
// Splits on white space of any length, so indentation and the carriage return of a Windows line
// ending drop out. A blank line gives an empty list.
std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}
}  // namespace

std::optional<std::vector<ScriptCommand>> parseScript(const std::string& i_Text, const std::vector<std::string>& i_ExtensionWords,
                                                      ScriptError& o_Error) {
    std::vector<ScriptCommand> out;
    std::istringstream in(i_Text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        o_Error = {lineNo, why};
        return std::nullopt;
    };
    if (i_Text.size() > k_MaxScriptBytes) {
        o_Error = {0, "the script is longer than " + std::to_string(k_MaxScriptBytes >> 20) + " MiB"};
        return std::nullopt;
    }
    while (std::getline(in, raw)) {
        ++lineNo;
        // Measured before the comment is cut off, so a long comment counts towards the limit too.
        if (raw.size() > k_MaxScriptLineBytes)
            return fail("the line is longer than " + std::to_string(k_MaxScriptLineBytes) + " characters");
        // The cut is made wherever the sign stands, even inside a value: store text KEY a#b stores
        // a.
        if (auto hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        auto w = split(raw);
        if (w.empty()) continue;
        ScriptCommand c;
        c.line = lineNo;
        const std::string& op = w[0];
        if (op == "tap") {
            if (w.size() != 3 || !parseWhole(w[1], c.x) || !parseWhole(w[2], c.y)) return fail("tap needs two cell coordinates: tap X Y");
            if (c.x < 0 || c.x > 4 || c.y < 0 || c.y > 4) return fail("tap names cell " + w[1] + " " + w[2] + ", outside the board 0..4");
            c.kind = ScriptCommand::eKind::Tap;
        } else if (op == "press") {
            if (w.size() != 2) return fail("press needs one object name: press NAME");
            c.kind = ScriptCommand::eKind::Press;
            c.name = w[1];
        } else if (op == "wait") {
            if (w.size() != 2 || !parseFinite(w[1], c.seconds) || c.seconds < 0 || c.seconds > 3600)
                return fail("wait needs seconds between 0 and 3600: wait SECONDS");
            c.kind = ScriptCommand::eKind::Wait;
        } else if (op == "rest") {
            if (w.size() != 1) return fail("rest takes no arguments");
            c.kind = ScriptCommand::eKind::Rest;
        } else if (op == "board") {
            // 26 words are the command itself and its 25 numbers.
            if (w.size() != 26) return fail("board needs 25 numbers, got " + std::to_string(w.size() - 1));
            c.kind = ScriptCommand::eKind::Board;
            for (size_t i = 1; i < w.size(); ++i) {
                std::string t = w[i];
                bool coin = false;
                // The mark is taken off before the number is parsed: 12c becomes the number 12
                // with a coin. cells and coins grow together, so the same index in both means the
                // same cell.
                if (!t.empty() && (t.back() == 'c' || t.back() == 'C')) {
                    coin = true;
                    t.pop_back();
                }
                int n = 0;
                if (!parseWhole(t, n) || n < 1 || n > 999) return fail("board entry '" + w[i] + "' is not a shown number from 1 (optionally followed by c)");
                c.cells.push_back(n);
                c.coins.push_back(coin);
            }
        } else if (op == "store") {
            if (w.size() < 4) return fail("store needs a type, a key and a value: store int|float|text KEY VALUE");
            c.kind = ScriptCommand::eKind::Store;
            c.storeType = w[1];
            c.name = w[2];
            std::string rest;
            // Puts a value of several words back together with single spaces, so runs of spaces or
            // tabs in the script shrink to one.
            for (size_t i = 3; i < w.size(); ++i) rest += (i > 3 ? " " : "") + w[i];
            c.value = rest;
            if (c.storeType == "int") {
                if (!parseWhole(c.value, c.storeInt))
                    return fail("store int needs a whole number from -2147483648 to 2147483647, got '" + c.value + "'");
            } else if (c.storeType == "float") {
                double v = 0;
                // The range is tested on the double, because converting a value beyond the range
                // of float is undefined.
                if (!parseFinite(c.value, v) || std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
                    return fail("store float needs a number within +/-3.4e38, got '" + c.value + "'");
                c.storeFloat = static_cast<float>(v);
            } else if (c.storeType != "text") {
                return fail("store type must be int, float or text, got '" + c.storeType + "'");
            }
        } else if (op == "snapshot") {
            c.kind = ScriptCommand::eKind::Snapshot;
        } else if (op == "screenshot") {
            if (w.size() != 2) return fail("screenshot needs a file path: screenshot PATH");
            c.kind = ScriptCommand::eKind::Screenshot;
            c.name = w[1];
        } else if (op == "quit") {
            // Extension words are looked up after the built-in commands, so an extension cannot
            // replace one of those. Its words keep the command itself at index 0.
            c.kind = ScriptCommand::eKind::Quit;
        } else if (std::find(i_ExtensionWords.begin(), i_ExtensionWords.end(), op) != i_ExtensionWords.end()) {
            c.kind = ScriptCommand::eKind::Extension;
            c.name = op;
            c.words = w;
        } else {
            return fail("unknown command '" + op + "'");
        }
        out.push_back(std::move(c));
    }
    return out;
}

}  // namespace app
